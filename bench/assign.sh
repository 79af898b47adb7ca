#!/usr/bin/env bash
# Whole-process assignments: `mwbench-cli assign big.dat mid.cat --threshold T` (read the
# 3,000,000-point scan and the 100,000-line catalog, find the peaks above T, pair each peak with
# the catalog lines within the matching window, print the rows) against `mwbench-cli peaks
# big.dat` (the same read and the peak search at the noise threshold, the peaks printed): what
# pairing ~420,000 peaks with 100,000 lines costs beside finding peaks. The two in turn, REPS pairs; medians of
# wall-clock and CPU time and of peak memory, and their ratios.
#
# Usage: bench/assign.sh            (env: MW_CLI, MW_BENCH_DATA, REPS, T)
set -euo pipefail

DEFAULT_REPS=7
source "$(dirname "$0")/bench_common.sh"
source "$(dirname "$0")/side_by_side.sh"
need_data big.dat mid.cat
BIG=$DATA/big.dat
CAT=$DATA/mid.cat
T=${T:-0.5}

echo "mwbench-cli: $("$CLI" peaks --threshold "$T" "$BIG" | wc -l) peaks above $T," \
  "$("$CLI" assign "$BIG" "$CAT" --threshold "$T" | wc -l) assignment rows;" \
  "$("$CLI" peaks "$BIG" | wc -l) peaks above the noise threshold"
side_by_side "$REPS" "mwbench-cli assign big.dat mid.cat" "mwbench-cli peaks big.dat" \
  -- "$CLI" assign "$BIG" "$CAT" --threshold "$T" -- "$CLI" peaks "$BIG"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
