# Shared by the whole-process benchmark scripts (sourced, not run): where the CLI, the data and
# the peers are, the generated data set, and median timing of whole processes.
# Env: MW_CLI, MW_BENCH_DATA, MW_PEERS, REPS, PEER_REPS. The caller sets DEFAULT_REPS first.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CLI=${MW_CLI:-$ROOT/build/mwbench-cli}
DATA=${MW_BENCH_DATA:-/tmp/mwbench-data}
PEERS=${MW_PEERS:-$ROOT/../shared/bench}
REPS=${REPS:-${DEFAULT_REPS:-5}}
PEER_REPS=${PEER_REPS:-3}
# A current numpy runs slowly with the OpenBLAS overrides some machines set.
PY="env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE /usr/bin/python3"

[ -x "$CLI" ] || { echo "$(basename "$0"): $CLI not found: build first or set MW_CLI" >&2; exit 1; }
# Generates the data set when any of the named files is missing.
need_data() {
  local f
  for f in "$@"; do
    if [ ! -f "$DATA/$f" ]; then
      echo "generating $DATA (takes a minute)..."
      /usr/bin/python3 "$PEERS/gen_data.py" "$DATA" >/dev/null
      return
    fi
  done
}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
# Runs a command `reps` times under /usr/bin/time; prints "wall cpu" medians (cpu = user + sys).
timed() {
  local reps=$1
  shift
  : >"$TMP/t"
  for _ in $(seq "$reps"); do
    /usr/bin/time -f "%e %U %S" -o "$TMP/one" "$@" >/dev/null
    awk '{print $1, $2 + $3}' "$TMP/one" >>"$TMP/t"
  done
  echo "$(awk '{print $1}' "$TMP/t" | median) $(awk '{print $2}' "$TMP/t" | median)"
}
ratio() { echo "$1 / $2" | bc -l; }
