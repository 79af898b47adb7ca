#!/usr/bin/env bash
# Side-by-side: the analysis benchmarks of mwbench-bench against their numpy/scipy peers, run
# one after the other on this machine, with the ratios.
#   bench/run_analysis_peers.sh [BUILD_DIR]     (default build-analysis; RelWithDebInfo)
# Needs /usr/bin/python3 with numpy and scipy for the peers (apt-get install python3-numpy
# python3-scipy). OPENBLAS_CORETYPE / OPENBLAS_L2_SIZE are unset for the peers only.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-analysis}
BENCH="$BUILD/bench/mwbench-bench"
PEERS=../shared/bench/peers.py
[ -x "$BENCH" ] || { echo "no $BENCH: build it first (cmake --build $BUILD)"; exit 1; }
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

"$BENCH" --benchmark_filter='^BM_(FFTRoundTrip/4194304|PeakDetector/3000000|Accumulate/3000000|FitGaussians/40)$' \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_out="$OUT/mw.json" --benchmark_out_format=json >/dev/null

peer() { env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE /usr/bin/python3 "$PEERS" "$@"; }
peer fft-roundtrip | tee "$OUT/fft.txt"
peer fit40 | tee "$OUT/fit.txt"

/usr/bin/python3 - "$OUT" <<'PY'
import json, re, sys
out = sys.argv[1]
runs = json.load(open(f"{out}/mw.json"))["benchmarks"]
def med(name):
    for b in runs:
        if b["name"] == name + "_median":
            scale = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b["time_unit"]]
            return b["real_time"] * scale, b["cpu_time"] * scale, b
    raise SystemExit("missing " + name)
fft_w, fft_c, fb = med("BM_FFTRoundTrip/4194304")
pk_w, pk_c, _ = med("BM_PeakDetector/3000000")
ac_w, ac_c, _ = med("BM_Accumulate/3000000")
fit_w, fit_c, fitb = med("BM_FitGaussians/40")
np_fft = float(re.search(r"([0-9.]+)s", open(f"{out}/fft.txt").read()).group(1))
ft = open(f"{out}/fit.txt").read()
sp_fit = float(re.search(r"\) ([0-9.]+)s", ft).group(1))
sp_mse = float(re.search(r"mse=([0-9.e+-]+)", ft).group(1))
print(f"FFT round trip 4M: mwbench {fft_w*1e3:.1f} ms (cpu {fft_c*1e3:.1f}, plans {fb.get('plan_s', 0):.3f} s once)"
      f"  numpy {np_fft*1e3:.1f} ms  -> {np_fft/fft_w:.1f}x faster (goal >= 2x)")
print(f"PeakDetector 3M:   {pk_w*1e3:.2f} ms (cpu {pk_c*1e3:.2f})  accumulate {ac_w*1e3:.2f} ms (cpu {ac_c*1e3:.2f})"
      f"  -> {pk_w/ac_w:.1f}x the floor wall, {pk_c/ac_c:.1f}x cpu (goal <= 8x)")
our_mse = float(re.search(r"mse=([0-9.e+-]+)", fitb.get("label", "")).group(1))
verdict = "no worse" if float(f"{our_mse:.6e}") <= sp_mse else "WORSE"
print(f"Fit 40 Gaussians:  mwbench {fit_w*1e3:.1f} ms (cpu {fit_c*1e3:.1f}) mse={our_mse:.15e}"
      f"  scipy {sp_fit*1e3:.1f} ms mse={sp_mse:.6e} (as printed)  -> {sp_fit/fit_w:.1f}x faster"
      f" (goal >= 3x), mse {verdict} at scipy's printed precision")
PY
