import cmath
import math

import numpy as np
import pytest

import orvika

# The method's constants, taken as they are so only the recursion differs:
# its pi, mu0 = 4e-7 pi and the displacement term eps omega it adds to each
# conductivity; rho_a is scaled to the top layer's own resistivity.
PI = 3.141592654
MU0 = 4e-7 * PI
EPS = 8.8534e-11


def recursion(rho, thickness, period):
    """Wait's layer-impedance recursion from the half-space up, e^{+i omega t}: an independent reference."""
    out_rho, out_phase = [], []
    for t in period:
        omega = 2 * PI / t

        def wave(r):
            return cmath.sqrt(1j * omega * MU0 * (1 / r + EPS * omega))

        z = 1j * omega * MU0 / wave(rho[-1])
        for r, h in zip(reversed(rho[:-1]), reversed(thickness)):
            k = wave(r)
            z0 = 1j * omega * MU0 / k
            th = cmath.tanh(k * h)
            z = z0 * (z + z0 * th) / (z0 + z * th)
        top = (1 / rho[0] + EPS * omega) * rho[0]
        out_rho.append(abs(z) ** 2 / (omega * MU0) * top)
        out_phase.append(math.degrees(cmath.phase(z)))
    return np.array(out_rho), np.array(out_phase)


PERIODS = np.logspace(-4, 4, 17)


@pytest.mark.parametrize("engine", ["fast", "exact"])
@pytest.mark.parametrize("rho, thickness", [
    ([250.0], []),
    ([100.0, 10.0], [1000.0]),
    ([10.0, 1000.0, 3.0], [300.0, 5000.0]),
    ([1e-3, 1e6], [1.0]),
])
def test_forward_matches_the_recursion(engine, rho, thickness):
    rho_a, phase = orvika.forward(rho, thickness, PERIODS, engine=engine)
    want_rho, want_phase = recursion(rho, thickness, PERIODS)
    np.testing.assert_allclose(rho_a, want_rho, rtol=1e-9)
    np.testing.assert_allclose(phase, want_phase, atol=1e-7)


def test_half_space_identity_and_unused_bottom_thickness():
    rho_a, phase = orvika.forward([42.0], [], PERIODS)
    np.testing.assert_allclose(rho_a, 42.0, rtol=1e-10)
    np.testing.assert_allclose(phase, 45.0, atol=1e-9)
    with_bottom = orvika.forward([100.0, 10.0], [1000.0, 123.0], PERIODS)
    np.testing.assert_array_equal(with_bottom[0], orvika.forward([100.0, 10.0], [1000.0], PERIODS)[0])


def test_forward_equals_orvika_cli(cli_json):
    document = cli_json("forward", "--rho", "100,10,1000", "--thickness", "500,2000")
    period = [r["period"] for r in document["response"]]
    rho_a, phase = orvika.forward([100, 10, 1000], [500, 2000], period, engine="exact")
    assert list(rho_a) == [r["apparent_resistivity"] for r in document["response"]]
    assert list(phase) == [r["phase"] for r in document["response"]]


@pytest.mark.parametrize("args, message", [
    (([10, 20], [], [1]), "thickness needs one value per layer above the half-space"),
    (([10, 20], [1, 2, 3], [1]), "thickness needs one value"),
    (([], [], [1]), "at least one layer"),
    (([-10], [], [1]), "the resistivity -1E1 is outside"),
    (([10, 20], [-5], [1]), "the thickness -5 is outside"),
    (([10], [], [0]), "the period 0 is outside"),
    (([10], [], [math.nan]), "the period NaN is outside"),
])
def test_forward_refuses_bad_models(args, message):
    with pytest.raises(ValueError, match=message):
        orvika.forward(*args)


def test_unknown_engine():
    with pytest.raises(ValueError, match="engine: give exact or fast"):
        orvika.forward([10], [], [1], engine="slow")
