import math
import os

import numpy as np
import pytest

import orvika


def data_columns(document):
    rows = document["data"]
    nan = lambda v: math.nan if v is None else v
    return {"period": [r["period"] for r in rows], "rho_a": [r["apparent_resistivity"] for r in rows],
            "error": [r["error"] for r in rows], "phase": [nan(r["phase"]) for r in rows],
            "phase_error": [nan(r["phase_error"]) for r in rows], "included": [r["included"] for r in rows]}


@pytest.mark.parametrize("name, options", [
    ("example", {}),
    ("edi", {}),
    ("edi", {"mode": "xy", "error_floor": 0.08}),
    ("second", {"mode": "yx"}),
])
def test_read_gives_the_points_orvika_cli_inverts(files, cli_json, name, options):
    args = [a for k, v in options.items() for a in ("--" + k.replace("_", "-"), v)]
    expected = data_columns(cli_json("invert", files[name], "--steps", "0", *args))
    s = orvika.read(files[name], **options)
    for key, values in expected.items():
        np.testing.assert_array_equal(getattr(s, key), values, err_msg=key)
    assert s.source == str(files[name])


def test_an_edi_file_gives_station_position_and_report(files):
    s = orvika.read(files["edi"])
    assert s.station == "three" or s.station
    assert any(line.startswith("Periods:") for line in s.report)
    assert np.all(np.isfinite(s.phase)) and np.all((s.phase > 0) & (s.phase < 90))
    plain = orvika.read(files["example"])
    assert plain.station is None and plain.latitude is None and plain.report == []
    assert np.all(np.isnan(plain.phase))


def test_edi_position_in_degrees(tmp_path):
    edi = tmp_path / "site.edi"
    edi.write_text(">HEAD\n DATAID=\"S1\"\n LAT=-12:30:36.0\n LONG=130.25\n>=MTSECT\n NFREQ=2\n"
                   ">FREQ // 2\n 10 1\n>RHOXY // 2\n 100 100\n>RHOYX // 2\n 100 100\n"
                   ">PHSXY // 2\n 45 45\n>PHSYX // 2\n -135 -135\n>END\n")
    s = orvika.read(edi, mode="xy")
    assert s.station == "S1"
    assert s.latitude == pytest.approx(-12.51) and s.longitude == pytest.approx(130.25)
    np.testing.assert_allclose(s.period, [0.1, 1.0])


@pytest.mark.parametrize("content, mode, floor, error, message", [
    (None, "det", 0.05, OSError, "cannot open"),
    ("3\n0.1 10 0.05\n", "det", 0.05, ValueError, "Unable to read file"),
    ("2\n1 -10 0.05\n2 10 0.05\n", "det", 0.05, ValueError, "Unable to read file"),
    (">HEAD\n>END\n", "det", 0.05, ValueError, "Unable to read file"),
    ("1\n1 10 0.05\n", "zz", 0.05, ValueError, "mode: give xy, yx, det, berdichevsky or ssq"),
    ("1\n1 10 0.05\n", "det", 1.5, ValueError, "error_floor"),
])
def test_read_refuses_with_the_reason(tmp_path, content, mode, floor, error, message):
    path = tmp_path / "in.mtx"
    if content is not None:
        path.write_text(content)
    with pytest.raises(error, match=message):
        orvika.read(path, mode=mode, error_floor=floor)


def test_sounding_from_arrays():
    s = orvika.Sounding([0.01, 0.1, 1], [100, 50, 20], [0.05, 0.2, 0.05], phase=[45, 50, 55],
                        phase_error=[1, 1, 1])
    np.testing.assert_array_equal(s.included, [True, False, True])
    assert s.phase.dtype == float and len(s) == 3
    bare = orvika.Sounding([1, 2], [10, 20], [0.05, 0.05])
    assert np.all(np.isnan(bare.phase)) and np.all(np.isnan(bare.phase_error))


@pytest.mark.parametrize("kwargs, message", [
    ({"period": [0, 1]}, "the period 0 is outside the range from 1E-8 to 1E8 s"),
    ({"rho_a": [10, math.inf]}, "the apparent resistivity infinity is outside"),
    ({"error": [0.1]}, "same length"),
    ({"phase": [45, 200], "phase_error": [1, 1]}, "the phase 2E2 is outside"),
    ({"phase": [45, 45]}, "point 1 has a phase without its error"),
    ({"period": [1, 1]}, "same period"),
    ({"period": [], "rho_a": [], "error": []}, "at least one point"),
    ({"period": [[1, 2]]}, "one-dimensional"),
])
def test_sounding_refuses_values_outside_the_domain(kwargs, message):
    args = {"period": [1, 2], "rho_a": [10, 20], "error": [0.05, 0.05], **kwargs}
    with pytest.raises(ValueError, match=message):
        orvika.Sounding(**args)


def test_nothing_prints(files, capfd):
    # At the level of the file descriptors: core's streams and C's stdio too.
    s = orvika.read(files["edi"])
    orvika.read(files["example"])
    orvika.invert(s, steps=2, auto_exclude=True, bound=True)
    orvika.occam(files["second"], layers=10)
    orvika.dplus(s)
    orvika.survey(files["folder"], steps=1, jobs=2)
    orvika.ensemble(s, iterations=200, chains=1, jobs=1)
    with pytest.raises(ValueError):
        orvika.invert(files["example"], max_error=0.01)
    assert capfd.readouterr() == ("", "")


@pytest.mark.parametrize("kind", ["pipe", "zero_link"])
def test_pipes_and_devices_are_refused_without_waiting(tmp_path, kind):
    # A named pipe with no writer once held the call for good; a link to
    # /dev/zero read to the 256 MiB ceiling.
    path = tmp_path / "station.mtx"
    if kind == "pipe":
        os.mkfifo(path)
    else:
        path.symlink_to("/dev/zero")
    with pytest.raises(OSError, match="not a regular file"):
        orvika.read(path)
    with pytest.raises(OSError, match="not a regular file"):
        orvika.read("/dev/zero")
