"""orvika.layered against orvika-cli layers --json, its keywords and refusals."""

import json
import math

import numpy as np
import pytest

import orvika

LAYERED_CASES = [
    ("edi", {"layers": 3}, ["--layers", "3"]),
    ("edi", {}, []),
    ("second", {"layers": 4, "fix": {"rho3": 5, "h1": 200}, "margin": 0.2},
     ["--layers", "4", "--fix", "rho3=5,h1=200", "--margin", "0.2"]),
    ("second", {"use": "rho", "target": 1.5, "rho_floor": 0.08, "mode": "xy"},
     ["--use", "rho", "--target", "1.5", "--rho-floor", "0.08", "--mode", "xy"]),
]


@pytest.mark.parametrize("name, kwargs, args", LAYERED_CASES)
def test_layered_equals_orvika_cli_json(files, cli, name, kwargs, args):
    expected = json.loads(cli("layers", files[name], *args, "--json"))
    result = orvika.layered(str(files[name]), **kwargs)
    assert result.json == expected
    assert (result.rms, result.rms_rho, result.rms_phase) == (expected["rms"], expected["rms_rho"],
                                                              expected["rms_phase"])
    for column, values in result.layers.items():
        want = [math.nan if row[column] is None else row[column] for row in expected["layers"]]
        if column == "resolved":
            assert list(values) == want
        else:
            np.testing.assert_array_equal(values, want, err_msg=column)
    np.testing.assert_array_equal(result.correlation, expected["correlation"])


def test_fixed_values_stay_and_the_half_space_has_no_thickness(files):
    result = orvika.layered(files["second"], layers=4, fix={"rho3": 5, "h1": 200})
    assert result.layers["resistivity_ohm_m"][2] == 5.0
    assert result.layers["thickness_m"][0] == 200.0
    assert math.isnan(result.layers["thickness_m"][-1])
    assert set(result.layers["resolved"]) <= {"rho and h", "S only", "T only", "h only", "poorly"}


@pytest.mark.parametrize("kwargs, args", [
    ({"layers": 3, "fix": {"rho4": 10}}, ["--layers", "3", "--fix", "rho4=10"]),
    ({"fix": {"h1": -300}}, ["--fix", "h1=-300"]),
    ({"layers": 2, "fix": {"h2": 100}}, ["--layers", "2", "--fix", "h2=100"]),
], ids=["layer_the_model_lacks", "negative_value", "half_space_thickness"])
def test_a_bad_fix_is_refused_in_orvika_cli_words(files, cli_refusal, kwargs, args):
    message = cli_refusal("layers", files["edi"], *args)
    with pytest.raises(ValueError) as caught:
        orvika.layered(files["edi"], **kwargs)
    assert str(caught.value) == message


@pytest.mark.parametrize("kwargs", [{"fix": {"depth1": 3}}, {"fix": {"rho0": 3}}, {"layers": 9}, {"layers": "four"},
                                    {"margin": 0}])
def test_other_bad_keywords_are_refused(files, kwargs):
    with pytest.raises((ValueError, TypeError)):
        orvika.layered(files["edi"], **kwargs)
