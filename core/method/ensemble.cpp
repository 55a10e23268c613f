#include "core/method/ensemble.h"
#include "core/method/texts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

#include "core/base/random.h"
#include "core/method/bostick.h"
#include "core/method/response.h"

namespace orvika {

namespace {

// One layered model of the chain: interfaces at log10 depths (ascending)
// and one log10 resistivity per layer.
struct TLayers {
  std::vector<double> LogDepth;  // n interfaces
  std::vector<double> LogRho;    // n + 1 layers
};

// What a chain keeps for the statistics.
struct TChainOutput {
  TChainStats Stats;
  std::vector<std::vector<double>> CellValues;  // per depth cell, the kept log10 rho
  std::vector<std::int64_t> InterfaceHistogram;
  std::vector<std::int64_t> LayerCountHistogram;
  std::int64_t Samples = 0;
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
  std::int64_t BurnIn = 0;
};

class TChain {
 public:
  TChain(const TRun &run, int index, std::uint64_t seed) : Run(run), Random(TRandom::StreamSeed(seed, static_cast<std::uint64_t>(index))) {}

  void Start(double startLogRho) {
    Current.LogDepth.clear();
    Current.LogRho.assign(1, std::clamp(startLogRho, Run.Prior.LogRhoMin, Run.Prior.LogRhoMax));
    CurrentChi2 = Chi2Of(Current);
    Output.CellValues.assign(Run.CellLogDepth.size(), {});
    Output.InterfaceHistogram.assign(Run.CellLogDepth.size(), 0);
    Output.LayerCountHistogram.assign(static_cast<std::size_t>(Run.Options.MaxLayers), 0);
  }

  // One iteration: propose, weigh, accept or keep.
  void Step() {
    const auto move = static_cast<TEnsembleMove>(Random.Below(EnsembleMoveCount));
    const int m = static_cast<int>(move);
    ++Output.Stats.Proposed[m];
    double logRatio = 0.0;  // log of everything but the likelihood ratio
    if (!Propose(move, logRatio)) return;
    const double chi2 = Chi2Of(Proposed);
    const double logAccept = logRatio - 0.5 * (chi2 - CurrentChi2);
    if (logAccept >= 0.0 || std::log(Random.Uniform()) < logAccept) {
      std::swap(Current, Proposed);
      CurrentChi2 = chi2;
      ++Output.Stats.Accepted[m];
    }
  }

  void Keep(std::int64_t iteration) {
    if ((iteration + 1) % Run.Options.Thin != 0) return;
    Output.Stats.MisfitTrace.push_back(Run.Data.empty() ? 0.0 : std::sqrt(CurrentChi2 / static_cast<double>(Run.Data.size())));
    if (iteration < Run.BurnIn) return;
    ++Output.Samples;
    ++Output.LayerCountHistogram[Current.LogRho.size() - 1];
    std::size_t layer = 0;
    for (std::size_t c = 0; c < Run.CellLogDepth.size(); ++c) {
      while (layer < Current.LogDepth.size() && Current.LogDepth[layer] <= Run.CellLogDepth[c]) ++layer;
      Output.CellValues[c].push_back(Current.LogRho[layer]);
    }
    for (double z : Current.LogDepth) ++Output.InterfaceHistogram[CellOf(z)];
  }

  TChainOutput Output;

 private:
  std::size_t CellOf(double logDepth) const {
    const double at = std::floor((logDepth - Run.Prior.LogDepthMin) / Run.CellWidth);
    return static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(Run.CellLogDepth.size() - 1)));
  }

  bool InRhoPrior(double r) const { return r >= Run.Prior.LogRhoMin && r <= Run.Prior.LogRhoMax; }

