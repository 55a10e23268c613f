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
// Parallel tempering (Sambridge 2014), with Temperatures > 1: each chain
// is a ladder of walkers at temperatures log-spaced from 1 to
// MaxTemperature, the walker at T sampling prior x L^(1/T) with the moves
// above (only the likelihood ratio raised to 1/T). After every iteration of
// all of them one neighbour pair (j, j + 1), chosen uniformly, swaps models
// with probability min(1, exp((1/T_j - 1/T_j+1) (chi2_j - chi2_j+1) / 2)),
// the ratio of the tempered targets after and before: the joint chain keeps
// detailed balance and its T = 1 marginal is the posterior. Only the T = 1
// walker's models are kept and judged; hot walkers cross the valleys
// between modes that a T = 1 walker takes a long time to cross alone, and
// hand their models down. The ladders do not trade with each other, so the
// chains stay independent and R-hat between them keeps its meaning.
// Each chain draws from its own generator seeded from (Seed, chain index),
// so a run gives the same ensemble for the same seed and chain count on any
// number of threads; the chains' samples are merged in chain order.
// A chain stores every Thin-th model from its start; when it has stored
// EnsembleDrawCap of them it drops every other one and thins twice as much,
// so memory stays bounded however long it runs, and what it holds depends
// only on the iterations done: a run in rounds (UntilConverged) ends with
// the same models as one run of its final length.
#pragma once
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/base/refusal.h"
#include "core/method/convergence.h"
#include "core/method/mtdata.h"

namespace orvika {

// The ranges of a run's counts (EnsembleOptionsRefusal checks them).
inline constexpr std::int64_t MaxEnsembleIterations = 1'000'000'000;
inline constexpr int MaxEnsembleChains = 256;
inline constexpr int MaxEnsembleJobs = 1024;
inline constexpr int MaxEnsembleLayers = 200;
inline constexpr int MaxEnsembleTemperatures = 64;
// The ladder of a run until converged unless asked otherwise: six walkers
// to temperature 30 made the five-layer sounding and the example converge,
// which untempered runs of the same forwards did not, and four to 10 did
// only for the example (docs/methods/ensemble.md).
inline constexpr int DefaultEnsembleTemperatures = 6;
inline constexpr double MaxEnsembleTemperature = 1e6;

struct TEnsembleOptions {
  // Per chain, burn-in included; with UntilConverged the first round's.
  std::int64_t Iterations = 100000;
  std::int64_t BurnIn = -1;  // negative: half the iterations (of each round)
  std::int64_t Thin = 50;    // keep every Thin-th model, doubled as the memory bound needs
  int Chains = 8;
  // Rounds of twice the iterations of the one before until the diagnostics
  // pass (TEnsembleConvergence::Converged) or a round of Budget iterations
  // per chain ran (a budget below Iterations: the first round only).
  bool UntilConverged = true;
  std::int64_t Budget = 6'400'000;
  int Jobs = 0;  // threads; 0: the machine's cores
  std::uint64_t Seed = 1;
  int MaxLayers = 30;
  // Walkers per chain (1: no tempering) and the hottest one's temperature;
  // an iteration costs a forward of each walker. 0: DefaultEnsembleTemperatures
  // until converged, 1 for a run of a length asked for, which then costs
  // the forwards asked for (EnsembleTemperatureCount).
  int Temperatures = 0;
  double MaxTemperature = 30.0;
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
  // The most values the chains store together (MaxEnsembleStoredValues or
  // less, for a front end short of memory): longer runs thin more.
  std::int64_t StoredValues = 25'000'000;
};

// The burn-in a run takes: BurnIn, or half the iterations when negative.
inline std::int64_t EnsembleBurnIn(const TEnsembleOptions &o, std::int64_t iterations) {
  return o.BurnIn < 0 ? iterations / 2 : o.BurnIn;
}
inline std::int64_t EnsembleBurnIn(const TEnsembleOptions &o) { return EnsembleBurnIn(o, o.Iterations); }

// The most models a chain stores (burn-in included; even, at least 64): the
// run's share of StoredValues at one value per depth cell and
// two per layer of the largest model.
std::int64_t EnsembleDrawCap(const TEnsembleOptions &options);
// The thinning a chain has after `iterations`: Thin doubled until fewer
// than EnsembleDrawCap models are stored.
std::int64_t EnsembleThinAfter(const TEnsembleOptions &options, std::int64_t iterations);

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
  // RMS of the chain's model every result Thin iterations (burn-in too).
  std::vector<double> MisfitTrace;
  // Swaps between temperatures pair and pair + 1 of the ladder (Temperatures - 1 pairs).
  std::vector<std::int64_t> SwapsProposed;
  std::vector<std::int64_t> SwapsAccepted;
  double AcceptanceRate(TEnsembleMove move) const;
  double SwapAcceptanceRate(std::size_t pair) const;  // 0 when none was proposed
};

