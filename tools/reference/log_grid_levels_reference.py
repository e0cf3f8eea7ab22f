#!/usr/bin/env python3
"""Independent reference for bound states of any depth:
    -P''/2 + (V(r) + L(L+1)/(2 r^2)) P = E P,   P(0) = P(infinity) = 0,
solved on a grid uniform in x = log r. With P = sqrt(r) u the equation reads
    -u''/2 + ((L + 1/2)^2 / 2 + r^2 V) u = E r^2 u,
a symmetric tridiagonal problem once scaled by r, so deep states next to the
nucleus and shallow ones far out are resolved alike. Second-order finite
differences, then one Richardson step (steps dx and dx/2). The outer radius
is the state's own: where the WKB tail beyond its outer turning point has
decayed by e^-30 (unless --rmax is given). The potentials are written here
from their formulas, in double; --potential takes a numpy expression in r
(^ read as **).

Prints one line per state: n, E, P'(0) of the normalised function (its
largest |P| positive) and the Rmax used.
    /usr/bin/python3 tools/reference/log_grid_levels_reference.py --kind 3 \
        --charge 18 --H 3.6573 --D 1.0449 --electrons 18 --L 0 --n 1,2,3
"""
import argparse
import sys

import numpy as np
from scipy.linalg import solve_banded


def potential(args, r):
    z = args.charge
    if args.potential is not None:
        names = {name: getattr(np, name) for name in ("exp", "sqrt", "log", "sin", "cos", "tanh", "abs")}
        names["r"] = r
        names["pi"] = np.pi
        value = eval(args.potential.replace("^", "**"), {"__builtins__": {}}, names)  # noqa: S307
        return np.broadcast_to(np.asarray(value, dtype=float), r.shape)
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


def effective(args, r):
    return potential(args, r) + args.L * (args.L + 1) / (2 * r**2)


def matrices(args, rmin, rmax, points):
    """A - E B for the generalized problem A u = E B u: A's diagonal and the
    squares of its off-diagonal, and B's diagonal r^2."""
    x = np.linspace(np.log(rmin), np.log(rmax), points + 1)[1:-1]
    dx = (np.log(rmax) - np.log(rmin)) / points
    r = np.exp(x)
    diagonal = 1 / dx**2 + (args.L + 0.5) ** 2 / 2 + r**2 * potential(args, r)
    off_squared = np.full(len(r) - 1, (0.5 / dx**2) ** 2)
    return diagonal, off_squared, r**2, r


def counts_below(problem, energies):
    """How many eigenvalues lie below each energy: the negative pivots of
    the LDL^T factorization of A - E B (Sylvester's law of inertia), which
    needs no scaling however deep the state."""
    diagonal, off_squared, weight, _ = problem
    tiny = 1e-300
    pivot = diagonal[0] - energies * weight[0]
    negative = (pivot < 0).astype(int)
    for i in range(1, len(diagonal)):
        pivot = np.where(pivot == 0, tiny, pivot)
        pivot = (diagonal[i] - energies * weight[i]) - off_squared[i - 1] / pivot
        negative += pivot < 0
    return negative


def lowest_states(args, rmin, rmax, points, count):
    problem = matrices(args, rmin, rmax, points)
    # No discrete eigenvalue lies below the potential's least value on the
    # grid, for the kinetic part is positive.
    low = float(np.min(potential(args, problem[3]))) - 1
    high = 1.0
    while counts_below(problem, np.array([high]))[0] < count:
        high = 2 * high + 1
    lows = np.full(count, low)
    highs = np.full(count, high)
    split = 32
    for _ in range(200):
        if np.all(highs - lows <= 1e-11 * np.maximum(np.abs(highs), 1e-3)):
            break
        steps = np.linspace(0, 1, split + 2)[1:-1]
        trial = (lows[:, None] + (highs - lows)[:, None] * steps[None, :]).ravel()
        below = counts_below(problem, trial).reshape(count, split)
        for k in range(count):
            # the state k (counted from 0) lies where the count passes k
            passed = np.nonzero(below[k] >= k + 1)[0]
            if len(passed):
                highs[k] = trial.reshape(count, split)[k, passed[0]]
            not_passed = np.nonzero(below[k] <= k)[0]
            if len(not_passed):
                lows[k] = max(lows[k], trial.reshape(count, split)[k, not_passed[-1]])
    return (lows + highs) / 2


