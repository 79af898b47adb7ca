"""The peer of `mwbench-cli fit --shape voigt --fit-width` in bench/voigt_fit.sh: the same fit
with scipy.optimize.least_squares on scipy.special.voigt_profile.

Reads the two-column scan, cuts the window [LO, HI) as the workbench does (start and end
truncated toward zero, end point excluded), finds the lines above THRESHOLD
(scipy.signal.find_peaks, each refined by a least-squares parabola over the 5 points around
it, as the workbench's detector does) and fits every line at once: amplitude (height) x
voigt_profile(x - c, u / sqrt(2), g) / voigt_profile(0, u / sqrt(2), g), the widths u (half-width
at 1/e) and g (HWHM) shared and free from the same start values (U0, G0 MHz). Default method
("trf") and 2-point Jacobian. Prints JSON: each line's centre (MHz) and amplitude, the two
widths, the cost, and the time of least_squares alone in seconds.

Usage: python3 bench/voigt_fit_peer.py FILE LO HI THRESHOLD U0 G0"""
import json
import sys
import time

import numpy as np
from scipy.optimize import least_squares
from scipy.signal import find_peaks
from scipy.special import voigt_profile

path, lo, hi, thr, u0, g0 = sys.argv[1], *map(float, sys.argv[2:7])
WIDTH = 5

a = np.loadtxt(path, skiprows=1)
x, y = a[:, 0], a[:, 1]
n = len(y)
dx = x[1] - x[0]
start = max(int(np.trunc((lo - x[0]) / dx)), 0)
end = min(int(np.trunc((hi - x[0]) / dx)), n - 1)
d = y[start:end]
m = len(d)
xs = x[start] + dx * np.arange(m)

idx, _ = find_peaks(d, height=thr, prominence=thr)
half = WIDTH // 2
loc, amp = [], []
for i in idx:
    if i - half < 0 or i + half >= m:
        continue
    t = np.arange(-half, half + 1)
    c2, c1, c0 = np.polyfit(t, d[i - half:i + half + 1], 2)
    if c2 >= 0:
        continue
    v = -c1 / (2 * c2)
    loc.append(x[start] + dx * (i + v))
    amp.append(c0 - c1 * c1 / (4 * c2))
L = len(loc)


def model(p):
    u, g = p[2 * L], p[2 * L + 1]
    s = u / np.sqrt(2.0)
    peak = voigt_profile(0.0, s, g)
    out = np.zeros(m)
    for k in range(L):
        out += p[2 * k + 1] * voigt_profile(xs - p[2 * k], s, g) / peak
    return out


p0 = []
for c, h in zip(loc, amp):
    p0 += [c, h]
p0 += [u0, g0]
lower = [-np.inf] * (2 * L) + [1e-6, 1e-6]
t0 = time.perf_counter()
r = least_squares(lambda p: model(p) - d, p0, bounds=(lower, np.inf), xtol=1e-12, ftol=1e-12)
t = time.perf_counter() - t0
print(json.dumps({"lines": [{"centre_mhz": r.x[2 * k], "amplitude": r.x[2 * k + 1]}
                            for k in range(L)],
                  "linewidth_mhz": r.x[2 * L], "lorentz_width_mhz": r.x[2 * L + 1],
                  "cost": r.cost, "nfev": int(r.nfev), "seconds": t}))
