#include "core/method/occam.h"
#include "core/method/texts.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/base/cancel.h"
#include "core/base/numtext.h"
#include "core/method/domain.h"
#include "core/method/sensitivity.h"

namespace orvika {

namespace {

// Once the target is met: stop when an iteration lowers the roughness by
// less than this fraction.
constexpr double RoughnessTolerance = 0.01;
// While it is not, the misfit falls towards its least value: stop when the
// fall still to come, estimated from the last falls as the tail of a
// geometric sequence (d r / (1 - r), d the last fall, r the largest ratio
// of a fall to the one before over the last LeastMisfitRatios), is below
// this fraction of the RMS. A single small fall is no sign of convergence:
// the misfit of a sounding near its least misfit often falls by 1e-4 of
// itself per iteration for dozens of iterations, and its falls are uneven.
constexpr double LeastMisfitTolerance = 1e-3;
constexpr std::size_t LeastMisfitRatios = 3;
// A step that raises the misfit is halved at most this many times.
constexpr int StepHalvings = 6;
// The multiplier is searched from 1e-10 to 1e2 times the square of the
// largest singular value: from a fit of nearly every direction the data see
// to a model with almost no structure.
constexpr double DecadesBelowScale = 10.0;
constexpr double DecadesAboveScale = 2.0;

// Four significant digits, '.' whatever the locale.
std::string Number(double v) { return SignificantFigures(v, 4); }

TRefusal SettingsRefusal(const TOccamSettings &s) {
  if (s.Layers < MinOccamLayers || s.Layers > MaxOccamLayers)
    return Refuse("the layer count " + std::to_string(s.Layers) + " is outside " + std::to_string(MinOccamLayers) +
                  " to " + std::to_string(MaxOccamLayers));
  if (!(s.Target > 0.0) || !std::isfinite(s.Target)) return Refuse("the target RMS must be a positive number");
  if (!(s.Floors.Rho > 0.0) || !std::isfinite(s.Floors.Rho)) return Refuse("the rho_a error floor must be positive");
  const double phaseFloor = s.Floors.PhaseDegrees();
  if (!(phaseFloor > 0.0) || !std::isfinite(phaseFloor)) return Refuse("the phase error floor must be positive");
  if (s.MaxIterations < 1 || s.MaxIterations > MaxOccamIterations)
    return Refuse("the iteration count must lie from 1 to " + std::to_string(MaxOccamIterations));
  return {};
}

TRefusal DataRefusal(const TMtData &data) {
  if (data.Size() == 0) return Refuse(texts::NoIncludedPoints);
  if (data.RhoApp.size() != data.Size()) return Refuse("the points lack apparent resistivities");
  for (std::size_t i = 0; i < data.Size(); ++i) {
    if (auto outside = OutsideDomain(data.Period[i], PeriodRange))
      return Refuse("point " + std::to_string(i + 1) + ": " + outside.Reason);
    if (auto outside = OutsideDomain(data.RhoApp[i], ApparentRhoRange))
      return Refuse("point " + std::to_string(i + 1) + ": " + outside.Reason);
  }
  return {};
}

// The model of a step lies in the domain of validity, or it is not tried.
bool Admissible(const Eigen::VectorXd &m) {
  const double low = std::log10(ModelRhoRange.Low);
  const double high = std::log10(ModelRhoRange.High);
  // The range test is negated so that a NaN entry, which fails both comparisons, makes the model
  // inadmissible.
  for (Eigen::Index k = 0; k < m.size(); ++k)
    if (!(m(k) >= low && m(k) <= high)) return false;
  return true;
}

class TProblem {
 public:
  TProblem(const TMtData &data, std::vector<TDatum> weighed, TOccamMesh mesh)
      : periods_(data.Period), data_(std::move(weighed)), mesh_(std::move(mesh)) {}

  const TOccamMesh &Mesh() const { return mesh_; }
  // Belongs to the model last evaluated through MisfitOf, RmsOf or Linearised, and changes with
  // the next evaluation.
  const TResponse &Response() const { return response_; }

  TMisfit MisfitOf(const Eigen::VectorXd &m) {
    FastResponse(periods_, Resistivities(m), mesh_.Thickness, response_, scratch_);
    return Misfit(data_, response_.RhoApp, response_.Phase);
  }
  // An inadmissible model gets infinity without a forward run, so response_ then still belongs to
  // an earlier model.
  double RmsOf(const Eigen::VectorXd &m) { return Admissible(m) ? MisfitOf(m).Rms : INFINITY; }

  // The linearised problem about m: A = W J and b = W (d - F(m)) + A m.
  TSmoothSystem Linearised(const Eigen::VectorXd &m, TRoughnessOrder order, const TReferenceModel &reference) {
    const TSensitivity j = ResponseSensitivity(periods_, Resistivities(m), mesh_.Thickness);
    MisfitOf(m);
    const Eigen::MatrixXd a = WeightedSensitivity(j, data_);
    const auto rows = static_cast<Eigen::Index>(data_.size());
    Eigen::VectorXd b(rows);
    for (Eigen::Index r = 0; r < rows; ++r) {
      const TDatum &d = data_[static_cast<std::size_t>(r)];
      const double calc = d.IsPhase ? response_.Phase[d.Point] : std::log10(response_.RhoApp[d.Point]);
      b(r) = (d.Value - calc) / d.Sigma + a.row(r).dot(m);
    }
    return TSmoothSystem(a, b, m, order, reference);
  }

