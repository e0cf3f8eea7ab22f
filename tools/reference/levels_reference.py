#!/usr/bin/env python3
"""Independent reference for numerov-levels: the bound states of
    -P''/2 + (V(r) + L(L+1)/(2 r^2)) P = E P,   P(0) = P(Rmax) = 0,
by second-order finite differences in double precision on a fine uniform
grid, with one Richardson step (grid spacings h and h/2) to remove the h^2
error. The potentials are written here from their formulas, in double.

Prints one line per state, n, E and P'(0) of the normalised function:
    /usr/bin/python3 tools/reference/levels_reference.py --kind 2 --charge 3 \
        --A 0.5 --a1 1 --a2 2 --L 0 --n 1,2 --rmax 30
"""
import argparse
import sys

import numpy as np
from scipy.linalg import eigh_tridiagonal


def potential(args, r):
    z = args.charge
    if args.kind == 1:
        return -z / r
    if args.kind == 2:
        a = args.A
        screened = (z - 0.5) * (a * np.exp(-args.a1 * r) + (1 - a) * np.exp(-args.a2 * r)) + 1
        return -screened / r
    if args.kind == 3:
        q = np.minimum(r / args.D, 700.0)
        inner = (z - args.electrons) + 1 + (args.electrons - 1) / ((np.exp(q) - 1) * args.H + 1)
        return -inner / r
    return np.zeros_like(r)


def lowest_states(args, points, count):
    h = args.rmax / points
    r = h * np.arange(1, points)
    diagonal = 1.0 / h**2 + potential(args, r) + args.L * (args.L + 1) / (2 * r**2)
    off = np.full(points - 2, -0.5 / h**2)
    energies, vectors = eigh_tridiagonal(diagonal, off, select="i", select_range=(0, count - 1))
    slopes = []
    for k in range(count):
        p = vectors[:, k] / np.sqrt(h)  # sum of P^2 h is 1
        if p[np.argmax(np.abs(p))] < 0:
            p = -p
        slopes.append(p[0] / h)
    return energies, np.array(slopes)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kind", type=int, default=1)
    parser.add_argument("--charge", type=float, default=1)
    for name in ("A", "a1", "a2", "H", "D", "electrons"):
        parser.add_argument("--" + name, type=float, default=0)
    parser.add_argument("--L", type=int, default=0)
    parser.add_argument("--n", default="1")
    parser.add_argument("--rmax", type=float, required=True)
    parser.add_argument("--points", type=int, default=40000)
    args = parser.parse_args()
    states = [int(n) for n in args.n.split(",")]
    count = max(states) - args.L
    coarse, _ = lowest_states(args, args.points, count)
    fine, slopes = lowest_states(args, 2 * args.points, count)
    extrapolated = (4 * fine - coarse) / 3
    for n in states:
        k = n - args.L - 1
        print(f"{n}\t{extrapolated[k]!r}\t{slopes[k]!r}")


if __name__ == "__main__":
    sys.exit(main())
