"""orvika.tensor and read(rotate=) against a 2-D station whose strike is
known: Zxy = a e^{i60}, Zyx = -b e^{i30} turned to strike at 35 degrees,
with a tipper (the fixture tensor_cli_test reads too)."""

import math
import os
import subprocess

import numpy as np
import pytest

import orvika

TWO_D = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data", "edi", "twod_strike35_tipper.edi")


def test_per_period_numbers_are_arrays_and_the_strike_is_the_stations():
    t = orvika.tensor(TWO_D)
    p = t["periods"]
    assert isinstance(p["period_s"], np.ndarray) and len(p["period_s"]) == 4
    assert np.all(np.diff(p["period_s"]) > 0)
    for key in ("alpha_deg", "beta_deg", "phi_max_deg", "phi_min_deg", "ellipticity", "swift_skew",
                "bahr_skew", "strike_deg", "invariant_strike_deg", "tipper"):
        assert p[key].shape == p["period_s"].shape and p[key + "_err"].shape == p["period_s"].shape, key
    # A 2-D tensor: no skew, ellipticity (tan 60 - tan 30) / (tan 60 + tan 30) = 0.5, strike 35.
    assert np.allclose(p["beta_deg"], 0.0, atol=1e-6)
    assert np.allclose(p["ellipticity"], 0.5, atol=1e-6)
    assert np.allclose(p["phi_max_deg"], 60.0, atol=1e-6) and np.allclose(p["phi_min_deg"], 30.0, atol=1e-6)
    assert np.allclose(p["strike_deg"], 35.0, atol=1e-6)
    assert p["verdict"] == ["2-D"] * 4
    assert t["strike_deg"] == pytest.approx(35.0, abs=1e-6)
    assert t["one_d_periods"] == 0 and t["periods_with_verdict"] == 4
    assert np.all(p["tipper"] > 0)


def test_rotation_moves_the_axes_not_the_strike():
    for rotate, frame in ((20, 20.0), (-70.5, -70.5), ("strike", 35.0)):
        t = orvika.tensor(TWO_D, rotate=rotate)
        assert t["frame_deg"] == pytest.approx(frame, abs=1e-6), rotate
        assert t["strike_deg"] == pytest.approx(35.0, abs=1e-6), rotate


def test_read_turned_to_the_strike_gives_the_two_polarisations():
    xy = orvika.read(TWO_D, mode="xy", rotate="strike", error_floor=0.0)
    yx = orvika.read(TWO_D, mode="yx", rotate="strike", error_floor=0.0)
    phases = {round(float(xy.phase[0]), 6), round(float(yx.phase[0]), 6)}
    assert phases == {60.0, 30.0}
    for mode in ("det", "berdichevsky", "ssq"):
        north = orvika.read(TWO_D, mode=mode, error_floor=0.0)
        turned = orvika.read(TWO_D, mode=mode, rotate=50, error_floor=0.0)
        assert np.allclose(turned.rho_a, north.rho_a, rtol=1e-9), mode
        assert np.allclose(turned.phase, north.phase, atol=1e-9), mode


def test_refusals_say_why(tmp_path, cli_refusal):
    with pytest.raises(ValueError, match="rotate: give an angle in degrees from -360 to 360, or strike"):
        orvika.tensor(TWO_D, rotate="north")
    with pytest.raises(TypeError):
        orvika.tensor(TWO_D, rotate=[1])
    with pytest.raises(OSError, match="cannot open"):
        orvika.tensor(tmp_path / "missing.edi")
    sounding = tmp_path / "s.txt"
    sounding.write_text("1\n1 10 0.05\n")
    with pytest.raises(ValueError, match="is not a transfer-function file"):
        orvika.tensor(sounding)
    assert cli_refusal("tensor", TWO_D, "--rotate", "north").startswith("rotate: give an angle")
    assert math.isfinite(orvika.tensor(TWO_D)["frame_deg"])


def _records(rows):
    return rows.to_dict("records") if hasattr(rows, "to_dict") else rows


def test_survey_reports_each_stations_dimensionality(cli_path, tmp_path):
    sounding = tmp_path / "plain.txt"
    sounding.write_text("3\n1 100 0.05\n10 50 0.05\n100 80 0.05\n")
    rows = _records(orvika.survey([TWO_D, str(sounding)], jobs=1, steps=1, dimensionality=True))
    two_d = next(r for r in rows if str(r["file"]).endswith("twod_strike35_tipper.edi"))
    assert two_d["strike_deg"] == pytest.approx(35.0, abs=1e-6)
    assert two_d["one_d_share"] == 0.0 and two_d["worst_verdict"] == "2-D"
    assert two_d["max_abs_beta_deg"] == pytest.approx(0.0, abs=1e-6)
    plain = next(r for r in rows if str(r["file"]).endswith("plain.txt"))
    assert plain["worst_verdict"] is None
    assert "strike_deg" not in _records(orvika.survey([TWO_D], jobs=1, steps=1))[0]
    # Its four points refuse the start; the table still judges its tensor.
    done = subprocess.run([cli_path, "survey", TWO_D, "--steps", "1", "--quiet", "--dimensionality"],
                          capture_output=True, text=True)
    header = done.stdout.splitlines()[0]
    assert header.endswith(",strike_deg,one_d_share,worst_verdict,max_abs_beta_deg")
