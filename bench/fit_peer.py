"""The peer of `mwbench-cli fit` in the fit benchmark: the same line fit with scipy.

Reads the two-column scan, applies the same 3-point moving average (interior points get the
centred mean, the end points are copied), cuts the same window (start and end truncated
toward zero, clamped, end point excluded), subtracts the constant baseline, finds the lines
above the threshold (scipy.signal.find_peaks, each refined by a least-squares parabola over the
5 points around it, as the workbench's detector does) and fits every line at once with
scipy.optimize.least_squares: the same second-derivative Gaussian summed over the 3 shifts of
the moving average, width 0.4 MHz, the same start values (detected centre and amplitude).
Prints the number of lines, the mse and the fit time.

Modes "errors" and "errors-width" fit with scipy.optimize.curve_fit instead (method "lm", the
analytic Jacobian; "errors-width" with the shared width free as well, from 0.4 MHz) and print
as JSON each line's centre (MHz), amplitude and their standard errors sqrt(diag(pcov)) (the
covariance scaled by the residual variance, curve_fit's default), the width and its error, and
the mse, for bench/fit_errors.sh to compare.

Usage: python3 bench/fit_peer.py FILE LO HI THRESHOLD BASELINE [2-point|analytic|errors|errors-width]"""
import json
import sys
import time

import numpy as np
from scipy.optimize import least_squares
from scipy.signal import find_peaks

path, lo, hi, thr, base = sys.argv[1], *map(float, sys.argv[2:6])
jac = sys.argv[6] if len(sys.argv) > 6 else "2-point"
S, W_L, WIDTH = 3, 0.4, 5

t0 = time.perf_counter()
a = np.loadtxt(path, skiprows=1)
x, y = a[:, 0], a[:, 1]
n = len(y)
h = (S - 1) // 2
sm = y.copy()
sm[h:n - h] = np.convolve(y, np.ones(S) / S, mode="valid")
dx = x[1] - x[0]
start = max(int(np.trunc((lo - x[0]) / dx)), 0)
end = min(int(np.trunc((hi - x[0]) / dx)), n - 1)
d = sm[start:end] - base
m = len(d)

# Peaks: local maxima above the threshold, refined by a parabola over WIDTH points.
idx, _ = find_peaks(d, height=thr)
half = WIDTH // 2
loc, amp = [], []
for i in idx:
    if i - half < 0 or i + half >= m:
        continue
    t = np.arange(-half, half + 1, dtype=float)
    c2, c1, c0 = np.polyfit(t, d[i - half:i + half + 1], 2)
    v = -c1 / (2 * c2)
    loc.append(i + v)
    amp.append(c0 + c1 * v + c2 * v * v)
coef0 = np.empty(2 * len(loc))
coef0[0::2], coef0[1::2] = loc, amp

j = np.arange(m, dtype=float)
shifts = np.arange(-((S - 1) // 2), (S + 1) // 2)
scale = dx / W_L


def model(c):
    cen, A = c[0::2], c[1::2]
    e = (cen[:, None, None] - (j[None, None, :] - shifts[None, :, None])) * scale
    return (A[:, None] * ((1 - 2 * e * e) * np.exp(-e * e)).sum(1)).sum(0)


def jacobian(c):
    cen, A = c[0::2], c[1::2]
    e = (cen[:, None, None] - (j[None, None, :] - shifts[None, :, None])) * scale
    g = np.exp(-e * e)
    J = np.empty((m, len(c)))
    J[:, 0::2] = (A[:, None] * ((4 * e * e - 6) * e * g).sum(1) * scale).T
    J[:, 1::2] = ((1 - 2 * e * e) * g).sum(1).T
    return J


if jac.startswith("errors"):
    from scipy.optimize import curve_fit

    free_width = jac == "errors-width"

    def terms(c):
        w = c[-1] if free_width else W_L
        cen, A = c[0:2 * len(loc):2], c[1:2 * len(loc):2]
        e = (cen[:, None, None] - (j[None, None, :] - shifts[None, :, None])) * dx / w
        return w, A, e, np.exp(-e * e)

    def f(_, *c):
        w, A, e, g = terms(np.asarray(c))
        return (A[:, None] * ((1 - 2 * e * e) * g).sum(1)).sum(0)

    def fjac(_, *c):
        w, A, e, g = terms(np.asarray(c))
        slope = (4 * e * e - 6) * e * g  # d profile / de
        J = np.empty((m, len(c)))
        J[:, 0:2 * len(loc):2] = (A[:, None] * slope.sum(1) * dx / w).T
        J[:, 1:2 * len(loc):2] = ((1 - 2 * e * e) * g).sum(1).T
        if free_width:  # de/dw = -e / w
            J[:, -1] = (A[:, None] * (slope * -e / w).sum(1)).sum(0)
        return J

    p0 = np.append(coef0, W_L) if free_width else coef0
    popt, pcov = curve_fit(f, j, d, p0=p0, jac=fjac, method="lm", xtol=1e-12, ftol=1e-12)
    perr = np.sqrt(np.diag(pcov))
    nl = len(loc)
    out = {
        "lines": [{"centre_mhz": x[start] + dx * popt[2 * k],
                   "centre_mhz_error": abs(dx) * perr[2 * k],
                   "amplitude": popt[2 * k + 1], "amplitude_error": perr[2 * k + 1]}
                  for k in range(nl)],
        "linewidth_mhz": popt[-1] if free_width else W_L,
        "linewidth_mhz_error": perr[-1] if free_width else None,
        "mse": float(np.mean((f(j, *popt) - d) ** 2)),
    }
    print(json.dumps(out))
    sys.exit(0)

r = least_squares(lambda c: model(c) - d, coef0, method="lm",
                  jac=jacobian if jac == "analytic" else "2-point")
el = time.perf_counter() - t0
mse = float(np.mean(r.fun ** 2))
print(f"lines {len(loc)} mse {mse:.9e} nfev {r.nfev} time {el:.3f}s")
