import csv
import io
import math
import sys
import types

import numpy as np
import pytest

import orvika


def rows_of(result):
    return result.to_dict("records") if hasattr(result, "to_dict") else result


from conftest import python_words


def number(text):
    return math.nan if text == "" else float(text)


def same(value, text):
    """A row's number (None or NaN where the table's field is empty) against the table's text."""
    return math.isnan(number(text)) if value is None or value != value else value == number(text)


SURVEY_CASES = [
    ({"steps": 4}, ["--steps", "4"]),
    ({"steps": 3, "engine": "exact", "auto_exclude": True, "jobs": 1},
     ["--steps", "3", "--engine", "exact", "--auto-exclude", "--jobs", "1"]),
    ({"steps": 2, "max_error": 0.01, "mode": "xy"}, ["--steps", "2", "--max-error", "0.01", "--mode", "xy"]),
    ({"steps": 3, "bound": True, "shard": "1/2"}, ["--steps", "3", "--bound", "--shard", "1/2"]),
    ({"method": "occam", "layers": 15, "target": 1.5, "use": "phase", "bound": True},
     ["--method", "occam", "--layers", "15", "--target", "1.5", "--use", "phase", "--bound"]),
    ({"method": "occam", "layers": 10, "rho_floor": 0.1, "roughness": "second", "shard": "2/2"},
     ["--method", "occam", "--layers", "10", "--rho-floor", "0.1", "--roughness", "second", "--shard", "2/2"]),
    # The limits: from each station's data unless given, sounding files too.
    ({"steps": 2, "limits": (20, 500)}, ["--steps", "2", "--limits", "20,500"]),
    ({"steps": 2, "limits": (5, 1000)}, ["--steps", "2", "--rho-min", "5"]),
    ({"steps": 2, "limits": "data", "initial_rho": 3000}, ["--steps", "2", "--limits", "data",
                                                          "--initial-rho", "3000"]),
    ({"method": "ensemble", "iterations": 1000, "thin": 10, "chains": 2, "seed": 5, "jobs": 2},
     ["--method", "ensemble", "--iterations", "1000", "--thin", "10", "--chains", "2", "--seed", "5",
      "--jobs", "2"]),
    # The tempered ladder: each chain's walkers, the coldest kept.
    ({"method": "ensemble", "iterations": 600, "thin": 10, "chains": 1, "temperatures": 3, "max_temperature": 4},
     ["--method", "ensemble", "--iterations", "600", "--thin", "10", "--chains", "1", "--temperatures", "3",
      "--max-temperature", "4"]),
    ({"method": "layers"}, ["--method", "layers"]),
    ({"method": "layers", "layers": 3, "fix": {"h1": 400}, "margin": 0.2, "use": "rho", "bound": True,
      "jobs": 1},
     ["--method", "layers", "--layers", "3", "--fix", "h1=400", "--margin", "0.2", "--use", "rho", "--bound",
      "--jobs", "1"]),
    ({"method": "layers", "target": 2, "rho_floor": 0.1, "doi": True},
     ["--method", "layers", "--target", "2", "--rho-floor", "0.1", "--doi"]),
    ({"steps": 2, "doi": True, "dimensionality": True}, ["--steps", "2", "--doi", "--dimensionality"]),
]

# The layered model's columns (orvika-cli survey --method layers): numbers
# per layer, NaN where the table's field is empty, and two of texts.
LAYERED_NUMBERS = ("thickness_m", "rho_low_ohm_m", "rho_high_ohm_m", "h_low_m", "h_high_m", "conductance_S",
                   "conductance_low_S", "conductance_high_S", "resistance_ohm_m2", "resistance_low_ohm_m2",
                   "resistance_high_ohm_m2")


