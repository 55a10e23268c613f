#include "core/method/ensemble.h"
#include "core/method/texts.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>

#include "core/base/cancel.h"
#include "core/base/numtext.h"
#include "core/base/random.h"
#include "core/method/bostick.h"
#include "core/method/response.h"

namespace orvika {

namespace {

// One layered model of the chain: interfaces at log10 depths (ascending)
// and one log10 resistivity per layer.
struct TLayers {
  // Strictly ascending: a birth refuses a depth already taken and a move stays strictly between
  // its neighbours. LogRho must stay one entry longer, because layer k lies above interface k.
  std::vector<double> LogDepth;  // n interfaces
  std::vector<double> LogRho;    // n + 1 layers
};

// What a chain stores: every Thin-th model from the start, burn-in included.
struct TChainOutput {
  TChainStats Stats;
  TEnsembleSamples Stored;
  std::int64_t Thin = 1;
  std::int64_t Iterations = 0;  // done
  bool Cancelled = false;
};

// Everything fixed over a run, shared read-only by the chains.
struct TRun {
  const TEnsembleOptions &Options;
  TEnsemblePrior Prior;
  std::vector<TDatum> Data;
  std::vector<double> Periods;
  std::vector<double> CellLogDepth;  // centres
  double CellWidth = 0.0;            // log10 m
  std::int64_t DrawCap = 0;
};

// The models of s for which keep(index) holds, in order.
template <typename TKeep>
TEnsembleSamples Select(const TEnsembleSamples &s, TKeep keep) {
  TEnsembleSamples kept;
  std::size_t depthAt = 0, rhoAt = 0;
  for (std::size_t i = 0; i < s.Layers.size(); ++i) {
    const auto layers = static_cast<std::size_t>(s.Layers[i]);
    if (keep(i)) {
      kept.Layers.push_back(s.Layers[i]);
      kept.Rms.push_back(s.Rms[i]);
      kept.LogDepth.insert(kept.LogDepth.end(), s.LogDepth.begin() + static_cast<std::ptrdiff_t>(depthAt),
                           s.LogDepth.begin() + static_cast<std::ptrdiff_t>(depthAt + layers - 1));
      kept.LogRho.insert(kept.LogRho.end(), s.LogRho.begin() + static_cast<std::ptrdiff_t>(rhoAt),
                         s.LogRho.begin() + static_cast<std::ptrdiff_t>(rhoAt + layers));
    }
    depthAt += layers - 1;
    rhoAt += layers;
  }
  return kept;
}

// Keeps every other stored model (those at multiples of twice the thinning).
void Halve(TEnsembleSamples &s) {
  s = Select(s, [](std::size_t i) { return i % 2 == 1; });
}

// One walker of a chain's temperature ladder: its model, its generator and
// its scratch. It samples prior x likelihood^(1 / Temperature); the walker
// at temperature 1 is the chain's.
class TWalker {
 public:
  TWalker(const TRun &run, std::uint64_t seed, double temperature)
      : Temperature(temperature), Run(run), Random(seed) {}

  void Start(double startLogRho) {
    Current.LogDepth.clear();
    Current.LogRho.assign(1, std::clamp(startLogRho, Run.Prior.LogRhoMin, Run.Prior.LogRhoMax));
    CurrentChi2 = Chi2Of(Current);
  }

  // One iteration: propose, weigh, accept or keep; the counts of the moves
  // go to stats.
  void Step(TChainStats &stats) {
    const auto move = static_cast<TEnsembleMove>(Random.Below(EnsembleMoveCount));
    const int m = static_cast<int>(move);
    ++stats.Proposed[m];
    double logRatio = 0.0;  // log of everything but the likelihood ratio
    if (!Propose(move, logRatio)) return;
    const double chi2 = Chi2Of(Proposed);
    // Only the likelihood is tempered: the prior and the proposal's ratios
    // are those of the untempered chain.
    const double logAccept = logRatio - 0.5 * (chi2 - CurrentChi2) / Temperature;
    if (logAccept >= 0.0 || std::log(Random.Uniform()) < logAccept) {
      std::swap(Current, Proposed);
      CurrentChi2 = chi2;
      ++stats.Accepted[m];
    }
  }

