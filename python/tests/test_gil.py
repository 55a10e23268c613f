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


def smooth_sounding(count):
    period = np.logspace(-3, 3, count)
    rho_a, phase = orvika.forward([100, 10, 1000], [500, 2000], period)
    return orvika.Sounding(period, rho_a, np.full(count, 0.05), phase, np.full(count, 1.0))


def survey_files(folder, count):
    try:
        import pandas  # noqa: F401  imported here, not inside the timed call
    except ImportError:
        pass
    s = smooth_sounding(count)
    for name in ("one", "two"):
        lines = [str(count)] + [f"{p!r} {r!r} 0.05" for p, r in zip(s.period, s.rho_a)]
        (folder / f"{name}.mtx").write_text("\n".join(lines) + "\n")
    return folder


# Each long call with a workload of about a tenth of a second.
LONG_CALLS = {
    "forward": lambda tmp: lambda: [orvika.forward(RHO, THICKNESS, PERIOD) for _ in range(3)],
    "invert": lambda tmp: (lambda s: lambda: orvika.invert(s, engine="fast"))(smooth_sounding(500)),
    "occam": lambda tmp: (lambda s: lambda: orvika.occam(s, layers=200))(smooth_sounding(200)),
    "dplus": lambda tmp: (lambda s: lambda: orvika.dplus(s))(smooth_sounding(400)),
    "ensemble": lambda tmp: (lambda s: lambda: orvika.ensemble(s, iterations=5000, chains=1, jobs=1))(
        smooth_sounding(200)),
    "survey": lambda tmp: (lambda f: lambda: orvika.survey(f, jobs=1))(survey_files(tmp, 400)),
}


@pytest.mark.parametrize("name", LONG_CALLS)
def test_python_runs_while_a_long_call_works(tmp_path, name):
    # Counted in CPU time, which a busy machine does not inflate: the main
    # thread's own, and the process's less the main thread's (the caller's,
    # or the survey's pool's while the caller waits). With the GIL held
    # through the call the main thread could run only before and after it
    # (a few ms); released, it runs alongside and gets a share like the
    # worker's.
    call = LONG_CALLS[name](tmp_path)
    done = threading.Event()
    worker = threading.Thread(target=lambda: (call(), done.set()))
    process, main = time.process_time(), time.thread_time()
    worker.start()
    spins = 0
    while not done.is_set():
        spins += 1
    main_cpu = time.thread_time() - main
    others_cpu = time.process_time() - process - main_cpu
    worker.join()
    assert others_cpu > 0.05, "the workload is too small to tell"
    assert main_cpu > 0.3 * others_cpu, (main_cpu, others_cpu, spins)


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
