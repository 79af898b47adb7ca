#!/usr/bin/env bash
# Whole-process cutoff-mode simulation of the 100,000-line catalog (mid.cat; Gaussian, width
# 0.5 MHz, increment 0.05 MHz, 100,000..200,000 MHz): `mwbench-cli simulate --mode cutoff
# --summary` against `peers.py simulate ... cutoff` (numpy bincount), the two in turn
# (side_by_side.sh): wall-clock, CPU and peak memory, and the ratios.
#
# Usage: bench/simulate_cutoff.sh            (env: MW_CLI, MW_BENCH_DATA, REPS)
set -euo pipefail

DEFAULT_REPS=7
source "$(dirname "$0")/bench_common.sh"
source "$(dirname "$0")/side_by_side.sh"
need_data mid.cat
CAT=$DATA/mid.cat

side_by_side "$REPS" "mwbench-cli simulate --mode cutoff mid.cat" "peers.py simulate cutoff" \
  -- "$CLI" simulate "$CAT" --range 100000 200000 --increment 0.05 --width 0.5 --shape gauss \
  --mode cutoff --summary \
  -- $PY "$PEERS/peers.py" simulate "$CAT" 100000 200000 0.05 0.5 cutoff
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
