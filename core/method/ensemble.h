// Conventions: docs/methods/ensemble.md
// A Bayesian model ensemble of a sounding by reversible-jump Markov chain
// Monte Carlo (Green 1995): models of 1 to MaxLayers layers whose number of
// layers is itself unknown, sampled in proportion to prior x likelihood.
//
// Model: n interfaces (n + 1 layers, 0 <= n < MaxLayers) at log10 depths
// z_1 < ... < z_n inside [LogDepthMin, LogDepthMax], and log10
// resistivities r_0..r_n inside [LogRhoMin, LogRhoMax].
// Prior: the layer count uniform over 1..MaxLayers; given n, the sorted
// interfaces uniform (density n! / dZ^n); each r uniform (1 / dR).
// Likelihood: exp(-chi^2 / 2) with the program's one misfit (mtdata.h).
// Moves, each proposed with probability 1/4:
//  - birth: z* uniform over the depth range splits the layer j it falls in;
//    the part above keeps r_j, the part below gets r* = r_j + s_b N(0,1).
//    Acceptance: L'/L * s_b sqrt(2 pi) exp((r* - r_j)^2 / (2 s_b^2)) / dR;
//  - death: one of the n interfaces chosen uniformly is removed, the merged
//    layer keeps the upper r (the reverse of birth). Acceptance: L'/L *
//    dR / (s_b sqrt(2 pi)) exp(-(r_below - r_above)^2 / (2 s_b^2));
//  - move: an interface chosen uniformly moves by s_z N(0,1) (rejected when
//    it leaves the range or passes a neighbour): acceptance L'/L;
//  - change: a layer chosen uniformly gets r + s_r N(0,1) (rejected outside
//    the prior): acceptance L'/L.
// A birth at MaxLayers layers or a death at one layer is rejected; since
// each move's probability does not depend on n, the ratio of proposal
// probabilities is 1 and the chain keeps detailed balance.
// Each chain draws from its own generator seeded from (Seed, chain index),
// so a run gives the same ensemble for the same seed and chain count on any
// number of threads; the chains' samples are merged in chain order.
#pragma once
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/base/refusal.h"
#include "core/method/mtdata.h"

namespace orvika {

// The ranges of a run's counts (EnsembleOptionsRefusal checks them).
inline constexpr std::int64_t MaxEnsembleIterations = 1'000'000'000;
inline constexpr int MaxEnsembleChains = 256;
inline constexpr int MaxEnsembleJobs = 1024;
inline constexpr int MaxEnsembleLayers = 200;

struct TEnsembleOptions {
  std::int64_t Iterations = 100000;  // per chain, burn-in included
  std::int64_t BurnIn = -1;          // negative: half the iterations
  std::int64_t Thin = 50;            // keep every Thin-th model after burn-in
  int Chains = 4;
  int Jobs = 0;  // threads; 0: the machine's cores
  std::uint64_t Seed = 1;
  int MaxLayers = 30;
  TDataUse Use = TDataUse::Both;
  TErrorFloors Floors;
  // false: every model has the same likelihood, so the chains sample the prior.
  bool UseLikelihood = true;
  // Prior ranges; NaN: from the data (see EnsemblePriorFor).
  double LogRhoMin = NAN;
  double LogRhoMax = NAN;
  double LogDepthMin = NAN;
  double LogDepthMax = NAN;
  // Proposal widths: of a birth's new resistivity, a resistivity change
  // (log10 ohm.m) and an interface move (log10 m).
  double BirthStep = 0.5;
  double RhoStep = 0.15;
  double DepthStep = 0.1;
  // Output grids.
  int DepthCells = 100;
  int RhoBins = 100;
};

// The burn-in a run takes: BurnIn, or half the iterations when negative.
inline std::int64_t EnsembleBurnIn(const TEnsembleOptions &o) { return o.BurnIn < 0 ? o.Iterations / 2 : o.BurnIn; }

// The prior's ranges for a sounding: log10 resistivity over the data's
// apparent resistivities widened by two decades on each side; log10 depth
// from a third of the shallowest Bostick depth sqrt(rho_a T / (2 pi mu0)) to
// three times the deepest, the depths the data see.
struct TEnsemblePrior {
  double LogRhoMin = 0.0;
  double LogRhoMax = 0.0;
  double LogDepthMin = 0.0;
  double LogDepthMax = 0.0;
};
TEnsemblePrior EnsemblePriorFor(const TMtData &data, const TEnsembleOptions &options);

enum class TEnsembleMove { Birth, Death, Move, Change };
inline constexpr int EnsembleMoveCount = 4;
const char *EnsembleMoveName(TEnsembleMove move);  // "birth", "death", "move", "change"

struct TChainStats {
  std::int64_t Proposed[EnsembleMoveCount] = {};
  std::int64_t Accepted[EnsembleMoveCount] = {};
  std::vector<double> MisfitTrace;  // RMS of the chain's model every Thin iterations (burn-in too)
  double AcceptanceRate(TEnsembleMove move) const;
};

struct TEnsembleResult {
  TRefusal Refusal;
  bool Cancelled = false;  // stopped early: the statistics hold the models kept so far
  TEnsemblePrior Prior;
  std::size_t DataCount = 0;
  std::size_t PointsWithoutPhase = 0;
  std::int64_t Samples = 0;  // models kept, all chains

  // Depth grid: cell centres, m (log-spaced over the prior's depth range).
  std::vector<double> DepthM;
  // Per depth cell, log10 ohm.m: percentiles and mean over the kept models.
  std::vector<double> P5, P50, P95, Mean;
  // RhoBins bins over the prior's resistivity range (bin edges RhoBinEdges),
  // counts per depth cell: Histogram[cell * RhoBins + bin].
  std::vector<double> RhoBinEdges;
  std::vector<std::int64_t> Histogram;
  // Interfaces per depth cell, over all kept models; divided by Samples it is
  // the probability of an interface in that cell.
  std::vector<std::int64_t> InterfaceHistogram;
  // LayerCountHistogram[k - 1]: kept models with k layers, k = 1..MaxLayers.
  std::vector<std::int64_t> LayerCountHistogram;
  std::vector<TChainStats> Chains;
};

// The most values (kept models x (depth cells + 1), over all chains) a run
// may store: 25 million doubles, 200 MB. Longer runs thin more.
inline constexpr std::int64_t MaxEnsembleStoredValues = 25'000'000;

// The least thinning at which a run of these options stores at most
// MaxEnsembleStoredValues (1 when any thinning does): for a front end that
// offers long runs without asking for the thinning.
std::int64_t EnsembleLeastThin(const TEnsembleOptions &options);

// Why the options cannot run (a count or step out of range, a thinning
// that keeps nothing, more to store than MaxEnsembleStoredValues), if they cannot.
TRefusal EnsembleOptionsRefusal(const TEnsembleOptions &options);

// Called from the worker threads with the iterations done over all chains
// (monotone, not every iteration); must be thread-safe.
using TEnsembleProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Runs the chains. A data set without data, or options out of range, gives
// a result refused with the reason. cancel (may be null) stops every
// chain at its next check; the result then says Cancelled.
TEnsembleResult RunEnsemble(const TMtData &data, const TEnsembleOptions &options,
                            const std::atomic<bool> *cancel = nullptr, const TEnsembleProgress &progress = {});

// The probability of an interface in each depth cell: interfaces counted
// there over the models kept (NaN for every cell when none was kept).
std::vector<double> InterfaceProbability(const TEnsembleResult &result);

}  // namespace orvika
