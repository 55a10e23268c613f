"""The long calls release the GIL: other Python threads run while one works."""

import os
import threading
import time

import numpy as np
import pytest

import orvika

RHO = np.logspace(0, 3, 400)
THICKNESS = np.full(399, 50.0)
PERIOD = np.logspace(-4, 4, 4000)


def usable_cores():
    return len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 1


def test_python_runs_while_forward_works():
    # With the GIL held the main thread would stand still for the whole call.
    done = threading.Event()
    longest_pause = 0.0

    def work():
        for _ in range(3):
            orvika.forward(RHO, THICKNESS, PERIOD)
        done.set()

    start = time.perf_counter()
    worker = threading.Thread(target=work)
    worker.start()
    last = time.perf_counter()
    while not done.is_set():
        now = time.perf_counter()
        longest_pause = max(longest_pause, now - last)
        last = now
    worker.join()
    call = (time.perf_counter() - start) / 3
    assert call > 0.02, "the model is too small to tell"
    assert longest_pause < call / 2, (longest_pause, call)


def test_two_threads_forward_faster_than_one():
    cores = usable_cores()
    if cores < 2:
        pytest.skip("only one core is usable: two threads cannot run at once")
    load = os.getloadavg()[0]
    if load > cores - 1:
        pytest.skip(f"the machine is busy (load {load:.1f} on {cores} cores): no core is free for a second thread")
    calls = 4

    def run(threads):
        each = calls // threads
        pool = [threading.Thread(target=lambda: [orvika.forward(RHO, THICKNESS, PERIOD) for _ in range(each)])
                for _ in range(threads)]
        start = time.perf_counter()
        for t in pool:
            t.start()
        for t in pool:
            t.join()
        return time.perf_counter() - start

    # Best of a few rounds: other work on a shared machine only ever slows a round.
    one = min(run(1) for _ in range(3))
    two = min(run(2) for _ in range(3))
    assert two < 0.8 * one, f"one thread {one:.3f} s, two threads {two:.3f} s"
