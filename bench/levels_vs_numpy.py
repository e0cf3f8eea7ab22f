#!/usr/bin/env python3
"""The five lowest s states of hydrogen at 401 points, whole process:
numerov-levels against the same search written in NumPy/SciPy as a user
would (the same grid, seeds, Numerov recurrence and 2P(1) - P(2) sign, in
double precision, with scipy.optimize.brentq), side by side, and the ratio.

    /usr/bin/python3 bench/levels_vs_numpy.py build/numerov-levels [runs]
"""
import subprocess
import sys
import time

USER_SCRIPT = r'''
import numpy as np
from scipy.optimize import brentq

N, RMAX, L, Z = 401, 100.0, 0, 1.0
x = np.arange(N + 1)
a = RMAX / np.expm1(N / 100)
r = a * np.expm1(x / 100)

def solve(e):
    p = np.zeros(N + 1)
    k = np.sqrt(-2 * e)
    p[N], p[N - 1] = 1000 * np.exp(-k * r[N]), 1000 * np.exp(-k * r[N - 1])
    with np.errstate(divide="ignore", invalid="ignore"):
        f = L * (L + 1) / r**2 + 2 * (-Z / r - e)
    for i in range(N - 1, 1, -1):
        h1, h2 = r[i] - r[i - 1], r[i + 1] - r[i]
        q1, q2, m = h1 * h1, h2 * h2, h1 * h2
        w1, w2 = h1 / (h1 + h2), h2 / (h1 + h2)
        cm = (m - q2 + q1) * w2 * f[i - 1] / 12 - w2
        c0 = (3 * m + q1 + q2) * f[i] / 12 + 1
        cp = w1 - (-q1 + m + q2) * w1 * f[i + 1] / 12
        p[i - 1] = (p[i + 1] * cp - p[i] * c0) / cm
    return p

def nodes(e):
    s = np.sign(solve(e)[1:])
    s = s[s != 0]
    return int(np.count_nonzero(s[1:] != s[:-1]))

def origin(e):
    p = solve(e)
    return 2 * p[1] - p[2]

ladder = [-0.5 / RMAX**2 * 2**j for j in range(40)]
for k in range(5):
    upper = 0.0
    for e in ladder:
        if nodes(e) <= k:
            break
        upper = e
    lower = e
    while nodes(lower) != k or nodes(upper) != k + 1:
        mid = (lower + upper) / 2
        if nodes(mid) <= k: lower = mid
        else: upper = mid
    print(k + 1, brentq(origin, lower, upper, xtol=1e-12))
'''


def timed(command, runs):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, check=False, stdout=subprocess.DEVNULL)
        best = min(best, time.perf_counter() - start)
    return best


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/numerov-levels"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    # Rmax = 100 holds 1s ... 5s (5s reaches to about 50) and keeps the
    # 1s seeds above the underflow (sqrt(1) 100 < 110.88).
    ours = [binary, "--n", "1..5", "--rmax", "100"]
    theirs = [sys.executable, "-c", USER_SCRIPT]
    t_ours = timed(ours, runs)
    t_theirs = timed(theirs, runs)
    print(f"numerov-levels      {t_ours * 1000:9.1f} ms")
    print(f"NumPy/SciPy search  {t_theirs * 1000:9.1f} ms")
    print(f"ratio               {t_theirs / t_ours:9.1f} x (goal: 20 x)")


if __name__ == "__main__":
    main()
