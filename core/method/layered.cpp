#include "core/method/layered.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <Eigen/Dense>

#include "core/base/numtext.h"
#include "core/method/bostick.h"
#include "core/method/layeredfit.h"

namespace orvika {

namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;
using layered::TProblem;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The start of N layers from the Niblett-Bostick transform: interfaces
// evenly spaced in log depth between its shallowest and deepest depths,
// each layer the geometric mean of the transform's resistivities inside it
// (the nearest one where none falls inside).
VectorXd BostickStart(const TMtData &data, std::size_t layers) {
  std::vector<double> depth, logRho;
  for (const TBostickPoint &b : NiblettBostick(data))
    if (std::isfinite(b.Rho) && b.Rho > 0.0 && b.Depth > 0.0) {
      depth.push_back(std::log10(b.Depth));
      logRho.push_back(std::log10(b.Rho));
    }
  VectorXd p = VectorXd::Zero(static_cast<Eigen::Index>(2 * layers - 1));
  if (depth.empty()) {
    double sum = 0.0;
    for (double r : data.RhoApp) sum += std::log10(r);
    const double mean = data.Size() ? sum / static_cast<double>(data.Size()) : 2.0;
    for (std::size_t k = 0; k < layers; ++k) p[static_cast<Eigen::Index>(k)] = mean;
    for (std::size_t k = 0; k + 1 < layers; ++k) p[static_cast<Eigen::Index>(layers + k)] = 2.0 + 0.5 * k;
    return p;
  }
  const double top = *std::min_element(depth.begin(), depth.end());
  const double bottom = *std::max_element(depth.begin(), depth.end());
  const double span = std::max(bottom - top, 0.5);
  std::vector<double> interface;  // log10 depth of the bottom of layer k
  for (std::size_t k = 1; k < layers; ++k) interface.push_back(top + span * k / static_cast<double>(layers));
  double above = 0.0;
  for (std::size_t k = 0; k < layers; ++k) {
    const double lo = k == 0 ? -std::numeric_limits<double>::infinity() : interface[k - 1];
    const double hi = k + 1 < layers ? interface[k] : std::numeric_limits<double>::infinity();
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < depth.size(); ++i)
      if (depth[i] >= lo && depth[i] < hi) {
        sum += logRho[i];
        ++count;
      }
    if (count == 0) {
      const double mid = std::isfinite(lo) && std::isfinite(hi) ? 0.5 * (lo + hi) : (std::isfinite(lo) ? lo : hi);
      std::size_t nearest = 0;
      for (std::size_t i = 1; i < depth.size(); ++i)
        if (std::abs(depth[i] - mid) < std::abs(depth[nearest] - mid)) nearest = i;
      sum = logRho[nearest];
      count = 1;
    }
    p[static_cast<Eigen::Index>(k)] = sum / static_cast<double>(count);
    if (k + 1 < layers) {
      const double bottomDepth = std::pow(10.0, interface[k]);
      p[static_cast<Eigen::Index>(layers + k)] = std::log10(bottomDepth - above);
      above = bottomDepth;
    }
  }
  return p;
}

