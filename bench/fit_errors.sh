#!/usr/bin/env bash
# The standard errors of `mwbench-cli fit` against scipy's curve_fit covariance on the 40-line
# problem of bench/fit.sh (bench/fit_data.py): the same window, start values and model, fitted
# by each (bench/fit_peer.py, modes "errors" and "errors-width"), with the width held at 0.4 MHz
# and with it free (--fit-width, from 0.4 MHz). Prints, over the lines, the largest and the
# median relative difference of each standard error, and of the fitted values in units of
# their standard errors (so that what separates the two minima is seen against what the data
# can tell). Not a timing.
#
# The window, LO to HI MHz, defaults to 10001 to 10190, inside the scan's ends: the peer copies
# the end points of the moving average where the program treats them its own way, and over
# the whole scan (LO=9990 HI=10300, as in fit.sh) that one point changes the residual variance,
# and so every error, by 1e-4 (the fitted values still agree to 1e-6 of their errors).
#
# Usage: bench/fit_errors.sh      (env: MW_CLI, LO, HI)
set -euo pipefail

source "$(dirname "$0")/bench_common.sh"
FILE=$TMP/fit40.dat
$PY "$ROOT/bench/fit_data.py" "$FILE"
ARGS=(--range ${LO:-10001} ${HI:-10190} --threshold 20 --smooth 3 --baseline 5 0 0 0 0)
PEER=("$ROOT/bench/fit_peer.py" "$FILE" ${LO:-10001} ${HI:-10190} 20 5)

for mode in errors errors-width; do
  flags=()
  [ "$mode" = errors-width ] && flags=(--fit-width)
  "$CLI" fit "$FILE" "${ARGS[@]}" "${flags[@]}" --json >"$TMP/mw.json"
  $PY "${PEER[@]}" "$mode" >"$TMP/peer.json"
  echo "width $([ "$mode" = errors ] && echo "held at 0.4 MHz" || echo "fitted"):"
  $PY - "$TMP/mw.json" "$TMP/peer.json" <<'PY'
import json, sys
import numpy as np
mw, sp = (json.load(open(p)) for p in sys.argv[1:3])
assert len(mw["lines"]) == len(sp["lines"]), "different line counts"
print(f"  lines {len(mw['lines'])}; mse mwbench {mw['mse']:.9e}  scipy {sp['mse']:.9e}")
for key, value in (("centre_mhz_error", "centre_mhz"), ("amplitude_error", "amplitude")):
    a = np.array([l[key] for l in mw["lines"]])
    b = np.array([l[key] for l in sp["lines"]])
    rel = np.abs(a / b - 1)
    shift = np.abs(np.array([l[value] for l in mw["lines"]]) -
                   np.array([l[value] for l in sp["lines"]])) / b
    print(f"  {key:17s} relative difference: max {rel.max():.2e}  median {np.median(rel):.2e};"
          f"  {value} differs by max {shift.max():.2e} of its error")
if sp["linewidth_mhz_error"] is not None:
    a, b = mw["linewidth_mhz_error"], sp["linewidth_mhz_error"]
    print(f"  width {mw['linewidth_mhz']:.9f} +- {a:.6e} MHz; scipy {sp['linewidth_mhz']:.9f} +- "
          f"{b:.6e}; relative difference of the errors {abs(a / b - 1):.2e}")
PY
done
