#include "cli/stationoptions.h"

#include <cmath>
#include <ostream>
#include "core/formats/listings.h"
#include "core/method/domain.h"
#include "core/method/settingtexts.h"
#include "core/formats/tfimport.h"
#include "core/base/numtext.h"
#include "core/method/viewrules.h"

namespace orvika::cli {

namespace {

constexpr double StepLengthTenths = 10.0;

std::optional<std::string> ReadPoints(const TOptions &o, const std::string &name, std::vector<std::int32_t> &points) {
  const auto it = o.Values.find(name);
  if (it == o.Values.end()) return std::nullopt;
  for (const auto &item : SplitList(it->second)) {
    const auto k = ParseCount(item);
    if (!k) return name + ": \"" + item + "\" is not a point number";
    points.push_back(*k);
  }
  return std::nullopt;
}

// --limits data, or --limits A,B as a spelling of --rho-min A --rho-max B;
// --rho-min or --rho-max alone also make the limits the options'.
std::optional<std::string> ReadLimits(const TOptions &o, TStationSettings &s) {
  const bool rhoGiven = o.Values.count("--rho-min") || o.Values.count("--rho-max");
  if (rhoGiven) s.Limits = TLimitsSource::Options;
  const auto it = o.Values.find("--limits");
  if (it == o.Values.end()) return std::nullopt;
  if (rhoGiven) return "--limits and --rho-min/--rho-max both set the limits: give one or the other";
  if (it->second == "data") {
    s.Limits = TLimitsSource::Data;
    return std::nullopt;
  }
  const std::vector<std::string> parts = SplitList(it->second);
  const auto a = parts.size() == 2 ? ParseReal(parts[0]) : std::nullopt;
  const auto b = parts.size() == 2 ? ParseReal(parts[1]) : std::nullopt;
  if (!a || !b) return "--limits: \"" + it->second + "\" is neither data nor two resistivities A,B in ohm.m";
  for (const double v : {*a, *b})
    if (auto f = CheckInDomain("--limits", v, ModelRhoRange)) return f->Message;
  s.RhoMin = *a;
  s.RhoMax = *b;
  s.Limits = TLimitsSource::Options;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadEngine(const TOptions &o, TForwardEngine &engine) {
  const auto it = o.Values.find("--engine");
  if (it == o.Values.end()) return std::nullopt;
  const auto e = ForwardEngineFromName(it->second);
  if (!e) return "--engine: give exact or fast";
  engine = *e;
  return std::nullopt;
}

std::optional<std::string> ReadStationSettings(const TOptions &o, bool allowAuto, TStationSettings &s) {
  std::string error;
  if (const auto it = o.Values.find("--steps"); it != o.Values.end()) {
    const auto n = ParseCount(it->second);
    if (!n || *n < 0 || *n > MaxIterations) return WholeNumberRangeText("--steps", 0, MaxIterations);
    s.Steps = *n;
  }
  if (const auto v = NumberOption(o, "--step-length", error)) {
    const double tenths = *v * StepLengthTenths;
    const double position = std::round(tenths);
    if (std::fabs(tenths - position) > 1e-9 || position < 1 || position > StepLengthTenths)
      return "--step-length: give 0.1, 0.2, ... or 1.0";
    s.StepLength = StepLengthFromSlider(static_cast<int>(position));
  }
  if (!error.empty()) return error;
  if (const auto it = o.Values.find("--initial-rho"); it != o.Values.end()) {
    if (allowAuto && it->second == "auto") {
      s.InitialRho.reset();
    } else {
      s.InitialRho = NumberOption(o, "--initial-rho", error);
      if (!error.empty()) return allowAuto ? error + " (nor auto)" : error;
    }
  }
  if (const auto v = NumberOption(o, "--rho-min", error)) s.RhoMin = *v;
  if (const auto v = NumberOption(o, "--rho-max", error)) s.RhoMax = *v;
  if (!error.empty()) return error;
  for (const char *name : {"--initial-rho", "--rho-min", "--rho-max"}) {
    const auto v = o.Values.count(name) && !(allowAuto && o.Values.at(name) == "auto") ? NumberOption(o, name, error)
                                                                                     : std::nullopt;
    if (!v) continue;
    if (auto f = CheckInDomain(name, *v, ModelRhoRange)) return f->Message;
  }
  if (auto e = ReadLimits(o, s)) return e;
  if (s.Limits != TLimitsSource::Data && !LimitsOrdered(LabelRounded(s.RhoMin), LabelRounded(s.RhoMax))) {
    const std::string a = FormatFloat("%.0f", LabelRounded(s.RhoMin)), b = FormatFloat("%.0f", LabelRounded(s.RhoMax));
    const char *rounding = " (after rounding to whole ohm.m)";
    if (o.Values.count("--limits")) return "--limits: " + a + " must lie below " + b + rounding;
    return "--rho-min " + a + " must lie below --rho-max " + b + rounding;
  }
  if (const auto v = NumberOption(o, "--max-error", error)) {
    if (!(*v > 0.0) || !std::isfinite(*v)) return "--max-error: give a positive number";
    s.ErrorLimit = *v;
  }
  if (!error.empty()) return error;
  if (error = ReadTfOptions(o, s.Tf); !error.empty()) return error;
  s.ExcludeBreakers = o.Values.count("--auto-exclude") > 0;
  if (auto e = ReadEngine(o, s.Engine)) return e;
  if (auto e = ReadPoints(o, "--exclude", s.Exclude)) return e;
  if (auto e = ReadPoints(o, "--include", s.Include)) return e;
  for (const std::int32_t k : s.Include)
    for (const std::int32_t x : s.Exclude)
      if (k == x) return "point " + std::to_string(k) + " is both excluded and included";
  return std::nullopt;
}

std::optional<std::string> ReadStationFile(const std::string &path, const TOptions &o, const TStationSettings &s,
                                           std::ostream &err, TSoundingSource &source) {
  source = ReadSoundingSource(path, s.Tf);
  if (source.Kind == TSoundingKind::SoundingFile && source.Read.Status == TReadStatus::Ok && HasTfOptions(o))
    return TfOptionsOnlyText;
  if (source.Kind == TSoundingKind::TransferFunction) PrintLines(err, TfReportLines(source.Import));
  return std::nullopt;
}

void ReportAutoExcluded(const TStationRun &run, std::ostream &err) {
  for (const auto &p : run.AutoExcluded)
    err << "orvika-cli: point " << p.Number << " (period " << FormatFloat("%.4e", p.Period)
        << " s) left out: " << DepthOrderReason << "\n";
}

int ReportIntake(const TStationRun &run, std::ostream &err) {
  ReportAutoExcluded(run, err);
  if (run.Failure == TStationFailure::None) return ExitOk;
  const int code = StationExitCode(run.Failure);
  const std::string message = StationFailureText(run);
  return code == ExitUsage ? UsageError(err, message) : Fail(err, {code, message});
}

int StationExitCode(TStationFailure failure) {
  switch (failure) {
    case TStationFailure::None: return ExitOk;
    case TStationFailure::CannotOpen: return ExitCannotOpen;
    case TStationFailure::Unreadable: return ExitUnreadable;
    case TStationFailure::BadPointNumber:
    case TStationFailure::BadSettings: return ExitUsage;
    case TStationFailure::CannotStart:
    case TStationFailure::NotFinite: return ExitCannotStart;
  }
  return ExitUsage;
}

TStationWords StationWords() {
  return {"--exclude", "--include", "--auto-exclude leaves them out", "--max-error raises the limit",
          "--include takes points back"};
}

std::string StationFailureText(const TStationRun &run) { return StationFailureMessage(run, StationWords()); }

}  // namespace orvika::cli
