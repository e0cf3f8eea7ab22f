#!/usr/bin/env python3
"""Slow, independent reference for the radial solver.

Extended-precision intermediates are emulated with mpmath at a 64-bit
significand (each operation rounded to nearest, ties to even, as the x87 does);
every stored value is rounded directly from that to an IEEE single (24-bit
significand, subnormals kept), never through a double. Faults are raised with
the messages the program reports.

Prints the figures the solver tests compare bit for bit:
    python3 tools/reference/solver_reference.py
"""
import struct
import sys

from mpmath import mp, mpf

mp.prec = 64

FLT_MIN_QUANTUM = -149  # exponent of the smallest subnormal single


class Fault(Exception):
    pass


def store(x):
    """Round an (exact) mpf to the nearest single, ties to even."""
    x = mpf(x)
    if mp.isnan(x) or mp.isinf(x):
        raise Fault("Overflow")
    if x == 0:
        return mpf(0)
    negative, man, exp, _ = x._mpf_  # |x| = man * 2**exp
    sign = -1 if negative else 1
    top = man.bit_length() - 1 + exp  # floor(log2 |x|)
    quantum = max(top - 23, FLT_MIN_QUANTUM)
    shift = quantum - exp
    if shift <= 0:
        rounded = man << -shift
    else:
        rounded = man >> shift
        rest = man - (rounded << shift)
        half = 1 << (shift - 1)
        if rest > half or (rest == half and rounded & 1):
            rounded += 1
    value = mpf(rounded) * mpf(2) ** quantum  # exact: few bits
    if value >= mpf(2) ** 128:
        raise Fault("Overflow")
    return sign * value


def divide(n, d):
    if d == 0:
        raise Fault("Overflow" if n == 0 else "Division by zero")
    return n / d


def square_root(x):
    if x < 0:
        raise Fault("Illegal function call")
    return mp.sqrt(x)


def single(x):
    """An answer as the program keeps it: the nearest single (the tests give
    these inputs as float literals; the figures print their bits when it
    matters)."""
    return store(mpf(x))


def hexbits(v):
    return "0x%08x" % struct.unpack("<I", struct.pack("<f", float(v)))[0]


def show(v):
    return "%s /* %.9g */" % (hexbits(v), float(v))


# --- grid -------------------------------------------------------------------

class Grid:
    def __init__(self, n, rmax):
        self.n = n
        self.h = mpf(100)
        t = mpf(n) / self.h
        t = mp.exp(t)
        t = t - 1
        self.a = store(divide(single(rmax), t))

    def radius(self, x):
        t = mpf(x) / self.h
        t = mp.exp(t)
        t = t - 1
        return store(t * self.a)


# --- potentials ---------------------------------------------------------------

class Input:
    def __init__(self, kind=0, Z=0, A=0, a1=0, a2=0, H=0, D=0, Ne=0, L=0, E=0, rmax=0, n=401):
        self.kind = kind
        self.Z, self.A, self.a1, self.a2 = map(single, (Z, A, a1, a2))
        self.H, self.D, self.Ne = map(single, (H, D, Ne))
        self.L, self.E, self.rmax = map(single, (L, E, rmax))
        self.n = n


def potential(inp, r):
    if inp.kind == 1:
        return store(divide(-inp.Z, r))
    if inp.kind == 2:
        s = inp.Z + mpf(-0.5)
        u = mp.exp((-inp.a1) * r) * inp.A
        v = (1 - inp.A) * mp.exp((-inp.a2) * r)
        t = s * (u + v)
        t = t + 1
        return store(divide(-t, r))
    if inp.kind == 3:
        q = divide(r, inp.D)
        s = (inp.Z - inp.Ne) + 1
        if q >= 75:
            return store(divide(-s, r))
        n = inp.Ne + (-1)
        d = mp.exp(q) + (-1)
        d = d * inp.H
        d = d + 1
        t = s + divide(n, d)
        return store(divide(-t, r))
    return mpf(0)


def coefficient(inp, r):
    v = potential(inp, r)
    t = inp.L + 1
    t = divide(t, r * r)
    t = t * inp.L
    t = t - 2 * inp.E
    t = t + 2 * v
    return store(t)


# --- seeds, integration, normalisation ------------------------------------------

def seed(inp, r):
    t = (-2) * inp.E
    t = square_root(t)
    t = -t
    t = t * r
    t = mp.exp(t)
    return store(t * 1000)


def compute_seeds(inp, grid, p):
    n = grid.n
    p[n] = seed(inp, grid.radius(n))
    if p[n] == 0:
        return False
    p[n - 1] = seed(inp, grid.radius(n - 1))
    return True