@pytest.mark.parametrize("kwargs, args", SURVEY_CASES)
def test_survey_equals_orvika_cli(files, cli_path, kwargs, args):
    import subprocess
    done = subprocess.run([cli_path, "survey", "--quiet", files["folder"], *args], capture_output=True, text=True)
    table = list(csv.DictReader(io.StringIO(done.stdout)))
    rows = rows_of(orvika.survey(files["folder"], **kwargs))
    assert [r["station"] for r in rows] == list(dict.fromkeys(t["station"] for t in table))
    bound = ("best_rms", "model_rms", "rms_over_best") if kwargs.get("bound") else ()
    for row in rows:
        mine = [t for t in table if t["station"] == row["station"]]
        assert set(row) == set(mine[0]) - {"layer"}
        assert row["status"] == mine[0]["status"] and row["reason"] == python_words(mine[0]["reason"])
        for key in ("points_used", "excluded_by_error", "excluded_automatically", "steps"):
            assert row[key] == int(mine[0][key]), key
        doi = ("doi_m",) if kwargs.get("doi") else ()
        for key in ("first_rms", "final_rms", "latitude", "longitude", "rho_min_ohm_m", "rho_max_ohm_m") + bound + doi:
            assert same(row[key], mine[0][key]), key
        assert (row["limits_from"] or "") == mine[0]["limits_from"]
        layered = kwargs.get("method") == "layers"
        assert ("thickness_m" in row) == layered
        if row["status"] == "done":
            band = ("rho_p5_ohm_m", "rho_p95_ohm_m") if "rho_p5_ohm_m" in row else ()
            for key in ("top_m", "rho_ohm_m") + band + (LAYERED_NUMBERS if layered else ()):
                np.testing.assert_array_equal(row[key], [number(t[key]) for t in mine], err_msg=key)
            if layered:
                assert list(row["resolved"]) == [t["resolved"] for t in mine]
                assert list(row["fixed"]) == [t["fixed"] for t in mine]
        else:
            assert row["reason"] and len(row["top_m"]) == 0
    if kwargs.get("fix"):
        assert any(list(row["fixed"])[:1] == ["h"] for row in rows)
    if bound:
        assert any(not same(row["best_rms"], "") for row in rows)


@pytest.mark.parametrize("args, kwargs", [
    (["--method", "bayes"], {"method": "bayes"}),
    (["--layers", "20"], {"layers": 20}),
    (["--method", "occam", "--steps", "2"], {"method": "occam", "steps": 2}),
    (["--method", "occam", "--engine", "exact"], {"method": "occam", "engine": "exact"}),
    (["--method", "occam", "--limits", "data"], {"method": "occam", "limits": "data"}),
    (["--iterations", "10"], {"iterations": 10}),
    (["--method", "occam", "--seed", "2"], {"method": "occam", "seed": 2}),
    (["--method", "ensemble", "--layers", "5"], {"method": "ensemble", "layers": 5}),
    (["--method", "ensemble", "--bound"], {"method": "ensemble", "bound": True}),
    (["--method", "ensemble", "--chains", "0"], {"method": "ensemble", "chains": 0}),
    (["--limits", "1000,10"], {"limits": (1000, 10)}),
    (["--method", "occam", "--layers", "2"], {"method": "occam", "layers": 2}),
    (["--jobs", "0"], {"jobs": 0}),
    (["--jobs", "1.5"], {"jobs": 1.5}),
    (["--fix", "h1=300"], {"fix": {"h1": 300}}),
    (["--method", "occam", "--margin", "0.2"], {"method": "occam", "margin": 0.2}),
    (["--method", "layers", "--steps", "2"], {"method": "layers", "steps": 2}),
    (["--method", "layers", "--iterations", "10"], {"method": "layers", "iterations": 10}),
    (["--method", "layers", "--roughness", "second"], {"method": "layers", "roughness": "second"}),
    (["--method", "layers", "--fix", "rho9=10"], {"method": "layers", "fix": {"rho9": 10}}),
    (["--method", "layers", "--margin", "0"], {"method": "layers", "margin": 0}),
    (["--temperatures", "2"], {"temperatures": 2}),
    (["--method", "occam", "--max-temperature", "3"], {"method": "occam", "max_temperature": 3}),
    (["--method", "ensemble", "--temperatures", "0"], {"method": "ensemble", "temperatures": 0}),
    (["--shard", "3/2"], {"shard": "3/2"}),
    (["--steps", "-1"], {"steps": -1}),
])
def test_survey_refuses_as_orvika_cli(files, cli_refusal, args, kwargs):
    message = cli_refusal("survey", "--quiet", files["folder"], *args)
    message = message.replace(" or layers only", ' or "layers" only')
    for name in ("teaching", "occam", "ensemble", "layers"):
        message = message.replace(f"method {name}", f'method="{name}"')
    with pytest.raises(ValueError) as raised:
        orvika.survey(files["folder"], **kwargs)
    assert str(raised.value) == message


