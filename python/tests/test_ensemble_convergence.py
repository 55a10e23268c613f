"""The ensemble's diagnostics against R-hat and ESS written here from the
paper (Vehtari, Gelman, Simpson, Carpenter & Buerkner 2021) in numpy, on
the draws the result holds; and the draws' xarray and ArviZ layouts."""

import statistics
import sys

import numpy as np
import pytest

import orvika

INV_NORMAL = np.vectorize(statistics.NormalDist().inv_cdf)


def split(x):
    """(chains, draws) -> (2 chains, draws // 2): first and last halves."""
    half = x.shape[1] // 2
    return np.concatenate([x[:, :half], x[:, x.shape[1] - half:]])


def z_scale(x):
    """Fractional ranks of all draws pooled, through Phi^-1((r - 3/8) / (S + 1/4))."""
    flat = x.ravel()
    order = np.argsort(flat, kind="stable")
    ranks = np.empty(flat.size)
    ranks[order] = np.arange(1, flat.size + 1)
    # ties share their mean rank
    values, inverse = np.unique(flat, return_inverse=True)
    sums = np.bincount(inverse, weights=ranks)
    counts = np.bincount(inverse)
    ranks = (sums / counts)[inverse]
    return INV_NORMAL((ranks - 0.375) / (flat.size + 0.25)).reshape(x.shape)


def basic_rhat(x):
    m, n = x.shape
    w = x.var(axis=1, ddof=1).mean()
    b = n * x.mean(axis=1).var(ddof=1)
    return np.sqrt(((n - 1) / n * w + b / n) / w)


def rank_rhat(x):
    s = split(x)
    folded = np.abs(s - np.median(s))
    return max(basic_rhat(z_scale(s)), basic_rhat(z_scale(folded)))


def basic_ess(x):
    m, n = x.shape
    centred = x - x.mean(axis=1, keepdims=True)
    # biased autocovariance by direct sums (no transform: independent of the code's FFT)
    acov = np.array([[np.dot(c[:n - t], c[t:]) / n for t in range(n)] for c in centred]).mean(axis=0)
    w = acov[0] * n / (n - 1)
    var_plus = w * (n - 1) / n + x.mean(axis=1).var(ddof=1)
    rho = 1 - (w - acov) / var_plus
    tau, previous = -1.0, np.inf
    for k in range(n // 2):
        p = rho[2 * k] + rho[2 * k + 1]
        if not p > 0:
            break
        p = min(p, previous)
        tau += 2 * p
        previous = p
    return m * n / max(tau, 1 / np.log10(m * n))


@pytest.fixture(scope="module")
def run(files):
    return orvika.ensemble(files["edi"], iterations=6000, chains=4, thin=20, seed=4, max_layers=8, jobs=2)


def test_the_draws_are_the_kept_models(run):
    d = run.draws
    assert d["log10_rho"].shape == (4, run.samples // 4, len(run.depth_m))
    assert d["n_layers"].shape == d["misfit"].shape == (4, run.samples // 4)
    # the percentiles the run reports are those of its draws
    pooled = d["log10_rho"].reshape(-1, len(run.depth_m))
    np.testing.assert_allclose(np.percentile(pooled, [5, 50, 95], axis=0), [run.p5, run.p50, run.p95], atol=1e-12)
    assert int(d["n_layers"].max()) <= 8


def test_rhat_and_ess_agree_with_the_papers_formulas(run):
    cells = range(0, len(run.depth_m), 11)
    for c in cells:
        x = run.draws["log10_rho"][:, :, c]
        assert run.rhat[c] == pytest.approx(rank_rhat(x), rel=1e-6), c
        assert run.ess_bulk[c] == pytest.approx(basic_ess(z_scale(split(x))), rel=1e-6), c
        s = split(x)
        tail = min(basic_ess((s <= np.quantile(s, q)).astype(float)) for q in (0.05, 0.95))
        assert run.ess_tail[c] == pytest.approx(tail, rel=1e-6), c
    layers = run.draws["n_layers"]
    assert run.diagnostics["layer_count"]["rhat"] == pytest.approx(rank_rhat(layers), rel=1e-6)
    assert run.diagnostics["misfit"]["rhat"] == pytest.approx(rank_rhat(run.draws["misfit"]), rel=1e-6)
    worst = max(np.nanmax(run.rhat), run.diagnostics["layer_count"]["rhat"], run.diagnostics["misfit"]["rhat"])
    assert run.rhat_max == pytest.approx(worst)
    # four short chains: the run says it has not converged
    assert run.converged is False
    assert "not converged" in repr(run)


def test_to_xarray_has_the_posterior_layout(run):
    xarray = pytest.importorskip("xarray")
    ds = run.to_xarray()
    assert isinstance(ds, xarray.Dataset)
    assert ds["log10_rho"].dims == ("chain", "draw", "depth")
    assert ds["n_layers"].dims == ds["misfit"].dims == ("chain", "draw")
    np.testing.assert_array_equal(ds["depth"].values, run.depth_m)
    np.testing.assert_allclose(ds["log10_rho"].median(dim=("chain", "draw")).values, run.p50, atol=1e-12)


def test_without_xarray_the_error_says_what_to_install(run, monkeypatch):
    monkeypatch.setitem(sys.modules, "xarray", None)
    with pytest.raises(ImportError, match="needs xarray"):
        run.to_xarray()


def test_arviz_judges_the_chains_as_orvika_does(run):
    arviz = pytest.importorskip("arviz")
    posterior = run.to_arviz().posterior
    rhat = arviz.rhat(posterior)
    np.testing.assert_allclose(rhat["log10_rho"].values, run.rhat, rtol=1e-6)
    ess = arviz.ess(posterior, method="bulk")
    np.testing.assert_allclose(ess["log10_rho"].values, run.ess_bulk, rtol=1e-3)


def test_iterations_alone_run_once_and_the_default_goes_on_in_rounds(files):
    once = orvika.ensemble(files["edi"], iterations=2000, chains=2, thin=10, max_layers=5)
    assert once.rounds == 1 and once.iterations_run == 2000
    rounds = orvika.ensemble(files["edi"], iterations=2000, budget=8000, chains=2, thin=10, max_layers=5)
    assert rounds.settings["until_converged"] is True
    assert rounds.iterations_run in (2000, 4000, 8000)
    assert rounds.rounds == {2000: 1, 4000: 2, 8000: 3}[rounds.iterations_run]
    assert rounds.converged or rounds.iterations_run == 8000