def integrate(inp, grid, p, progress=None):
    """Every pass evaluated afresh, exactly in the written order."""
    i = grid.n - 1
    while not i < 2:
        if progress is not None:
            progress.append(i)
        rm, r0, rp = grid.radius(i - 1), grid.radius(i), grid.radius(i + 1)
        h1 = store(r0 - rm)
        h2 = store(rp - r0)
        q1 = store(h1 * h1)
        q2 = store(h2 * h2)
        m = store(h1 * h2)
        w1 = store(divide(h1, h1 + h2))
        w2 = store(divide(h2, h1 + h2))
        fm = coefficient(inp, rm)
        cm = store((((m - q2) + q1) * w2 * fm) / 12 - w2)
        f0 = coefficient(inp, r0)
        c0 = store((((3 * m) + q1) + q2) * f0 / 12 + 1)
        fp = coefficient(inp, rp)
        cp = store(w1 - ((((-q1) + m) + q2) * w1 * fp) / 12)
        p[i - 1] = store(divide(p[i + 1] * cp - p[i] * c0, cm))
        i -= 1


def normalise(grid, p):
    n = grid.n
    h = grid.h
    c = store(mp.exp(1 / (2 * h)) - mp.exp(-1 / (2 * h)))
    s = mpf(0)
    for i in range(1, n + 1):
        w = store((mp.exp(mpf(i) / h) * grid.a) * c)
        s = store((p[i] * p[i]) * w + s)
    root = square_root(s)
    peak, index = mpf(0), 0
    for i in range(1, n + 1):
        p[i] = store(divide(p[i], root))
        if abs(p[i]) > peak:
            peak, index = abs(p[i]), i
    return s, peak, index, grid.radius(index)


def run(inp):
    """The whole calculation; returns (grid, P, S, peak, index, radius) or
    raises Fault. None when the outer seed is zero."""
    grid = Grid(inp.n, inp.rmax)
    p = [mpf(0)] * (inp.n + 1)
    if not compute_seeds(inp, grid, p):
        return None
    integrate(inp, grid, p)
    s, peak, index, radius = normalise(grid, p)
    return grid, p, s, peak, index, radius


def outcome(inp):
    """What the calculation ends with, and in which step a fault comes."""
    grid = Grid(inp.n, inp.rmax)
    p = [mpf(0)] * (inp.n + 1)
    step = "seeds"
    try:
        if not compute_seeds(inp, grid, p):
            return "seed zero"
        step = "integration"
        progress = []
        try:
            integrate(inp, grid, p, progress)
        finally:
            last = progress[-1] if progress else None
        step = "normalisation"
        normalise(grid, p)
    except Fault as fault:
        where = step if step != "integration" else "integration, pass %s" % last
        return "fault: %s in %s" % (fault, where)
    return "ok"


def report_run(title, inp, indices):
    grid, p, s, peak, index, radius = run(inp)
    print("==", title)
    print("grid_scale", show(grid.a))
    for i in indices:
        print("P(%d)" % i, show(p[i]))
    print("S", show(s))
    print("peak", show(peak), "index", index, "radius", show(radius))