def test_survey_gives_a_data_frame_only_where_pandas_imports(files, monkeypatch):
    class Frame:
        def __init__(self, rows):
            self.rows = rows

    fake = types.ModuleType("pandas")
    fake.DataFrame = Frame
    monkeypatch.setitem(sys.modules, "pandas", fake)
    framed = orvika.survey(files["folder"], steps=2, jobs=1)
    monkeypatch.setitem(sys.modules, "pandas", None)  # import pandas raises ImportError
    rows = orvika.survey(files["folder"], steps=2, jobs=1)
    assert isinstance(framed, Frame) and type(rows) is list and len(rows) == 3
    assert [r["station"] for r in framed.rows] == [r["station"] for r in rows]
    np.testing.assert_array_equal(framed.rows[0]["rho_ohm_m"], rows[0]["rho_ohm_m"])


def test_survey_is_a_pandas_data_frame_with_pandas(files):
    pandas = pytest.importorskip("pandas")
    frame = orvika.survey(files["folder"], steps=2, jobs=1)
    assert isinstance(frame, pandas.DataFrame) and len(frame) == 3
    assert {"station", "final_rms", "top_m", "rho_ohm_m"} <= set(frame.columns)


def test_survey_keeps_input_order_and_refuses_per_station(files, tmp_path):
    missing = tmp_path / "missing.edi"
    rows = rows_of(orvika.survey([files["second"], missing, files["edi"]], steps=1, jobs=2))
    assert [r["station"] for r in rows] == ["four", "missing", "three"]
    assert [r["status"] for r in rows] == ["done", "refused", "done"]
    assert rows[1]["first_rms"] is None or math.isnan(rows[1]["first_rms"])


def test_survey_refuses_paths_without_stations(tmp_path):
    (tmp_path / "notes.txt").write_text("not a station")
    refusal = r"no station files \(\.mtx, \.edi, \.j, \.dat, \.zmm, \.zrr, \.zss, \.xml\) in the paths given"
    with pytest.raises(ValueError, match=refusal):
        orvika.survey([])
    with pytest.raises(ValueError, match=refusal):
        orvika.survey(tmp_path)


ENSEMBLE_CASES = [
    ("edi", {"iterations": 2000, "thin": 10, "chains": 2}, ["--iterations", "2000", "--thin", "10", "--chains", "2"]),
    ("second", {"iterations": 1500, "burn_in": 500, "thin": 20, "chains": 3, "jobs": 2, "seed": 9, "max_layers": 8,
                "mode": "xy"},
     ["--iterations", "1500", "--burn-in", "500", "--thin", "20", "--chains", "3", "--jobs", "2", "--seed", "9",
      "--max-layers", "8", "--mode", "xy"]),
    ("example", {"iterations": 1000, "thin": 5, "chains": 1, "exclude": [3], "max_error": 0.2},
     ["--iterations", "1000", "--thin", "5", "--chains", "1", "--exclude", "3", "--max-error", "0.2"]),
]


