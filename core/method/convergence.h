// Conventions: docs/methods/ensemble.md
// Whether Markov chains have converged, from their draws alone: the
// rank-normalised split R-hat and the bulk and tail effective sample sizes
// of Vehtari, Gelman, Simpson, Carpenter & Buerkner (2021, Bayesian
// Analysis 16, 667-718). Free functions over chains[m][i] (chain m, draw i);
// chains of unequal length are cut to the shortest, so a run stopped early
// is judged on the draws every chain has.
#pragma once
#include <vector>

namespace orvika {

using TChainDraws = std::vector<std::vector<double>>;

// Every chain cut in two halves of floor(N / 2) draws (the middle draw of an
// odd N left out), so a drift inside a chain shows as chains that disagree.
TChainDraws SplitChains(const TChainDraws &chains);

// Fractional ranks (ties get their mean rank) of all draws pooled, mapped
// through the inverse normal: z = Phi^-1((r - 3/8) / (S + 1/4)).
TChainDraws RankNormalise(const TChainDraws &chains);

// The classic potential scale reduction sqrt(var+ / W) of equal-length
// chains (Gelman et al. 2013), without splitting or ranks; NaN for fewer
// than 2 chains or 2 draws, 1 when every draw is the same.
double BasicRhat(const TChainDraws &chains);

// Geyer's initial monotone sequence estimate of the effective sample size
// of equal-length chains (as they are: no splitting, no ranks); NaN for
// fewer than 4 draws a chain, the number of draws when every draw is the same.
double BasicEss(const TChainDraws &chains);

struct TConvergence {
  double Rhat = 0.0;     // max of the bulk (rank-normalised) and folded split R-hat
  double EssBulk = 0.0;  // ESS of the rank-normalised split chains
  double EssTail = 0.0;  // min ESS of the indicators of the 5 % and 95 % quantiles
};

// The three figures of the paper's recommendation for one quantity.
TConvergence Diagnose(const TChainDraws &chains);

}  // namespace orvika
