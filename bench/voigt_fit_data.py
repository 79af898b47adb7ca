"""20 Voigt lines with shared widths for bench/voigt_fit.sh: 4,000 points from 10,000 MHz,
0.05 MHz apart, Gaussian width u = 0.3 MHz (half-width at 1/e: scipy's sigma = u / sqrt(2)),
Lorentzian width g = 0.2 MHz (HWHM), amplitudes (heights) 20 ... 80, centres ~10 MHz apart
with fractional offsets, plus Gaussian noise of 0.5 (seeded). Two columns, one header line.

Usage: python3 bench/voigt_fit_data.py FILE"""
import sys

import numpy as np
from scipy.special import voigt_profile

U, G = 0.3, 0.2
rng = np.random.default_rng(31)
x = 10000.0 + 0.05 * np.arange(4000)
centres = 10005.0 + 9.7 * np.arange(20) + rng.uniform(0.0, 0.05, 20)
amps = 20.0 + 60.0 * rng.uniform(0.0, 1.0, 20)
s = U / np.sqrt(2.0)
y = np.zeros_like(x)
for c, a in zip(centres, amps):
    y += a * voigt_profile(x - c, s, G) / voigt_profile(0.0, s, G)
y += rng.normal(0.0, 0.5, x.size)
with open(sys.argv[1], "w") as f:
    f.write("20 Voigt lines\n")
    for xi, yi in zip(x, y):
        f.write("%.2f %.10f\n" % (xi, yi))