// Starts of N layers from a fit of N - 1: each layer split into two halves
// (the half-space gives a layer as thick as the depth above it), the upper
// half made more conductive or more resistive, towards the layer beside it.
std::vector<VectorXd> SplitStarts(const VectorXd &fewer, std::size_t layers) {
  const std::size_t n = layers - 1;  // layers of `fewer`
  std::vector<double> rho(n), h(n - 1);
  for (std::size_t k = 0; k < n; ++k) rho[k] = fewer[static_cast<Eigen::Index>(k)];
  for (std::size_t k = 0; k + 1 < n; ++k) h[k] = fewer[static_cast<Eigen::Index>(n + k)];
  std::vector<VectorXd> starts;
  for (std::size_t split = 0; split < n; ++split) {
    for (double shift : {-0.5, 0.5}) {
      std::vector<double> r = rho, t = h;
      r.insert(r.begin() + static_cast<std::ptrdiff_t>(split), rho[split] + shift);
      if (split + 1 < n) {
        t[split] = h[split] - std::log10(2.0);
        t.insert(t.begin() + static_cast<std::ptrdiff_t>(split), h[split] - std::log10(2.0));
      } else {
        double depth = 0.0;
        for (double v : h) depth += std::pow(10.0, v);
        t.push_back(std::log10(std::max(depth, 10.0)));
      }
      VectorXd p(static_cast<Eigen::Index>(2 * layers - 1));
      for (std::size_t k = 0; k < layers; ++k) p[static_cast<Eigen::Index>(k)] = r[k];
      for (std::size_t k = 0; k + 1 < layers; ++k) p[static_cast<Eigen::Index>(layers + k)] = t[k];
      starts.push_back(p);
    }
  }
  return starts;
}

struct TFixMask {
  std::vector<bool> Free;
  VectorXd Values;  // the fixed ones' values, log10
};

TFixMask MaskFor(std::size_t layers, const std::vector<TLayerFix> &fixed) {
  const std::size_t count = 2 * layers - 1;
  TFixMask m{std::vector<bool>(count, true), VectorXd::Zero(static_cast<Eigen::Index>(count))};
  for (const TLayerFix &f : fixed) {
    const std::size_t j = f.Quantity == TLayerQuantity::Rho ? f.Layer : layers + f.Layer;
    if (j >= count) continue;
    m.Free[j] = false;
    m.Values[static_cast<Eigen::Index>(j)] = std::log10(f.Value);
  }
  return m;
}

std::vector<double> ExactOf(std::size_t layers, const std::vector<TLayerFix> &fixed) {
  std::vector<double> exact(2 * layers - 1, NaN);
  for (const TLayerFix &f : fixed) {
    const std::size_t j = f.Quantity == TLayerQuantity::Rho ? f.Layer : layers + f.Layer;
    if (j < exact.size()) exact[j] = f.Value;
  }
  return exact;
}

VectorXd WithFixed(VectorXd p, const TFixMask &mask) {
  for (std::size_t j = 0; j < mask.Free.size(); ++j)
    if (!mask.Free[j]) p[static_cast<Eigen::Index>(j)] = mask.Values[static_cast<Eigen::Index>(j)];
  return p;
}

std::size_t FreeCount(const TFixMask &mask) { return static_cast<std::size_t>(std::count(mask.Free.begin(), mask.Free.end(), true)); }

// Each start is scouted with this many iterations, and only the best
// scouted fit run on to its minimum: most starts lead to the same minimum
// or to a worse one, and the scouting tells them apart.
constexpr std::size_t ScoutIterations = 4;

// The best fit of N layers from every start (fixed values put in).
layered::TFit BestOf(const TProblem &problem, const std::vector<VectorXd> &starts, const TFixMask &mask) {
  const MatrixXd basis = layered::FreeBasis(mask.Free);
  layered::TFit best;
  best.Chi2 = std::numeric_limits<double>::infinity();
  for (const VectorXd &start : starts) {
    layered::TFit fit = layered::Minimise(problem, problem.Clamped(WithFixed(start, mask)), basis, ScoutIterations);
    if (fit.Chi2 < best.Chi2) best = std::move(fit);
  }
  if (!std::isfinite(best.Chi2)) return best;
  const std::size_t scouted = best.Iterations;
  best = layered::Minimise(problem, best.P, basis);
  best.Iterations += scouted;
  return best;
}

// The highest layer a fixed value names needs this many layers (a
// thickness one below the half-space).
std::size_t LayersNeeded(const std::vector<TLayerFix> &fixed) {
  std::size_t need = 1;
  for (const TLayerFix &f : fixed) need = std::max(need, f.Layer + (f.Quantity == TLayerQuantity::Rho ? 1 : 2));
  return need;
}

}  // namespace