// The walkers a chain has: Temperatures, or when 0 DefaultEnsembleTemperatures
// until converged and 1 otherwise.
int EnsembleTemperatureCount(const TEnsembleOptions &options);
// The ladder of a chain: EnsembleTemperatureCount values from 1 to MaxTemperature,
// evenly spaced in log T ({1} without tempering).
std::vector<double> EnsembleTemperatures(const TEnsembleOptions &options);

// The log of the acceptance of a swap of models between a walker at
// temperature t1 holding a model of misfit chi2a and one at t2 holding
// chi2b: (1/t1 - 1/t2) (chi2a - chi2b) / 2 (accept with min(1, exp of it)).
double EnsembleSwapLogAcceptance(double chi2a, double t1, double chi2b, double t2);

// One chain's kept models (after the burn-in) in order: model i has
// Layers[i] layers, Layers[i] - 1 interfaces in LogDepth (ascending, log10 m)
// and Layers[i] resistivities in LogRho (log10 ohm.m, from the top), the
// models one after another; Rms its misfit.
struct TEnsembleSamples {
  std::vector<int> Layers;
  std::vector<double> Rms;
  std::vector<double> LogDepth;
  std::vector<double> LogRho;
};

// The published bounds for trusting a posterior summary (Vehtari et al.
// 2021): rank-normalised split R-hat at most 1.01 and a bulk and tail ESS
// of at least 400 for every quantity (docs/methods/ensemble.md).
inline constexpr double EnsembleRhatBound = 1.01;
inline constexpr double EnsembleEssBound = 400.0;

// The diagnostics of log10 rho in every depth cell, of the number of layers
// and of the misfit over the kept models.
struct TEnsembleConvergence {
  std::vector<TConvergence> Cells;
  TConvergence LayerCount{NAN, NAN, NAN};
  TConvergence Misfit{NAN, NAN, NAN};
  // Over all of them (NaN when any is unknown: too few models kept).
  double RhatMax = NAN;
  double EssBulkMin = NAN;
  double EssTailMin = NAN;
  bool Converged = false;
};
// "R-hat 1.324, bulk ESS 26, tail ESS 23: not converged (R-hat above 1.01,
// ESS below 400): run longer or more chains", or "...: converged": the one
// wording of every front end.
std::string EnsembleConvergenceText(const TEnsembleConvergence &c);
// Converged: every R-hat within EnsembleRhatBound, every ESS at least EnsembleEssBound.
TEnsembleConvergence EnsembleConvergenceOf(std::vector<TConvergence> cells, const TConvergence &layers,
                                           const TConvergence &misfit);

struct TEnsembleResult {
  TRefusal Refusal;
  bool Cancelled = false;  // stopped early: the statistics hold the models kept so far
  TEnsemblePrior Prior;
  std::size_t DataCount = 0;
  std::size_t PointsWithoutPhase = 0;
  std::int64_t Samples = 0;  // models kept, all chains
  // As run: iterations per chain (the last round's), the burn-in, the
  // thinning of the kept models and the rounds.
  std::int64_t Iterations = 0;
  std::int64_t BurnIn = 0;
  std::int64_t Thin = 0;
  int Rounds = 0;
  TEnsembleConvergence Convergence;
  std::vector<TEnsembleSamples> Kept;  // per chain

  // Depth grid: cell centres, m (log-spaced over the prior's depth range),
  // and their log10 as the run compares interfaces with them.
  std::vector<double> DepthM;
  std::vector<double> CellLogDepth;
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

// The most values a run stores over all chains: 25 million doubles, 200 MB.
// Longer runs thin more (EnsembleDrawCap).
inline constexpr std::int64_t MaxEnsembleStoredValues = 25'000'000;
static_assert(TEnsembleOptions{}.StoredValues == MaxEnsembleStoredValues);

// Why the options cannot run (a count or step out of range, a thinning
// that keeps nothing), if they cannot.
TRefusal EnsembleOptionsRefusal(const TEnsembleOptions &options);

// Called from the worker threads with the iterations done over all chains
// (monotone, not every iteration); must be thread-safe.
using TEnsembleProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Called after each round with the iterations per chain so far and the
// diagnostics of the models kept then (from the calling thread of RunEnsemble's worker).
using TEnsembleRoundReport = std::function<void(std::int64_t iterations, const TEnsembleConvergence &)>;

// Runs the chains. A data set without data, or options out of range, gives
// a result refused with the reason. cancel (may be null) stops every
// chain at its next check; the result then says Cancelled.
TEnsembleResult RunEnsemble(const TMtData &data, const TEnsembleOptions &options,
                            const std::atomic<bool> *cancel = nullptr, const TEnsembleProgress &progress = {},
                            const TEnsembleRoundReport &roundReport = {});

// log10 rho of every kept model at every depth cell centre, as the
// percentiles and the diagnostics take it: values[cell][chain][model]
// (a model's layer at a centre: the one below every interface at or above it).
std::vector<TChainDraws> EnsembleCellDraws(const TEnsembleResult &result);

// The probability of an interface in each depth cell: interfaces counted
// there over the models kept (NaN for every cell when none was kept).
std::vector<double> InterfaceProbability(const TEnsembleResult &result);

}  // namespace orvika
