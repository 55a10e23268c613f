"""Keywords and paths no sounding can have: each is the exception Python itself would raise,
with the keyword named, never pybind11's RuntimeError nor a path read cut short."""
import pytest

import orvika


@pytest.fixture
def sounding(files):
    return orvika.read(files["edi"])


@pytest.mark.parametrize("call", ["invert", "occam", "dplus"])
@pytest.mark.parametrize("keyword, numbers", [("exclude", [2**40]), ("include", [-2**40]), ("exclude", [2**31])])
def test_point_numbers_past_32_bits_are_a_value_error(sounding, call, keyword, numbers):
    with pytest.raises(ValueError, match=f'^{keyword}: "{numbers[0]}" is not a point number$'):
        getattr(orvika, call)(sounding, **{keyword: numbers})


# mode reads a path (a read Sounding refuses it whatever its type), and its
# None is read()'s default, so it is tried on the path with other types.
@pytest.mark.parametrize("keyword, value", [("engine", None), ("engine", 1), ("mode", 1), ("mode", b"det")])
def test_a_word_keyword_of_another_type_is_a_type_error(files, keyword, value):
    with pytest.raises(TypeError, match=f"^{keyword} must be a str, not {type(value).__name__}$"):
        orvika.invert(files["edi"], steps=1, **{keyword: value})


def test_a_word_keyword_of_another_type_is_a_type_error_in_read(files):
    with pytest.raises(TypeError, match="^mode must be a str, not NoneType$"):
        orvika.read(files["edi"], mode=None)


@pytest.mark.parametrize("call", ["read", "invert", "survey"])
@pytest.mark.parametrize("as_bytes", [False, True])
def test_a_path_holding_a_nul_is_refused_whole(files, call, as_bytes):
    # The file before the NUL exists: read cut there, it would be opened.
    path = str(files["edi"]) + "\0.junk"
    if as_bytes:
        path = path.encode()
    with pytest.raises(ValueError, match="embedded null byte"):
        getattr(orvika, call)(path)
    # As Python's own open() refuses it.
    with pytest.raises(ValueError, match="embedded null byte"):
        open(path)