  // Exchanges the models of two walkers (their temperatures stay).
  friend void SwapModels(TWalker &a, TWalker &b) {
    std::swap(a.Current, b.Current);
    std::swap(a.CurrentChi2, b.CurrentChi2);
  }

  TLayers Current;
  double CurrentChi2 = 0.0;
  const double Temperature;

 private:
  bool InRhoPrior(double r) const { return r >= Run.Prior.LogRhoMin && r <= Run.Prior.LogRhoMax; }

  // Fills Proposed from Current; false when the proposal lies outside the
  // prior (the chain stays, with no forward computed).
  bool Propose(TEnsembleMove move, double &logRatio) {
    // Birth and death alone write logRatio; the other two moves have symmetric steps and leave the
    // caller's 0.
    Proposed = Current;
    const TEnsembleOptions &o = Run.Options;
    const double rhoSpan = Run.Prior.LogRhoMax - Run.Prior.LogRhoMin;
    const std::size_t n = Current.LogDepth.size();
    switch (move) {
      case TEnsembleMove::Birth: {
        // n + 1 is the present layer count, so with MaxLayers 30 a model of 29 interfaces cannot
        // grow. This also keeps Keep's layer count index in range.
        if (static_cast<int>(n) + 1 >= o.MaxLayers) return false;
        const double z = Run.Prior.LogDepthMin + Random.Uniform() * (Run.Prior.LogDepthMax - Run.Prior.LogDepthMin);
        const auto at = static_cast<std::size_t>(std::upper_bound(Current.LogDepth.begin(), Current.LogDepth.end(), z) -
                                                 Current.LogDepth.begin());
        if ((at > 0 && Current.LogDepth[at - 1] == z) || (at < n && Current.LogDepth[at] == z)) return false;
        // Layer at contains z. With interfaces {1, 3}, resistivities {a, b, c} and z = 2, at is 1
        // and the result is {1, 2, 3} with {a, b, new, c}.
        const double above = Current.LogRho[at];
        const double below = above + o.BirthStep * Random.Normal();
        if (!InRhoPrior(below)) return false;
        Proposed.LogDepth.insert(Proposed.LogDepth.begin() + static_cast<std::ptrdiff_t>(at), z);
        Proposed.LogRho.insert(Proposed.LogRho.begin() + static_cast<std::ptrdiff_t>(at) + 1, below);
        const double d = (below - above) / o.BirthStep;
        // The prior gains (n + 1) / (depth span * rhoSpan), the reverse death picks this interface
        // with probability 1 / (n + 1), and the depth was drawn with density 1 / depth span. These
        // factors cancel, leaving one over rhoSpan times the normal density of below. With
        // BirthStep 0.5, rhoSpan 4 and d = 0 it is log(0.313), about -1.16.
        logRatio = std::log(o.BirthStep * std::sqrt(2.0 * std::numbers::pi) / rhoSpan) + 0.5 * d * d;
        return true;
      }
      case TEnsembleMove::Death: {
        if (n == 0) return false;
        const std::size_t i = Random.Below(n);  // interface i lies between layers i and i + 1
        const double above = Current.LogRho[i];
        const double below = Current.LogRho[i + 1];
        Proposed.LogDepth.erase(Proposed.LogDepth.begin() + static_cast<std::ptrdiff_t>(i));
        // The lower layer goes and the upper one extends down, exactly undoing a birth. Keeping
        // the other value would invalidate the ratio below, which is the negative of the birth's.
        Proposed.LogRho.erase(Proposed.LogRho.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        const double d = (below - above) / o.BirthStep;
        logRatio = std::log(rhoSpan / (o.BirthStep * std::sqrt(2.0 * std::numbers::pi))) - 0.5 * d * d;
        return true;
      }
      case TEnsembleMove::Move: {
        if (n == 0) return false;
        const std::size_t i = Random.Below(n);
        const double z = Current.LogDepth[i] + o.DepthStep * Random.Normal();
        // The neighbours bound the step. Passing one is refused rather than sorted out, so the
        // order holds and the reverse step has the same density.
        const double low = i > 0 ? Current.LogDepth[i - 1] : Run.Prior.LogDepthMin;
        const double high = i + 1 < n ? Current.LogDepth[i + 1] : Run.Prior.LogDepthMax;
        if (!(z > low && z < high) || z < Run.Prior.LogDepthMin || z > Run.Prior.LogDepthMax) return false;
        Proposed.LogDepth[i] = z;
        return true;
      }
      case TEnsembleMove::Change: {
        // There are n + 1 layers, so this move has a target even in a model without interfaces.
        const std::size_t k = Random.Below(n + 1);
        const double r = Current.LogRho[k] + o.RhoStep * Random.Normal();
        if (!InRhoPrior(r)) return false;
        Proposed.LogRho[k] = r;
        return true;
      }
    }
    return false;
  }

  double Chi2Of(const TLayers &model) {
    // A constant chi-squared drops out of the acceptance, so the chain samples the prior alone.
    if (!Run.Options.UseLikelihood || Run.Data.empty()) return 0.0;
    Rho.resize(model.LogRho.size());
    for (std::size_t k = 0; k < model.LogRho.size(); ++k) Rho[k] = std::pow(10.0, model.LogRho[k]);
    Thickness.resize(model.LogDepth.size());
    double top = 0.0;
    // Turns interface depths into thicknesses: log10 depths {1, 2} give bottoms at 10 and 100 m
    // and thicknesses of 10 and 90 m. The last layer has no bottom and gets no entry.
    for (std::size_t k = 0; k < model.LogDepth.size(); ++k) {
      const double bottom = std::pow(10.0, model.LogDepth[k]);
      Thickness[k] = bottom - top;
      top = bottom;
    }
    FastResponse(Run.Periods, Rho, Thickness, Response, Scratch);
    return Misfit(Run.Data, Response.RhoApp, Response.Phase).Chi2;
  }

  const TRun &Run;
  TRandom Random;
  TLayers Proposed;
  std::vector<double> Rho;
  std::vector<double> Thickness;
  TResponse Response;
  TFastForwardScratch Scratch;
};

// One chain: its walker at temperature 1, whose models it keeps, and the
// hotter walkers of its ladder, which trade models with it by swaps
// between neighbour temperatures (Sambridge 2014). The walker at
// temperature 1 draws from the stream (seed, chain index), as an
// untempered chain does; the others and the swaps from streams of their own
// derived from it, so a chain depends on nothing but the seed and its index.
class TChain {
 public:
  TChain(const TRun &run, int index, std::uint64_t seed)
      : Run(run), Swaps(TRandom::StreamSeed(TRandom::StreamSeed(seed, static_cast<std::uint64_t>(index)), 0)) {
    const std::vector<double> ladder = EnsembleTemperatures(run.Options);
    const std::uint64_t own = TRandom::StreamSeed(seed, static_cast<std::uint64_t>(index));
    Walkers.reserve(ladder.size());
    for (std::size_t k = 0; k < ladder.size(); ++k)
      Walkers.emplace_back(run, k == 0 ? own : TRandom::StreamSeed(own, k), ladder[k]);
    HotMoves.resize(ladder.size());
    Output.Stats.SwapsProposed.assign(ladder.size() - 1, 0);
    Output.Stats.SwapsAccepted.assign(ladder.size() - 1, 0);
  }

