#!/usr/bin/env bash
# Whole-process Voigt fit of 20 lines with shared widths (bench/voigt_fit_data.py: 4,000
# points, u = 0.3 MHz, g = 0.2 MHz, noise 0.5): `mwbench-cli fit --shape voigt --fit-width`
# (read, window, detect, fit 42 coefficients, errors) against the time of
# scipy.optimize.least_squares alone on the same model (bench/voigt_fit_peer.py, the fit call
# timed inside the peer: reading, detecting and importing scipy not counted), both from the
# same start widths. Prints the largest differences of the two optima (centres in MHz,
# amplitudes and widths relative) and the ratio CLI / scipy of the medians.
#
# Usage: bench/voigt_fit.sh            (env: MW_CLI, REPS, PEER_REPS, BATCH)
set -euo pipefail

DEFAULT_REPS=7
source "$(dirname "$0")/bench_common.sh"
BATCH=${BATCH:-5}
source "$ROOT/bench/fit_common.sh"
FILE=$TMP/voigt20.dat
$PY "$ROOT/bench/voigt_fit_data.py" "$FILE"
ARGS=(--range 10000 10200 --threshold 10 --shape voigt --linewidth 0.25 --lorentz-width 0.25
  --fit-width)

"$CLI" fit "$FILE" "${ARGS[@]}" --json >"$TMP/cli.json"
: >"$TMP/peer_seconds"
for _ in $(seq "$PEER_REPS"); do
  $PY "$ROOT/bench/voigt_fit_peer.py" "$FILE" 10000 10200 10 0.25 0.25 >"$TMP/peer.json"
  $PY -c 'import json,sys; print(json.load(open(sys.argv[1]))["seconds"])' "$TMP/peer.json" \
    >>"$TMP/peer_seconds"
done
$PY - "$TMP/cli.json" "$TMP/peer.json" <<'PYEOF'
import json, sys
a, b = (json.load(open(p)) for p in sys.argv[1:3])
assert len(a["lines"]) == len(b["lines"]), (len(a["lines"]), len(b["lines"]))
dc = max(abs(p["centre_mhz"] - q["centre_mhz"]) for p, q in zip(a["lines"], b["lines"]))
da = max(abs(p["amplitude"] / q["amplitude"] - 1) for p, q in zip(a["lines"], b["lines"]))
du = abs(a["linewidth_mhz"] / b["linewidth_mhz"] - 1)
dg = abs(a["lorentz_width_mhz"] / b["lorentz_width_mhz"] - 1)
print("lines %d  widths mwbench %.9f %.9f  scipy %.9f %.9f" % (
    len(a["lines"]), a["linewidth_mhz"], a["lorentz_width_mhz"], b["linewidth_mhz"],
    b["lorentz_width_mhz"]))
print("largest difference: centre %.2e MHz (limit 2e-4), amplitude %.2e, Gaussian width %.2e, "
      "Lorentzian width %.2e relative (limit 1e-3)" % (dc, da, du, dg))
ok = dc <= 2e-4 and max(da, du, dg) <= 1e-3
print("optimum: " + ("the same" if ok else "DIFFERENT"))
PYEOF
read -r cli_wall cli_cpu < <(timed_batch "$REPS" "$BATCH" "$CLI" fit "$FILE" "${ARGS[@]}" --json)
peer=$(median <"$TMP/peer_seconds")
echo "mwbench-cli fit (whole process): wall $cli_wall s, cpu $cli_cpu s"
echo "scipy least_squares (fit alone): $peer s"
awk -v a="$cli_wall" -v b="$peer" 'BEGIN { printf "ratio CLI / scipy: %.3f (limit 0.1)\n", a / b }'