  // Fills Proposed from Current; false when the proposal lies outside the
  // prior (the chain stays, with no forward computed).
  bool Propose(TEnsembleMove move, double &logRatio) {
    Proposed = Current;
    const TEnsembleOptions &o = Run.Options;
    const double rhoSpan = Run.Prior.LogRhoMax - Run.Prior.LogRhoMin;
    const std::size_t n = Current.LogDepth.size();
    switch (move) {
      case TEnsembleMove::Birth: {
        if (static_cast<int>(n) + 1 >= o.MaxLayers) return false;
        const double z = Run.Prior.LogDepthMin + Random.Uniform() * (Run.Prior.LogDepthMax - Run.Prior.LogDepthMin);
        const auto at = static_cast<std::size_t>(std::upper_bound(Current.LogDepth.begin(), Current.LogDepth.end(), z) -
                                                 Current.LogDepth.begin());
        if ((at > 0 && Current.LogDepth[at - 1] == z) || (at < n && Current.LogDepth[at] == z)) return false;
        const double above = Current.LogRho[at];
        const double below = above + o.BirthStep * Random.Normal();
        if (!InRhoPrior(below)) return false;
        Proposed.LogDepth.insert(Proposed.LogDepth.begin() + static_cast<std::ptrdiff_t>(at), z);
        Proposed.LogRho.insert(Proposed.LogRho.begin() + static_cast<std::ptrdiff_t>(at) + 1, below);
        const double d = (below - above) / o.BirthStep;
        logRatio = std::log(o.BirthStep * std::sqrt(2.0 * std::numbers::pi) / rhoSpan) + 0.5 * d * d;
        return true;
      }
      case TEnsembleMove::Death: {
        if (n == 0) return false;
        const std::size_t i = Random.Below(n);  // interface i lies between layers i and i + 1
        const double above = Current.LogRho[i];
        const double below = Current.LogRho[i + 1];
        Proposed.LogDepth.erase(Proposed.LogDepth.begin() + static_cast<std::ptrdiff_t>(i));
        Proposed.LogRho.erase(Proposed.LogRho.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        const double d = (below - above) / o.BirthStep;
        logRatio = std::log(rhoSpan / (o.BirthStep * std::sqrt(2.0 * std::numbers::pi))) - 0.5 * d * d;
        return true;
      }
      case TEnsembleMove::Move: {
        if (n == 0) return false;
        const std::size_t i = Random.Below(n);
        const double z = Current.LogDepth[i] + o.DepthStep * Random.Normal();
        const double low = i > 0 ? Current.LogDepth[i - 1] : Run.Prior.LogDepthMin;
        const double high = i + 1 < n ? Current.LogDepth[i + 1] : Run.Prior.LogDepthMax;
        if (!(z > low && z < high) || z < Run.Prior.LogDepthMin || z > Run.Prior.LogDepthMax) return false;
        Proposed.LogDepth[i] = z;
        return true;
      }
      case TEnsembleMove::Change: {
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
    if (!Run.Options.UseLikelihood || Run.Data.empty()) return 0.0;
    Rho.resize(model.LogRho.size());
    for (std::size_t k = 0; k < model.LogRho.size(); ++k) Rho[k] = std::pow(10.0, model.LogRho[k]);
    Thickness.resize(model.LogDepth.size());
    double top = 0.0;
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
  TLayers Current;
  TLayers Proposed;
  double CurrentChi2 = 0.0;
  std::vector<double> Rho;
  std::vector<double> Thickness;
  TResponse Response;
  TFastForwardScratch Scratch;
};

}  // namespace

namespace {

// Every kept model stores one value per depth cell and every Thin-th
// iteration one misfit.
double StoredValues(const TEnsembleOptions &o, std::int64_t thin) {
  return static_cast<double>(o.Chains) * static_cast<double>(o.Iterations / thin) *
         static_cast<double>(o.DepthCells + 1);
}

}  // namespace

std::int64_t EnsembleLeastThin(const TEnsembleOptions &o) {
  const std::int64_t perModel = static_cast<std::int64_t>(std::max(1, o.Chains)) * (std::max(0, o.DepthCells) + 1);
  // At most this many models per chain fit; floor(Iterations / t) <= kept
  // holds from t = floor(Iterations / (kept + 1)) + 1 on.
  const std::int64_t kept = MaxEnsembleStoredValues / perModel;
  return std::max<std::int64_t>(1, o.Iterations / (kept + 1) + 1);
}

TRefusal EnsembleOptionsRefusal(const TEnsembleOptions &o) {
  const auto range = [](const char *what, std::int64_t high) {
    return Refuse(std::string("the ") + what + " must lie from 1 to " + std::to_string(high));
  };
  if (o.Iterations < 1 || o.Iterations > MaxEnsembleIterations) return range("iterations", MaxEnsembleIterations);
  if (o.Chains < 1 || o.Chains > MaxEnsembleChains) return range("chains", MaxEnsembleChains);
  if (o.Jobs < 0 || o.Jobs > MaxEnsembleJobs) return range("jobs", MaxEnsembleJobs);
  if (o.MaxLayers < 1 || o.MaxLayers > MaxEnsembleLayers) return range("maximum of layers", MaxEnsembleLayers);
  if (o.Thin < 1) return Refuse("the thinning must be at least 1");
  if (o.BurnIn >= o.Iterations) return Refuse("the burn-in must be shorter than the iterations");
  if (o.DepthCells < 2 || o.DepthCells > 10000 || o.RhoBins < 2 || o.RhoBins > 10000)
    return Refuse("the grids must have from 2 to 10000 cells");
  if (!(o.BirthStep > 0.0) || !(o.RhoStep > 0.0) || !(o.DepthStep > 0.0)) return Refuse("the proposal steps must be positive");
  const std::int64_t burnIn = EnsembleBurnIn(o);
  // The kept models after burn-in are iterations burnIn..Iterations-1 whose
  // index + 1 is a multiple of Thin.
  if (o.Iterations / o.Thin - burnIn / o.Thin < 1) return Refuse("the thinning keeps no model after the burn-in");
  // Every kept model stores one value per depth cell and every Thin-th
  // iteration one misfit: the options must not ask for more memory than that bound.
  if (StoredValues(o, o.Thin) > static_cast<double>(MaxEnsembleStoredValues))
    return Refuse("the run would keep too many models: raise the thinning or lower the iterations, chains or depth cells");
  return {};
}

namespace {

// Percentile q (0..1) of sorted values, interpolating between order statistics.
double Percentile(const std::vector<double> &sorted, double q) {
  if (sorted.empty()) return NAN;
  const double at = q * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(at));
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (at - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

void RunChains(const TRun &run, std::vector<TChainOutput> &outputs, const std::atomic<bool> *cancel,
               const TEnsembleProgress &progress, double startLogRho) {
  const TEnsembleOptions &o = run.Options;
  const int jobs = std::clamp(o.Jobs > 0 ? o.Jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency())), 1,
                              o.Chains);
  std::atomic<int> next{0};
  std::atomic<std::int64_t> done{0};
  const std::int64_t total = o.Iterations * o.Chains;
  auto worker = [&] {
    for (int c = next++; c < o.Chains; c = next++) {
      TChain chain(run, c, o.Seed);
      chain.Start(startLogRho);
      for (std::int64_t it = 0; it < o.Iterations; ++it) {
        if ((it & 1023) == 0 && it > 0) {
          if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
            chain.Output.Cancelled = true;
            break;
          }
          const std::int64_t now = done.fetch_add(1024) + 1024;
          if (progress) progress(now, total);
        }
        chain.Step();
        chain.Keep(it);
      }
      outputs[static_cast<std::size_t>(c)] = std::move(chain.Output);
    }
  };
  std::vector<std::thread> threads;
  for (int j = 1; j < jobs; ++j) threads.emplace_back(worker);
  worker();
  for (std::thread &t : threads) t.join();
}

// Merges the chains, in chain order, into the result's statistics.
void Summarise(const TRun &run, std::vector<TChainOutput> &outputs, TEnsembleResult &result) {
  const TEnsembleOptions &o = run.Options;
  const std::size_t cells = run.CellLogDepth.size();
  const auto bins = static_cast<std::size_t>(o.RhoBins);
  const double rhoSpan = run.Prior.LogRhoMax - run.Prior.LogRhoMin;
  result.InterfaceHistogram.assign(cells, 0);
  result.LayerCountHistogram.assign(static_cast<std::size_t>(o.MaxLayers), 0);
  result.Histogram.assign(cells * bins, 0);
  for (std::size_t b = 0; b <= bins; ++b)
    result.RhoBinEdges.push_back(run.Prior.LogRhoMin + rhoSpan * static_cast<double>(b) / static_cast<double>(bins));
  for (TChainOutput &out : outputs) {
    result.Samples += out.Samples;
    result.Cancelled = result.Cancelled || out.Cancelled;
    for (std::size_t c = 0; c < cells; ++c) result.InterfaceHistogram[c] += out.InterfaceHistogram[c];
    for (std::size_t k = 0; k < result.LayerCountHistogram.size(); ++k)
      result.LayerCountHistogram[k] += out.LayerCountHistogram[k];
    result.Chains.push_back(std::move(out.Stats));
  }
  for (std::size_t c = 0; c < cells; ++c) {
    std::vector<double> values;
    for (const TChainOutput &out : outputs) values.insert(values.end(), out.CellValues[c].begin(), out.CellValues[c].end());
    double sum = 0.0;
    for (double v : values) {
      sum += v;
      const double at = std::floor((v - run.Prior.LogRhoMin) / rhoSpan * static_cast<double>(bins));
      const auto bin = static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(bins - 1)));
      ++result.Histogram[c * bins + bin];
    }
    std::sort(values.begin(), values.end());
    result.P5.push_back(Percentile(values, 0.05));
    result.P50.push_back(Percentile(values, 0.50));
    result.P95.push_back(Percentile(values, 0.95));
    result.Mean.push_back(values.empty() ? NAN : sum / static_cast<double>(values.size()));
    result.DepthM.push_back(std::pow(10.0, run.CellLogDepth[c]));
  }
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

double TChainStats::AcceptanceRate(TEnsembleMove move) const {
  const int m = static_cast<int>(move);
  return Proposed[m] > 0 ? static_cast<double>(Accepted[m]) / static_cast<double>(Proposed[m]) : 0.0;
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
                            const TEnsembleProgress &progress) {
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
  run.BurnIn = EnsembleBurnIn(options);
  run.CellWidth = (run.Prior.LogDepthMax - run.Prior.LogDepthMin) / options.DepthCells;
  for (int c = 0; c < options.DepthCells; ++c) run.CellLogDepth.push_back(run.Prior.LogDepthMin + (c + 0.5) * run.CellWidth);

  double meanLogRho = 0.0;
  for (double r : data.RhoApp) meanLogRho += std::log10(r);
  meanLogRho /= static_cast<double>(data.Size());

  std::vector<TChainOutput> outputs(static_cast<std::size_t>(options.Chains));
  RunChains(run, outputs, cancel, progress, meanLogRho);
  result.Prior = run.Prior;
  result.DataCount = run.Data.size();
  result.PointsWithoutPhase = data.Size() - data.PhaseCount();
  Summarise(run, outputs, result);
  return result;
}

std::vector<double> InterfaceProbability(const TEnsembleResult &result) {
  std::vector<double> p;
  for (const std::int64_t count : result.InterfaceHistogram)
    p.push_back(result.Samples > 0 ? static_cast<double>(count) / static_cast<double>(result.Samples) : NAN);
  return p;
}

}  // namespace orvika