  void Start(double startLogRho) {
    for (TWalker &w : Walkers) w.Start(startLogRho);
    Output.Thin = Run.Options.Thin;
  }

  // Runs on to `iterations` done; false when cancelled. done counts the
  // iterations of all chains for the progress.
  void RunTo(std::int64_t iterations, const std::atomic<bool> *cancel, std::atomic<std::int64_t> &done,
             std::int64_t total, const TEnsembleProgress &progress) {
    for (std::int64_t &it = Output.Iterations; it < iterations; ++it) {
      // The flag every iteration: one iteration of a long sounding can take
      // milliseconds, a thousand of them seconds.
      if (CancelRequested(cancel)) {
        Output.Cancelled = true;
        return;
      }
      if ((it & 1023) == 0 && it > 0) {
        const std::int64_t now = done.fetch_add(1024) + 1024;
        if (progress) progress(std::min(now, total), total);
      }
      Walkers[0].Step(Output.Stats);
      for (std::size_t k = 1; k < Walkers.size(); ++k) Walkers[k].Step(HotMoves[k]);
      if (Walkers.size() > 1) Swap();
      Keep(it);
    }
  }

  TChainOutput Output;

 private:
  // One swap between a neighbour pair of the ladder chosen uniformly: the
  // choice is symmetric, so the acceptance is the ratio of the two
  // tempered targets alone (EnsembleSwapLogAcceptance).
  void Swap() {
    const std::size_t j = Swaps.Below(Walkers.size() - 1);
    TWalker &cold = Walkers[j], &hot = Walkers[j + 1];
    ++Output.Stats.SwapsProposed[j];
    const double logAccept = EnsembleSwapLogAcceptance(cold.CurrentChi2, cold.Temperature, hot.CurrentChi2, hot.Temperature);
    if (logAccept >= 0.0 || std::log(Swaps.Uniform()) < logAccept) {
      SwapModels(cold, hot);
      ++Output.Stats.SwapsAccepted[j];
    }
  }

