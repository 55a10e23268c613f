"""Ctrl-C stops every long call within a fraction of a second.

The call runs on the main thread, where Python raises KeyboardInterrupt; a
timer thread sends SIGINT to the process once the call has used some CPU
time (so it is under way, whatever the machine's speed), and the time from
the signal to the KeyboardInterrupt is measured. The bound is generous: the
calls look for the signal every 50 ms and their steps take well under a
second; a call that waited for its end would take many seconds more."""

import os
import signal
import threading
import time

import numpy as np
import pytest

import orvika

# Far above the 50 ms between looks, far below what each workload takes.
STOP_BOUND_S = 5.0
# The call's CPU time before the signal: long enough that it is past its
# set-up and into its long loop.
CPU_BEFORE_SIGNAL_S = 0.3


def sounding(count, wobble=True):
    period = np.logspace(-3, 3, count)
    rho_a, phase = orvika.forward([100, 10, 1000], [500, 2000], period)
    if wobble:
        rho_a = rho_a * (1.0 + 0.03 * np.sin(np.arange(count) * 1.7))
        phase = phase + 0.5 * np.cos(np.arange(count))
    return orvika.Sounding(period, rho_a, np.full(count, 0.05), phase, np.full(count, 1.0))


def station_folder(folder, stations, count):
    s = sounding(count, wobble=False)
    lines = [str(count)] + [f"{p!r} {r!r} 0.05" for p, r in zip(s.period, s.rho_a)]
    for k in range(stations):
        (folder / f"s{k:02d}.mtx").write_text("\n".join(lines) + "\n")
    return folder


def time_to_stop(call):
    """Seconds from SIGINT to the KeyboardInterrupt of call(); fails when
    the call ends before the signal could be sent (too small a workload)."""
    lock = threading.Lock()
    state = {"done": False, "sent": None}
    cpu = time.process_time()

    def timer():
        while time.process_time() - cpu < CPU_BEFORE_SIGNAL_S:
            time.sleep(0.002)
            with lock:
                if state["done"]:
                    return
        with lock:
            if not state["done"]:
                state["sent"] = time.perf_counter()
                os.kill(os.getpid(), signal.SIGINT)

    sender = threading.Thread(target=timer)
    sender.start()
    interrupted = False
    try:
        call()
    except KeyboardInterrupt:
        interrupted = True
    finally:
        stopped = time.perf_counter()
        with lock:
            state["done"] = True
        sender.join()
    assert interrupted, "the call ended before the signal: its workload is too small"
    return stopped - state["sent"]


def workloads(tmp_path):
    big = sounding(1000, wobble=False)
    noisy = sounding(3000)
    folder = station_folder(tmp_path, 40, 1000)
    return {
        "forward": lambda: orvika.forward(np.logspace(0, 3, 20000), np.full(19999, 5.0), np.logspace(-4, 4, 200000)),
        "invert": lambda: orvika.invert(big, steps=50, engine="exact"),
        "occam": lambda: orvika.occam(noisy, layers=500, max_iterations=1000),
        "dplus": lambda: orvika.dplus(sounding(20000)),
        "ensemble": lambda: orvika.ensemble(sounding(200), iterations=100_000_000, chains=2, jobs=2, thin=100_000),
        "survey": lambda: orvika.survey(folder, jobs=2, steps=50, engine="exact"),
        "survey_occam": lambda: orvika.survey(folder, jobs=2, method="occam", layers=500),
        "survey_ensemble": lambda: orvika.survey(folder, jobs=2, method="ensemble", iterations=100_000_000, thin=100_000),
    }


@pytest.fixture(scope="module")
def calls(tmp_path_factory):
    return workloads(tmp_path_factory.mktemp("interrupt"))


@pytest.mark.parametrize("name", ["forward", "invert", "occam", "dplus", "ensemble", "survey", "survey_occam",
                                  "survey_ensemble"])
def test_ctrl_c_stops_a_long_call_at_once(calls, name):
    seconds = time_to_stop(calls[name])
    print(f"{name}: stopped {seconds * 1000:.0f} ms after SIGINT")
    assert seconds < STOP_BOUND_S, f"{name} went on {seconds:.2f} s after Ctrl-C"


def test_a_call_after_an_interrupted_one_gives_the_whole_result():
    # Nothing of the stopped call is left behind: the same call made again
    # gives what it gives in a fresh process's first call.
    s = sounding(300)
    before = orvika.occam(s, layers=100).json
    time_to_stop(lambda: orvika.occam(sounding(3000), layers=500, max_iterations=1000))
    assert orvika.occam(s, layers=100).json == before


def test_another_thread_s_call_is_not_stopped_by_the_main_thread_s_interrupt():
    # Python raises KeyboardInterrupt on the main thread only: a call on
    # another thread runs to its end.
    s = sounding(300)
    alone = orvika.occam(s, layers=100).json
    result = {}
    worker = threading.Thread(target=lambda: result.setdefault("json", orvika.occam(s, layers=100).json))
    worker.start()
    time_to_stop(lambda: orvika.occam(sounding(3000), layers=500, max_iterations=1000))
    worker.join()
    assert result["json"] == alone
