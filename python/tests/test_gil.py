"""The long calls release the GIL: other Python threads run while one works."""

import threading
import time

import numpy as np
import pytest

import orvika

RHO = np.logspace(0, 3, 1500)
THICKNESS = np.full(1499, 50.0)

# CPU time the call under test must use before its share can be told from the
# few milliseconds the main thread gets around a call that holds the GIL.
ENOUGH_CPU = 0.2
# Doublings of the workload tried before giving up: a call whose work does not
# grow with its size would otherwise be tried for ever.
MAX_DOUBLINGS = 16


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


# Each long call as one call whose work grows with its size (1, 2, 4, ...),
# prepared outside the timed part. One call, not a Python loop of short ones:
# between two calls the worker takes the GIL back, and a main thread given it
# every switch interval would look like one running alongside.
LONG_CALLS = {
    "forward": lambda tmp, n: (lambda p: lambda: orvika.forward(RHO, THICKNESS, p))(np.logspace(-4, 4, 1000 * n)),
    "invert": lambda tmp, n: (lambda s: lambda: orvika.invert(s, engine="fast"))(smooth_sounding(100 * n)),
    "occam": lambda tmp, n: (lambda s: lambda: orvika.occam(s, layers=200))(smooth_sounding(50 * n)),
    "dplus": lambda tmp, n: (lambda s: lambda: orvika.dplus(s))(smooth_sounding(50 * n)),
    "ensemble": lambda tmp, n: (lambda s: lambda: orvika.ensemble(s, iterations=1000 * n, chains=1, jobs=1))(
        smooth_sounding(100)),
    "survey": lambda tmp, n: (lambda f: lambda: orvika.survey(f, jobs=1))(survey_files(tmp, 100 * n)),
}


def cpu_beside(call):
    """Runs the call in a worker thread while the main thread spins; gives the
    CPU time of the main thread and of the rest of the process meanwhile (the
    worker's, or the survey's pool's while the worker waits). CPU time, which a
    busy machine does not inflate."""
    done = threading.Event()
    failure = []

    def work():
        try:
            call()
        except BaseException as e:  # handed to the test, which would spin for ever otherwise
            failure.append(e)
        finally:
            done.set()

    worker = threading.Thread(target=work)
    process, main = time.process_time(), time.thread_time()
    worker.start()
    spins = 0
    while not done.is_set():
        spins += 1
    main_cpu = time.thread_time() - main
    others_cpu = time.process_time() - process - main_cpu
    worker.join()
    if failure:
        raise failure[0]
    return main_cpu, others_cpu, spins


@pytest.mark.parametrize("name", LONG_CALLS)
def test_python_runs_while_a_long_call_works(tmp_path, name):
    # The workload doubles until the call has used enough CPU, however fast
    # the machine. With the GIL held through the call the main thread could
    # run only before and after it (a few ms); released, it runs alongside and
    # gets a share like the worker's.
    for doubling in range(MAX_DOUBLINGS + 1):
        main_cpu, others_cpu, spins = cpu_beside(LONG_CALLS[name](tmp_path, 2**doubling))
        if others_cpu >= ENOUGH_CPU:
            break
    else:
        pytest.fail(f"the call used {others_cpu:.3f} s of CPU at {2**MAX_DOUBLINGS} times its size: "
                    "its work does not grow with the size")
    assert main_cpu > 0.3 * others_cpu, (main_cpu, others_cpu, spins)