  void Keep(std::int64_t iteration) {
    if ((iteration + 1) % Output.Thin != 0) return;
    const TWalker &w = Walkers[0];
    TEnsembleSamples &s = Output.Stored;
    s.Layers.push_back(static_cast<int>(w.Current.LogRho.size()));
    s.Rms.push_back(Run.Data.empty() ? 0.0 : std::sqrt(w.CurrentChi2 / static_cast<double>(Run.Data.size())));
    s.LogDepth.insert(s.LogDepth.end(), w.Current.LogDepth.begin(), w.Current.LogDepth.end());
    s.LogRho.insert(s.LogRho.end(), w.Current.LogRho.begin(), w.Current.LogRho.end());
    if (static_cast<std::int64_t>(s.Layers.size()) >= Run.DrawCap) {
      Halve(s);
      Output.Thin *= 2;
    }
  }

  const TRun &Run;
  std::vector<TWalker> Walkers;  // by temperature, from 1 up
  std::vector<TChainStats> HotMoves;  // the hot walkers' move counts, not reported
  TRandom Swaps;
};

}  // namespace

std::int64_t EnsembleDrawCap(const TEnsembleOptions &o) {
  const std::int64_t perModel = std::max(0, o.DepthCells) + 2 * std::max(1, o.MaxLayers) + 2;
  const std::int64_t cap = std::clamp<std::int64_t>(o.StoredValues, 0, MaxEnsembleStoredValues) / (std::max(1, o.Chains) * perModel);
  return std::max<std::int64_t>(64, cap - cap % 2);
}

std::int64_t EnsembleThinAfter(const TEnsembleOptions &o, std::int64_t iterations) {
  const std::int64_t cap = EnsembleDrawCap(o);
  std::int64_t thin = std::max<std::int64_t>(1, o.Thin);
  while (iterations / thin >= cap) thin *= 2;
  return thin;
}

TRefusal EnsembleOptionsRefusal(const TEnsembleOptions &o) {
  const auto range = [](const char *what, std::int64_t high) {
    return Refuse(std::string("the ") + what + " must lie from 1 to " + std::to_string(high));
  };
  if (o.Iterations < 1 || o.Iterations > MaxEnsembleIterations) return range("iterations", MaxEnsembleIterations);
  if (o.Chains < 1 || o.Chains > MaxEnsembleChains) return range("chains", MaxEnsembleChains);
  if (o.Jobs < 0 || o.Jobs > MaxEnsembleJobs) return range("jobs", MaxEnsembleJobs);
  if (o.MaxLayers < 1 || o.MaxLayers > MaxEnsembleLayers) return range("maximum of layers", MaxEnsembleLayers);
  if (o.Temperatures < 0 || o.Temperatures > MaxEnsembleTemperatures) return range("temperatures", MaxEnsembleTemperatures);
  if (EnsembleTemperatureCount(o) > 1 && !(o.MaxTemperature > 1.0 && o.MaxTemperature <= MaxEnsembleTemperature))
    return Refuse("the highest temperature must lie above 1 and at most " + FormatFloat("%g", MaxEnsembleTemperature));
  if (o.Thin < 1) return Refuse("the thinning must be at least 1");
  if (o.BurnIn >= o.Iterations) return Refuse("the burn-in must be shorter than the iterations");
  if (o.DepthCells < 2 || o.DepthCells > 10000 || o.RhoBins < 2 || o.RhoBins > 10000)
    return Refuse("the grids must have from 2 to 10000 cells");
  if (!(o.BirthStep > 0.0) || !(o.RhoStep > 0.0) || !(o.DepthStep > 0.0)) return Refuse("the proposal steps must be positive");
  if (o.UntilConverged && (o.Budget < 1 || o.Budget > MaxEnsembleIterations)) return range("budget", MaxEnsembleIterations);
  const std::int64_t burnIn = EnsembleBurnIn(o);
  // The kept models after burn-in are iterations burnIn..Iterations-1 whose
  // index + 1 is a multiple of the thinning then.
  const std::int64_t thin = EnsembleThinAfter(o, o.Iterations);
  if (o.Iterations / thin - burnIn / thin < 1) return Refuse("the thinning keeps no model after the burn-in");
  return {};
}

namespace {

// Percentile q (0..1) of sorted values, interpolating between order statistics.
double Percentile(const std::vector<double> &sorted, double q) {
  // Must come first: size() - 1 would wrap around for an empty vector.
  if (sorted.empty()) return NAN;
  // For five values and q = 0.05 the position is 0.2, a fifth of the way from the first value to
  // the second.
  const double at = q * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(at));
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (at - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

int JobsOf(const TEnsembleOptions &o, int tasks) {
  return std::clamp(o.Jobs > 0 ? o.Jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency())), 1,
                    std::max(1, tasks));
}

// Calls task(0..count-1) on the run's threads.
void ForEach(const TEnsembleOptions &o, int count, const std::function<void(int)> &task) {
  std::atomic<int> next{0};
  auto worker = [&] {
    for (int i = next++; i < count; i = next++) task(i);
  };
  std::vector<std::thread> threads;
  for (int j = 1; j < JobsOf(o, count); ++j) threads.emplace_back(worker);
  worker();
  for (std::thread &t : threads) t.join();
}

// The chains' kept models: those after the burn-in, at the coarsest
// thinning any chain reached (a cancelled chain may have thinned less).
std::vector<TEnsembleSamples> KeptModels(const std::vector<std::unique_ptr<TChain>> &chains, std::int64_t burnIn,
                                         std::int64_t &thin) {
  thin = 1;
  for (const auto &c : chains) thin = std::max(thin, c->Output.Thin);
  std::vector<TEnsembleSamples> kept;
  for (const auto &c : chains) {
    const TChainOutput &out = c->Output;
    kept.push_back(Select(out.Stored, [&](std::size_t i) {
      const std::int64_t iteration = static_cast<std::int64_t>(i + 1) * out.Thin - 1;
      return iteration >= burnIn && (iteration + 1) % thin == 0;
    }));
  }
  return kept;
}

// log10 rho of every kept model in every depth cell: values[cell][chain][model].
std::vector<TChainDraws> CellDraws(const std::vector<double> &cellLogDepth, const std::vector<TEnsembleSamples> &kept) {
  const std::size_t cells = cellLogDepth.size();
  std::vector<TChainDraws> values(cells, TChainDraws(kept.size()));
  for (std::size_t m = 0; m < kept.size(); ++m) {
    const TEnsembleSamples &k = kept[m];
    for (auto &cell : values) cell[m].reserve(k.Layers.size());
    std::size_t depthAt = 0, rhoAt = 0;
    for (const int layersOf : k.Layers) {
      const auto interfaces = static_cast<std::size_t>(layersOf) - 1;
      std::size_t layer = 0;
      for (std::size_t c = 0; c < cells; ++c) {
        while (layer < interfaces && k.LogDepth[depthAt + layer] <= cellLogDepth[c]) ++layer;
        values[c][m].push_back(k.LogRho[rhoAt + layer]);
      }
      depthAt += interfaces;
      rhoAt += interfaces + 1;
    }
  }
  return values;
}

// Merges the chains, in chain order, into the result's statistics and diagnostics.
void Summarise(const TRun &run, const std::vector<std::unique_ptr<TChain>> &chains, std::int64_t iterations,
               TEnsembleResult &result) {
  const TEnsembleOptions &o = run.Options;
  const std::size_t cells = run.CellLogDepth.size();
  const auto bins = static_cast<std::size_t>(o.RhoBins);
  const double rhoSpan = run.Prior.LogRhoMax - run.Prior.LogRhoMin;
  result.Iterations = iterations;
  result.BurnIn = EnsembleBurnIn(o, iterations);
  result.Kept = KeptModels(chains, result.BurnIn, result.Thin);
  result.Samples = 0;
  result.Cancelled = false;
  result.Chains.clear();
  result.InterfaceHistogram.assign(cells, 0);
  result.LayerCountHistogram.assign(static_cast<std::size_t>(o.MaxLayers), 0);
  result.Histogram.assign(cells * bins, 0);
  result.RhoBinEdges.clear();
  for (std::size_t b = 0; b <= bins; ++b)
    result.RhoBinEdges.push_back(run.Prior.LogRhoMin + rhoSpan * static_cast<double>(b) / static_cast<double>(bins));
  TChainDraws layerDraws, misfitDraws;
  for (std::size_t m = 0; m < chains.size(); ++m) {
    const TChainOutput &out = chains[m]->Output;
    const TEnsembleSamples &k = result.Kept[m];
    result.Samples += static_cast<std::int64_t>(k.Layers.size());
    result.Cancelled = result.Cancelled || out.Cancelled;
    for (const int layers : k.Layers) ++result.LayerCountHistogram[static_cast<std::size_t>(layers - 1)];
    for (const double z : k.LogDepth) {
      const double at = std::floor((z - run.Prior.LogDepthMin) / run.CellWidth);
      ++result.InterfaceHistogram[static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(cells - 1)))];
    }
    layerDraws.emplace_back(k.Layers.begin(), k.Layers.end());
    misfitDraws.push_back(k.Rms);
    TChainStats stats = out.Stats;
    // The trace at the result's thinning: every (result Thin / chain Thin)-th stored model.
    stats.MisfitTrace.clear();
    const auto step = static_cast<std::size_t>(result.Thin / out.Thin);
    for (std::size_t i = step - 1; i < out.Stored.Rms.size(); i += step) stats.MisfitTrace.push_back(out.Stored.Rms[i]);
    result.Chains.push_back(std::move(stats));
  }
  result.CellLogDepth = run.CellLogDepth;
  const std::vector<TChainDraws> values = CellDraws(run.CellLogDepth, result.Kept);
  std::vector<TConvergence> diagnostics(cells);
  result.P5.assign(cells, NAN);
  result.P50.assign(cells, NAN);
  result.P95.assign(cells, NAN);
  result.Mean.assign(cells, NAN);
  ForEach(o, static_cast<int>(cells), [&](int i) {
    const auto c = static_cast<std::size_t>(i);
    diagnostics[c] = Diagnose(values[c]);
    std::vector<double> pooled;
    for (const auto &chain : values[c]) pooled.insert(pooled.end(), chain.begin(), chain.end());
    double sum = 0.0;
    for (double v : pooled) {
      sum += v;
      const double at = std::floor((v - run.Prior.LogRhoMin) / rhoSpan * static_cast<double>(bins));
      // Each cell owns its own row of the histogram: no two threads share a count.
      ++result.Histogram[c * bins + static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(bins - 1)))];
    }
    std::sort(pooled.begin(), pooled.end());
    result.P5[c] = Percentile(pooled, 0.05);
    result.P50[c] = Percentile(pooled, 0.50);
    result.P95[c] = Percentile(pooled, 0.95);
    result.Mean[c] = pooled.empty() ? NAN : sum / static_cast<double>(pooled.size());
  });
  result.DepthM.clear();
  for (std::size_t c = 0; c < cells; ++c) result.DepthM.push_back(std::pow(10.0, run.CellLogDepth[c]));
  result.Convergence = EnsembleConvergenceOf(std::move(diagnostics), Diagnose(layerDraws), Diagnose(misfitDraws));
}

}  // namespace

