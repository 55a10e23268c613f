import json

import numpy as np
import pytest

import orvika

OCCAM_CASES = [
    ("edi", {}, []),
    ("edi", {"layers": 30, "target": 1.2, "use": "phase", "roughness": "second"},
     ["--layers", "30", "--target", "1.2", "--use", "phase", "--roughness", "second"]),
    ("second", {"rho_floor": 0.08, "phase_floor": 2.0, "max_iterations": 5, "mode": "xy"},
     ["--rho-floor", "0.08", "--phase-floor", "2", "--max-iterations", "5", "--mode", "xy"]),
    ("example", {"exclude": [16], "max_error": 0.3}, ["--exclude", "16", "--max-error", "0.3"]),
]


@pytest.mark.parametrize("name, kwargs, args", OCCAM_CASES)
def test_occam_equals_orvika_cli_json(files, cli, name, kwargs, args):
    expected = json.loads(cli("occam", files[name], *args, "--json"))
    result = orvika.occam(str(files[name]), **kwargs)
    assert result.json == expected
    np.testing.assert_array_equal(result.rms, expected["rms"])
    assert list(result.model["resistivity"]) == [m["resistivity"] for m in expected["model"]]


DPLUS_CASES = [
    ("edi", {}, []),
    ("second", {"mode": "yx", "auto_exclude": True}, ["--mode", "yx", "--auto-exclude"]),
]


@pytest.mark.parametrize("name, kwargs, args", DPLUS_CASES)
def test_dplus_equals_orvika_cli_json(files, cli, name, kwargs, args):
    expected = json.loads(cli("dplus", files[name], *args, "--json"))
    result = orvika.dplus(str(files[name]), **kwargs)
    assert result.json == expected
    assert result.best_rms == expected["best_rms"]


def test_the_bound_lies_below_the_smooth_model(files):
    best = orvika.dplus(files["edi"])
    smooth = orvika.occam(files["edi"], target=0.1)
    assert best.best_rms <= smooth.rms[-1]


@pytest.mark.parametrize("call, kwargs, message", [
    (orvika.occam, {"use": "tipper"}, "use: give"),
    (orvika.occam, {"roughness": "third"}, "roughness: give"),
    (orvika.occam, {"layers": 3}, "the layer count 3 is outside 4 to 500"),
    (orvika.occam, {"exclude": [99]}, "exclude: \"99\" is not a point number"),
    (orvika.dplus, {}, "The best possible fit needs phases"),
])
def test_bad_input_raises_value_error_with_the_programs_message(files, call, kwargs, message):
    with pytest.raises(ValueError, match=message):
        call(files["example"] if call is orvika.dplus else files["edi"], **kwargs)
