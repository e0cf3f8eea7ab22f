#!/usr/bin/python3
"""numerov's Python module, timed: the cost of one numerov.calculate over
the C++ calculation alone (hydrogen 1s, 401 points, Rmax = 30), and
numerov.scan of 10,000 energies on 1, 2, 4 and all cores against the same
scan as a NumPy loop (bench/numpy_scan.py, run as its own process).
usage: PYTHONPATH=build/python /usr/bin/python3 bench/python_scan.py [NUMPY_COUNT]"""
import os
import pathlib
import statistics
import subprocess
import sys
import time

import numpy as np

import numerov
from numerov import _numerov


def best_of(runs, repeats, call):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        for _ in range(repeats):
            call()
        times.append((time.perf_counter() - start) / repeats)
    return statistics.median(times)


def main():
    numpy_count = int(sys.argv[1]) if len(sys.argv) > 1 else 10000
    args = dict(kind=1, charge=1, L=0, energy=-0.5, rmax=30, points=401)
    # The three in turn, round after round, so that the machine's load
    # falls on all alike; the medians of the rounds.
    cpp, python, python_arrays = [], [], []
    for _ in range(31):
        cpp.append(_numerov._time_calculation(1, 1.0, 0.0, -0.5, 30.0, 401, 500))
        python.append(best_of(1, 500, lambda: numerov.calculate(**args)))
        python_arrays.append(best_of(1, 500, lambda: numerov.calculate(**args).P))
    overhead = statistics.median(p / c - 1 for p, c in zip(python, cpp))
    overhead_arrays = statistics.median(p / c - 1 for p, c in zip(python_arrays, cpp))
    cpp, python, python_arrays = map(statistics.median, (cpp, python, python_arrays))
    print(f"one calculation, 401 points: C++ {cpp * 1e6:.2f} us, numerov.calculate {python * 1e6:.2f} us "
          f"(overhead {100 * overhead:.1f} %), with .P {python_arrays * 1e6:.2f} us ({100 * overhead_arrays:.1f} %)")

    energies = np.linspace(-0.6, -0.01, 10000)
    cores = os.cpu_count() or 1
    figures = {}
    for threads in sorted({1, 2, 4, cores}):
        figures[threads] = statistics.median(
            best_of(1, 1, lambda: numerov.scan(energies, rmax=30, threads=threads)) for _ in range(7))
        print(f"scan of 10,000 energies on {threads:2d} thread(s): {figures[threads] * 1e3:8.1f} ms "
              f"(speed-up {figures[1] / figures[threads]:.2f})")
    peer = pathlib.Path(__file__).with_name("numpy_scan.py")
    seconds = float(subprocess.run([sys.executable, str(peer), str(numpy_count)], capture_output=True, text=True,
                                   check=True).stdout) * 10000 / numpy_count
    print(f"the NumPy loop, 10,000 energies: {seconds:.2f} s"
          + (f" (from {numpy_count})" if numpy_count != 10000 else "")
          + f"; numerov.scan on all cores is {seconds / figures[cores]:.0f} x faster, "
          f"on one {seconds / figures[1]:.0f} x")


if __name__ == "__main__":
    main()