const char *EnsembleMoveName(TEnsembleMove move) {
  switch (move) {
    case TEnsembleMove::Birth: return "birth";
    case TEnsembleMove::Death: return "death";
    case TEnsembleMove::Move: return "move";
    case TEnsembleMove::Change: break;
  }
  return "change";
}

// Proposals refused by the prior count in the denominator; a move not yet proposed gives 0 instead
// of a division by zero.
double TChainStats::AcceptanceRate(TEnsembleMove move) const {
  const int m = static_cast<int>(move);
  return Proposed[m] > 0 ? static_cast<double>(Accepted[m]) / static_cast<double>(Proposed[m]) : 0.0;
}

double TChainStats::SwapAcceptanceRate(std::size_t pair) const {
  return pair < SwapsProposed.size() && SwapsProposed[pair] > 0
             ? static_cast<double>(SwapsAccepted[pair]) / static_cast<double>(SwapsProposed[pair])
             : 0.0;
}

int EnsembleTemperatureCount(const TEnsembleOptions &o) {
  if (o.Temperatures > 0) return o.Temperatures;
  return o.UntilConverged ? DefaultEnsembleTemperatures : 1;
}

std::vector<double> EnsembleTemperatures(const TEnsembleOptions &o) {
  const int n = std::max(1, EnsembleTemperatureCount(o));
  std::vector<double> t(static_cast<std::size_t>(n), 1.0);
  for (int k = 1; k < n; ++k) t[static_cast<std::size_t>(k)] = std::pow(o.MaxTemperature, static_cast<double>(k) / (n - 1));
  return t;
}

