#include "core/method/ensemble.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "core/method/response.h"
#include "tests/core/syntheticsounding.h"

namespace orvika {
namespace {

// A layered earth and its response at 30 periods with seeded Gaussian noise
// of the stated relative size on rho_a (and the matching phase error).
struct TSynthetic {
  TLayeredModel Model;
  TMtData Data;
};

TSynthetic Synthetic(std::vector<double> rho, std::vector<double> thickness, double noise, unsigned seed) {
  TSynthetic s{{std::move(rho), std::move(thickness)}, {}};
  s.Data = synthetic::SyntheticSounding(s.Model, synthetic::LogPeriods(-3.0, 3.0, 30), noise, 1.0, seed);
  return s;
}

TEST(Ensemble, WithoutTheLikelihoodTheChainsReturnThePrior) {
  const TSynthetic s = Synthetic({100.0}, {}, 0.05, 1);
  TEnsembleOptions o;
  o.UseLikelihood = false;
  o.UntilConverged = false;
  o.MaxLayers = 5;
  o.Iterations = 200000;
  o.Thin = 10;
  o.Chains = 2;
  o.RhoBins = 10;
  o.DepthCells = 10;
  const TEnsembleResult r = RunEnsemble(s.Data, o);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  ASSERT_EQ(r.Samples, 2 * 100000 / 10);
  // The layer count is uniform over 1..5: 20 % each.
  for (std::int64_t count : r.LayerCountHistogram)
    EXPECT_NEAR(static_cast<double>(count) / static_cast<double>(r.Samples), 0.2, 0.03);
  // The resistivity at any depth is uniform over the prior: 10 % per bin.
  for (int cell : {0, 5, 9})
    for (int bin = 0; bin < 10; ++bin)
      EXPECT_NEAR(static_cast<double>(r.Histogram[static_cast<std::size_t>(cell * 10 + bin)]) / static_cast<double>(r.Samples),
                  0.1, 0.03)
          << "cell " << cell << " bin " << bin;
  // Interfaces are uniform in log depth: the mean count, 2, spread evenly over the cells.
  for (std::int64_t count : r.InterfaceHistogram)
    EXPECT_NEAR(static_cast<double>(count) / static_cast<double>(r.Samples), 0.2, 0.04);
  // The median of a uniform prior lies in its middle.
  const double middle = 0.5 * (r.Prior.LogRhoMin + r.Prior.LogRhoMax);
  const double span = r.Prior.LogRhoMax - r.Prior.LogRhoMin;
  for (double p50 : r.P50) EXPECT_NEAR(p50, middle, 0.06 * span);
}

struct TRecoveryCase {
  const char *Name;
  std::vector<double> Rho;
  std::vector<double> Thickness;
};

// The true model lies within P5..P95 over the depths the data resolve (from
// the shallowest to the deepest Bostick depth) at 90 % of the grid depths.
TEST(Ensemble, TheTrueModelLiesWithinTheBandWhereTheDataSee) {
  const std::vector<TRecoveryCase> cases = {
      {"conductor in a resistor", {300.0, 10.0, 1000.0}, {2000.0, 3000.0}},
      {"resistive basement", {20.0, 2000.0}, {1500.0}},
  };
  for (const TRecoveryCase &c : cases) {
    const TSynthetic s = Synthetic(c.Rho, c.Thickness, 0.03, 7);
    TEnsembleOptions o;
    o.Iterations = 60000;
    o.UntilConverged = false;
    o.Chains = 4;
    o.Seed = 3;
    const TEnsembleResult r = RunEnsemble(s.Data, o);
    ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
    double shallow = INFINITY, deep = 0.0;
    for (std::size_t i = 0; i < s.Data.Size(); ++i) {
      const double d = std::sqrt(s.Data.RhoApp[i] * s.Data.Period[i] / (2.0 * std::numbers::pi * 4e-7 * std::numbers::pi));
      shallow = std::min(shallow, d);
      deep = std::max(deep, d);
    }
    int inside = 0, total = 0;
    double width = 0.0;
    for (std::size_t k = 0; k < r.DepthM.size(); ++k) {
      if (r.DepthM[k] < shallow || r.DepthM[k] > deep) continue;
      const double truth = synthetic::TrueLogRhoAt(s.Model, r.DepthM[k]);
      ++total;
      inside += truth >= r.P5[k] && truth <= r.P95[k];
      width += r.P95[k] - r.P5[k];
    }
    ASSERT_GT(total, 20) << c.Name;
    EXPECT_GE(inside, 0.9 * total) << c.Name << ": " << inside << " of " << total;
    // ... and the band says something: on average narrower than a decade,
    // where the prior spans more than five.
    EXPECT_LT(width / total, 1.0) << c.Name;
    // The chains fit the data to their noise.
    for (const TChainStats &chain : r.Chains) EXPECT_LT(chain.MisfitTrace.back(), 1.6) << c.Name;
  }
}

TEST(Ensemble, TheSameSeedGivesTheSameEnsembleOnAnyNumberOfThreads) {
  const TSynthetic s = Synthetic({100.0, 10.0}, {1000.0}, 0.05, 2);
  TEnsembleOptions o;
  o.Iterations = 4000;
  o.UntilConverged = false;
  o.Chains = 3;
  o.Seed = 11;
  o.Jobs = 1;
  const TEnsembleResult one = RunEnsemble(s.Data, o);
  o.Jobs = 2;
  const TEnsembleResult two = RunEnsemble(s.Data, o);
  ASSERT_TRUE(!one.Refusal && !two.Refusal);
  EXPECT_EQ(one.P50, two.P50);
  EXPECT_EQ(one.Histogram, two.Histogram);
  EXPECT_EQ(one.LayerCountHistogram, two.LayerCountHistogram);
  for (std::size_t c = 0; c < one.Chains.size(); ++c) EXPECT_EQ(one.Chains[c].MisfitTrace, two.Chains[c].MisfitTrace);
  o.Seed = 12;
  EXPECT_NE(RunEnsemble(s.Data, o).Histogram, one.Histogram);
}

// A long run thins more instead of storing more: a chain never holds more
// than its cap, the thinning doubles from the asked one, and a run in rounds
// ends with the very models of one run as long as its last round.
TEST(Ensemble, LongRunsThinMoreAndRoundsEndAsOneRun) {
  const TSynthetic s = Synthetic({100.0, 10.0}, {1000.0}, 0.05, 2);
  TEnsembleOptions o;
  o.Chains = 2;
  o.Thin = 1;
  o.DepthCells = 10;
  o.MaxLayers = 5;
  o.Iterations = 5000;
  o.UntilConverged = true;
  o.Budget = 20000;  // rounds of 5000, 10000, 20000 unless converged earlier
  o.Seed = 5;
  o.StoredValues = 2 * 22 * 3000;  // 3000 models a chain
  const std::int64_t cap = EnsembleDrawCap(o);
  ASSERT_EQ(cap, 3000);
  std::vector<std::int64_t> rounds;
  const TEnsembleResult r =
      RunEnsemble(s.Data, o, nullptr, {}, [&](std::int64_t n, const TEnsembleConvergence &) { rounds.push_back(n); });
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  ASSERT_FALSE(rounds.empty());
  EXPECT_EQ(rounds.front(), 5000);
  for (std::size_t i = 1; i < rounds.size(); ++i) EXPECT_EQ(rounds[i], 2 * rounds[i - 1]);
  EXPECT_EQ(r.Iterations, rounds.back());
  EXPECT_EQ(r.Rounds, static_cast<int>(rounds.size()));
  // The thinning is a power of two of the asked one, the least below the cap.
  EXPECT_EQ(r.Thin, EnsembleThinAfter(o, r.Iterations));
  EXPECT_LT(r.Iterations / r.Thin, cap);
  EXPECT_GE(r.Iterations / (r.Thin / 2), cap);
  for (const TChainStats &c : r.Chains) EXPECT_EQ(static_cast<std::int64_t>(c.MisfitTrace.size()), r.Iterations / r.Thin);
  // Kept: the models after the burn-in (half) at the final thinning.
  EXPECT_EQ(r.Samples, o.Chains * (r.Iterations / r.Thin - r.BurnIn / r.Thin));
  TEnsembleOptions once = o;
  once.UntilConverged = false;
  once.Iterations = r.Iterations;
  once.Temperatures = EnsembleTemperatureCount(o);  // the same ladder: a run of a length is untempered unless asked
  const TEnsembleResult one = RunEnsemble(s.Data, once);
  ASSERT_FALSE(one.Refusal);
  EXPECT_EQ(one.P50, r.P50);
  EXPECT_EQ(one.Histogram, r.Histogram);
  ASSERT_EQ(one.Kept.size(), r.Kept.size());
  for (std::size_t c = 0; c < r.Kept.size(); ++c) EXPECT_EQ(one.Kept[c].LogRho, r.Kept[c].LogRho);
  // A run far longer than memory holds is thinned, not refused.
  TEnsembleOptions huge;
  huge.Iterations = MaxEnsembleIterations;
  huge.Thin = 1;
  huge.Chains = MaxEnsembleChains;
  EXPECT_FALSE(EnsembleOptionsRefusal(huge));
  const double perModel = huge.DepthCells + 2.0 * huge.MaxLayers + 2.0;
  EXPECT_LE(huge.Chains * perModel * static_cast<double>(EnsembleDrawCap(huge)),
            std::max(static_cast<double>(MaxEnsembleStoredValues), huge.Chains * perModel * 64.0));
}

// The default run (until converged) on a noisy two-layer sounding: two seeds
// give medians and 95th percentiles that differ by no more than the Monte
// Carlo error their effective sample sizes predict. The error of a
// p-quantile is that of the share of draws below it, sqrt(p (1 - p) / ESS)
// (Vehtari et al. 2021, with the bulk ESS for the median and the tail ESS
// for P95), seen through the pooled draws of one run: the other run's
// quantile lies between its quantiles at p -+ 4 sqrt(2) of that share
// (two runs: sqrt(2)), in every cell where the data see.
TEST(Ensemble, TheDefaultRunsPercentilesAgreeBetweenSeedsWithinTheirMonteCarloError) {
  const TSynthetic s = Synthetic({20.0, 2000.0}, {1500.0}, 0.03, 7);
  TEnsembleOptions o;
  ASSERT_TRUE(o.UntilConverged);
  o.Seed = 21;
  const TEnsembleResult a = RunEnsemble(s.Data, o);
  o.Seed = 22;
  const TEnsembleResult b = RunEnsemble(s.Data, o);
  ASSERT_FALSE(a.Refusal || b.Refusal);
  EXPECT_TRUE(a.Convergence.Converged) << EnsembleConvergenceText(a.Convergence);
  EXPECT_TRUE(b.Convergence.Converged) << EnsembleConvergenceText(b.Convergence);
  const double shallow = std::sqrt(s.Data.RhoApp.front() * s.Data.Period.front() / (8e-7 * std::numbers::pi * std::numbers::pi));
  const double deep = std::sqrt(s.Data.RhoApp.back() * s.Data.Period.back() / (8e-7 * std::numbers::pi * std::numbers::pi));
  const std::vector<TChainDraws> draws = EnsembleCellDraws(a);
  int compared = 0;
  for (std::size_t c = 0; c < a.DepthM.size(); ++c) {
    if (a.DepthM[c] < shallow || a.DepthM[c] > deep) continue;
    std::vector<double> pooled;
    for (const auto &chain : draws[c]) pooled.insert(pooled.end(), chain.begin(), chain.end());
    std::sort(pooled.begin(), pooled.end());
    const auto quantile = [&](double q) {
      return pooled[static_cast<std::size_t>(std::clamp(q, 0.0, 1.0) * static_cast<double>(pooled.size() - 1))];
    };
    const auto within = [&](double p, double ess, double other) {
      const double share = 4.0 * std::sqrt(2.0) * std::sqrt(p * (1.0 - p) / ess);
      return other >= quantile(p - share) && other <= quantile(p + share);
    };
    const double bulk = std::min(a.Convergence.Cells[c].EssBulk, b.Convergence.Cells[c].EssBulk);
    const double tail = std::min(a.Convergence.Cells[c].EssTail, b.Convergence.Cells[c].EssTail);
    EXPECT_TRUE(within(0.50, bulk, b.P50[c])) << c << ": " << a.P50[c] << " and " << b.P50[c];
    EXPECT_TRUE(within(0.95, tail, b.P95[c])) << c << ": " << a.P95[c] << " and " << b.P95[c];
    ++compared;
  }
  EXPECT_GT(compared, 30);
}

TEST(Ensemble, RefusesWhatItCannotRun) {
  const TSynthetic s = Synthetic({100.0}, {}, 0.05, 1);
  TEnsembleOptions o;
  EXPECT_TRUE(RunEnsemble(TMtData{}, o).Refusal);
  struct TBad {
    const char *Name;
    void (*Set)(TEnsembleOptions &);
  };
  const TBad bad[] = {
      {"no iterations", [](TEnsembleOptions &x) { x.Iterations = 0; }},
      {"no chains", [](TEnsembleOptions &x) { x.Chains = 0; }},
      {"no layers", [](TEnsembleOptions &x) { x.MaxLayers = 0; }},
      {"burn-in too long", [](TEnsembleOptions &x) { x.BurnIn = x.Iterations; }},
      {"no thinning", [](TEnsembleOptions &x) { x.Thin = 0; }},
      // Burn-in 700 of 1000 thinned by 600 keeps nothing (iteration 600 lies in the burn-in).
      {"nothing kept", [](TEnsembleOptions &x) { x.Iterations = 1000; x.BurnIn = 700; x.Thin = 600; }},
      {"no budget", [](TEnsembleOptions &x) { x.Budget = 0; }},
  };
  for (const TBad &b : bad) {
    TEnsembleOptions x;
    b.Set(x);
    const TEnsembleResult r = RunEnsemble(s.Data, x);
    EXPECT_TRUE(r.Refusal) << b.Name;
    EXPECT_FALSE(r.Refusal.Reason.empty()) << b.Name;
  }
  // Phase alone of a sounding without phases leaves nothing to fit.
  TMtData noPhase = s.Data;
  for (double &p : noPhase.Phase) p = NAN;
  o.Use = TDataUse::Phase;
  EXPECT_TRUE(RunEnsemble(noPhase, o).Refusal);
  o.Use = TDataUse::Both;
  o.Iterations = 100;
  o.UntilConverged = false;
  const TEnsembleResult r = RunEnsemble(noPhase, o);
  ASSERT_FALSE(r.Refusal);
  EXPECT_EQ(r.PointsWithoutPhase, noPhase.Size());
  EXPECT_EQ(r.DataCount, noPhase.Size());
}

TEST(Ensemble, ACancelledRunSaysSoAndKeepsWhatItHas) {
  const TSynthetic s = Synthetic({100.0}, {}, 0.05, 1);
  TEnsembleOptions o;
  o.Iterations = 1000000;
  o.Chains = 1;
  std::atomic<bool> cancel{true};
  const TEnsembleResult r = RunEnsemble(s.Data, o, &cancel);
  ASSERT_FALSE(r.Refusal);
  EXPECT_TRUE(r.Cancelled);
  EXPECT_LT(r.Chains[0].MisfitTrace.size(), 100u);
}

}  // namespace
}  // namespace orvika
