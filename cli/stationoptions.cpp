#include "cli/stationoptions.h"

#include <limits>
#include <ostream>
#include "core/batch/stationcheck.h"
#include "core/formats/listings.h"
#include "core/method/settingtexts.h"
#include "core/formats/tfimport.h"
#include "core/method/tensor.h"
#include "core/base/numtext.h"

namespace orvika::cli {

namespace {

// Appends to the points already in the list, so entries present on entry stay. The first item that
// is no count ends the reading.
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
  s.RhoMin = *a;
  s.RhoMax = *b;
  s.Limits = TLimitsSource::Options;
  return std::nullopt;
}

// --auto-exclude leaves the depth-order breakers out, --no-auto-exclude
// keeps them; neither: the default of the file's kind.
std::optional<std::string> ReadBreakers(const TOptions &o, TBreakersChoice &choice) {
  const bool leaveOut = o.Values.count("--auto-exclude") > 0;
  const bool keep = o.Values.count("--no-auto-exclude") > 0;
  if (leaveOut && keep) return std::string("--auto-exclude and --no-auto-exclude: give one or the other");
  choice = leaveOut ? TBreakersChoice::LeaveOut : keep ? TBreakersChoice::Keep : TBreakersChoice::Default;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckStationInput(const TOptions &o, const std::string &command) {
  if (o.Values.count("--example")) {
    if (!o.Positional.empty()) return std::string("give either a FILE or --example, not both");
    if (HasTfOptions(o)) return TfOptionsOnly();
    if (o.Values.count("--static-shift")) return std::string(StaticShiftNotForExample);
    if (o.Values.count("--exclude-non-1d")) return std::string(NonOneDNeedsTensor);
    return std::nullopt;
  }
  if (o.Positional.size() != 1) return command + " needs one sounding FILE or --example";
  return std::nullopt;
}

std::optional<std::string> ReadEngine(const TOptions &o, TForwardEngine &engine) {
  const auto it = o.Values.find("--engine");
  if (it == o.Values.end()) return std::nullopt;
  const auto e = ForwardEngineFromName(it->second);
  if (!e) return "--engine: give exact or fast";
  engine = *e;
  return std::nullopt;
}

std::optional<std::string> ReadStationSettings(const TOptions &o, bool allowAuto, TStationSettings &s) {
  // The options are read here; whether their values are usable is core's
  // one check of a station's settings, worded with the options' names.
  std::string error;
  if (const auto it = o.Values.find("--steps"); it != o.Values.end()) {
    const auto n = ParseCount(it->second);
    if (!n) return WholeNumberRangeText("--steps", 0, MaxIterations);
    s.Steps = *n;
  }
  if (const auto v = NumberOption(o, "--step-length", error)) s.StepLength = *v;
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
  if (auto e = ReadLimits(o, s)) return e;
  if (const auto v = NumberOption(o, "--max-error", error)) s.ErrorLimit = *v;
  if (!error.empty()) return error;
  if (error = ReadTfOptions(o, s.Tf); !error.empty()) return error;
  if (auto e = ReadBreakers(o, s.Breakers)) return e;
  s.ExcludeNonOneD = o.Values.count("--exclude-non-1d") > 0;
  if (auto e = ReadEngine(o, s.Engine)) return e;
  if (auto e = ReadPoints(o, "--exclude", s.Exclude)) return e;
  if (auto e = ReadPoints(o, "--include", s.Include)) return e;
  if (const auto it = o.Values.find("--max-points"); it != o.Values.end()) {
    const auto n = ParseCount(it->second);
    if (!n || *n < 1) return WholeNumberRangeText("--max-points", 1, std::numeric_limits<std::int32_t>::max());
    s.MaxPoints = *n;
  }
  if (auto refusal = CheckStationSettings(s)) {
    const bool pair = o.Values.count("--limits") > 0;
    return StationSettingText(refusal, {"--steps", "--step-length", "--initial-rho", "--rho-min", "--rho-max",
                                         pair ? "--limits" : nullptr, "--max-error"});
  }
  return std::nullopt;
}

std::optional<std::string> ReadStationFile(const std::string &path, const TOptions &o, const TStationSettings &s,
                                           std::ostream &err, TSoundingSource &source) {
  source = ReadSoundingSource(path, s.Tf);
  if (source.Kind == TSoundingKind::SoundingFile && source.Read.Status == TReadStatus::Ok && HasTfOptions(o))
    return TfOptionsOnly();
  if (source.Kind == TSoundingKind::SoundingFile && source.Read.Status == TReadStatus::Ok &&
      o.Values.count("--exclude-non-1d"))
    return std::string(NonOneDNeedsTensor);
  if (source.Kind == TSoundingKind::TransferFunction) PrintLines(err, TfReportLines(source.Import));
  return std::nullopt;
}

void ReportAutoExcluded(const TStationRun &run, std::ostream &err) {
  for (const TNonOneDPoint &p : run.NonOneDExcluded)
    err << "orvika-cli: point " << p.Number << " (period " << FormatFloat("%.4e", p.Period)
        << " s) left out: the tensor is " << VerdictName(p.Verdict) << " here\n";
  if (!run.NonOneDExcluded.empty())
    err << "orvika-cli: --exclude-non-1d left them out by the " << VerdictRuleText(TTensorOptions{})
        << "; --include takes one back\n";
  for (const auto &p : run.AutoExcluded) err << "orvika-cli: " << AutoExcludedLine(p) << "\n";
  // A transfer-function file's are left out unasked: say how to keep them.
  if (!run.AutoExcluded.empty()) err << "orvika-cli: --no-auto-exclude keeps them\n";
}

int ReportIntake(const TStationRun &run, std::ostream &err) {
  ReportAutoExcluded(run, err);
  if (run.Failure == TStationFailure::None) return ExitOk;
  const int code = StationExitCode(run.Failure);
  const std::string message = StationFailureText(run);
  // Usage failures and the rest take different reporting routes but carry the same message.
  return code == ExitUsage ? UsageError(err, message) : Fail(err, {code, message});
}

int StationExitCode(TStationFailure failure) {
  switch (failure) {
    case TStationFailure::None: return ExitOk;
    case TStationFailure::CannotOpen: return ExitCannotOpen;
    case TStationFailure::Unreadable:
    case TStationFailure::TooManyPoints: return ExitUnreadable;
    case TStationFailure::BadPointNumber:
    case TStationFailure::BadSettings: return ExitUsage;
    case TStationFailure::CannotStart:
    case TStationFailure::NotFinite: return ExitCannotStart;
  }
  return ExitUsage;
}

TStationWords StationWords() {
  return {"--exclude", "--include", "--auto-exclude leaves them out", "--max-error raises the limit",
          "--include takes points back", "--max-points raises the ceiling"};
}

std::string StationFailureText(const TStationRun &run) { return StationFailureMessage(run, StationWords()); }

}  // namespace orvika::cli
