#!/usr/bin/env bash
# The peak detector over 3,000,000 points against one std::accumulate pass over them (the
# memory floor), both in the Google Benchmark program (bench/analysis_bench.cpp), run in one
# call with repetitions; the ratio of the medians.
#
# Usage: bench/peak_detector.sh            (env: MW_BENCH, REPS)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BENCH=${MW_BENCH:-$ROOT/build/bench/mwbench-bench}
REPS=${REPS:-9}
[ -x "$BENCH" ] || { echo "$(basename "$0"): $BENCH not found: build first or set MW_BENCH" >&2; exit 1; }
out=$("$BENCH" --benchmark_filter='BM_(PeakDetector|Accumulate)/3000000$' \
  --benchmark_repetitions="$REPS" --benchmark_report_aggregates_only=true \
  --benchmark_time_unit=us 2>/dev/null)
echo "$out" | grep -E '_median'
peaks=$(echo "$out" | awk '/BM_PeakDetector\/3000000_median/ {print $2}')
floor=$(echo "$out" | awk '/BM_Accumulate\/3000000_median/ {print $2}')
awk -v p="$peaks" -v f="$floor" 'BEGIN { printf "peak detector / accumulate (medians): %.2fx\n", p / f }'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