  std::vector<double> Resistivities(const Eigen::VectorXd &m) const {
    std::vector<double> rho(static_cast<std::size_t>(m.size()));
    for (Eigen::Index k = 0; k < m.size(); ++k) rho[static_cast<std::size_t>(k)] = std::pow(10.0, m(k));
    return rho;
  }

 private:
  std::vector<double> periods_;
  std::vector<TDatum> data_;
  TOccamMesh mesh_;
  TFastForwardScratch scratch_;
  TResponse response_;
};

// The half-space at the mean log10 rho_a of the points: the level a
// phase-only fit keeps.
Eigen::VectorXd StartModel(const TMtData &data, std::size_t layers) {
  // Averaging logarithms gives the geometric mean: 10 and 1000 ohm.m start the fit at 100.
  double sum = 0.0;
  for (double rho : data.RhoApp) sum += std::log10(rho);
  return Eigen::VectorXd::Constant(static_cast<Eigen::Index>(layers), sum / static_cast<double>(data.Size()));
}

TOccamResult Refused(TOccamOutcome outcome, TRefusal refusal) {
  TOccamResult r;
  r.Outcome = outcome;
  r.Refusal = std::move(refusal);
  return r;
}

// One iteration from m: the multiplier search on the linearised problem,
// then, while the target is not met and the chosen model fits worse than
// m, shorter steps towards it. Nothing when no step lowers the misfit.
std::optional<TOccamIteration> Iterate(TProblem &problem, Eigen::VectorXd &m, const TMisfit &current,
                                       const TOccamSettings &s, const std::atomic<bool> *cancel) {
  const TSmoothSystem system = problem.Linearised(m, s.Order, s.Reference);
  const double scale = system.LargestSingularValue();
  const double centre = scale > 0.0 ? 2.0 * std::log10(scale) : 0.0;
  const double low = scale > 0.0 ? centre - DecadesBelowScale : centre;
  const double high = scale > 0.0 ? centre + DecadesAboveScale : centre;
  TOccamIteration it;
  const TMultiplierChoice choice = SearchMultiplier(
      [&](double logMu) -> double {
        // Stopped: the rest of the search runs through without work.
        if (CancelRequested(cancel)) return INFINITY;
        const double mu = std::pow(10.0, logMu);
        const Eigen::VectorXd trial = system.ModelAt(mu);
        const double rms = problem.RmsOf(trial);
        it.Trials.push_back({mu, std::isnan(rms) ? INFINITY : rms, Roughness(trial, s.Order)});
        return rms;
      },
      low, high, s.Target);
  it.Multiplier = std::pow(10.0, choice.LogMultiplier);
  Eigen::VectorXd next = system.ModelAt(it.Multiplier);
  double rms = choice.Rms;
  if (!choice.MeetsTarget && !(rms < current.Rms)) {
    const Eigen::VectorXd full = next;
    int halvings = 0;
    do {
      if (++halvings > StepHalvings || CancelRequested(cancel)) return std::nullopt;
      it.StepFraction *= 0.5;
      next = m + it.StepFraction * (full - m);
      rms = problem.RmsOf(next);
    } while (!(rms < current.Rms));
  }
  m = next;
  it.Misfit = problem.MisfitOf(m);
  it.Roughness = Roughness(m, s.Order);
  return it;
}

// An iterate kept as the result: its number (0 the start), model, roughness and multiplier.
struct TKept {
  std::size_t Iteration = 0;
  Eigen::VectorXd Model;
  double Roughness = 0.0;
  double Multiplier = 0.0;
  double Norm = 0.0;  // ModelNorm: the roughness, unless a reference is on
  const TMisfit &Misfit(const TOccamResult &r) const { return Iteration == 0 ? r.Start : r.Iterations[Iteration - 1].Misfit; }
};

}  // namespace

TOccamResult RunOccam(const TMtData &data, const TOccamSettings &s, const std::atomic<bool> *cancel) {
  if (TRefusal refusal = SettingsRefusal(s)) return Refused(TOccamOutcome::BadSettings, std::move(refusal));
  if (TRefusal refusal = DataRefusal(data)) return Refused(TOccamOutcome::BadData, std::move(refusal));
  TOccamResult result;
  result.Used = s.Use;
  const std::size_t withPhase = data.PhaseCount();
  result.PointsWithoutPhase = data.Size() - withPhase;
  if (withPhase == 0 && s.Use == TDataUse::Phase)
    return Refused(TOccamOutcome::NoData, Refuse("the sounding has no phases to fit"));
  result.PointCount = data.Size();
  if (withPhase == 0 && s.Use == TDataUse::Both) {
    result.Used = TDataUse::Rho;
    result.PhasesAbsent = true;
  }

  std::vector<TDatum> weighed = WeighData(data, result.Used, s.Floors);
  // Fewer data than a two-layer earth's parameters meet any target.
  if (TRefusal few = TooFewDataRefusal(weighed.size())) return Refused(TOccamOutcome::NoData, std::move(few));
  TProblem problem(data, std::move(weighed), OccamMesh(data, s.Layers));
  Eigen::VectorXd m = StartModel(data, problem.Mesh().Layers());
  result.Start = problem.MisfitOf(m);
  TMisfit current = result.Start;
  double roughness = Roughness(m, s.Order);
  double norm = ModelNorm(m, s.Order, s.Reference);
  // The model kept: of the models that meet the target, the one of least
  // roughness (Constable, Parker & Constable 1987: an iteration at the target
  // may come out rougher than the one before it); while none does, the one
  // of least misfit. The start (a half-space, roughness 0) is a candidate.
  TKept kept{0, m, roughness, 0.0, norm};
  double fallBefore = NAN;  // no ratio before two full steps
  std::vector<double> ratios;
  for (std::int32_t i = 0; i < s.MaxIterations; ++i) {
    if (CancelRequested(cancel)) break;
    std::optional<TOccamIteration> it = Iterate(problem, m, current, s, cancel);
    if (CancelRequested(cancel)) return Refused(TOccamOutcome::Cancelled, Refuse(StoppedOnRequest));
    if (!it) break;
    const bool wasMet = current.Rms <= s.Target;
    const TMisfit before = current;
    const double normBefore = norm;
    current = it->Misfit;
    roughness = it->Roughness;
    norm = ModelNorm(m, s.Order, s.Reference);
    const bool fullStep = it->StepFraction == 1.0;
    const double multiplier = it->Multiplier;
    result.Iterations.push_back(std::move(*it));
    const bool met = current.Rms <= s.Target;
    const bool keptMet = kept.Misfit(result).Rms <= s.Target;
    if (met ? (!keptMet || norm < kept.Norm) : (!keptMet && current.Rms < kept.Misfit(result).Rms))
      kept = {result.Iterations.size(), m, roughness, multiplier, norm};
    if (met) {
      if (wasMet && norm >= (1.0 - RoughnessTolerance) * normBefore) break;
      continue;
    }
    // A shortened step says the linearisation was poor, not that the least
    // misfit is near: its fall is not taken for convergence.
    if (!fullStep) continue;
    const double fall = before.Rms - current.Rms;
    if (std::isfinite(fallBefore)) ratios.push_back(fall / fallBefore);
    fallBefore = fall;
    if (ratios.size() < LeastMisfitRatios) continue;
    const double ratio = *std::max_element(ratios.end() - LeastMisfitRatios, ratios.end());
    if (ratio < 1.0 && fall * ratio / (1.0 - ratio) < LeastMisfitTolerance * current.Rms) break;
  }

  if (CancelRequested(cancel)) return Refused(TOccamOutcome::Cancelled, Refuse(StoppedOnRequest));
  m = kept.Model;
  result.Mesh = problem.Mesh();
  result.Resistivity = problem.Resistivities(m);
  result.Misfit = problem.MisfitOf(m);
  result.Response = problem.Response();
  result.Roughness = kept.Roughness;
  result.Multiplier = kept.Multiplier;
  result.KeptIteration = kept.Iteration;
  result.LeastRms = result.Start.Rms;
  for (const TOccamIteration &it : result.Iterations) result.LeastRms = std::min(result.LeastRms, it.Misfit.Rms);
  const bool met = result.Misfit.Rms <= s.Target;
  result.Outcome = met ? TOccamOutcome::TargetMet : TOccamOutcome::TargetNotMet;
  if (!met) result.SuggestedTarget = SuggestedTargetFactor * result.LeastRms;
  return result;
}

std::string OccamOutcomeText(const TOccamResult &r) {
  switch (r.Outcome) {
    case TOccamOutcome::TargetMet:
      return "target met: RMS " + Number(r.Misfit.Rms) + " after " + std::to_string(r.Iterations.size()) +
             " iterations";
    case TOccamOutcome::TargetNotMet:
      return "target not met: the least RMS reached is " + Number(r.LeastRms) + "; a target of " +
             Number(r.SuggestedTarget) + " (1.05 times it) can be met";
    default: return "";
  }
}

std::string OccamDataNote(const TOccamResult &r) {
  const bool fitted = r.Outcome == TOccamOutcome::TargetMet || r.Outcome == TOccamOutcome::TargetNotMet;
  // When apparent resistivity alone was asked for, missing phases leave nothing out, so there is
  // no note; PhasesAbsent tells that case from the fallback.
  if (!fitted || (r.Used == TDataUse::Rho && !r.PhasesAbsent)) return "";
  if (r.PhasesAbsent) return "the sounding has no phases: apparent resistivity alone is fitted";
  if (r.PointsWithoutPhase == 0) return "";
  return std::to_string(r.PointsWithoutPhase) + " of " + std::to_string(r.PointCount) +
         " points have no phase: their apparent resistivity alone is fitted";
}

}  // namespace orvika
