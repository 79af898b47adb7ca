#!/usr/bin/env bash
# Whole-process load of a 3,000,000-point two-column scan (header + 3M lines, ~62 MB):
# `mwbench-cli info big.dat` (read, parse, report) against numpy.loadtxt on the same file,
# each as a whole process, plus the peers' own in-process timings (numpy.loadtxt and
# pandas.read_csv as printed by peers.py load-dat). Medians of REPS runs; wall-clock and
# CPU (user + sys) time, since on a shared machine the wall clock also measures the others.
#
# Usage: bench/load_dat.sh            (env: MW_CLI, MW_BENCH_DATA, REPS, PEER_REPS)
set -euo pipefail

DEFAULT_REPS=7
source "$(dirname "$0")/bench_common.sh"
need_data big.dat
BIG=$DATA/big.dat

# The whole file: the header line plus every point (the default limit of 3,000,000 lines,
# header included, would leave out the last point).
"$CLI" info --maxlines 3000001 "$BIG" | grep '^scan 1:'
$PY -c "import numpy as np, sys; a = np.loadtxt(sys.argv[1], skiprows=1); print('numpy:', len(a), 'points')" "$BIG"

read -r cli_wall cli_cpu < <(timed "$REPS" "$CLI" info --maxlines 3000001 "$BIG")
read -r np_wall np_cpu < <(timed "$PEER_REPS" $PY -c \
  "import numpy as np, sys; np.loadtxt(sys.argv[1], skiprows=1)" "$BIG")

# The peers' own report (in-process seconds, imports excluded).
: >"$TMP/p"
for _ in $(seq "$PEER_REPS"); do
  line=$($PY "$PEERS/peers.py" load-dat "$BIG")
  echo "  $line"
  echo "$line" | sed -n 's/.*numpy.loadtxt \([0-9.]*\)s *pandas.read_csv \([0-9.]*\)s.*/\1 \2/p' >>"$TMP/p"
done
np_in=$(awk '{print $1}' "$TMP/p" | median)
pd_in=$(awk '{print $2}' "$TMP/p" | median)

printf '%-46s wall %6.3f s  cpu %6.3f s\n' "mwbench-cli info (whole process)" "$cli_wall" "$cli_cpu"
printf '%-46s wall %6.3f s  cpu %6.3f s   ratio wall %.1fx  cpu %.1fx\n' \
  "numpy.loadtxt (whole process)" "$np_wall" "$np_cpu" \
  "$(ratio "$np_wall" "$cli_wall")" "$(ratio "$np_cpu" "$cli_cpu")"
printf '%-46s wall %6.3f s                ratio wall %.1fx\n' \
  "numpy.loadtxt (peers.py, in-process)" "$np_in" "$(ratio "$np_in" "$cli_wall")"
printf '%-46s wall %6.3f s                ratio wall %.1fx\n' \
  "pandas.read_csv (peers.py, in-process)" "$pd_in" "$(ratio "$pd_in" "$cli_wall")"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
