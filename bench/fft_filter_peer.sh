#!/usr/bin/env bash
# Whole-process FFT filter of the 3,000,000-point scan: `mwbench-cli fft-filter --low H
# big.dat -o FILE` (read, mirror-pad to 4,194,304 points, transform, weight, transform back,
# write the 3M-line listing) against `peers.py fft` (pandas.read_csv and numpy's FFT with the
# same padding and weights; it writes nothing), the two in turn (side_by_side.sh):
# wall-clock, CPU and peak memory, the ratios, and our peak memory against the file's size.
#
# Usage: bench/fft_filter_peer.sh            (env: MW_CLI, MW_BENCH_DATA, REPS, H)
set -euo pipefail

DEFAULT_REPS=7
source "$(dirname "$0")/bench_common.sh"
source "$(dirname "$0")/side_by_side.sh"
need_data big.dat
BIG=$DATA/big.dat
H=${H:-20}

side_by_side "$REPS" "mwbench-cli fft-filter --low $H big.dat" "peers.py fft big.dat $H" \
  -- "$CLI" fft-filter --maxlines 3000001 --low "$H" "$BIG" -o "$TMP/out.txt" \
  -- $PY "$PEERS/peers.py" fft "$BIG" "$H" | tee "$TMP/rows"
# Our peak (first row) against the file's size.
awk -v size="$(stat -c %s "$BIG")" '/peak memory/ && !done {
  for (i = 1; i <= NF; i++) if ($i == "memory") m = $(i + 1)
  printf "peak memory / file size: %.2fx\n", m * 1024 * 1024 / size; done = 1 }' "$TMP/rows"
rm -f "$TMP/out.txt"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