double EnsembleSwapLogAcceptance(double chi2a, double t1, double chi2b, double t2) {
  return 0.5 * (1.0 / t1 - 1.0 / t2) * (chi2a - chi2b);
}

TEnsemblePrior EnsemblePriorFor(const TMtData &data, const TEnsembleOptions &options) {
  double rhoLow = INFINITY, rhoHigh = -INFINITY;
  for (std::size_t i = 0; i < data.Size(); ++i) {
    const double r = std::log10(data.RhoApp[i]);
    rhoLow = std::min(rhoLow, r);
    rhoHigh = std::max(rhoHigh, r);
  }
  const TBostickDepthRange seen = BostickDepthRange(data.Period, data.RhoApp);
  const double depthLow = std::log10(seen.Shallowest), depthHigh = std::log10(seen.Deepest);
  TEnsemblePrior p;
  p.LogRhoMin = std::isnan(options.LogRhoMin) ? rhoLow - 2.0 : options.LogRhoMin;
  p.LogRhoMax = std::isnan(options.LogRhoMax) ? rhoHigh + 2.0 : options.LogRhoMax;
  p.LogDepthMin = std::isnan(options.LogDepthMin) ? depthLow - std::log10(3.0) : options.LogDepthMin;
  p.LogDepthMax = std::isnan(options.LogDepthMax) ? depthHigh + std::log10(3.0) : options.LogDepthMax;
  return p;
}

