"""orvika.shift against orvika-cli shift --json: a station whose xy rho_a is shifted by a
known factor, beside neighbours, and the refusals."""

import json
import math
import subprocess

import pytest

import orvika


def edi(cli, path, shift_xy=1.0, lat=None):
    """A 1-D EDI file from a three-layer model: its xy impedances times the root of shift_xy
    (rho_a times it), at lat (degrees north) on the meridian, or without a position."""
    cli("forward", "--rho", "100,10,1000", "--thickness", "500,2000", "--edi", path, "--noise", "0.01")
    out, block = [], None
    for line in path.read_text().splitlines():
        if line.startswith(">"):
            block = line.split()[0][1:]
        elif block == "HEAD" and line.strip().startswith(("LAT=", "LONG=")):
            if lat is None:
                continue
            line = f"  LAT={lat}" if line.strip().startswith("LAT=") else "  LONG=0.0"
        elif block in ("ZXYR", "ZXYI"):
            line = " ".join(f"{float(v) * math.sqrt(shift_xy):.6E}" for v in line.split())
        elif block == "ZXY.VAR":
            line = " ".join(f"{float(v) * shift_xy:.6E}" for v in line.split())
        out.append(line)
    path.write_text("\n".join(out) + "\n")
    return path


@pytest.fixture(scope="module")
def stations(tmp_path_factory, cli):
    folder = tmp_path_factory.mktemp("shift")
    return {"shifted": edi(cli, folder / "a.edi", 4.0, 45.0), "b": edi(cli, folder / "b.edi", lat=45.001),
            "c": edi(cli, folder / "c.edi", lat=45.002), "far": edi(cli, folder / "far.edi", lat=46.0),
            "bare": edi(cli, folder / "bare.edi", 4.0)}


def cli_shift(cli_path, *args):
    done = subprocess.run([cli_path, "shift", *map(str, args), "--json"], capture_output=True, text=True)
    return json.loads(done.stdout)


CASES = [
    ("shifted", [], {}, []),
    ("shifted", ["b", "c", "far"], {}, []),
    ("shifted", ["b", "c"], {"mode": "yx", "radius": 500, "tolerance": 0.3}, ["--mode", "yx", "--radius", "500",
                                                                             "--tolerance", "0.3"]),
    ("shifted", ["b"], {"mode": "xy", "band": (0.001, 0.1)}, ["--mode", "xy", "--band", "0.001,0.1"]),
    ("shifted", ["far"], {"error_floor": 0.1}, ["--error-floor", "0.1"]),
    ("bare", ["b"], {}, []),
]


@pytest.mark.parametrize("name, near, kwargs, args", CASES)
def test_shift_equals_orvika_cli_json(stations, cli_path, name, near, kwargs, args):
    paths = [stations[n] for n in near]
    expected = cli_shift(cli_path, stations[name], *paths, *args)
    assert orvika.shift(stations[name], neighbours=paths, **kwargs) == expected


def test_the_modes_find_the_factor_put_in(stations):
    # xy times 4: the modes' ratio is 4, each brought to their geometric mean (xy / 2, yx * 2).
    modes = orvika.shift(stations["shifted"])["modes"]
    assert 10 ** modes["log10_ratio_xy_yx"] == pytest.approx(4.0, rel=0.05)
    assert modes["static_shift"]["xy"] == pytest.approx(0.5, rel=0.05)
    near = orvika.shift(stations["shifted"], neighbours=[stations["b"], stations["c"]], mode="xy")["neighbours"]
    assert near["static_shift"] == pytest.approx(0.25, rel=0.05) and near["neighbours"] == ["b", "c"]


@pytest.mark.parametrize("args, kwargs", [
    (["--radius", "0"], {"radius": 0}),
    (["--band", "1,0.1"], {"band": (1, 0.1)}),
    (["--tolerance", "1"], {"tolerance": 1}),
    (["--mode", "zz"], {"mode": "zz"}),
])
def test_shift_refuses_as_orvika_cli(stations, cli_refusal, args, kwargs):
    message = cli_refusal("shift", stations["shifted"], stations["b"], *args)
    with pytest.raises(ValueError) as raised:
        orvika.shift(stations["shifted"], neighbours=[stations["b"]], **kwargs)
    assert str(raised.value) == message


def test_a_file_that_cannot_be_opened_is_an_os_error(stations, tmp_path):
    with pytest.raises(OSError, match="cannot open"):
        orvika.shift(stations["shifted"], neighbours=[tmp_path / "missing.edi"])
