import json
import math

import numpy as np
import pytest

import orvika

CASES = [
    ("example", {}, []),
    ("example", {"steps": 5, "step_length": 0.3, "limits": (20, 500)},
     ["--steps", "5", "--step-length", "0.3", "--rho-min", "20", "--rho-max", "500"]),
    ("example", {"steps": 4, "initial_rho": 150.4, "engine": "fast", "exclude": [2, 3]},
     ["--steps", "4", "--initial-rho", "150.4", "--engine", "fast", "--exclude", "2,3"]),
    ("edi", {"steps": 6, "auto_exclude": True, "max_error": 0.2},
     ["--steps", "6", "--auto-exclude", "--max-error", "0.2"]),
    ("second", {"steps": 3, "mode": "xy", "error_floor": 0.08, "include": [1]},
     ["--steps", "3", "--mode", "xy", "--error-floor", "0.08", "--include", "1"]),
    ("example", {"steps": 0}, ["--steps", "0"]),
    # The limits: by default from the data for a transfer-function file, the
    # built-in ones for a sounding file; "data" or (a, b) for either.
    ("example", {"steps": 3, "limits": "data"}, ["--steps", "3", "--limits", "data"]),
    ("edi", {"steps": 3, "limits": (10, 1000)}, ["--steps", "3", "--limits", "10,1000"]),
    ("second", {"steps": 3, "limits": (20, 1000)}, ["--steps", "3", "--rho-min", "20"]),
    ("second", {"steps": 4, "limits": "data", "initial_rho": 5000}, ["--steps", "4", "--limits", "data",
                                                                    "--initial-rho", "5000"]),
    ("second", {"steps": 2, "max_error": 0.5, "exclude": [1, 2, 3]}, ["--steps", "2", "--max-error", "0.5",
                                                                      "--exclude", "1,2,3"]),
    ("edi", {"steps": 3, "bound": True}, ["--steps", "3", "--bound"]),
    ("example", {"steps": 2, "bound": True}, ["--steps", "2", "--bound"]),
    # A static shift by hand, on a transfer-function file and on a sounding file alike.
    ("edi", {"steps": 3, "static_shift": 4}, ["--steps", "3", "--static-shift", "4"]),
    ("example", {"steps": 3, "static_shift": 0.25}, ["--steps", "3", "--static-shift", "0.25"]),
]


@pytest.mark.parametrize("name, kwargs, args", CASES)
def test_invert_equals_orvika_cli_json(files, cli, name, kwargs, args):
    expected = json.loads(cli("invert", files[name], *args, "--json"))
    result = orvika.invert(str(files[name]), **kwargs)
    assert result.json == expected
    np.testing.assert_array_equal(result.rms, expected["rms"])
    assert list(result.model["resistivity"]) == [m["resistivity"] for m in expected["model"]]
    assert math.isnan(result.model["thickness"][-1]) == (expected["model"][-1]["thickness"] is None)


def test_static_shift_multiplies_rho_a_only_and_is_checked(files):
    plain, shifted = orvika.read(files["edi"]), orvika.read(files["edi"], static_shift=4)
    np.testing.assert_array_equal(shifted.rho_a, 4 * plain.rho_a)
    np.testing.assert_array_equal(shifted.phase, plain.phase)
    np.testing.assert_array_equal(shifted.error, plain.error)
    assert orvika.invert(plain, steps=2, static_shift=4).json == orvika.invert(files["edi"], steps=2,
                                                                               static_shift=4).json
    with pytest.raises(ValueError, match="static_shift: give a factor from 0.001 to 1000"):
        orvika.invert(files["edi"], static_shift=0)


def test_a_read_sounding_inverts_as_its_file(files):
    s = orvika.read(files["edi"])
    assert orvika.invert(s, steps=3).json == orvika.invert(files["edi"], steps=3).json


@pytest.mark.parametrize("name", ["edi", "example"])
def test_arrays_take_the_default_limits_of_their_kind(files, name):
    read = orvika.read(files[name])
    from_file = orvika.invert(read, steps=3).json
    for kind in ("transfer_function", "sounding"):
        s = orvika.Sounding(read.period, read.rho_a, read.error, read.phase, read.phase_error, kind=kind,
                            source=read.source)
        document = orvika.invert(s, steps=3).json
        assert document["settings"]["limits_from"] == ("data" if kind == "transfer_function" else "default")
        assert (document == from_file) == (kind == read.kind)


