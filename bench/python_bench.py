#!/usr/bin/env python3
"""The Python module's cost, side by side in one run (by hand, not in ./test):

1. a 200-period, 200-layer forward from Python against the same call in C++
   (response_bench); goal: overhead under 20 %;
2. 10,000 forwards of a 30-period, 30-layer model from a Python loop against
   a plain numpy implementation of the recursion; goal: at least 20 times faster;
3. the same forwards in two Python threads against one (the calls release the
   GIL); goal: under 0.8 of one thread's time, where two cores are free.

    PYTHONPATH=build/python python3 bench/python_bench.py build/bench/response_bench

CPU time for 1 and 2 (time.process_time and the benchmark's cpu_time): other
work on a shared machine inflates wall time, not CPU time. A speed-up from a
second thread shows only in wall time: 3 takes the best of a few rounds, as
other work only ever slows a round, and says how busy the machine was.
"""

import json
import os
import subprocess
import sys
import threading
import time

import numpy as np

import orvika

PI = 3.141592654
MU0 = 4e-7 * PI
EPS = 8.8534e-11


def model(periods, layers):
    period = np.logspace(-3, 3, periods)
    k = np.arange(1, layers + 1)
    return 100.0 * 10.0 ** np.sin(0.7 * k), 50.0 + 30.0 * k[:-1], period


def numpy_forward(rho, thickness, period):
    """The layer-impedance recursion, vectorised over the periods."""
    omega = 2 * PI / period
    wave = lambda r: np.sqrt(1j * omega * MU0 * (1 / r + EPS * omega))
    z = 1j * omega * MU0 / wave(rho[-1])
    for r, h in zip(rho[-2::-1], thickness[::-1]):
        k = wave(r)
        z0 = 1j * omega * MU0 / k
        t = np.tanh(k * h)
        z = z0 * (z + z0 * t) / (z0 + z * t)
    rho_a = np.abs(z) ** 2 / (omega * MU0) * (1 / rho[0] + EPS * omega) * rho[0]
    return rho_a, np.degrees(np.angle(z))


def cpu_per_call(call, repeats):
    best = float("inf")
    for _ in range(3):
        start = time.process_time()
        for _ in range(repeats):
            call()
        best = min(best, (time.process_time() - start) / repeats)
    return best


def wall_time_in_threads(call, calls, threads):
    each = calls // threads
    pool = [threading.Thread(target=lambda: [call() for _ in range(each)]) for _ in range(threads)]
    start = time.perf_counter()
    for t in pool:
        t.start()
    for t in pool:
        t.join()
    return time.perf_counter() - start


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    done = subprocess.run([sys.argv[1], "--benchmark_format=json", "--benchmark_filter=Response/200/200",
                           "--benchmark_repetitions=3"], capture_output=True, text=True, check=True)
    runs = [b for b in json.loads(done.stdout)["benchmarks"] if b.get("run_type") == "iteration"]
    cpp = min(b["cpu_time"] for b in runs) * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3}[runs[0]["time_unit"]]

    big = model(200, 200)
    python = cpu_per_call(lambda: orvika.forward(*big), 50)

    small = model(30, 30)
    np.testing.assert_allclose(numpy_forward(*small)[0], orvika.forward(*small)[0], rtol=1e-9)
    loops = 10000
    module = cpu_per_call(lambda: orvika.forward(*small), loops) * loops
    plain = cpu_per_call(lambda: numpy_forward(*small), loops // 10) * loops

    print("200 x 200 forward:   C++ %.3f ms, from Python %.3f ms: overhead %+.1f %% (goal under 20 %%)"
          % (cpp * 1e3, python * 1e3, (python / cpp - 1) * 100))
    print("10,000 x 30 x 30:    orvika %.3f s, numpy %.3f s: %.1f times faster (goal at least 20)"
          % (module, plain, plain / module))

    wide = model(4000, 1500)
    calls = max(2, 2 * round(0.1 / cpu_per_call(lambda: orvika.forward(*wide), 1)))
    one = min(wall_time_in_threads(lambda: orvika.forward(*wide), calls, 1) for _ in range(3))
    two = min(wall_time_in_threads(lambda: orvika.forward(*wide), calls, 2) for _ in range(3))
    print("%d x 4000 x 1500:    one thread %.3f s, two threads %.3f s: %.2f of one (goal under 0.8; load %.1f)"
          % (calls, one, two, two / one, os.getloadavg()[0]))


if __name__ == "__main__":
    main()
