#!/usr/bin/env bash
# Whole-process catalog jobs, mwbench-cli against the peers' scripts (peers.py):
#   load      big.cat (1,000,000 lines): `mwbench-cli catalog --count` vs `peers.py load-cat`
#             (pandas.read_fwf)
#   cutoff    mid.cat, Gaussian, width 0.5 MHz, increment 0.05 MHz, 100000..200000 MHz, Cutoff
#   full      the same over 100000..103000 MHz, Full
#             `mwbench-cli simulate ... --summary` vs `peers.py simulate`
# Medians of REPS runs (PEER_REPS for the peers); wall-clock and CPU (user + sys), since on a
# shared machine the wall clock also measures the others. The simulation sums are compared
# to 12 digits against the peer's own computation (peers.py with only its print precision
# raised).
#
# Usage: bench/catalog_peers.sh      (env: MW_CLI, MW_BENCH_DATA, REPS, PEER_REPS)
set -euo pipefail

DEFAULT_REPS=5
source "$(dirname "$0")/bench_common.sh"
need_data big.cat mid.cat
# The peer with its sum printed to 12 digits instead of 6 (nothing else changed).
sed 's/sum={y.sum():.6g}/sum={y.sum():.12g}/' "$PEERS/peers.py" >"$TMP/peers12.py"

row() {  # name, cli wall, cli cpu, peer wall, peer cpu
  printf '%-10s mwbench-cli wall %7.3f s cpu %7.3f s | peer wall %7.3f s cpu %7.3f s | ratio wall %6.1fx cpu %6.1fx\n' \
    "$1" "$2" "$3" "$4" "$5" "$(ratio "$4" "$2")" "$(ratio "$5" "$3")"
}

# --- load
"$CLI" catalog --count "$DATA/big.cat"
$PY "$PEERS/peers.py" load-cat "$DATA/big.cat"
read -r lw lc < <(timed "$REPS" "$CLI" catalog --count "$DATA/big.cat")
read -r pw pc < <(timed "$PEER_REPS" $PY "$PEERS/peers.py" load-cat "$DATA/big.cat")
row load "$lw" "$lc" "$pw" "$pc" | tee "$TMP/rows"

# --- simulations
for job in "cutoff 100000 200000" "full 100000 103000"; do
  set -- $job
  mode=$1 lo=$2 hi=$3
  args=(simulate "$DATA/mid.cat" --range "$lo" "$hi" --increment 0.05 --width 0.5 --shape gauss
        --mode "$mode" --summary)
  ours=$("$CLI" "${args[@]}")
  theirs=$($PY "$TMP/peers12.py" simulate "$DATA/mid.cat" "$lo" "$hi" 0.05 0.5 "$mode")
  echo "$mode: mwbench-cli $ours"
  echo "$mode: peer        $theirs"
  s1=$(echo "$ours" | sed -n 's/.*sum=\([^ ]*\).*/\1/p')
  s2=$(echo "$theirs" | sed -n 's/.*sum=\([^ ]*\).*/\1/p')
  awk -v a="$s1" -v b="$s2" -v m="$mode" \
    'BEGIN { d = (a - b) / b; if (d < 0) d = -d; printf "%s: relative difference of the sums %.2e\n", m, d }'
  read -r cw cc < <(timed "$REPS" "$CLI" "${args[@]}")
  read -r qw qc < <(timed "$PEER_REPS" $PY "$PEERS/peers.py" simulate "$DATA/mid.cat" "$lo" "$hi" \
    0.05 0.5 "$mode")
  row "$mode" "$cw" "$cc" "$qw" "$qc" | tee -a "$TMP/rows"
done
echo "---"
cat "$TMP/rows"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