def test_arrays_invert_and_the_fit_improves():
    period = np.logspace(-3, 3, 25)
    rho_a, phase = orvika.forward([100, 10, 1000], [500, 2000], period)
    s = orvika.Sounding(period, rho_a, np.full(25, 0.05), phase, np.full(25, 1.5))
    result = orvika.invert(s, steps=20)
    assert result.source == "arrays" and result.steps_made == 20
    assert result.rms[-1] < result.rms[0] and np.all(np.isfinite(result.response["calculated_phase"]))
    assert result.data["included"].dtype == bool


@pytest.mark.parametrize("kwargs, message", [
    ({"steps": 51}, "steps: give a whole number from 0 to 50"),
    ({"steps": 2.5}, "steps: give a whole number"),
    ({"step_length": 0.25}, r"step_length: give 0.1, 0.2, ... or 1.0"),
    ({"limits": "dat"}, "limits: \"dat\" is neither data nor two resistivities A,B in ohm.m"),
    ({"initial_rho": -1}, "initial_rho: the resistivity -1 is outside"),
    ({"max_error": 0}, "max_error: give a positive number"),
    ({"exclude": [99]}, "exclude: \"99\" is not a point number from 1 to 31"),
    ({"exclude": [3], "include": [3]}, "point 3 is both excluded and included"),
    ({"initial_rho": 0.4}, r"after rounding to whole ohm.m"),
    ({"max_error": 0.01}, "max_error raises the limit"),
    ({"engine": "slow"}, "engine: give exact or fast"),
])
def test_invert_refuses_with_the_program_message(files, kwargs, message):
    with pytest.raises(ValueError, match=message):
        orvika.invert(files["example"], **kwargs)


# orvika-cli invert's options beside the keywords; the message must be the program's.
@pytest.mark.parametrize("args, kwargs", [
    (["--limits", "1000,10"], {"limits": (1000, 10)}),
    (["--limits", "0,10"], {"limits": (0, 10)}),
    (["--limits", "10,1e20"], {"limits": (10, 1e20)}),
    (["--limits", "5"], {"limits": "5"}),
    (["--steps", "51"], {"steps": 51}),
    (["--step-length", "0.25"], {"step_length": 0.25}),
    (["--initial-rho", "-1"], {"initial_rho": -1}),
    (["--max-error", "0"], {"max_error": 0}),
    (["--exclude", "99"], {"exclude": [99]}),
    (["--exclude", "3", "--include", "3"], {"exclude": [3], "include": [3]}),
    (["--max-error", "0.01"], {"max_error": 0.01}),
    (["--engine", "slow"], {"engine": "slow"}),
])
def test_invert_refuses_as_orvika_cli(files, cli_refusal, args, kwargs):
    message = cli_refusal("invert", files["example"], *args)
    with pytest.raises(ValueError) as raised:
        orvika.invert(files["example"], **kwargs)
    assert str(raised.value) == message


def test_a_sounding_that_breaks_the_depth_order_names_the_remedy():
    period = [0.01, 0.1, 0.11, 1.0, 10.0, 100.0]
    s = orvika.Sounding(period, [100, 100, 1, 100, 100, 100], [0.05] * 6)
    with pytest.raises(ValueError, match="auto_exclude=True leaves them out"):
        orvika.invert(s)


@pytest.fixture(scope="module")
def field(tmp_path_factory, cli):
    """EDI files shaped as field data: ten periods a decade and noise that
    makes a few points break the depth order (as orvika-cli forward writes
    them), and the sounding file one of them converts to."""
    folder = tmp_path_factory.mktemp("field")
    files = {}
    for name, rho, thickness, seed in [("conductor", "100,10,1000", "500,2000", "2"),
                                       ("four", "30,300,5,100", "200,800,3000", "3")]:
        files[name] = folder / f"{name}.edi"
        cli("forward", "--rho", rho, "--thickness", thickness, "--per-decade", "10", "--noise", "0.06",
            "--seed", seed, "--edi", files[name])
    files["sounding"] = tmp_path_factory.mktemp("field_sounding") / "conductor.mtx"
    files["sounding"].write_text(cli("convert", files["conductor"]))
    return files


