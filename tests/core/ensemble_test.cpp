#include "core/method/ensemble.h"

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

// The least thinning keeps a run within the bound, and one less would not.
TEST(Ensemble, LeastThinKeepsARunWithinWhatItStores) {
  struct TCase {
    std::int64_t Iterations;
    int Chains, Cells;
  };
  const TCase cases[] = {{1000, 4, 100}, {100000, 4, 100}, {10'000'000, 4, 100}, {1'000'000'000, 256, 10000}};
  for (const TCase &c : cases) {
    TEnsembleOptions o;
    o.Iterations = c.Iterations;
    o.Chains = c.Chains;
    o.DepthCells = c.Cells;
    const std::int64_t thin = EnsembleLeastThin(o);
    const auto stored = [&](std::int64_t t) {
      return static_cast<double>(c.Chains) * static_cast<double>(c.Iterations / t) * static_cast<double>(c.Cells + 1);
    };
    EXPECT_LE(stored(thin), static_cast<double>(MaxEnsembleStoredValues)) << c.Iterations;
    if (thin > 1) {
      EXPECT_GT(stored(thin - 1), static_cast<double>(MaxEnsembleStoredValues)) << c.Iterations;
    }
    o.Thin = thin;
    EXPECT_FALSE(EnsembleOptionsRefusal(o)) << c.Iterations;
  }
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
      // A billion iterations kept one by one would ask for terabytes.
      {"too much kept", [](TEnsembleOptions &x) { x.Iterations = 1'000'000'000; x.Thin = 1; }},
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
