#!/usr/bin/env bash
# Whole-process FFT filter of a 3,000,000-point two-column scan (big.dat): `mwbench-cli
# fft-filter --low H` (read, mirror-pad to 4,194,304 points, forward transform, stepped
# weights, inverse transform, write the 3M-line listing to a file) against `peers.py fft`
# (pandas.read_csv, numpy's FFT with the same padding, scaling and weights; it writes nothing,
# it prints a sum). The peer keeps only the lower half of the harmonics where mwbench weights
# harmonic k and its mirror alike, so the two outputs differ by design; the work is the same
# (two transforms of 4,194,304 points and one weighting pass). Medians of REPS runs;
# wall-clock and CPU (user + sys) time, since on a shared machine the wall clock also
# measures the others.
#
# Usage: bench/fft_filter.sh            (env: MW_CLI, MW_BENCH_DATA, REPS, PEER_REPS, H)
set -euo pipefail

DEFAULT_REPS=7
source "$(dirname "$0")/bench_common.sh"
need_data big.dat
BIG=$DATA/big.dat
H=${H:-50}

# Once, to show what each computes: the size of the listing, the peer's own report.
"$CLI" fft-filter --maxlines 3000001 --low "$H" "$BIG" -o "$TMP/once.txt"
echo "mwbench-cli: $(wc -l <"$TMP/once.txt") lines written"
rm -f "$TMP/once.txt"

# Each timed run writes a fresh file (the CLI appends to an existing one).
run_cli() {
  rm -f "$TMP/out.txt"
  "$CLI" fft-filter --maxlines 3000001 --low "$H" "$BIG" -o "$TMP/out.txt"
}
export -f run_cli
export CLI BIG H TMP
read -r cli_wall cli_cpu < <(timed "$REPS" bash -c run_cli)

# The peer's own report (in-process seconds, read and imports excluded).
: >"$TMP/p"
for _ in $(seq "$PEER_REPS"); do
  line=$($PY "$PEERS/peers.py" fft "$BIG" "$H")
  echo "  $line"
  echo "$line" | sed -n 's/.* \([0-9.]*\)s sum=.*/\1/p' >>"$TMP/p"
done
peer_in=$(median <"$TMP/p")
read -r peer_wall peer_cpu < <(timed "$PEER_REPS" $PY "$PEERS/peers.py" fft "$BIG" "$H")

printf '%-46s wall %6.3f s  cpu %6.3f s\n' "mwbench-cli fft-filter (whole process)" \
  "$cli_wall" "$cli_cpu"
printf '%-46s wall %6.3f s  cpu %6.3f s   ratio wall %.1fx  cpu %.1fx\n' \
  "peers.py fft (whole process)" "$peer_wall" "$peer_cpu" \
  "$(ratio "$peer_wall" "$cli_wall")" "$(ratio "$peer_cpu" "$cli_cpu")"
printf '%-46s wall %6.3f s                (transforms and weights only)\n' \
  "peers.py fft (in-process)" "$peer_in"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
