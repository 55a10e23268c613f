"""The long calls release the GIL: other Python threads run while one works."""

import os
import threading
import time

import numpy as np
import pytest

import orvika

RHO = np.logspace(0, 3, 1500)
THICKNESS = np.full(1499, 50.0)
PERIOD = np.logspace(-4, 4, 4000)


def usable_cores():
    return len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 1


def test_python_runs_while_forward_works():
    # Counted in each thread's own CPU time, which a busy machine does not
    # inflate: with the GIL held through the calls the main thread could run
    # only between them (a few ms); released, it runs alongside and gets a
    # share like the worker's.
    done = threading.Event()
    worker_cpu = []

    def work():
        start = time.thread_time()
        for _ in range(3):
            orvika.forward(RHO, THICKNESS, PERIOD)
        worker_cpu.append(time.thread_time() - start)
        done.set()

    worker = threading.Thread(target=work)
    start = time.thread_time()
    worker.start()
    spins = 0
    while not done.is_set():
        spins += 1
    main_cpu = time.thread_time() - start
    worker.join()
    assert worker_cpu[0] > 0.1, "the model is too small to tell"
    assert main_cpu > 0.3 * worker_cpu[0], (main_cpu, worker_cpu[0], spins)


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