TRefusal LayeredSettingsRefusal(const TLayeredSettings &s) {
  if (s.Layers > MaxLayeredLayers)
    return Refuse(std::to_string(s.Layers) + " layers are more than the " + std::to_string(MaxLayeredLayers) +
                  " a layered model takes");
  if (!(s.Margin > 0.0 && s.Margin <= MaxEquivalenceMargin))
    return Refuse("the equivalence margin must be above 0 and at most " + RoundTripNumber(MaxEquivalenceMargin));
  if (!(s.Target > 0.0 && std::isfinite(s.Target))) return Refuse("the target RMS must be a positive number");
  for (const TLayerFix &f : s.Fixed) {
    const char *name = f.Quantity == TLayerQuantity::Rho ? "resistivity" : "thickness";
    const std::string which = "layer " + std::to_string(f.Layer + 1) + "'s fixed " + name + " " + RoundTripNumber(f.Value);
    if (!(f.Value > 0.0 && std::isfinite(f.Value))) return Refuse(which + " is not a positive number");
    const double lo = f.Quantity == TLayerQuantity::Rho ? LayeredLogRhoLow : LayeredLogHLow;
    const double hi = f.Quantity == TLayerQuantity::Rho ? LayeredLogRhoHigh : LayeredLogHHigh;
    if (std::log10(f.Value) < lo || std::log10(f.Value) > hi)
      return Refuse(which + " is outside 1e" + std::to_string(static_cast<int>(lo)) + " to 1e" +
                    std::to_string(static_cast<int>(hi)));
    if (s.Layers != 0) {
      if (f.Layer >= s.Layers)
        return Refuse("layer " + std::to_string(f.Layer + 1) + " does not exist in a model of " +
                      std::to_string(s.Layers) + " layers");
      if (f.Quantity == TLayerQuantity::Thickness && f.Layer + 1 == s.Layers)
        return Refuse("layer " + std::to_string(f.Layer + 1) + " is the half-space and has no thickness");
    } else if (LayersNeeded(s.Fixed) > MaxLayeredLayers) {
      return Refuse("layer " + std::to_string(f.Layer + 1) + " is beyond the " + std::to_string(MaxLayeredLayers) +
                    " layers a layered model takes");
    }
  }
  for (std::size_t i = 0; i < s.Fixed.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (s.Fixed[i].Quantity == s.Fixed[j].Quantity && s.Fixed[i].Layer == s.Fixed[j].Layer)
        return Refuse("layer " + std::to_string(s.Fixed[i].Layer + 1) + "'s " +
                      (s.Fixed[i].Quantity == TLayerQuantity::Rho ? "resistivity" : "thickness") +
                      " is fixed twice");
  return {};
}

namespace {

// The depth of every interface of a model, m.
std::vector<double> Interfaces(const TLayeredModel &m) {
  std::vector<double> depth;
  double z = 0.0;
  for (double h : m.Thickness) depth.push_back(z += h);
  return depth;
}

double RhoAt(const TLayeredModel &m, double depth) {
  double z = 0.0;
  for (std::size_t k = 0; k < m.Thickness.size(); ++k) {
    z += m.Thickness[k];
    if (depth < z) return m.Rho[k];
  }
  return m.Rho.back();
}

}  // namespace

TLayeredEnvelope LayeredEnvelope(const TLayeredResult &result) {
  TLayeredEnvelope e;
  if (result.Model.Rho.empty()) return e;
  std::vector<const TLayeredModel *> models{&result.Model};
  for (const TLayeredModel &m : result.Equivalent) models.push_back(&m);
  e.Top.push_back(0.0);
  for (const TLayeredModel *m : models)
    for (double z : Interfaces(*m)) e.Top.push_back(z);
  std::sort(e.Top.begin(), e.Top.end());
  e.Top.erase(std::unique(e.Top.begin(), e.Top.end()), e.Top.end());
  for (std::size_t i = 0; i < e.Top.size(); ++i) {
    // Inside the interval, clear of the interfaces at its ends.
    const double probe = i + 1 < e.Top.size() ? 0.5 * (e.Top[i] + e.Top[i + 1]) : 2.0 * e.Top[i] + 1.0;
    double low = std::numeric_limits<double>::infinity(), high = 0.0;
    for (const TLayeredModel *m : models) {
      low = std::min(low, RhoAt(*m, probe));
      high = std::max(high, RhoAt(*m, probe));
    }
    e.Low.push_back(low);
    e.High.push_back(high);
    e.Rho.push_back(RhoAt(result.Model, probe));
  }
  return e;
}

std::string LayeredSummaryText(const TLayeredResult &r) {
  const auto figure = [](double v) { return SignificantFigures(v, 3); };
  const std::size_t n = r.Layers.size();
  std::string text = std::to_string(n) + (n == 1 ? " layer" : " layers") + ", RMS " + figure(r.Misfit.Rms);
  for (std::size_t k = 0; k < n; ++k) {
    const TLayerResolution resolved = r.Layers[k].Resolved;
    text += k == 0 ? "; resolved: " : ", ";
    if (k + 1 == n)
      text += std::string("half-space ") + (resolved == TLayerResolution::RhoAndH ? "rho" : "poorly");
    else
      text += std::to_string(k + 1) + " " + std::string(LayerResolutionName(resolved));
  }
  if (r.LimitRms > 0.0) text += " (limits: RMS up to " + figure(r.LimitRms) + ")";
  return text;
}

std::string_view LayerResolutionName(TLayerResolution r) {
  switch (r) {
    case TLayerResolution::RhoAndH: return "rho and h";
    case TLayerResolution::SOnly: return "S only";
    case TLayerResolution::TOnly: return "T only";
    case TLayerResolution::HOnly: return "h only";
    case TLayerResolution::Poorly: break;
  }
  return "poorly";
}

std::optional<TLayerFix> LayerFixNamed(std::string_view name, double value) {
  TLayerFix fix;
  fix.Value = value;
  std::string_view number;
  if (name.substr(0, 3) == "rho") {
    fix.Quantity = TLayerQuantity::Rho;
    number = name.substr(3);
  } else if (name.substr(0, 1) == "h") {
    fix.Quantity = TLayerQuantity::Thickness;
    number = name.substr(1);
  } else {
    return std::nullopt;
  }
  // Digits alone, a layer from 1: "rho02" is layer 2, "rho0" and "rho+1" no layer.
  if (number.empty() || number.size() > 6 || number.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  std::size_t layer = 0;
  for (char c : number) layer = layer * 10 + static_cast<std::size_t>(c - '0');
  if (layer < 1) return std::nullopt;
  fix.Layer = layer - 1;
  return fix;
}

double FCritical2(double dof, double level) { return 0.5 * dof * (std::pow(level, -2.0 / dof) - 1.0); }

TLayeredResult FitLayered(const TMtData &data, const TLayeredSettings &settings, const std::atomic<bool> *cancel) {
  TLayeredResult out;
  const std::vector<TDatum> weighed = WeighData(data, settings.Use, settings.Floors);
  if ((out.Refusal = LayeredSettingsRefusal(settings))) return out;
  if ((out.Refusal = TooFewDataRefusal(weighed.size()))) return out;
  for (std::size_t i = 0; i < data.Size(); ++i)
    if (!(data.Period[i] > 0.0 && std::isfinite(data.Period[i]) && data.RhoApp[i] > 0.0 &&
          std::isfinite(data.RhoApp[i]))) {
      out.Refusal = Refuse("point " + std::to_string(i + 1) + " has a period or rho_a that is not a positive number");
      return out;
    }

  const std::size_t fixedMost = LayersNeeded(settings.Fixed);
  const std::size_t first = settings.Layers != 0 ? settings.Layers : fixedMost;
  // No more free parameters than data: the fit would be exact whatever the
  // model, and its limits empty of meaning.
  const auto freeParameters = [&](std::size_t n) { return FreeCount(MaskFor(n, settings.Fixed)); };
  std::size_t last = settings.Layers != 0 ? settings.Layers : MaxLayeredLayers;
  while (last > first && freeParameters(last) >= weighed.size()) --last;
  if (freeParameters(first) >= weighed.size()) {
    out.Refusal = Refuse(std::to_string(weighed.size()) + " data are too few for the " +
                         std::to_string(freeParameters(first)) + " free parameters of " + std::to_string(first) +
                         (first == 1 ? " layer" : " layers"));
    return out;
  }

  // Fits of 1, 2, ... layers, each from the transform's start and from
  // every split of the one before: a fit of N layers from the best of N - 1
  // seldom stops in a worse minimum than it.
  std::vector<layered::TFit> fits;
  std::size_t chosen = first;
  for (std::size_t n = 1; n <= last; ++n) {
    // Below the fixed values' layers the fits only give starts, free.
    const std::vector<TLayerFix> &fixedHere = n >= first ? settings.Fixed : std::vector<TLayerFix>{};
    TProblem problem(data.Period, weighed, n, cancel);
    problem.HoldExact(ExactOf(n, fixedHere));
    std::vector<VectorXd> starts{BostickStart(data, n)};
    if (n > 1)
      for (VectorXd &s : SplitStarts(fits.back().P, n)) starts.push_back(std::move(s));
    const TFixMask mask = MaskFor(n, fixedHere);
    layered::TFit fit = BestOf(problem, starts, mask);
    if (n >= first) {
      // Those fits held fixed values; the free best of n still serves as a
      // start for n + 1 where it fits better.
      out.Tried.push_back(problem.MisfitOf(fit.P));
    }
    fits.push_back(std::move(fit));
    if (problem.Cancelled()) {
      out.Cancelled = true;
      out.Tried.clear();
      return out;
    }
    if (n < first) continue;
    chosen = n;
    if (settings.Layers != 0) continue;
    const TMisfit &m = out.Tried.back();
    if (m.Rms <= settings.Target) break;
    if (n > first) {
      const double dof = static_cast<double>(weighed.size() - freeParameters(n));
      const double before = fits[n - 2].Chi2;
      const double f = (before - fits[n - 1].Chi2) / 2.0 / (fits[n - 1].Chi2 / dof);
      if (!(f > FCritical2(dof, LayerFTestLevel))) {
        chosen = n - 1;
        break;
      }
    }
  }

  TProblem problem(data.Period, weighed, chosen, cancel);
  problem.HoldExact(ExactOf(chosen, settings.Fixed));
  const TFixMask mask = MaskFor(chosen, settings.Fixed);
  const layered::TFit &best = fits[chosen - 1];
  out.Model = problem.ModelOf(best.P);
  out.Iterations = best.Iterations;
  out.Misfit = problem.MisfitOf(best.P);
  out.Response = problem.ResponseOf(best.P);

  layered::TUncertainty u = layered::Uncertainty(problem, best.P, mask.Free, settings.Limits, settings.Margin);
  if (problem.Cancelled()) {
    // Limits cut short would read as narrower than they are: none at all.
    TLayeredResult cancelled;
    cancelled.Cancelled = true;
    return cancelled;
  }
  out.ParameterCount = problem.Count();
  out.Covariance = std::move(u.Covariance);
  out.Correlation = std::move(u.Correlation);
  out.LimitRms = u.LimitRms;
  out.Equivalent = std::move(u.Equivalent);
  out.Layers = std::move(u.Layers);
  return out;
}

}  // namespace orvika