def origin_slope(args, rmin, rmax, points, energy):
    """P'(0) of the normalised state at `energy`, its sign that of the
    largest |P|: the eigenvector by inverse iteration, P = sqrt(r) u."""
    diagonal, off_squared, weight, r = matrices(args, rmin, rmax, points)
    shift = energy * (1 + 1e-12) - 1e-12
    bands = np.zeros((3, len(r)))
    bands[0, 1:] = -np.sqrt(off_squared)
    bands[1] = diagonal - shift * weight
    bands[2, :-1] = -np.sqrt(off_squared)
    u = np.ones(len(r))
    for _ in range(6):
        u = solve_banded((1, 1), bands, weight * u)
        u /= np.sqrt(np.sum(u * u * weight))
    dx = (np.log(rmax) - np.log(rmin)) / points
    p = np.sqrt(r) * u / np.sqrt(dx)  # the sum of P^2 r dx is 1
    if p[np.argmax(np.abs(p))] < 0:
        p = -p
    # The grid's end is a wall: P = c (r - rmin) next to it, so the slope is
    # read where rmin no longer counts and the potential not yet.
    i = np.searchsorted(r, 1e3 * rmin)
    return p[i] / (r[i] - rmin)


def richardson(args, rmin, rmax, count):
    coarse = lowest_states(args, rmin, rmax, args.points, count)
    fine = lowest_states(args, rmin, rmax, 2 * args.points, count)
    return (4 * fine - coarse) / 3


def tail_radius(args, energy, start):
    """Where the WKB tail at `energy` has decayed by e^-30 past the outer
    turning point; grows the range until it does."""
    far = start
    for _ in range(60):
        r = np.geomspace(1e-8, far, 200001)
        excess = 2 * (effective(args, r) - energy)
        allowed = np.nonzero(excess <= 0)[0]
        if len(allowed):
            beyond = np.arange(len(r)) > allowed[-1]
            rate = np.sqrt(np.where(beyond, np.maximum(excess, 0), 0))
            decay = np.concatenate(([0.0], np.cumsum((rate[1:] + rate[:-1]) / 2 * np.diff(r))))
            reached = np.nonzero(decay >= 30)[0]
            if len(reached):
                return r[reached[0]]
        far *= 2
    raise SystemExit("no tail found for E = %r" % energy)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kind", type=int, default=1)
    parser.add_argument("--charge", type=float, default=1)
    for name in ("A", "a1", "a2", "H", "D", "electrons"):
        parser.add_argument("--" + name, type=float, default=0)
    parser.add_argument("--potential", default=None, help="V(r) as a numpy expression in r")
    parser.add_argument("--L", type=int, default=0)
    parser.add_argument("--n", default="1")
    parser.add_argument("--rmax", type=float, default=None)
    parser.add_argument("--rmin", type=float, default=1e-7)
    parser.add_argument("--points", type=int, default=8000)
    args = parser.parse_args()
    states = [int(n) for n in args.n.split(",")]
    count = max(states) - args.L
    rmax = args.rmax
    if rmax is None:
        # The grid of the shallowest state asked for, found on a first grid
        # and again on its own, since its energy moves with the radius.
        rmax = 100.0
        for _ in range(2):
            rmax = tail_radius(args, lowest_states(args, args.rmin, rmax, args.points, count)[-1], 1.0)
    energies = richardson(args, args.rmin, rmax, count)
    for n in states:
        energy = energies[n - args.L - 1]
        slope = origin_slope(args, args.rmin, rmax, 2 * args.points, energy)
        print(f"{n}\t{energy!r}\t{slope!r}\t{rmax!r}")


if __name__ == "__main__":
    sys.exit(main())
