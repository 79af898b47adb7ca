#!/usr/bin/env bash
# Whole-process line fit of a 4,000-point window holding 40 second-derivative Gaussian lines
# (3-point moving average, width 0.4 MHz, constant baseline given): `mwbench-cli fit` (read,
# smooth, window, detect, fit all 80 coefficients at once) against the same fit in scipy
# (bench/fit_peer.py: numpy.loadtxt, the same smoothing, window, start values and model,
# scipy.optimize.least_squares method "lm"), once with its default finite-difference Jacobian
# and once with the analytic one. Both mse values are printed so "equal or lower" can be read
# off. Medians of REPS runs; wall-clock and CPU (user + sys) time.
#
# The CLI's run takes milliseconds, below the 10 ms resolution of /usr/bin/time: each of its
# samples times BATCH runs in a row and divides.
#
# Usage: bench/fit.sh            (env: MW_CLI, REPS, PEER_REPS, BATCH)
set -euo pipefail

DEFAULT_REPS=7
source "$(dirname "$0")/bench_common.sh"
FILE=$TMP/fit40.dat
$PY "$ROOT/bench/fit_data.py" "$FILE"
ARGS=(--range 9990 10300 --threshold 20 --smooth 3 --baseline 5 0 0 0 0)
PEER=("$ROOT/bench/fit_peer.py" "$FILE" 9990 10300 20 5)

source "$ROOT/bench/fit_common.sh"

mw_mse=$("$CLI" fit "$FILE" "${ARGS[@]}" --json | $PY -c 'import json,sys; d=json.load(sys.stdin); print(len(d["lines"]), d["mse"])')
fd_out=$($PY "${PEER[@]}" 2-point)
an_out=$($PY "${PEER[@]}" analytic)
echo "mwbench-cli fit:          lines ${mw_mse% *}  mse ${mw_mse#* }"
echo "scipy lm, 2-point:        $fd_out"
echo "scipy lm, analytic:       $an_out"

read -r cli_wall cli_cpu < <(timed_batch "$REPS" "$BATCH" "$CLI" fit "$FILE" "${ARGS[@]}")
read -r fd_wall fd_cpu < <(timed "$PEER_REPS" $PY "${PEER[@]}" 2-point)
read -r an_wall an_cpu < <(timed "$PEER_REPS" $PY "${PEER[@]}" analytic)

printf '%-44s wall %6.4f s  cpu %6.4f s\n' "mwbench-cli fit (whole process)" "$cli_wall" "$cli_cpu"
printf '%-44s wall %6.3f s  cpu %6.3f s   ratio wall %.1fx  cpu %.1fx\n' \
  "scipy least_squares lm, 2-point Jacobian" "$fd_wall" "$fd_cpu" \
  "$(ratio "$fd_wall" "$cli_wall")" "$(ratio "$fd_cpu" "$cli_cpu")"
printf '%-44s wall %6.3f s  cpu %6.3f s   ratio wall %.1fx  cpu %.1fx\n' \
  "scipy least_squares lm, analytic Jacobian" "$an_wall" "$an_cpu" \
  "$(ratio "$an_wall" "$cli_wall")" "$(ratio "$an_cpu" "$cli_cpu")"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
