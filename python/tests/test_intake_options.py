"""exclude_non_1d= and rotate= on every call that reads a transfer-function file and fits
it, against orvika-cli's --exclude-non-1d and --rotate for the same file: a station whose
four longest periods are 3-D (the conftest's mixed fixture)."""

import csv
import io
import math
import subprocess

import numpy as np
import pytest

import orvika

NOT_1D = [38, 39, 40, 41]

# The call, its keywords beyond the two, and orvika-cli's command with its options.
CALLS = [
    (orvika.invert, {"steps": 2}, ["invert", "--steps", "2"]),
    (orvika.occam, {"layers": 20}, ["occam", "--layers", "20"]),
    (orvika.dplus, {}, ["dplus"]),
    (orvika.layered, {"layers": 2}, ["layers", "--layers", "2"]),
    (orvika.ensemble, {"iterations": 400, "thin": 10, "chains": 1}, ["ensemble", "--quiet", "--iterations", "400",
                                                                     "--thin", "10", "--chains", "1"]),
]
TURNS = [({}, []), ({"rotate": 30, "mode": "xy"}, ["--rotate", "30", "--mode", "xy"]),
         ({"rotate": "strike", "mode": "yx"}, ["--rotate", "strike", "--mode", "yx"])]


@pytest.mark.parametrize("call, kwargs, args", CALLS, ids=lambda v: getattr(v, "__name__", None))
@pytest.mark.parametrize("turn, turn_args", TURNS, ids=["own axes", "30 deg xy", "strike yx"])
def test_each_call_leaves_out_and_turns_as_orvika_cli(mixed, cli_json, call, kwargs, args, turn, turn_args):
    expected = cli_json(args[0], mixed["edi"], *args[1:], "--exclude-non-1d", *turn_args)
    result = call(str(mixed["edi"]), exclude_non_1d=True, **turn, **kwargs)
    assert result.json == expected
    if "data" in expected:
        assert not set(NOT_1D) & {row["number"] for row in expected["data"] if row["included"]}


def test_a_sounding_read_turned_carries_its_verdicts(mixed, cli_json):
    expected = cli_json("invert", mixed["edi"], "--steps", "1", "--exclude-non-1d", "--rotate", "20", "--mode", "xy")
    s = orvika.read(mixed["edi"], mode="xy", rotate=20)
    assert s.verdict == ["1-D"] * 37 + ["3-D"] * 4
    assert orvika.invert(s, steps=1, exclude_non_1d=True).json == expected
    assert expected["settings"]["non_1d_excluded"] == NOT_1D


def test_include_takes_a_point_back_and_none_are_left_out_unasked(mixed):
    s = orvika.read(mixed["edi"])
    assert orvika.invert(s, steps=1, exclude_non_1d=True, include=[39]).settings["non_1d_excluded"] == [38, 40, 41]
    assert orvika.invert(s, steps=1).settings["non_1d_excluded"] == []


@pytest.mark.parametrize("args, kwargs", [
    (["invert", "{example}", "--exclude-non-1d"], {"exclude_non_1d": True}),
    (["occam", "{example}", "--rotate", "30"], {"rotate": 30}),
    (["invert", "{edi}", "--rotate", "north"], {"rotate": "north"}),
])
def test_refusals_are_orvika_clis(mixed, cli_refusal, args, kwargs):
    args = [a.format(**mixed) for a in args]
    message = cli_refusal(*args)
    call = getattr(orvika, args[0])
    with pytest.raises(ValueError) as raised:
        call(args[1], **kwargs)
    assert str(raised.value) == message


def test_a_sounding_already_read_keeps_its_axes():
    s = orvika.Sounding([1, 10], [100, 100], [0.05, 0.05], kind="transfer_function")
    with pytest.raises(ValueError, match="rotate apply to a path read here"):
        orvika.invert(s, rotate=30)
    # A Sounding made of arrays has no verdicts to judge by.
    with pytest.raises(ValueError, match="exclude_non_1d needs each point's verdict"):
        orvika.invert(s, exclude_non_1d=True)
    with pytest.raises(ValueError, match="one per point"):
        orvika.Sounding([1, 10], [100, 100], [0.05, 0.05], kind="transfer_function", verdict=["1-D"])


@pytest.mark.parametrize("kwargs, args", [
    ({"exclude_non_1d": True, "steps": 2}, ["--exclude-non-1d", "--steps", "2"]),
    ({"exclude_non_1d": True, "rotate": "strike", "mode": "xy", "method": "occam", "layers": 15},
     ["--exclude-non-1d", "--rotate", "strike", "--mode", "xy", "--method", "occam", "--layers", "15"]),
])
def test_survey_leaves_out_and_turns_as_orvika_cli(mixed, cli_path, kwargs, args):
    done = subprocess.run([cli_path, "survey", "--quiet", mixed["folder"], *args], capture_output=True, text=True)
    table = list(csv.DictReader(io.StringIO(done.stdout)))
    rows = orvika.survey(mixed["folder"], **kwargs)
    rows = rows.to_dict("records") if hasattr(rows, "to_dict") else rows
    assert [r["station"] for r in rows] == ["example", "mixed"]
    for row in rows:
        mine = [t for t in table if t["station"] == row["station"]]
        assert row["status"] == mine[0]["status"] == "done"
        assert row["points_used"] == int(mine[0]["points_used"])
        assert row["final_rms"] == float(mine[0]["final_rms"])
        np.testing.assert_array_equal(row["rho_ohm_m"], [float(t["rho_ohm_m"]) for t in mine])
    mixed_row = rows[1]
    assert mixed_row["points_used"] + mixed_row["excluded_by_error"] + mixed_row["excluded_automatically"] <= 37
