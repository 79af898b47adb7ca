#!/usr/bin/env bash
# Whole-process Full-mode Gaussian simulation: `mwbench-cli simulate mid.cat --range LO HI
# --shape gauss --mode full --summary` (read the 100,000-line catalog, sum every line in view
# on the 0.1 MHz grid, print the sum) against `peers.py simulate ... full` (numpy: every line
# over every grid point). The workbench leaves out, per line, the grid points where exp(-x^2)
# is exactly 0 in double, which gives the same sum; numpy computes them all. The two in turn,
# REPS pairs; medians of wall-clock and CPU time and of peak memory, and their ratios. Then
# the long case alone, which has no peer that finishes: big.cat (1,000,000 lines) over
# 100-400 GHz, 3,000,000 points, the default second-derivative shape.
#
# Usage: bench/simulate_full.sh            (env: MW_CLI, MW_BENCH_DATA, REPS, LO, HI)
set -euo pipefail

DEFAULT_REPS=5
source "$(dirname "$0")/bench_common.sh"
source "$(dirname "$0")/side_by_side.sh"
need_data mid.cat big.cat
CAT=$DATA/mid.cat
LO=${LO:-240000} HI=${HI:-244000}
W=0.5 INC=0.1

echo "mwbench-cli: $("$CLI" simulate "$CAT" --range "$LO" "$HI" --increment $INC --width $W \
  --shape gauss --mode full --summary)"
echo "peer:        $($PY "$PEERS/peers.py" simulate "$CAT" "$LO" "$HI" $INC $W full)"
side_by_side "$REPS" "mwbench-cli simulate mid.cat full" "peers.py simulate mid.cat full" \
  -- "$CLI" simulate "$CAT" --range "$LO" "$HI" --increment $INC --width $W --shape gauss \
  --mode full --summary \
  -- $PY "$PEERS/peers.py" simulate "$CAT" "$LO" "$HI" $INC $W full

read -r wall cpu < <(timed 3 "$CLI" simulate "$DATA/big.cat" --range 100000 400000 --summary)
printf '%-44s wall %7.3f s  cpu %7.3f s\n' "mwbench-cli simulate big.cat 100-400 GHz full" \
  "$wall" "$cpu"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
