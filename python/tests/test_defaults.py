"""The keywords' defaults and the ranges the docstrings state, against
orvika-cli's help, whose defaults and ranges are made from the constants
that set them: a constant changed without the module, or a default typed
in the module that is not orvika-cli's, fails here."""

import inspect
import re

import pytest

import orvika

# Each function and the command whose options its keywords are.
COMMANDS = {"read": "convert", "forward": "forward", "invert": "invert", "occam": "occam", "dplus": "dplus",
            "ensemble": "ensemble", "survey": "survey"}

# Keywords whose default is the module's own, with the reason.
OWN_DEFAULTS = {
    ("forward", "engine"),  # arrays are modelled in bulk: fast (orvika-cli forward prints the window's, exact)
}

# Keywords whose None reads a path as read() does: their value is read()'s
# default (None itself marks them as not given, which a Sounding refuses).
READ_DEFAULTS = {"mode": inspect.signature(orvika.read).parameters["mode"].default,
                 "error_floor": inspect.signature(orvika.read).parameters["error_floor"].default}

NUMBER = r"\d+(?:\.\d+)?(?:e\d+)?"


def help_lines(cli, command):
    """Option -> its text in orvika-cli COMMAND --help (a long option's help is on the next line)."""
    lines, last = {}, None
    for line in cli(command, "--help").splitlines():
        m = re.match(r"  (--[a-z-]+)\b(.*)", line)
        if m:
            last = m.group(1)
            lines[last] = m.group(2)
        elif last and line.startswith("   "):
            lines[last] += " " + line.strip()
        else:
            last = None
    return lines


def stated_default(line):
    """"(default 0.05)" -> "0.05", "(default det, the determinant)" -> "det"; None without one."""
    m = re.search(r"\(default ([^;,)]+)", line)
    return m.group(1).strip() if m else None


def option(keyword):
    return "--" + keyword.replace("_", "-")


def same(default, stated):
    if isinstance(default, bool) or default is None:
        return False
    if isinstance(default, (int, float)):
        return re.fullmatch(NUMBER, stated) is not None and float(stated) == default
    return default == stated


@pytest.mark.parametrize("function", sorted(COMMANDS))
def test_every_default_is_orvika_clis(cli, function):
    lines = help_lines(cli, COMMANDS[function])
    compared = 0
    for name, p in inspect.signature(getattr(orvika, function)).parameters.items():
        if p.default is inspect.Parameter.empty or (function, name) in OWN_DEFAULTS:
            continue
        default = READ_DEFAULTS.get(name, p.default) if p.default is None else p.default
        line = lines.get(option(name))
        stated = stated_default(line) if line is not None else None
        # None and flags: orvika-cli's absent option, which its help words, not a value.
        if default is None or isinstance(default, (bool, tuple)):
            continue
        assert stated is not None, f"{function}({name}={default!r}): orvika-cli {COMMANDS[function]} states none"
        assert same(default, stated), f"{function}({name}={default!r}), orvika-cli: default {stated}"
        compared += 1
    # forward's one keyword with a default is the module's own.
    assert compared > 0 or function == "forward"


def docstring_ranges(function):
    """Keyword -> the first "A to B" of its entry in the docstring ("steps: steps to make, 0 to 50")."""
    doc = inspect.getdoc(getattr(orvika, function))
    names = "|".join(inspect.signature(getattr(orvika, function)).parameters)
    entries = re.split(rf"\b({names}): ", doc)
    ranges = {}
    for name, text in zip(entries[1::2], entries[2::2]):
        m = re.search(rf"({NUMBER}) to ({NUMBER})", text)
        if m:
            ranges[name] = (float(m.group(1)), float(m.group(2)))
    return ranges


@pytest.mark.parametrize("function", sorted(COMMANDS))
def test_the_docstrings_ranges_are_orvika_clis(cli, function):
    lines = help_lines(cli, COMMANDS[function])
    for name, stated in docstring_ranges(function).items():
        m = re.search(rf"({NUMBER}) to ({NUMBER})", lines[option(name)])
        assert m, f"{function} {name}: orvika-cli states no range"
        assert stated == (float(m.group(1)), float(m.group(2))), f"{function} {name}: orvika-cli {m.group(0)}"


def test_the_docstrings_state_ranges():
    # The parsing finds what the docstrings say (a docstring reworded out of
    # the pattern would leave its range unchecked).
    assert docstring_ranges("invert") == {"steps": (0, 50)}
    assert set(docstring_ranges("occam")) == {"layers", "max_iterations"}
    assert set(docstring_ranges("ensemble")) == {"iterations", "budget", "chains", "max_layers"}


@pytest.mark.parametrize("function", ["invert", "occam", "dplus", "ensemble", "survey"])
def test_the_depth_order_default_is_orvika_clis(cli, function):
    # auto_exclude=None is orvika-cli's absent option: the default of the
    # file's kind, which its help states for --auto-exclude and
    # --no-auto-exclude and invert()'s docstring words the same way.
    assert inspect.signature(getattr(orvika, function)).parameters["auto_exclude"].default is None
    lines = help_lines(cli, COMMANDS[function])
    left_out = re.search(r"\(default for ([^)]+)\)", lines["--auto-exclude"]).group(1)
    kept = re.search(r"\(default for ([^)]+)\)", lines["--no-auto-exclude"]).group(1)
    doc = " ".join(inspect.getdoc(orvika.invert).split())
    assert f"left out for {left_out}, kept for {kept.split(' and ')[0]}" in doc
