// Parallel tempering of the model ensemble, against independent answers:
// the tempered swap's detailed balance, a posterior known in closed form,
// the prior, and the untempered sampler on a small case.
#include "core/method/ensemble.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "tests/core/syntheticsounding.h"

namespace orvika {
namespace {

TMtData Sounding(std::vector<double> rho, std::vector<double> thickness, int periods, double error, unsigned seed) {
  return synthetic::SyntheticSounding({std::move(rho), std::move(thickness)}, synthetic::LogPeriods(-2.0, 2.0, periods),
                                      error, 1.0, seed);
}

// Detailed balance of a swap: with pi_T(m) ~ exp(-chi2(m) / (2 T)), the
// flow from (a at t1, b at t2) to (b at t1, a at t2) equals the flow back,
// pi_t1(a) pi_t2(b) min(1, e^A(a, b)) = pi_t1(b) pi_t2(a) min(1, e^A(b, a)).
TEST(EnsembleTempering, ASwapIsDetailedBalanced) {
  const double cases[][4] = {{30.0, 1.0, 80.0, 3.0}, {80.0, 1.0, 30.0, 3.0}, {12.0, 2.5, 12.0, 7.0},
                             {500.0, 1.0, 40.0, 100.0}, {40.0, 10.0, 41.0, 1000.0}};
  for (const auto &c : cases) {
    const double a = c[0], t1 = c[1], b = c[2], t2 = c[3];
    const auto pi = [](double chi2, double t) { return std::exp(-chi2 / (2.0 * t)); };
    const double forward = pi(a, t1) * pi(b, t2) * std::min(1.0, std::exp(EnsembleSwapLogAcceptance(a, t1, b, t2)));
    const double back = pi(b, t1) * pi(a, t2) * std::min(1.0, std::exp(EnsembleSwapLogAcceptance(b, t1, a, t2)));
    EXPECT_NEAR(forward / back, 1.0, 1e-12) << a << " at " << t1 << ", " << b << " at " << t2;
  }
  // A better model always goes down the ladder; equal temperatures always swap.
  EXPECT_GE(EnsembleSwapLogAcceptance(80.0, 1.0, 30.0, 5.0), 0.0);
  EXPECT_EQ(EnsembleSwapLogAcceptance(80.0, 2.0, 30.0, 2.0), 0.0);
}

TEST(EnsembleTempering, TheLadderIsLogSpacedFromOne) {
  TEnsembleOptions o;
  o.Temperatures = 5;
  o.MaxTemperature = 16.0;
  const std::vector<double> t = EnsembleTemperatures(o);
  ASSERT_EQ(t.size(), 5u);
  for (std::size_t k = 0; k < t.size(); ++k) EXPECT_NEAR(t[k], std::pow(2.0, static_cast<double>(k)), 1e-12);
  o.Temperatures = 1;
  EXPECT_EQ(EnsembleTemperatures(o), std::vector<double>{1.0});
  // Left to the run: tempered until converged, as asked for a run of a length.
  o.Temperatures = 0;
  o.UntilConverged = true;
  EXPECT_EQ(EnsembleTemperatureCount(o), DefaultEnsembleTemperatures);
  o.UntilConverged = false;
  EXPECT_EQ(EnsembleTemperatureCount(o), 1);
}

// A half-space alone (one layer at most) has a posterior known in closed
// form: with the phase 45 degrees whatever rho is, chi2 is quadratic in
// r = log10 rho, so r is normal with the inverse-variance-weighted mean of
// the data's log10 rho_a and variance 1 / sum(1 / sigma^2), far inside the
// prior. The tempered chains' kept models must give it, though the hot
// walkers' spread is sqrt(T) times as wide: a swap accepted too often
// widens the kept models, one of the wrong sign shifts them.
TEST(EnsembleTempering, TheKeptChainsSampleAKnownPosterior) {
  const TMtData d = Sounding({100.0}, {}, 12, 0.1, 5);
  TEnsembleOptions o;
  o.UntilConverged = false;
  o.MaxLayers = 1;
  o.Iterations = 60000;
  o.Thin = 10;
  o.Chains = 4;
  o.Temperatures = 4;
  o.MaxTemperature = 100.0;
  o.RhoStep = 0.05;
  o.DepthCells = 4;
  double weights = 0.0, weighted = 0.0;
  for (const TDatum &datum : WeighData(d, o.Use, o.Floors)) {
    if (datum.IsPhase) continue;
    weights += 1.0 / (datum.Sigma * datum.Sigma);
    weighted += datum.Value / (datum.Sigma * datum.Sigma);
  }
  const double mean = weighted / weights, sd = 1.0 / std::sqrt(weights);
  const TEnsembleResult r = RunEnsemble(d, o);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  const TConvergence &cell = r.Convergence.Cells[0];
  // The Monte Carlo error of a median and of a 95th percentile of a normal
  // from ESS draws (the quantile's share error over the density there).
  const double medianError = sd * std::sqrt(std::numbers::pi / 2.0) / std::sqrt(cell.EssBulk);
  const double tailError = sd * std::sqrt(0.05 * 0.95 / cell.EssTail) / 0.10314;
  EXPECT_NEAR(r.P50[0], mean, 4.0 * medianError);
  EXPECT_NEAR(r.P95[0], mean + 1.6449 * sd, 4.0 * tailError);
  EXPECT_NEAR(r.P5[0], mean - 1.6449 * sd, 4.0 * tailError);
  // The swaps ran, every pair of the ladder, and not always.
  for (const TChainStats &chain : r.Chains) {
    ASSERT_EQ(chain.SwapsProposed.size(), 3u);
    for (std::size_t j = 0; j < 3; ++j) {
      EXPECT_GT(chain.SwapAcceptanceRate(j), 0.05) << j;
      EXPECT_LT(chain.SwapAcceptanceRate(j), 1.0) << j;
    }
  }
}

// Without the likelihood every walker samples the prior, so every swap is
// accepted and the kept layer counts are uniform over 1..K.
TEST(EnsembleTempering, WithoutTheLikelihoodTheKeptChainsReturnThePriorAndEverySwapPasses) {
  const TMtData d = Sounding({100.0}, {}, 12, 0.05, 1);
  TEnsembleOptions o;
  o.UseLikelihood = false;
  o.UntilConverged = false;
  o.MaxLayers = 5;
  o.Iterations = 100000;
  o.Thin = 10;
  o.Chains = 2;
  o.Temperatures = 3;
  o.DepthCells = 10;
  const TEnsembleResult r = RunEnsemble(d, o);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  for (std::int64_t count : r.LayerCountHistogram)
    EXPECT_NEAR(static_cast<double>(count) / static_cast<double>(r.Samples), 0.2, 0.03);
  for (const TChainStats &chain : r.Chains)
    for (std::size_t j = 0; j < chain.SwapsProposed.size(); ++j) {
      EXPECT_GT(chain.SwapsProposed[j], 0);
      EXPECT_EQ(chain.SwapAcceptanceRate(j), 1.0);
    }
}

// On a small two-layer case the kept chains of a tempered run and of an
// untempered one sample one posterior: the share of each layer count and
// the median in each depth cell agree within the Monte Carlo error their
// ESS predicts (4 sigma of the difference of two runs).
TEST(EnsembleTempering, TheKeptPosteriorIsTheUntemperedOne) {
  const TMtData d = Sounding({30.0, 300.0}, {800.0}, 10, 0.05, 3);
  TEnsembleOptions o;
  o.UntilConverged = false;
  o.MaxLayers = 4;
  o.Iterations = 40000;
  o.Thin = 10;
  o.Chains = 4;
  o.DepthCells = 12;
  const TEnsembleResult plain = RunEnsemble(d, o);
  o.Temperatures = 4;
  o.MaxTemperature = 30.0;
  o.Seed = 2;
  const TEnsembleResult tempered = RunEnsemble(d, o);
  ASSERT_TRUE(!plain.Refusal && !tempered.Refusal);
  const double layerEss = std::min(plain.Convergence.LayerCount.EssBulk, tempered.Convergence.LayerCount.EssBulk);
  for (std::size_t k = 0; k < plain.LayerCountHistogram.size(); ++k) {
    const double p = static_cast<double>(plain.LayerCountHistogram[k]) / static_cast<double>(plain.Samples);
    const double q = static_cast<double>(tempered.LayerCountHistogram[k]) / static_cast<double>(tempered.Samples);
    const double error = std::sqrt(2.0 * std::max(p * (1.0 - p), 0.01) / layerEss);
    EXPECT_NEAR(p, q, 4.0 * error) << k + 1 << " layers";
  }
  const std::vector<TChainDraws> draws = EnsembleCellDraws(plain);
  for (std::size_t c = 0; c < plain.P50.size(); ++c) {
    std::vector<double> pooled;
    for (const auto &chain : draws[c]) pooled.insert(pooled.end(), chain.begin(), chain.end());
    std::sort(pooled.begin(), pooled.end());
    const double ess = std::min(plain.Convergence.Cells[c].EssBulk, tempered.Convergence.Cells[c].EssBulk);
    const double share = 4.0 * std::sqrt(2.0) * std::sqrt(0.25 / ess);
    const auto quantile = [&](double q) {
      return pooled[static_cast<std::size_t>(std::clamp(q, 0.0, 1.0) * static_cast<double>(pooled.size() - 1))];
    };
    EXPECT_GE(tempered.P50[c], quantile(0.5 - share)) << "cell " << c;
    EXPECT_LE(tempered.P50[c], quantile(0.5 + share)) << "cell " << c;
  }
}

TEST(EnsembleTempering, TheSameSeedGivesTheSameTemperedEnsembleOnAnyNumberOfThreads) {
  const TMtData d = Sounding({100.0, 10.0}, {1000.0}, 10, 0.05, 2);
  TEnsembleOptions o;
  o.Iterations = 3000;
  o.UntilConverged = false;
  o.Chains = 3;
  o.Temperatures = 3;
  o.Jobs = 1;
  const TEnsembleResult one = RunEnsemble(d, o);
  o.Jobs = 3;
  const TEnsembleResult three = RunEnsemble(d, o);
  ASSERT_TRUE(!one.Refusal && !three.Refusal);
  EXPECT_EQ(one.Histogram, three.Histogram);
  for (std::size_t c = 0; c < one.Chains.size(); ++c) {
    EXPECT_EQ(one.Chains[c].MisfitTrace, three.Chains[c].MisfitTrace);
    EXPECT_EQ(one.Chains[c].SwapsAccepted, three.Chains[c].SwapsAccepted);
  }
}

TEST(EnsembleTempering, RefusesALadderItCannotRun) {
  const TMtData d = Sounding({100.0}, {}, 10, 0.05, 1);
  TEnsembleOptions o;
  o.Temperatures = -1;
  EXPECT_TRUE(RunEnsemble(d, o).Refusal);
  o.Temperatures = MaxEnsembleTemperatures + 1;
  EXPECT_TRUE(RunEnsemble(d, o).Refusal);
  o.Temperatures = 3;
  for (double t : {1.0, 0.5, static_cast<double>(NAN), 2.0 * MaxEnsembleTemperature}) {
    o.MaxTemperature = t;
    EXPECT_TRUE(RunEnsemble(d, o).Refusal) << t;
  }
}

}  // namespace
}  // namespace orvika
