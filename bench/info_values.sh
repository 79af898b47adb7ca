#!/usr/bin/env bash
# Whole-process listing of every point of a 3,000,000-point two-column scan (~62 MB) in numbers
# that read back exactly: `mwbench-cli info --values` (read, parse, print with std::to_chars)
# against numpy.loadtxt followed by Python's own shortest round-trip repr of each value, both
# written to /dev/null. Medians of REPS runs; wall-clock and CPU (user + sys) time.
#
# Usage: bench/info_values.sh          (env: MW_CLI, MW_BENCH_DATA, REPS, PEER_REPS)
set -euo pipefail

DEFAULT_REPS=3
source "$(dirname "$0")/bench_common.sh"
need_data big.dat
BIG=$DATA/big.dat

PEER='import numpy as np, sys
a = np.loadtxt(sys.argv[1], skiprows=1)
sys.stdout.write("".join(f"{x!r} {y!r}\n" for x, y in a.tolist()))'

# Both print the same points.
"$CLI" info --values --maxlines 3000001 "$BIG" | sed -n '/^values of scan/,$p' | sed 1d | md5sum >"$TMP/ours"
$PY -c "$PEER" "$BIG" | md5sum >"$TMP/peer"
if cmp -s "$TMP/ours" "$TMP/peer"; then echo "same text from both"; else echo "the texts differ (number spelling)"; fi

read -r cli_wall cli_cpu < <(timed "$REPS" "$CLI" info --values --maxlines 3000001 "$BIG")
read -r py_wall py_cpu < <(timed "$PEER_REPS" $PY -c "$PEER" "$BIG")

printf '%-46s wall %6.3f s  cpu %6.3f s\n' "mwbench-cli info --values (whole process)" \
  "$cli_wall" "$cli_cpu"
printf '%-46s wall %6.3f s  cpu %6.3f s   ratio wall %.1fx  cpu %.1fx\n' \
  "numpy.loadtxt + repr (whole process)" "$py_wall" "$py_cpu" \
  "$(ratio "$py_wall" "$cli_wall")" "$(ratio "$py_cpu" "$cli_cpu")"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