@pytest.mark.parametrize("name, kwargs, args", ENSEMBLE_CASES)
def test_ensemble_equals_orvika_cli_json(files, cli_json, name, kwargs, args):
    expected = cli_json("ensemble", files[name], "--quiet", *args)
    result = orvika.ensemble(files[name], **kwargs)
    assert result.json == expected
    assert result.samples == expected["samples"] and result.settings == expected["settings"]
    for key in ("depth_m", "p5", "p50", "p95", "mean", "interface_probability"):
        np.testing.assert_array_equal(getattr(result, key), [math.nan if v is None else v for v in expected[key]])
    for key, value in expected["histograms"].items():
        np.testing.assert_array_equal(result.histograms[key], value, err_msg=key)
    np.testing.assert_array_equal(result.chains[0]["misfit_trace"], expected["chains"][0]["misfit_trace"])


def test_ensemble_is_reproducible_and_independent_of_threads(files):
    s = orvika.read(files["edi"])
    one = orvika.ensemble(s, iterations=2000, thin=10, chains=2, jobs=1, seed=3)
    two = orvika.ensemble(s, iterations=2000, thin=10, chains=2, jobs=2, seed=3)
    other = orvika.ensemble(s, iterations=2000, thin=10, chains=2, jobs=2, seed=4)
    histogram = one.histograms["log10_rho_histogram"]
    assert one.samples == 2 * 2000 // 2 // 10
    np.testing.assert_array_equal(one.p50, two.p50)
    np.testing.assert_array_equal(histogram, two.histograms["log10_rho_histogram"])
    assert not np.array_equal(histogram, other.histograms["log10_rho_histogram"])
    assert histogram.shape == (len(one.depth_m), len(one.histograms["log10_rho_bin_edges"]) - 1)
    assert histogram.sum(axis=1).tolist() == [one.samples] * len(one.depth_m)
    assert one.histograms["layer_count"].sum() == one.samples
    assert np.all(one.p5 <= one.p50) and np.all(one.p50 <= one.p95)


@pytest.mark.parametrize("args, kwargs", [
    (["--iterations", "0"], {"iterations": 0}),
    (["--chains", "300"], {"chains": 300}),
    (["--jobs", "0"], {"jobs": 0}),
    (["--max-layers", "201"], {"max_layers": 201}),
    (["--burn-in", "100", "--iterations", "100"], {"burn_in": 100, "iterations": 100}),
    (["--thin", "0"], {"thin": 0}),
    (["--seed", "-1"], {"seed": -1}),
    (["--max-error", "-1"], {"max_error": -1}),
    (["--exclude", "99"], {"exclude": [99]}),
])
def test_ensemble_refuses_as_orvika_cli(files, cli_refusal, args, kwargs):
    message = cli_refusal("ensemble", files["edi"], "--quiet", *args)
    with pytest.raises(ValueError) as raised:
        orvika.ensemble(files["edi"], **kwargs)
    assert str(raised.value) == message


@pytest.mark.parametrize("kwargs, args", [
    ({"steps": 3}, ["invert", "--steps", "3", "--engine", "fast", "--limits", "data"]),
    ({"method": "occam", "layers": 20}, ["occam", "--layers", "20"]),
    ({"method": "layers", "layers": 3}, ["layers", "--layers", "3"]),
    ({"method": "ensemble", "iterations": 400, "thin": 10, "chains": 1},
     ["ensemble", "--quiet", "--iterations", "400", "--thin", "10", "--chains", "1"]),
], ids=["teaching", "occam", "layers", "ensemble"])
def test_survey_rows_hold_the_depth_of_investigation_of_each_method(files, cli_json, kwargs, args):
    # The survey's station gives the depth its method's own command gives for the file.
    expected = cli_json(args[0], files["edi"], *args[1:])["doi_m"]
    row, = rows_of(orvika.survey([files["edi"]], doi=True, **kwargs))
    assert expected is not None and expected > 0
    assert row["doi_m"] == expected


def test_a_refused_station_has_no_depth_of_investigation(tmp_path):
    row, = rows_of(orvika.survey([tmp_path / "missing.edi"], doi=True))
    assert row["status"] == "refused" and row["doi_m"] is None
    assert "doi_m" not in rows_of(orvika.survey([tmp_path / "missing.edi"]))[0]
