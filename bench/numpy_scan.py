#!/usr/bin/python3
"""The energy scan a student writes with NumPy: for each energy, the
inward Numerov integration of bench/numpy_session.py on the same grid
(hydrogen, L = 0, 401 points, Rmax = 30), normalised, with its node count
and 2P(1) - P(2). bench/python_scan.py times it against numerov.scan.
usage: numpy_scan.py [COUNT]   (prints the seconds taken)"""
import sys
import time

import numpy as np

N, Z, L, RMAX = 401, 1.0, 0, 30.0
h = 100.0
a = RMAX / (np.exp(N / h) - 1.0)
r = a * (np.exp(np.arange(N + 1) / h) - 1.0)
widths = a * np.exp(np.arange(1, N + 1) / h) * (np.exp(0.5 / h) - np.exp(-0.5 / h))


def solve(E):
    f = np.empty(N + 1)
    f[1:] = 2.0 * (-Z / r[1:] - E) + L * (L + 1) / r[1:] ** 2
    P = np.zeros(N + 1)
    k = np.sqrt(-2.0 * E)
    P[N] = 1000.0 * np.exp(-k * r[N])
    P[N - 1] = 1000.0 * np.exp(-k * r[N - 1])
    for i in range(N - 1, 1, -1):
        h1, h2 = r[i] - r[i - 1], r[i + 1] - r[i]
        q1, q2, m = h1 * h1, h2 * h2, h1 * h2
        w1, w2 = h1 / (h1 + h2), h2 / (h1 + h2)
        cm = (m - q2 + q1) * w2 * f[i - 1] / 12.0 - w2
        c0 = (3.0 * m + q1 + q2) * f[i] / 12.0 + 1.0
        cp = w1 - (-q1 + m + q2) * w1 * f[i + 1] / 12.0
        P[i - 1] = (P[i + 1] * cp - P[i] * c0) / cm
    P[1:] /= np.sqrt(np.sum(P[1:] ** 2 * widths))
    s = np.sign(P[1:])
    s = s[s != 0]
    return P, int(np.count_nonzero(s[1:] != s[:-1])), 2.0 * P[1] - P[2]


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 10000
    energies = np.linspace(-0.6, -0.01, count)
    start = time.perf_counter()
    rows = np.empty((count, N + 1))
    nodes = np.empty(count, dtype=int)
    origin = np.empty(count)
    for k, E in enumerate(energies):
        rows[k], nodes[k], origin[k] = solve(E)
    print(time.perf_counter() - start)


if __name__ == "__main__":
    main()
