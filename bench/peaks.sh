#!/usr/bin/env bash
# Whole-process peak finding on a 3,000,000-point two-column scan (big.dat): `mwbench-cli
# peaks` (read, 5-point moving average, the quadratic peak detector over every point, the
# peaks in range listed) against `peers.py peaks` (pandas.read_csv, the same moving average,
# scipy's savgol_filter of the same width and order 2, find_peaks above the same threshold),
# each as a whole process, plus the peer's own in-process time (conditioning + savgol +
# find_peaks, reading excluded). Medians of REPS runs; wall-clock and CPU (user + sys) time.
#
# Settings: D = 0 (no second difference), S = 5 points, width W = 7 points, threshold T = 10
# (the scan's noise has a standard deviation of 0.8 over a baseline of 2 to 5, so T = 10 takes
# real lines only).
#
# Usage: bench/peaks.sh            (env: MW_CLI, MW_BENCH_DATA, REPS, PEER_REPS)
set -euo pipefail

DEFAULT_REPS=7
source "$(dirname "$0")/bench_common.sh"
need_data big.dat
BIG=$DATA/big.dat
D=0 S=5 W=7 T=10
CLI_ARGS=(peaks --maxlines 3000001 --deriv $D --smooth $S --width $W --threshold $T "$BIG")

echo "mwbench-cli: $("$CLI" "${CLI_ARGS[@]}" | wc -l) peaks"
read -r cli_wall cli_cpu < <(timed "$REPS" "$CLI" "${CLI_ARGS[@]}")
read -r py_wall py_cpu < <(timed "$PEER_REPS" $PY "$PEERS/peers.py" peaks "$BIG" $D $S $W $T)

: >"$TMP/p"
for _ in $(seq "$PEER_REPS"); do
  line=$($PY "$PEERS/peers.py" peaks "$BIG" $D $S $W $T)
  echo "  $line"
  echo "$line" | sed -n 's/.*find_peaks \([0-9.]*\)s.*/\1/p' >>"$TMP/p"
done
py_in=$(median <"$TMP/p")

printf '%-46s wall %6.3f s  cpu %6.3f s\n' "mwbench-cli peaks (whole process)" "$cli_wall" "$cli_cpu"
printf '%-46s wall %6.3f s  cpu %6.3f s   ratio wall %.1fx  cpu %.1fx\n' \
  "peers.py peaks (whole process)" "$py_wall" "$py_cpu" \
  "$(ratio "$py_wall" "$cli_wall")" "$(ratio "$py_cpu" "$cli_cpu")"
printf '%-46s wall %6.3f s                ratio wall %.1fx\n' \
  "scipy savgol+find_peaks (in-process, no read)" "$py_in" "$(ratio "$py_in" "$cli_wall")"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
