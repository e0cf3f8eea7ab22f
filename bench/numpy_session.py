#!/usr/bin/python3
"""The typical numerov session written as a user would with NumPy: hydrogen
1s (Z = 1, L = 0, E = -0.5), 401 points on the exponential grid up to
Rmax = 30, inward Numerov from decaying seeds, normalisation, the maximum,
and the table r, P saved with numpy.savetxt. bench/process_bench.sh times it
against the program. usage: numpy_session.py OUTPUT_FILE"""
import sys

import numpy as np

N, Z, L, E, RMAX = 401, 1.0, 0, -0.5, 30.0
h = 100.0
a = RMAX / (np.exp(N / h) - 1.0)
r = a * (np.exp(np.arange(N + 1) / h) - 1.0)


def f(radius):
    return 2.0 * (-Z / radius - E) + L * (L + 1) / radius**2


P = np.zeros(N + 1)
k = np.sqrt(-2.0 * E)
P[N] = 1000.0 * np.exp(-k * r[N])
P[N - 1] = 1000.0 * np.exp(-k * r[N - 1])
for i in range(N - 1, 1, -1):
    h1, h2 = r[i] - r[i - 1], r[i + 1] - r[i]
    q1, q2, m = h1 * h1, h2 * h2, h1 * h2
    w1, w2 = h1 / (h1 + h2), h2 / (h1 + h2)
    cm = (m - q2 + q1) * w2 * f(r[i - 1]) / 12.0 - w2
    c0 = (3.0 * m + q1 + q2) * f(r[i]) / 12.0 + 1.0
    cp = w1 - (-q1 + m + q2) * w1 * f(r[i + 1]) / 12.0
    P[i - 1] = (P[i + 1] * cp - P[i] * c0) / cm

widths = a * np.exp(np.arange(1, N + 1) / h) * (np.exp(0.5 / h) - np.exp(-0.5 / h))
P[1:] /= np.sqrt(np.sum(P[1:] ** 2 * widths))
peak = 1 + int(np.argmax(np.abs(P[1:])))
print(f"maximo valor de la funcion {abs(P[peak]):.7f} en r= {r[peak]:.7f}")
np.savetxt(sys.argv[1], np.column_stack((r[1:], P[1:])))
