#!/usr/bin/env bash
# Whole-process fit of hundreds of lines: the demo scan (4,000 points) with the peak threshold
# below the noise, so that every maximum is a line (623 lines, 1,246 coefficients), as "Fit
# Peaks" with the threshold slide at its lowest. Times `mwbench-cli fit` with one iteration
# and with ITERS (default 100, the panel's default limit); the difference over ITERS - 1 is
# the time of one iteration, the rest reading, detecting and the start-up sweep. Medians of
# REPS runs (the one-iteration run in batches of BATCH), wall-clock and CPU (user + sys).
#
# MW_CLI_BEFORE, if set, is another build of the CLI to compare with; it is timed with one
# and two iterations only (REPS 1), since a build without the banded solver needs about a
# minute per iteration here.
#
# Then the growth with the number of lines: `fit` at the default 100 iterations of a window of
# pure noise (bench/fit_noise_data.py) with the threshold below it, so every local maximum is
# a line: about 100 lines (600 points) against about 1,000 (6,000 points) and 3,000 (18,000
# points). A fit whose cost is linear in the lines takes about 10x and 30x; the goal for the
# second is at most 12x.
#
# Usage: bench/fit_many.sh       (env: MW_CLI, MW_CLI_BEFORE, REPS, ITERS, BATCH)
set -euo pipefail

DEFAULT_REPS=5
source "$(dirname "$0")/bench_common.sh"
source "$ROOT/bench/fit_common.sh"
ITERS=${ITERS:-100}
FILE=$ROOT/examples/demo.lwa
ARGS=(--range 240000 240400 --threshold -1000)

summary() {  # cli iters: "lines mse limit-reached"
  "$1" fit "$FILE" "${ARGS[@]}" --max-iter "$2" --json |
    $PY -c 'import json,sys; d=json.load(sys.stdin); print(len(d["lines"]), d["mse"], d["iteration_limit_reached"])'
}
per_iteration() {  # t1 tN iters
  echo "($2 - $1) / ($3 - 1)" | bc -l
}

read -r lines mse1 _ < <(summary "$CLI" 1)
read -r _ mseN limit < <(summary "$CLI" "$ITERS")
read -r w1 c1 < <(timed_batch "$REPS" "$BATCH" "$CLI" fit "$FILE" "${ARGS[@]}" --max-iter 1)
read -r wN cN < <(timed "$REPS" "$CLI" fit "$FILE" "${ARGS[@]}" --max-iter "$ITERS")
echo "lines $lines; mse after 1 iteration $mse1, after $ITERS $mseN (limit reached: $limit)"
printf '%-34s wall %8.3f s  cpu %8.3f s\n' "mwbench-cli fit, 1 iteration" "$w1" "$c1"
printf '%-34s wall %8.3f s  cpu %8.3f s\n' "mwbench-cli fit, $ITERS iterations" "$wN" "$cN"
pw=$(per_iteration "$w1" "$wN" "$ITERS")
pc=$(per_iteration "$c1" "$cN" "$ITERS")
printf '%-34s wall %8.4f s  cpu %8.4f s\n' "one iteration" "$pw" "$pc"

if [ -n "${MW_CLI_BEFORE:-}" ]; then
  read -r _ bmse1 _ < <(summary "$MW_CLI_BEFORE" 1)
  read -r bw1 bc1 < <(timed 1 "$MW_CLI_BEFORE" fit "$FILE" "${ARGS[@]}" --max-iter 1)
  read -r bw2 bc2 < <(timed 1 "$MW_CLI_BEFORE" fit "$FILE" "${ARGS[@]}" --max-iter 2)
  bpw=$(per_iteration "$bw1" "$bw2" 2)
  bpc=$(per_iteration "$bc1" "$bc2" 2)
  echo "before: mse after 1 iteration $bmse1"
  printf '%-34s wall %8.3f s  cpu %8.3f s   ratio wall %.0fx  cpu %.0fx\n' \
    "before, 1 iteration" "$bw1" "$bc1" "$(ratio "$bw1" "$w1")" "$(ratio "$bc1" "$c1")"
  printf '%-34s wall %8.3f s  cpu %8.3f s   ratio wall %.0fx  cpu %.0fx\n' \
    "before, one iteration" "$bpw" "$bpc" "$(ratio "$bpw" "$pw")" "$(ratio "$bpc" "$pc")"
fi

NOISE=$TMP/noise.dat
$PY "$ROOT/bench/fit_noise_data.py" "$NOISE"
NARGS=(--threshold -1e9)
noise_lines() {  # hi: "lines limit-reached"
  "$CLI" fit "$NOISE" --range 10000 "$1" "${NARGS[@]}" --json |
    $PY -c 'import json,sys; d=json.load(sys.stdin); print(len(d["lines"]), d["iteration_limit_reached"])'
}
echo "noise, every local maximum a line, default iteration limit:"
read -r l100 _ < <(noise_lines 10030)
read -r w100 c100 < <(timed_batch "$REPS" 10 "$CLI" fit "$NOISE" --range 10000 10030 "${NARGS[@]}")
printf '%6d lines %-19s wall %8.3f s  cpu %8.3f s\n' "$l100" "" "$w100" "$c100"
for hi in 10300 10900; do
  read -r ln _ < <(noise_lines "$hi")
  read -r wn cn < <(timed "$REPS" "$CLI" fit "$NOISE" --range 10000 "$hi" "${NARGS[@]}")
  printf '%6d lines (%5.1fx the lines) wall %8.3f s  cpu %8.3f s   ratio wall %.1fx  cpu %.1fx\n' \
    "$ln" "$(ratio "$ln" "$l100")" "$wn" "$cn" "$(ratio "$wn" "$w100")" "$(ratio "$cn" "$c100")"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
