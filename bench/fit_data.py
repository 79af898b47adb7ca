"""Writes the fit benchmark's scan: 4,001 points from 10000 MHz, 0.05 MHz apart (a window over
all of them holds 4,000: its clamped end point is excluded), with 40 second-derivative Gaussian
lines (width 0.4 MHz, amplitudes 40 to 157) over a constant baseline of 5 and Gaussian noise
of 0.5. Two-column text with a header line.
Usage: python3 bench/fit_data.py OUT.dat"""
import sys
import numpy as np

rng = np.random.default_rng(11)
n, x0, dx, w = 4001, 10000.0, 0.05, 0.4
j = np.arange(n, dtype=float)
k = np.arange(40)
centres = 50.0 + 100.0 * k + rng.uniform(-20.0, 20.0, 40)  # points
amps = 40.0 + 3.0 * k
e = (centres[:, None] - j[None, :]) * dx / w
y = (amps[:, None] * (1.0 - 2.0 * e * e) * np.exp(-e * e)).sum(0) + 5.0 + rng.normal(0, 0.5, n)
with open(sys.argv[1], "w") as f:
    f.write("fit benchmark: 40 second-derivative Gaussian lines\n")
    for xi, yi in zip(x0 + dx * j, y):
        f.write(f"{xi:.4f} {yi:.6f}\n")
