"""Fixtures shared by the module's tests: the orvika-cli built with it and
sounding files made by it, so every comparison is against the program's
own command line."""

import json
import os
import re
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
