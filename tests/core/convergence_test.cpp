#include "core/method/convergence.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/base/random.h"

namespace orvika {
namespace {

// m chains of n draws of an AR(1) process x_i = phi x_(i-1) + e_i started
// in its stationary law (phi = 0: independent normal draws), plus shift[c].
TChainDraws Ar1Chains(std::size_t m, std::size_t n, double phi, std::uint64_t seed, std::vector<double> shift = {}) {
  TChainDraws chains(m);
  for (std::size_t c = 0; c < m; ++c) {
    TRandom random(TRandom::StreamSeed(seed, c));
    double x = random.Normal() / std::sqrt(1.0 - phi * phi);
    for (std::size_t i = 0; i < n; ++i) {
      chains[c].push_back(x + (c < shift.size() ? shift[c] : 0.0));
      x = phi * x + random.Normal();
    }
  }
  return chains;
}

TEST(Convergence, IdenticalStationaryChainsGiveRhatOneAndEssNearTheDraws) {
  const TChainDraws chains = Ar1Chains(4, 2000, 0.0, 7);
  const TConvergence d = Diagnose(chains);
  EXPECT_LT(d.Rhat, 1.01);
  EXPECT_GT(d.Rhat, 0.99);
  EXPECT_NEAR(d.EssBulk / 8000.0, 1.0, 0.12);
  // The indicator of a 5 % quantile of independent draws is independent too.
  EXPECT_NEAR(d.EssTail / 8000.0, 1.0, 0.2);
}

struct TAr1Case {
  const char *Name;
  double Phi;
};

class ConvergenceAr1 : public testing::TestWithParam<TAr1Case> {};

TEST_P(ConvergenceAr1, EssIsTheDrawsTimesOneMinusPhiOverOnePlusPhi) {
  const double phi = GetParam().Phi;
  const std::size_t m = 4, n = 50000;
  const TChainDraws chains = Ar1Chains(m, n, phi, 11);
  const double expected = static_cast<double>(m * n) * (1.0 - phi) / (1.0 + phi);
  EXPECT_NEAR(BasicEss(chains) / expected, 1.0, 0.1);
  const TConvergence d = Diagnose(chains);
  // Ranks are monotone in x, so the bulk ESS of a Gaussian AR(1) is its ESS.
  EXPECT_NEAR(d.EssBulk / expected, 1.0, 0.1);
  EXPECT_LT(d.Rhat, 1.01);
}

INSTANTIATE_TEST_SUITE_P(Phi, ConvergenceAr1,
                         testing::Values(TAr1Case{"Half", 0.5}, TAr1Case{"NineTenths", 0.9},
                                         TAr1Case{"Antithetic", -0.3}),
                         [](const testing::TestParamInfo<TAr1Case> &p) { return std::string(p.param.Name); });

TEST(Convergence, ChainsWithShiftedMeansGiveALargeRhat) {
  // Two of four chains two standard deviations away: var+ / W = 1 + 4/3 * ...
  const TChainDraws chains = Ar1Chains(4, 1000, 0.0, 3, {0.0, 0.0, 2.0, 2.0});
  EXPECT_GT(Diagnose(chains).Rhat, 1.3);
  // The formula on the chains themselves: B / n = var of the means = 4/3,
  // W = 1, so R-hat = sqrt(1 + 4/3) within the noise.
  EXPECT_NEAR(BasicRhat(chains), std::sqrt((999.0 / 1000.0) + 4.0 / 3.0), 0.05);
}

TEST(Convergence, SplittingFindsADriftInsideEveryChain) {
  // Every chain drifts the same way: they agree with one another, but their
  // halves do not.
  TChainDraws chains = Ar1Chains(4, 2000, 0.0, 5);
  for (auto &c : chains)
    for (std::size_t i = 0; i < c.size(); ++i) c[i] += 3.0 * static_cast<double>(i) / static_cast<double>(c.size());
  EXPECT_LT(BasicRhat(chains), 1.01);
  // Halves 1.5 apart, each of variance 1 + 1.5^2 / 12: the eight half means
  // have variance 8/7 0.75^2, so R-hat = sqrt(1 + 0.643 / 1.1875).
  EXPECT_NEAR(BasicRhat(SplitChains(chains)), 1.2414, 0.03);
  EXPECT_GT(Diagnose(chains).Rhat, 1.15);
}

TEST(Convergence, FoldingFindsChainsOfTheSameMeanButDifferentSpread) {
  TChainDraws chains = Ar1Chains(4, 2000, 0.0, 9);
  for (double &v : chains[0]) v *= 4.0;
  const TConvergence d = Diagnose(chains);
  EXPECT_LT(BasicRhat(RankNormalise(SplitChains(chains))), 1.05);
  EXPECT_GT(d.Rhat, 1.1);
}

TEST(Convergence, RankNormalisingGivesTiesOneScoreAndIsSymmetric) {
  const TChainDraws z = RankNormalise({{1.0, 2.0, 2.0}, {3.0, 5.0, 4.0}});
  EXPECT_EQ(z[0][1], z[0][2]);
  // S = 6: rank 1 -> Phi^-1(0.625 / 6.25) = Phi^-1(0.1) = -1.2815516.
  EXPECT_NEAR(z[0][0], -1.2815516, 1e-6);
  EXPECT_NEAR(z[1][1], 1.2815516, 1e-6);
  // The tied ranks 2 and 3 share 2.5: Phi^-1(2.125 / 6.25) = Phi^-1(0.34).
  EXPECT_NEAR(z[0][1], -0.4124631, 1e-6);
}

TEST(Convergence, UnequalChainsAreCutAndTooFewDrawsGiveNoFigure) {
  const TChainDraws chains = Ar1Chains(2, 1000, 0.0, 1);
  TChainDraws longer = chains;
  longer[1].resize(1500, 100.0);  // draws beyond the shorter chain are not judged
  EXPECT_DOUBLE_EQ(Diagnose(longer).Rhat, Diagnose(chains).Rhat);
  EXPECT_TRUE(std::isnan(Diagnose({{1.0, 2.0, 3.0}, {1.0, 2.0, 3.0}}).Rhat));
  const TConvergence same = Diagnose(TChainDraws(3, std::vector<double>(100, 2.5)));
  EXPECT_DOUBLE_EQ(same.Rhat, 1.0);
  EXPECT_DOUBLE_EQ(same.EssBulk, 300.0);
}

}  // namespace
}  // namespace orvika