TEnsembleResult RunEnsemble(const TMtData &data, const TEnsembleOptions &options, const std::atomic<bool> *cancel,
                            const TEnsembleProgress &progress, const TEnsembleRoundReport &roundReport) {
  TEnsembleResult result;
  if (data.Size() == 0) {
    result.Refusal = Refuse(texts::NoIncludedPoints);
    return result;
  }
  result.Refusal = EnsembleOptionsRefusal(options);
  if (result.Refusal) return result;

  TRun run{options, EnsemblePriorFor(data, options), WeighData(data, options.Use, options.Floors), data.Period, {}, 0.0, 0};
  if (!(run.Prior.LogRhoMin < run.Prior.LogRhoMax) || !(run.Prior.LogDepthMin < run.Prior.LogDepthMax)) {
    result.Refusal = Refuse("the prior's ranges are empty");
    return result;
  }
  if (run.Data.empty()) {
    result.Refusal = Refuse("no data to fit: the sounding has no phases");
    return result;
  }
  // The posterior of fewer data than a two-layer earth's parameters is
  // the prior: the likelihood is flat along every model that fits them.
  if (TRefusal few = TooFewDataRefusal(run.Data.size())) {
    result.Refusal = std::move(few);
    return result;
  }
  run.CellWidth = (run.Prior.LogDepthMax - run.Prior.LogDepthMin) / options.DepthCells;
  for (int c = 0; c < options.DepthCells; ++c) run.CellLogDepth.push_back(run.Prior.LogDepthMin + (c + 0.5) * run.CellWidth);

  run.DrawCap = EnsembleDrawCap(options);

  double meanLogRho = 0.0;
  for (double r : data.RhoApp) meanLogRho += std::log10(r);
  meanLogRho /= static_cast<double>(data.Size());

  std::vector<std::unique_ptr<TChain>> chains;
  for (int c = 0; c < options.Chains; ++c) {
    chains.push_back(std::make_unique<TChain>(run, c, options.Seed));
    chains.back()->Start(meanLogRho);
  }
  result.Prior = run.Prior;
  result.DataCount = run.Data.size();
  result.PointsWithoutPhase = data.Size() - data.PhaseCount();
  std::atomic<std::int64_t> done{0};
  // Rounds of twice the length until the diagnostics pass, the budget is
  // spent or the run is cancelled; a plain run is one round.
  for (std::int64_t length = options.Iterations;; length = std::min(2 * length, options.Budget)) {
    const std::int64_t total = length * options.Chains;
    ForEach(options, options.Chains, [&](int c) {
      chains[static_cast<std::size_t>(c)]->RunTo(length, cancel, done, total, progress);
    });
    ++result.Rounds;
    // A stopped round of a run until converged is judged on what its chains
    // did: its burn-in half of the iterations the shortest chain ran, as
    // every round's is. A run of a length asked for keeps the burn-in of that length.
    std::int64_t ran = length;
    if (options.UntilConverged)
      for (const auto &c : chains) ran = std::min(ran, c->Output.Iterations);
    Summarise(run, chains, ran, result);
    if (roundReport) roundReport(length, result.Convergence);
    if (!options.UntilConverged || result.Cancelled || result.Convergence.Converged || length >= options.Budget) break;
  }
  return result;
}

