# Shared by the whole-process scripts that compare one command with its peer (sourced after
# bench_common.sh, not run): the two in turn, A B A B ..., so both see the same machine, each
# run under /usr/bin/time; medians of wall-clock and CPU (user + sys) seconds and of peak
# memory (the largest resident size), and the median of the pairwise wall-clock ratios. The
# wall clock is bash's microsecond clock around each run (/usr/bin/time counts 10 ms steps,
# too coarse for runs of a few tens of ms); CPU times keep /usr/bin/time's 10 ms steps.

# side_by_side REPS NAME_A NAME_B -- A ARGS... -- B ARGS...   (each command's stdout is dropped)
side_by_side() {
  local reps=$1 name_a=$2 name_b=$3
  shift 3
  [ "$1" = "--" ] || { echo "side_by_side: expected --" >&2; return 2; }
  shift
  local a=() b=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do a+=("$1"); shift; done
  shift
  b=("$@")
  : >"$TMP/a"
  : >"$TMP/b"
  : >"$TMP/r"
  # One warm-up of each (file cache), not counted.
  "${a[@]}" >/dev/null 2>&1 || true
  "${b[@]}" >/dev/null 2>&1 || true
  one() {
    local t0 t1
    t0=$EPOCHREALTIME
    /usr/bin/time -f "%U %S %M" -o "$TMP/one" "$@" >/dev/null
    t1=$EPOCHREALTIME
    awk -v w="$(echo "$t1 - $t0" | bc -l)" '{print w, $1 + $2, $3}' "$TMP/one"
  }
  for _ in $(seq "$reps"); do
    one "${a[@]}" >>"$TMP/a"
    one "${b[@]}" >>"$TMP/b"
    paste -d' ' <(tail -1 "$TMP/a") <(tail -1 "$TMP/b") |
      awk '{print ($4 > 0) ? $1 / $4 : 0}' >>"$TMP/r"
  done
  # A ratio, or 0 where the second figure rounds to 0 (CPU time under 10 ms).
  safe_ratio() { awk -v a="$1" -v b="$2" 'BEGIN {print (b > 0) ? a / b : 0}'; }
  local col wall_a cpu_a mem_a wall_b cpu_b mem_b
  col() { awk -v c="$2" '{print $c}' "$1" | median; }
  wall_a=$(col "$TMP/a" 1) cpu_a=$(col "$TMP/a" 2) mem_a=$(col "$TMP/a" 3)
  wall_b=$(col "$TMP/b" 1) cpu_b=$(col "$TMP/b" 2) mem_b=$(col "$TMP/b" 3)
  printf '%-44s wall %7.3f s  cpu %7.3f s  peak memory %7.1f MB\n' "$name_a" "$wall_a" "$cpu_a" \
    "$(echo "$mem_a / 1024" | bc -l)"
  printf '%-44s wall %7.3f s  cpu %7.3f s  peak memory %7.1f MB\n' "$name_b" "$wall_b" "$cpu_b" \
    "$(echo "$mem_b / 1024" | bc -l)"
  printf 'ratio (first / second), %d pairs: wall %.2fx (median of pairs %.2fx)  cpu %.2fx  memory %.2fx\n' \
    "$reps" "$(safe_ratio "$wall_a" "$wall_b")" "$(median <"$TMP/r")" \
    "$(safe_ratio "$cpu_a" "$cpu_b")" "$(safe_ratio "$mem_a" "$mem_b")"
}
