#!/usr/bin/env bash
# Whole-process FFT filter of the 4,000-point demo scan (examples/demo.lwa, scan 1): `mwbench-cli
# fft-filter --low H` (read, transform, weights, inverse transform, 4,000 lines out) against
# `mwbench-cli info` of the same file (read and describe it): the filter of a small scan should
# cost about what opening it costs, not seconds of FFT planning. The two in turn, REPS pairs;
# medians of wall-clock and CPU time and of peak memory, and their ratios.
#
# Usage: bench/fft_filter_demo.sh            (env: MW_CLI, REPS, H)
set -euo pipefail

DEFAULT_REPS=21
source "$(dirname "$0")/bench_common.sh"
source "$(dirname "$0")/side_by_side.sh"
DEMO=$ROOT/examples/demo.lwa
H=${H:-20}

echo "mwbench-cli fft-filter: $("$CLI" fft-filter --low "$H" "$DEMO" | wc -l) lines"
side_by_side "$REPS" "mwbench-cli fft-filter --low $H demo.lwa" "mwbench-cli info demo.lwa" \
  -- "$CLI" fft-filter --low "$H" "$DEMO" -- "$CLI" info "$DEMO"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
