"""Fixtures shared by the module's tests: the orvika-cli built with it and
sounding files made by it, so every comparison is against the program's
own command line."""

import json
import os
import re
import shutil
import subprocess

import pytest


@pytest.fixture(scope="session")
def cli_path():
    path = os.environ.get("ORVIKA_CLI")
    if not path or not os.access(path, os.X_OK):
        pytest.skip("ORVIKA_CLI does not name the built orvika-cli")
    return path


@pytest.fixture(scope="session")
def cli(cli_path):
    """Runs orvika-cli and gives its standard output; a failure fails the test."""

    def run(*args):
        done = subprocess.run([cli_path, *map(str, args)], capture_output=True, text=True)
        assert done.returncode == 0, done.stderr
        return done.stdout

    return run


def python_words(message):
    """orvika-cli's message with the option names in the module's spelling
    (--max-error: max_error, --auto-exclude: auto_exclude=True)."""
    message = message.replace("--auto-exclude", "auto_exclude=True")
    return re.sub(r"--([a-z][a-z-]*)", lambda m: m.group(1).replace("-", "_"), message)


@pytest.fixture(scope="session")
def cli_refusal(cli_path):
    """Runs orvika-cli where it must refuse; gives its message in the
    module's words (python_words), the text the module's ValueError must hold."""

    def run(*args):
        done = subprocess.run([cli_path, *map(str, args)], capture_output=True, text=True)
        assert done.returncode != 0, done.stdout
        message = done.stderr.strip().splitlines()[-1]
        return python_words(re.sub(r"^orvika-cli: | \(see orvika-cli --help\)$", "", message))

    return run


@pytest.fixture(scope="session")
def cli_json(cli):
    return lambda *args: json.loads(cli(*args, "--json"))


@pytest.fixture(scope="session")
def files(tmp_path_factory, cli):
    """A sounding file (the example) and EDI files from layered models, with noise."""
    folder = tmp_path_factory.mktemp("soundings")
    example = folder / "example.mtx"
    example.write_text(cli("example"))
    edi = folder / "three.edi"
    cli("forward", "--rho", "100,10,1000", "--thickness", "500,2000", "--edi", edi, "--noise", "0.03")
    second = folder / "four.edi"
    cli("forward", "--rho", "30,300,5,100", "--thickness", "200,800,3000", "--edi", second, "--noise", "0.02",
        "--seed", "7")
    return {"example": example, "edi": edi, "second": second, "folder": folder}


def three_d_at_long_periods(text, count):
    """An EDI file's text with its `count` longest periods made 3-D: diagonal elements as large
    as the off-diagonal ones and out of phase with them give the phase tensor a skew far past
    the verdict's 3 degrees; the shorter periods stay 1-D."""
    lines = text.splitlines()
    rows, name = {}, None
    for i, line in enumerate(lines):
        block = re.match(r">(\S+)", line)
        if block:
            name = block.group(1)
            rows[name] = []
        elif name and re.match(r"\s*[-+0-9.]", line):
            rows[name].append(i)
    z = {key: [float(v) for i in rows[key] for v in lines[i].split()]
         for key in ("ZXXR", "ZXXI", "ZXYR", "ZXYI", "ZYXR", "ZYXI", "ZYYR", "ZYYI")}
    n = len(z["ZXYR"])  # by period, shortest first (the frequencies in decreasing order)
    for k in range(n - count, n):
        z["ZXXR"][k], z["ZXXI"][k] = 0.9 * z["ZXYI"][k], -0.7 * z["ZXYR"][k]
        z["ZYYR"][k], z["ZYYI"][k] = -0.8 * z["ZYXR"][k], 0.2 * z["ZYXI"][k]
    for key, values in z.items():
        per = len(lines[rows[key][0]].split())
        for r, i in enumerate(rows[key]):
            lines[i] = " ".join(f"{v:.6E}" for v in values[r * per:(r + 1) * per])
    return "\n".join(lines) + "\n"


@pytest.fixture(scope="session")
def mixed(tmp_path_factory, files):
    """A folder of an EDI file whose four longest periods (38 to 41 of 41) are 3-D, and the
    example sounding file beside it."""
    folder = tmp_path_factory.mktemp("mixed")
    edi = folder / "mixed.edi"
    edi.write_text(three_d_at_long_periods(files["edi"].read_text(), 4))
    shutil.copy(files["example"], folder / "example.mtx")
    return {"edi": edi, "example": folder / "example.mtx", "folder": folder}
