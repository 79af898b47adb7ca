#!/usr/bin/env bash
# Whole-process series rows over a 2,000,000-point scan (gen_data.py --points 2000000: 100 to
# 200 GHz at 0.05 MHz): `mwbench-cli series ... --rows 50 --width 20 -o rows.png` (read the
# scan and the catalog, find the 50 members by quantum numbers, the strongest peak near each,
# draw the exact min/max envelope of every row, write the PNG) against peers.py series, the
# matplotlib route of Python Loomis-Wood tools (pandas.read_csv, one subplot a row, max-binned
# to 4000 bins, savefig) on the same 50 centres, timed in turn by farm-bench --vs (ratio
# mwbench / peer, pair by pair). The catalog is a linear rotor, B = 1000 MHz, J = 50 ... 99.
#
# Usage: bench/series.sh            (env: MW_CLI, MW_BENCH_DATA_2M, RUNS)
set -euo pipefail

DEFAULT_REPS=5
source "$(dirname "$0")/bench_common.sh"
DATA2=${MW_BENCH_DATA_2M:-/tmp/mwbench-data-2m}
if [ ! -f "$DATA2/big.dat" ]; then
  echo "generating $DATA2 (takes a minute)..."
  /usr/bin/python3 "$PEERS/gen_data.py" "$DATA2" --points 2000000 --lines 2000 >/dev/null
fi
RUNS=${RUNS:-5}

# The series catalog (80-column records, one quantum number a state) and its centres.
awk 'BEGIN {
  for (J = 50; J < 100; J++) {
    f = 2000.0 * (J + 1) - 4.0e-4 * (J + 1) ^ 3
    printf "%13.4f%8.4f%8.4f%2d%10.4f%3d%7d%4d%2d%10s%2d%10s\n", f, 0.01, -3.0, 3,
      0.0333 * J * (J + 1), 2 * J + 3, 28001, 101, J + 1, "", J, ""
  }
}' >"$TMP/series.cat"
cut -c1-13 "$TMP/series.cat" | tr -d ' ' >"$TMP/centres.txt"

MW=("$CLI" series "$DATA2/big.dat" "$TMP/series.cat" --first "51 : 50" --step "1 : 1"
    --rows 50 --width 20 -o "$TMP/rows.png")
PEER="env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE /usr/bin/python3 $PEERS/peers.py series \
$DATA2/big.dat $TMP/centres.txt 20 $TMP/peer.png"

"${MW[@]}" | head -3
$PEER
farm-bench -n "$RUNS" --timeout 600 --vs "$PEER" -- "${MW[@]}"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
