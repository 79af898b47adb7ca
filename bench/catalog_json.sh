#!/usr/bin/env bash
# Whole-process JSON listing of every record of the 1,000,000-line catalog (big.cat, 80 MB):
# `mwbench-cli catalog --fields --json big.cat`, the document written as it is produced,
# against reading the file once (`cat big.cat`), the two in turn (side_by_side.sh):
# wall-clock, CPU and peak memory, and our peak memory against the file's size.
#
# Usage: bench/catalog_json.sh            (env: MW_CLI, MW_BENCH_DATA, REPS)
set -euo pipefail

DEFAULT_REPS=5
source "$(dirname "$0")/bench_common.sh"
source "$(dirname "$0")/side_by_side.sh"
need_data big.cat
CAT=$DATA/big.cat

side_by_side "$REPS" "mwbench-cli catalog --fields --json big.cat" "cat big.cat" \
  -- "$CLI" catalog --fields --json "$CAT" -- cat "$CAT" | tee "$TMP/rows"
awk -v size="$(stat -c %s "$CAT")" '/peak memory/ && !done {
  for (i = 1; i <= NF; i++) if ($i == "memory") m = $(i + 1)
  printf "peak memory / file size: %.2fx\n", m * 1024 * 1024 / size; done = 1 }' "$TMP/rows"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
