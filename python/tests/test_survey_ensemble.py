import csv
import io
import math

import numpy as np
import pytest

import orvika


def rows_of(result):
    return result.to_dict("records") if hasattr(result, "to_dict") else result


def missing(value):
    # pandas holds a missing number of a column with numbers as NaN.
    return value is None or (isinstance(value, float) and math.isnan(value))


def same(value, text):
    return missing(value) if text == "" else value == float(text)


@pytest.mark.parametrize("kwargs, args", [
    ({"steps": 4}, ["--steps", "4"]),
    ({"steps": 3, "engine": "exact", "auto_exclude": True, "jobs": 1},
     ["--steps", "3", "--engine", "exact", "--auto-exclude", "--jobs", "1"]),
    ({"steps": 2, "max_error": 0.01, "mode": "xy"}, ["--steps", "2", "--max-error", "0.01", "--mode", "xy"]),
])
def test_survey_equals_orvika_cli(files, cli_path, kwargs, args):
    import subprocess
    done = subprocess.run([cli_path, "survey", "--quiet", files["folder"], *args], capture_output=True, text=True)
    table = list(csv.DictReader(io.StringIO(done.stdout)))
    rows = rows_of(orvika.survey(files["folder"], **kwargs))
    assert [r["station"] for r in rows] == list(dict.fromkeys(t["station"] for t in table))
    for row in rows:
        mine = [t for t in table if t["station"] == row["station"]]
        assert row["status"] == mine[0]["status"]
        for key in ("points_used", "excluded_by_error", "excluded_automatically", "steps"):
            assert row[key] == int(mine[0][key]), key
        for key in ("first_rms", "final_rms", "latitude", "longitude"):
            assert same(row[key], mine[0][key]), key
        if row["status"] == "done":
            assert list(row["top_m"]) == [float(t["top_m"]) for t in mine]
            assert list(row["rho_ohm_m"]) == [float(t["rho_ohm_m"]) for t in mine]
        else:
            assert row["reason"] and len(row["top_m"]) == 0


def test_survey_keeps_input_order_and_refuses_per_station(files, tmp_path):
    missing = tmp_path / "missing.edi"
    rows = rows_of(orvika.survey([files["second"], missing, files["edi"]], steps=1, jobs=2))
    assert [r["station"] for r in rows] == ["four", "missing", "three"]
    assert [r["status"] for r in rows] == ["done", "refused", "done"]
    assert rows[1]["first_rms"] is None or math.isnan(rows[1]["first_rms"])


@pytest.mark.parametrize("paths, kwargs, message", [
    ([], {}, "no .mtx or .edi files"),
    (None, {"jobs": 0}, "jobs: give a whole number from 1 to 1024"),
    (None, {"steps": -1}, "steps: give a whole number"),
])
def test_survey_refuses_bad_settings(files, paths, kwargs, message):
    with pytest.raises(ValueError, match=message):
        orvika.survey(files["folder"] if paths is None else paths, **kwargs)


def test_ensemble_is_reproducible_and_independent_of_threads(files):
    s = orvika.read(files["edi"])
    one = orvika.ensemble(s, iterations=2000, thin=10, chains=2, jobs=1, seed=3)
    two = orvika.ensemble(s, iterations=2000, thin=10, chains=2, jobs=2, seed=3)
    other = orvika.ensemble(s, iterations=2000, thin=10, chains=2, jobs=2, seed=4)
    assert one.samples == 2 * 2000 // 2 // 10
    np.testing.assert_array_equal(one.p50, two.p50)
    np.testing.assert_array_equal(one.histogram, two.histogram)
    assert not np.array_equal(one.histogram, other.histogram)
    assert one.histogram.shape == (len(one.depth_m), len(one.rho_bin_edges) - 1)
    assert one.histogram.sum(axis=1).tolist() == [one.samples] * len(one.depth_m)
    assert one.layer_count_histogram.sum() == one.samples
    assert np.all(one.p5 <= one.p50) and np.all(one.p50 <= one.p95)


@pytest.mark.parametrize("kwargs, message", [
    ({"use": "both ways"}, "use: give rho, phase or both"),
    ({"max_error": -1}, "max_error: give a positive number"),
    ({"chains": 0}, ""),
])
def test_ensemble_refuses_bad_options(files, kwargs, message):
    with pytest.raises(ValueError, match=message):
        orvika.ensemble(files["edi"], iterations=100, **kwargs)
