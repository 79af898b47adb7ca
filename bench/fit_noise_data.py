"""Writes a scan of pure noise for the many-line fit benchmark: 20,001 points from 10000 MHz,
0.05 MHz apart, Gaussian noise of 1 (seeded). With the peak threshold below the noise every
local maximum is a line: about one line per 6 points for the default finder width of 5.
Two-column text with a header line.
Usage: python3 bench/fit_noise_data.py OUT.dat"""
import sys
import numpy as np

rng = np.random.default_rng(5)
n, x0, dx = 20001, 10000.0, 0.05
y = rng.normal(0.0, 1.0, n)
with open(sys.argv[1], "w") as f:
    f.write("fit benchmark: noise only\n")
    for j in range(n):
        f.write(f"{x0 + dx * j:.4f} {y[j]:.6f}\n")
