#!/usr/bin/env bash
# Whole-process load of a 3,000,000-point two-column scan (header + 3M lines, ~62 MB), side by
# side in one run: `mwbench-cli info big.dat` (read, parse, report), numpy.loadtxt on the same
# file as a whole process, and the workbench opening the file and drawing it
# (`mwbench --screenshot`, offscreen). The three run interleaved REPS times, so a busy spell on
# a shared machine hits them alike; best and median wall-clock and CPU (user + sys) times are
# printed, then the peers' own in-process timings (peers.py load-dat). Ratios: ours / peer
# (below 1 is faster), and the workbench against the CLI.
#
# Usage: bench/load_dat.sh            (env: MW_CLI, MW_GUI, MW_BENCH_DATA, REPS, PEER_REPS)
set -euo pipefail

DEFAULT_REPS=7
source "$(dirname "$0")/bench_common.sh"
GUI=${MW_GUI:-$(dirname "$CLI")/mwbench}
[ -x "$GUI" ] || { echo "$(basename "$0"): $GUI not found: build first or set MW_GUI" >&2; exit 1; }
need_data big.dat
BIG=$DATA/big.dat

# The whole file: the header line plus every point (the default limit of 3,000,000 lines,
# header included, would leave out the last point).
"$CLI" info --maxlines 3000001 "$BIG" | grep '^scan 1:'
$PY -c "import numpy as np, sys; a = np.loadtxt(sys.argv[1], skiprows=1); print('numpy:', len(a), 'points')" "$BIG"

# CPU seconds (user + system) of the shell's finished children, from what `times` wrote to
# the file given (`times` must run in this shell, not in a command substitution's subshell).
cpu_in() {
  awk 'NR == 2 {
    t = 0
    for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); t += p[1] * 60 + p[2] }
    print t }' "$1"
}
# One timed run appended to $TMP/NAME as "wall cpu": wall time to the microsecond (the
# runs take tens of milliseconds, below /usr/bin/time's 10 ms step), CPU to the millisecond.
once() {
  local name=$1
  shift
  local w0 w1
  times >"$TMP/t0"
  w0=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  w1=$EPOCHREALTIME
  times >"$TMP/t1"
  awk -v a="$w0" -v b="$w1" -v c="$(cpu_in "$TMP/t0")" -v d="$(cpu_in "$TMP/t1")" \
    'BEGIN { printf "%.4f %.4f\n", b - a, d - c }' >>"$TMP/$name"
}
: >"$TMP/cli"; : >"$TMP/np"; : >"$TMP/gui"
for _ in $(seq "$REPS"); do
  once cli "$CLI" info --maxlines 3000001 "$BIG"
  once np $PY -c "import numpy as np, sys; np.loadtxt(sys.argv[1], skiprows=1)" "$BIG"
  once gui env QT_QPA_PLATFORM=offscreen "$GUI" --screenshot "$TMP/shot.png" "$BIG"
done
best() { awk "{print \$$2}" "$TMP/$1" | sort -g | head -1; }
med() { awk "{print \$$2}" "$TMP/$1" | median; }

for n in cli np gui; do
  read -r "${n}_bw" "${n}_bc" "${n}_mw" "${n}_mc" <<<"$(best $n 1) $(best $n 2) $(med $n 1) $(med $n 2)"
done
row() { printf '%-40s best wall %7.4f s cpu %6.3f s | median wall %7.4f s cpu %6.3f s\n' "$@"; }
row "mwbench-cli info (whole process)" "$cli_bw" "$cli_bc" "$cli_mw" "$cli_mc"
row "numpy.loadtxt (whole process)" "$np_bw" "$np_bc" "$np_mw" "$np_mc"
row "mwbench --screenshot (whole process)" "$gui_bw" "$gui_bc" "$gui_mw" "$gui_mc"
printf 'cli / numpy      best wall %.3fx  cpu %.3fx | median wall %.3fx  cpu %.3fx\n' \
  "$(ratio "$cli_bw" "$np_bw")" "$(ratio "$cli_bc" "$np_bc")" \
  "$(ratio "$cli_mw" "$np_mw")" "$(ratio "$cli_mc" "$np_mc")"
printf 'workbench / cli  best wall %.2fx  cpu %.2fx | median wall %.2fx  cpu %.2fx\n' \
  "$(ratio "$gui_bw" "$cli_bw")" "$(ratio "$gui_bc" "$cli_bc")" \
  "$(ratio "$gui_mw" "$cli_mw")" "$(ratio "$gui_mc" "$cli_mc")"

# The peers' own report (in-process seconds, imports excluded).
: >"$TMP/p"
for _ in $(seq "$PEER_REPS"); do
  line=$($PY "$PEERS/peers.py" load-dat "$BIG")
  echo "  $line"
  echo "$line" | sed -n 's/.*numpy.loadtxt \([0-9.]*\)s *pandas.read_csv \([0-9.]*\)s.*/\1 \2/p' >>"$TMP/p"
done
np_in=$(awk '{print $1}' "$TMP/p" | sort -g | head -1)
pd_in=$(awk '{print $2}' "$TMP/p" | sort -g | head -1)
printf '%-40s best wall %6.3f s   cli / it %.3fx\n' "numpy.loadtxt (peers.py, in-process)" \
  "$np_in" "$(ratio "$cli_bw" "$np_in")"
printf '%-40s best wall %6.3f s   cli / it %.3fx\n' "pandas.read_csv (peers.py, in-process)" \
  "$pd_in" "$(ratio "$cli_bw" "$pd_in")"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
