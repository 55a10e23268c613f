"""Every long call from many Python threads at once gives what it gives alone.

A call that touched a Python object without the GIL (a keyword read from
its dict while core worked) corrupted the heap once three or more threads
called in: a crash, or a result that differs. Each thread here repeats its
call and every result is compared with the one of a call made alone."""

import threading

import numpy as np
import pytest

import orvika

THREADS = 8
ROUNDS = 4


def sounding(count):
    period = np.logspace(-3, 3, count)
    rho_a, phase = orvika.forward([100, 10, 1000], [500, 2000], period)
    # A little deterministic scatter, so every method has something to fit.
    wobble = 1.0 + 0.03 * np.sin(np.arange(count) * 1.7)
    return orvika.Sounding(period, rho_a * wobble, np.full(count, 0.05), phase + 0.5 * np.cos(np.arange(count)),
                           np.full(count, 1.0))


def station_files(folder):
    for name, count in (("one", 40), ("two", 60), ("three", 50)):
        s = sounding(count)
        lines = [str(count)] + [f"{p!r} {r!r} 0.05" for p, r in zip(s.period, s.rho_a)]
        (folder / f"{name}.mtx").write_text("\n".join(lines) + "\n")
    return folder


def fingerprint(result):
    """What a result holds, as plain comparable values."""
    if hasattr(result, "json"):
        return result.json
    if isinstance(result, orvika.Sounding):
        return [result.period.tolist(), result.rho_a.tolist(), result.phase.tolist(), result.report]
    if isinstance(result, tuple):
        return [np.asarray(a).tolist() for a in result]
    if hasattr(result, "to_dict"):  # a survey's pandas table
        result = result.to_dict("records")
    return [{k: (np.asarray(v).tolist() if isinstance(v, np.ndarray) else v) for k, v in row.items()}
            for row in result]


def long_calls(tmp_path, files):
    s = sounding(60)
    folder = station_files(tmp_path)
    return {
        "read": lambda: orvika.read(files["edi"]),
        "forward": lambda: orvika.forward(np.logspace(0, 3, 200), np.full(199, 50.0), np.logspace(-4, 4, 300)),
        "invert": lambda: orvika.invert(s, steps=20, bound=True),
        "occam": lambda: orvika.occam(s, layers=40, bound=True),
        "dplus": lambda: orvika.dplus(s),
        "ensemble": lambda: orvika.ensemble(s, iterations=3000, chains=2, jobs=2, seed=5),
        "survey": lambda: orvika.survey(folder, jobs=2, bound=True),
        "survey_occam": lambda: orvika.survey(folder, jobs=2, method="occam", layers=30),
    }


def run_with_churn(work, arguments):
    """Runs work(*a) on a thread per entry of arguments, while one more
    thread makes and drops Python objects all along: a call that touches
    an object without the GIL then races with Python's own allocator and
    reference counts, as it does in a program that does anything else."""
    done = threading.Event()

    def churn():
        while not done.is_set():
            junk = [{"k": str(i), "v": [i] * 3} for i in range(200)]
            del junk

    churner = threading.Thread(target=churn)
    churner.start()
    pool = [threading.Thread(target=work, args=a) for a in arguments]
    for t in pool:
        t.start()
    for t in pool:
        t.join()
    done.set()
    churner.join()


@pytest.fixture(scope="module")
def calls(tmp_path_factory, files):
    return long_calls(tmp_path_factory.mktemp("stations"), files)


@pytest.mark.parametrize("name", ["read", "forward", "invert", "occam", "dplus", "ensemble", "survey",
                                  "survey_occam"])
def test_many_threads_give_the_single_thread_result(calls, name):
    call = calls[name]
    alone = fingerprint(call())
    results, errors = [], []
    start = threading.Barrier(THREADS)

    def work():
        try:
            start.wait()
            for _ in range(ROUNDS):
                results.append(fingerprint(call()))
        except BaseException as e:  # noqa: BLE001  reported below, with the thread's result count
            errors.append(repr(e))

    run_with_churn(work, [()] * THREADS)
    assert errors == []
    assert len(results) == THREADS * ROUNDS
    differing = sum(r != alone for r in results)
    assert differing == 0, f"{differing} of {len(results)} results differ from the call made alone"


def test_threads_mixing_every_call_agree(calls):
    # Different calls side by side: each thread runs the whole list in its own order.
    alone = {name: fingerprint(call()) for name, call in calls.items()}
    names = list(calls)
    errors = []

    def work(offset):
        try:
            for name in names[offset:] + names[:offset]:
                if fingerprint(calls[name]()) != alone[name]:
                    errors.append(f"{name} differs")
        except BaseException as e:  # noqa: BLE001
            errors.append(repr(e))

    run_with_churn(work, [(i % len(names),) for i in range(THREADS)])
    assert errors == []
