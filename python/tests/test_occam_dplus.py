import json
import math

import numpy as np
import pytest

import orvika

OCCAM_CASES = [
    ("edi", {}, []),
    ("edi", {"layers": 30, "target": 1.2, "use": "phase", "roughness": "second"},
     ["--layers", "30", "--target", "1.2", "--use", "phase", "--roughness", "second"]),
    ("second", {"rho_floor": 0.08, "phase_floor": 2.0, "max_iterations": 5, "mode": "xy"},
     ["--rho-floor", "0.08", "--phase-floor", "2", "--max-iterations", "5", "--mode", "xy"]),
    ("second", {"target": 0.05, "use": "rho", "error_floor": 0.08, "auto_exclude": True},
     ["--target", "0.05", "--use", "rho", "--error-floor", "0.08", "--auto-exclude"]),
    ("example", {"exclude": [16], "max_error": 0.3, "layers": 12}, ["--exclude", "16", "--max-error", "0.3",
                                                                    "--layers", "12"]),
    ("example", {"include": [2, 3, 4, 5], "max_error": 0.01, "layers": 8}, ["--include", "2,3,4,5", "--max-error", "0.01",
                                                                   "--layers", "8"]),
    ("edi", {"use": "rho", "bound": True}, ["--use", "rho", "--bound"]),
    ("example", {"layers": 10, "bound": True}, ["--layers", "10", "--bound"]),
]


@pytest.mark.parametrize("name, kwargs, args", OCCAM_CASES)
def test_occam_equals_orvika_cli_json(files, cli, name, kwargs, args):
    expected = json.loads(cli("occam", files[name], *args, "--json"))
    result = orvika.occam(str(files[name]), **kwargs)
    assert result.json == expected
    for key, value in expected.items():
        if key not in ("rms", "data", "model", "response", "resolution", "doi_m"):
            assert getattr(result, key) == value, key
    np.testing.assert_array_equal(result.rms, expected["rms"])
    # The depth of investigation a float, NaN where the document has none.
    assert isinstance(result.doi_m, float)
    assert (math.isnan(result.doi_m) if expected["doi_m"] is None else result.doi_m == expected["doi_m"])
    for table in ("data", "model", "response", "resolution"):
        for column, values in result.__dict__[table].items():
            want = [math.nan if row[column] is None else row[column] for row in expected[table]]
            np.testing.assert_array_equal(values, want, err_msg=f"{table}.{column}")
    # A read sounding fits as its file does.
    if name != "example":
        how = ("mode", "error_floor")
        read = orvika.read(files[name], **{k: v for k, v in kwargs.items() if k in how})
        rest = {k: v for k, v in kwargs.items() if k not in how}
        assert orvika.occam(read, **rest).json["model"] == expected["model"]


DPLUS_CASES = [
    ("edi", {}, []),
    ("edi", {"exclude": [1, 2, 40], "max_error": 0.5}, ["--exclude", "1,2,40", "--max-error", "0.5"]),
    ("second", {"mode": "yx", "auto_exclude": True}, ["--mode", "yx", "--auto-exclude"]),
    ("second", {"error_floor": 0.2, "max_error": 0.3}, ["--error-floor", "0.2", "--max-error", "0.3"]),
]


@pytest.mark.parametrize("name, kwargs, args", DPLUS_CASES)
def test_dplus_equals_orvika_cli_json(files, cli, name, kwargs, args):
    expected = json.loads(cli("dplus", files[name], *args, "--json"))
    result = orvika.dplus(str(files[name]), **kwargs)
    assert result.json == expected
    assert (result.best_rms, result.chi2, result.n_data) == (expected["best_rms"], expected["chi2"],
                                                             expected["n_data"])
    np.testing.assert_array_equal(result.sheets["depth"], [s["depth"] for s in expected["sheets"]])
    np.testing.assert_array_equal(result.sheets["conductance"], [s["conductance"] for s in expected["sheets"]])


def test_no_layered_model_fits_better_than_the_bound(files):
    best = orvika.dplus(files["edi"])
    smooth = orvika.occam(files["edi"], target=0.01)
    assert not smooth.target_met
    assert best.best_rms <= smooth.rms[-1]
    taught = orvika.invert(files["edi"], bound=True)
    assert taught.bound["best_rms"] == best.best_rms
    assert taught.bound["model_rms"] >= best.best_rms


def test_noise_free_data_are_fitted_exactly_by_the_bound():
    period = np.logspace(-3, 3, 30)
    rho_a, phase = orvika.forward([100, 10, 1000], [500, 2000], period)
    s = orvika.Sounding(period, rho_a, np.full(30, 0.05), phase, np.full(30, 1.0))
    assert orvika.dplus(s).best_rms < 1e-3
    smooth = orvika.occam(s, target=1.0)
    assert smooth.target_met and smooth.rms[-1] <= 1.0 + 1e-9


# orvika-cli's options beside the keywords; the message must be the program's.
REFUSALS = [
    ("occam", "edi", ["--layers", "3"], {"layers": 3}),
    ("occam", "edi", ["--layers", "4.5"], {"layers": 4.5}),
    ("occam", "edi", ["--max-iterations", "0"], {"max_iterations": 0}),
    ("occam", "edi", ["--target", "0"], {"target": 0}),
    ("occam", "edi", ["--target", "2e6"], {"target": 2e6}),
    ("occam", "edi", ["--rho-floor", "11"], {"rho_floor": 11}),
    ("occam", "edi", ["--phase-floor", "91"], {"phase_floor": 91}),
    ("occam", "edi", ["--use", "tipper"], {"use": "tipper"}),
    ("occam", "edi", ["--roughness", "third"], {"roughness": "third"}),
    ("occam", "edi", ["--exclude", "99"], {"exclude": [99]}),
    ("occam", "edi", ["--mode", "zz"], {"mode": "zz"}),
    ("occam", "example", ["--use", "phase"], {"use": "phase"}),
    ("occam", "example", ["--max-error", "0.001"], {"max_error": 0.001}),
    ("dplus", "example", [], {}),
    ("dplus", "edi", ["--exclude", "5", "--include", "5"], {"exclude": [5], "include": [5]}),
    ("dplus", "edi", ["--max-error", "-1"], {"max_error": -1}),
]


@pytest.mark.parametrize("command, name, args, kwargs", REFUSALS)
def test_refusals_raise_value_error_with_the_programs_message(files, cli_refusal, command, name, args, kwargs):
    message = cli_refusal(command, files[name], *args)
    with pytest.raises(ValueError) as raised:
        getattr(orvika, command)(files[name], **kwargs)
    assert str(raised.value) == message


def test_a_missing_file_raises_os_error(tmp_path):
    for call in (orvika.occam, orvika.dplus):
        with pytest.raises(OSError, match="cannot open"):
            call(tmp_path / "none.edi")