std::string EnsembleConvergenceText(const TEnsembleConvergence &c) {
  if (!std::isfinite(c.RhatMax)) return "too few models kept to judge convergence: run longer";
  std::string text = "R-hat " + FormatFloat("%.3f", c.RhatMax) + ", bulk ESS " + FormatFloat("%.0f", c.EssBulkMin) +
                     ", tail ESS " + FormatFloat("%.0f", c.EssTailMin);
  if (c.Converged) return text + ": converged";
  std::string why;
  if (c.RhatMax > EnsembleRhatBound) why = "R-hat above " + FormatFloat("%.2f", EnsembleRhatBound);
  if (std::min(c.EssBulkMin, c.EssTailMin) < EnsembleEssBound)
    why += (why.empty() ? "" : ", ") + std::string("ESS below ") + FormatFloat("%.0f", EnsembleEssBound);
  return text + ": not converged (" + why + "): run longer or more chains";
}

TEnsembleConvergence EnsembleConvergenceOf(std::vector<TConvergence> cells, const TConvergence &layers,
                                           const TConvergence &misfit) {
  TEnsembleConvergence c;
  c.Cells = std::move(cells);
  c.LayerCount = layers;
  c.Misfit = misfit;
  std::vector<TConvergence> all = c.Cells;
  all.push_back(layers);
  all.push_back(misfit);
  bool known = true;
  double rhat = -INFINITY, bulk = INFINITY, tail = INFINITY;
  for (const TConvergence &d : all) {
    known = known && std::isfinite(d.Rhat) && std::isfinite(d.EssBulk) && std::isfinite(d.EssTail);
    rhat = std::max(rhat, d.Rhat);
    bulk = std::min(bulk, d.EssBulk);
    tail = std::min(tail, d.EssTail);
  }
  if (!known) return c;
  c.RhatMax = rhat;
  c.EssBulkMin = bulk;
  c.EssTailMin = tail;
  c.Converged = rhat <= EnsembleRhatBound && bulk >= EnsembleEssBound && tail >= EnsembleEssBound;
  return c;
}

std::vector<TChainDraws> EnsembleCellDraws(const TEnsembleResult &result) {
  return CellDraws(result.CellLogDepth, result.Kept);
}

std::vector<double> InterfaceProbability(const TEnsembleResult &result) {
  std::vector<double> p;
  for (const std::int64_t count : result.InterfaceHistogram)
    p.push_back(result.Samples > 0 ? static_cast<double>(count) / static_cast<double>(result.Samples) : NAN);
  return p;
}

}  // namespace orvika
