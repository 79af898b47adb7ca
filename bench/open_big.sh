#!/usr/bin/env bash
# Whole-process open of the 3,000,000-point scan in the workbench, drawn offscreen and saved
# (`mwbench --screenshot out.png big.dat`), against the CLI's load of it (`mwbench-cli info`),
# the two in turn (side_by_side.sh): wall-clock, CPU and peak memory, and the ratios.
#
# Usage: bench/open_big.sh            (env: MW_CLI, MW_GUI, MW_BENCH_DATA, REPS)
set -euo pipefail

DEFAULT_REPS=9
source "$(dirname "$0")/bench_common.sh"
source "$(dirname "$0")/side_by_side.sh"
GUI=${MW_GUI:-$(dirname "$CLI")/mwbench}
[ -x "$GUI" ] || { echo "$(basename "$0"): $GUI not found: build first or set MW_GUI" >&2; exit 1; }
need_data big.dat
BIG=$DATA/big.dat

# The program's default line limit takes the whole file, as the CLI's --maxlines below does.
side_by_side "$REPS" "mwbench --screenshot big.dat (offscreen)" "mwbench-cli info big.dat" \
  -- env QT_QPA_PLATFORM=offscreen "$GUI" --screenshot "$TMP/shot.png" "$BIG" \
  -- "$CLI" info --maxlines 3000001 "$BIG"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
