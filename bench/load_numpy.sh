#!/usr/bin/env bash
# Whole-process load of the 3,000,000-point two-column scan (big.dat, ~62 MB): `mwbench-cli
# info` (read in blocks, parse, report) against numpy.loadtxt of the same file as a whole
# process, the two in turn (side_by_side.sh): wall-clock, CPU and peak memory, and the ratios.
#
# Usage: bench/load_numpy.sh            (env: MW_CLI, MW_BENCH_DATA, REPS)
set -euo pipefail

DEFAULT_REPS=9
source "$(dirname "$0")/bench_common.sh"
source "$(dirname "$0")/side_by_side.sh"
need_data big.dat
BIG=$DATA/big.dat

"$CLI" info --maxlines 3000001 "$BIG" | grep '^scan 1:'
side_by_side "$REPS" "mwbench-cli info big.dat" "numpy.loadtxt big.dat" \
  -- "$CLI" info --maxlines 3000001 "$BIG" \
  -- $PY -c "import numpy as np, sys; np.loadtxt(sys.argv[1], skiprows=1)" "$BIG"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
