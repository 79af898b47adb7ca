#!/usr/bin/env bash
# Whole-process load of the 1,000,000-line catalog (big.cat): `mwbench-cli catalog --count`
# against `peers.py load-cat` (pandas.read_fwf), the two in turn (side_by_side.sh):
# wall-clock, CPU and peak memory, and the ratios.
#
# Usage: bench/catalog_load.sh            (env: MW_CLI, MW_BENCH_DATA, REPS)
set -euo pipefail

DEFAULT_REPS=5
source "$(dirname "$0")/bench_common.sh"
source "$(dirname "$0")/side_by_side.sh"
need_data big.cat
CAT=$DATA/big.cat

side_by_side "$REPS" "mwbench-cli catalog --count big.cat" "pandas.read_fwf big.cat" \
  -- "$CLI" catalog --count "$CAT" -- $PY "$PEERS/peers.py" load-cat "$CAT"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