@pytest.mark.parametrize("name", ["conductor", "four"])
def test_a_field_station_leaves_out_the_points_orvika_cli_leaves_out(field, cli, name):
    expected = json.loads(cli("invert", field[name], "--steps", "5", "--json"))
    left_out = expected["settings"]["auto_excluded"]
    assert len(left_out) >= 2
    for given in (str(field[name]), orvika.read(field[name])):
        result = orvika.invert(given, steps=5)
        assert result.json == expected
        assert result.settings["auto_excluded"] == left_out
    # survey(): the same count left out and the same RMS.
    rows = orvika.survey([field[name]], steps=5, engine="exact", jobs=1)
    row = rows.iloc[0] if hasattr(rows, "iloc") else rows[0]
    assert row["excluded_automatically"] == len(left_out)
    assert row["final_rms"] == expected["rms"][-1]


@pytest.mark.parametrize("function, args, kwargs", [
    ("occam", [], {}),
    ("dplus", [], {}),
    ("ensemble", ["--iterations", "2000", "--chains", "2"], {"iterations": 2000, "chains": 2}),
    ("occam", ["--no-auto-exclude"], {"auto_exclude": False}),
])
def test_every_method_takes_the_field_stations_points_as_orvika_cli(field, cli, function, args, kwargs):
    expected = json.loads(cli(function, field["conductor"], *args, "--json"))
    assert getattr(orvika, function)(field["conductor"], **kwargs).json == expected


def test_keeping_the_depth_order_breakers_is_refused_as_orvika_cli(field, cli_refusal):
    message = cli_refusal("invert", field["conductor"], "--no-auto-exclude")
    assert "break the depth order" in message
    with pytest.raises(ValueError) as raised:
        orvika.invert(field["conductor"], auto_exclude=False)
    assert str(raised.value) == message


def test_a_sounding_file_keeps_them_as_orvika_cli(field, cli, cli_refusal):
    # A sounding file keeps every point, as the window loads it: refused alike.
    message = cli_refusal("invert", field["sounding"])
    with pytest.raises(ValueError) as raised:
        orvika.invert(field["sounding"])
    assert str(raised.value) == message
    expected = json.loads(cli("invert", field["sounding"], "--auto-exclude", "--steps", "3", "--json"))
    assert orvika.invert(field["sounding"], auto_exclude=True, steps=3).json == expected


@pytest.mark.parametrize("function", [orvika.invert, orvika.occam, orvika.dplus, orvika.ensemble])
@pytest.mark.parametrize("keywords", [{"mode": "xy"}, {"mode": "det"}, {"error_floor": 0.08}])
def test_a_read_sounding_refuses_the_keywords_that_read_a_file(field, function, keywords):
    # They would change nothing: the Sounding holds the numbers of its mode.
    read = orvika.read(field["conductor"])
    with pytest.raises(ValueError, match="this Sounding was read in mode det"):
        function(read, **keywords)
    with pytest.raises(ValueError, match="mode, error_floor and rotate apply to transfer-function files only"):
        function(orvika.read(field["sounding"]), **keywords)


def test_a_sounding_file_path_refuses_them_as_orvika_cli(field, cli_refusal):
    message = cli_refusal("invert", field["sounding"], "--mode", "xy")
    with pytest.raises(ValueError) as raised:
        orvika.invert(field["sounding"], mode="xy")
    assert str(raised.value) == message


def test_a_sounding_says_its_mode(field):
    assert orvika.read(field["conductor"], mode="yx").mode == "yx"
    assert orvika.read(field["conductor"]).mode == "det"
    assert orvika.read(field["sounding"]).mode is None
    assert orvika.Sounding([1.0], [10.0], [0.05]).mode is None
    with pytest.raises(ValueError, match="mode: give xy, yx, det, berdichevsky or ssq"):
        orvika.Sounding([1.0], [10.0], [0.05], kind="transfer_function", mode="zz")