def main():
    grid = Grid(401, 30)
    print("== grid N=401 Rmax=30")
    print("grid_scale", show(grid.a))
    for x in (0, 1, 100, 400, 401):
        print("r(%d)" % x, show(grid.radius(x)))

    for n, rmax in ((9001, 1), (32767, 1), (1, 30), (3, 30)):
        g = Grid(n, rmax)
        print("grid N=%d Rmax=%g: grid_scale %s r(N) %s" % (n, rmax, show(g.a), show(g.radius(n))))

    typical = Input(kind=1, Z=1, L=0, E=-0.5, rmax=30, n=401)
    p = [mpf(0)] * 402
    compute_seeds(typical, grid, p)
    print("seed P(401)", show(p[401]), "P(400)", show(p[400]))
    report_run("typical kind 1 Z=1 L=0 E=-0.5 Rmax=30 N=401", typical,
               (1, 2, 3, 50, 103, 200, 398, 399, 400, 401))
    report_run("kind 2 Z=3 A=1 a1=1 a2=1 L=0 E=-0.5 Rmax=30 N=401",
               Input(kind=2, Z=3, A=1, a1=1, a2=1, L=0, E=-0.5, rmax=30, n=401),
               (1, 2, 200, 400, 401))
    report_run("kind 2 Z=3 A=0.25 a1=2 a2=0.5 L=1 E=-0.5 Rmax=30 N=401",
               Input(kind=2, Z=3, A=0.25, a1=2, a2=0.5, L=1, E=-0.5, rmax=30, n=401),
               (1, 2, 200, 400, 401))
    report_run("kind 3 Z=3 H=1 D=1 Ne=3 L=0 E=-0.5 Rmax=30 N=401",
               Input(kind=3, Z=3, H=1, D=1, Ne=3, L=0, E=-0.5, rmax=30, n=401),
               (1, 2, 200, 400, 401))
    report_run("kind 3 Z=10 H=2 D=0.25 Ne=6 L=1 E=-0.5 Rmax=30 N=401 (q >= 75 past r = 18.75)",
               Input(kind=3, Z=10, H=2, D=0.25, Ne=6, L=1, E=-0.5, rmax=30, n=401),
               (1, 2, 200, 400, 401))
    report_run("N=1 kind 1 Z=1 E=-0.5 Rmax=30", Input(kind=1, Z=1, E=-0.5, rmax=30, n=1), (0, 1))
    report_run("N=3 kind 1 Z=1 E=-0.5 Rmax=30", Input(kind=1, Z=1, E=-0.5, rmax=30, n=3), (1, 2, 3))
    report_run("subnormal seed kind 1 Z=1 E=-0.5 Rmax=110.85 N=401",
               Input(kind=1, Z=1, E=-0.5, rmax=110.85, n=401), (1, 399, 400, 401))
    sub = Grid(401, 110.85)
    print("Rmax 110.85 as single", show(single(110.85)))
    print("subnormal seed P(401) raw", show(seed(Input(E=-0.5), sub.radius(401))))

    print("== potentials at r = 0.5 (Z=3)")
    r = single(0.5)
    for title, inp in (
        ("kind 2 A=1 a1=1 a2=7", Input(kind=2, Z=3, A=1, a1=1, a2=7)),
        ("kind 2 A=0.25 a1=2 a2=0.5", Input(kind=2, Z=3, A=0.25, a1=2, a2=0.5)),
        ("kind 3 H=1 D=1 Ne=3", Input(kind=3, Z=3, H=1, D=1, Ne=3)),
    ):
        print(title, "V", show(potential(inp, r)))
    gsz = Input(kind=3, Z=10, H=1e-30, D=0.25, Ne=6)
    far = single(18.75)
    below = single(struct.unpack("<f", struct.pack("<I", 0x41960000 - 1))[0])  # just below 18.75
    print("kind 3 Z=10 H=1e-30 D=0.25 Ne=6: V(18.75)", show(potential(gsz, far)),
          "V(below)", show(potential(gsz, below)), "r below", show(below))

    print("== outcomes")
    for title, inp in (
        ("E=0.5", Input(kind=1, Z=1, E=0.5, rmax=30)),
        ("Rmax=0", Input(kind=1, Z=1, E=-0.5, rmax=0)),
        ("Rmax=111", Input(kind=1, Z=1, E=-0.5, rmax=111)),
        ("kind 3 D=0", Input(kind=3, Z=3, H=1, D=0, Ne=3, E=-0.5, rmax=30)),
        # A grid whose only pass has (m - q2) + q1 = 1/4 exactly, so that with
        # f = -2E = 48 the coefficient c- is exactly 0.
        ("kind None N=3 Rmax=0x1.81fa12p+0 E=-24",
         Input(kind=0, E=-24, rmax=float.fromhex("0x1.81fa12p+0"), n=3)),
        ("L=6 E=-0.5 Z=1 kind 1", Input(kind=1, Z=1, L=6, E=-0.5, rmax=30)),
        ("L=7 E=-0.5 Z=1 kind 1", Input(kind=1, Z=1, L=7, E=-0.5, rmax=30)),
        ("L=8 E=-0.5 Z=1 kind 1", Input(kind=1, Z=1, L=8, E=-0.5, rmax=30)),
        ("L=10 E=-0.5 Z=1 kind 1", Input(kind=1, Z=1, L=10, E=-0.5, rmax=30)),
        ("L=15 E=-0.5 Z=1 kind 1", Input(kind=1, Z=1, L=15, E=-0.5, rmax=30)),
        ("L=20 E=-0.5 Z=1 kind 1", Input(kind=1, Z=1, L=20, E=-0.5, rmax=30)),
    ):
        print(title, outcome(inp))

def case_of(text):
    """kind,Z,A,a1,a2,H,D,Ne,L,E,rmax,N"""
    v = [float(x) for x in text.split(",")]
    return Input(int(v[0]), *v[1:11], n=int(v[11]))


if __name__ == "__main__" and len(sys.argv) > 2 and sys.argv[1] == "--dump":
    # Every P(i) of one calculation, for a whole-array comparison:
    #   solver_reference.py --dump 1,1,0,0,0,0,0,0,0,-0.5,30,401
    _, p, s, peak, index, radius = run(case_of(sys.argv[2]))
    for i, v in enumerate(p):
        print(i, hexbits(v))
    print("S", hexbits(s), "peak", hexbits(peak), index, hexbits(radius))
    sys.exit(0)


if __name__ == "__main__":
    main()
