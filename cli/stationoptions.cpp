/*
 * Turns the command-line options of a station or ensemble run into settings, and a run's failure
 * into an exit code and a message. The readers change a value only where its option is given,
 * apart from the --auto-exclude flag, and hand back a reason text at the first problem. Values are
 * stored as they are read, so after a reason the settings may be partly changed and should be
 * dropped. ReportIntake joins the output half: excluded points first, then the failure text with
 * its code.
 */
#include "cli/stationoptions.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include "core/method/domain.h"
#include "core/formats/edisounding.h"
#include "core/base/numtext.h"
#include "core/method/viewrules.h"

namespace orvika::cli {

namespace {

// A whole-number option from low to high into value (left as it is when absent).
std::string ReadWhole(const TOptions &o, const char *name, std::int64_t low, std::int64_t high, std::int64_t &value) {
  const auto it = o.Values.find(name);
  if (it == o.Values.end()) return {};
  const std::string &text = it->second;
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be consumed, so "12x" is refused, and an overflowing number fails through
  // ec.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < low || v > high)
    return std::string(name) + ": give a whole number from " + std::to_string(low) + " to " + std::to_string(high);
  value = v;
  return {};
}

constexpr double StepLengthTenths = 10.0;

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
    // ParseCount also takes a sign or a base mark, so "$10" means 16 steps. The 50 in the text is
    // a literal and must follow any change to MaxIterations.
    if (!n || *n < 0 || *n > MaxIterations) return "--steps: give a whole number from 0 to 50";
    s.Steps = *n;
  }
  if (const auto v = NumberOption(o, "--step-length", error)) {
    // The length must sit on a slider position from 1 to 10. 0.3 gives position 3; 0.25 gives 2.5,
    // which rounds to 3, is off by 0.5 and is refused. The 1e-9 tolerance absorbs the binary error
    // of decimal tenths.
    const double tenths = *v * StepLengthTenths;
    const double position = std::round(tenths);
    if (std::fabs(tenths - position) > 1e-9 || position < 1 || position > StepLengthTenths)
      return "--step-length: give 0.1, 0.2, ... or 1.0";
    s.StepLength = StepLengthFromSlider(static_cast<int>(position));
  }
  if (!error.empty()) return error;
  if (const auto it = o.Values.find("--initial-rho"); it != o.Values.end()) {
    // "auto" is kept as an empty InitialRho. When it is not allowed, the word goes to NumberOption
    // like any other text.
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
    // Only options given on the command line are checked against the range; values that s brought
    // along are not. "auto" is skipped because it has no number to check.
    const auto v = o.Values.count(name) && !(allowAuto && o.Values.at(name) == "auto") ? NumberOption(o, name, error)
                                                                                     : std::nullopt;
    if (!v) continue;
    if (auto f = CheckInDomain(name, *v, ModelRhoRange)) return f->Message;
  }
  // The limits are compared as whole ohm.m: 10.2 and 10.4 both enter the comparison as 10. The
  // settings themselves keep the unrounded values.
  if (!LimitsOrdered(LabelRounded(s.RhoMin), LabelRounded(s.RhoMax)))
    return "--rho-min " + FormatFloat("%.0f", LabelRounded(s.RhoMin)) + " must lie below --rho-max " +
           FormatFloat("%.0f", LabelRounded(s.RhoMax)) + " (after rounding to whole ohm.m)";
  if (const auto v = NumberOption(o, "--max-error", error)) {
    if (!(*v > 0.0) || !std::isfinite(*v)) return "--max-error: give a positive number";
    s.ErrorLimit = *v;
  }
  if (!error.empty()) return error;
  if (error = ReadEdiOptions(o, s.Edi); !error.empty()) return error;
  // Absence sets this to false whatever s held before, while the other options leave the starting
  // value alone.
  s.AutoExclude = o.Values.count("--auto-exclude") > 0;
  if (auto e = ReadEngine(o, s.Engine)) return e;
  if (auto e = ReadPoints(o, "--exclude", s.Exclude)) return e;
  if (auto e = ReadPoints(o, "--include", s.Include)) return e;
  // Needs both lists complete, so it runs after the two reads and also covers points the lists
  // held on entry.
  for (const std::int32_t k : s.Include)
    for (const std::int32_t x : s.Exclude)
      if (k == x) return "point " + std::to_string(k) + " is both excluded and included";
  return std::nullopt;
}

std::string ReadEnsembleOptions(const TOptions &o, TEnsembleOptions &e) {
  std::int64_t chains = e.Chains, jobs = e.Jobs, layers = e.MaxLayers;
  // All six options are read, in this order, before the loop looks at the results, so the first
  // problem in the list is the one returned. Iterations, BurnIn and Thin are written directly; the
  // three int fields go through 64-bit copies.
  for (const std::string &problem :
       {ReadWhole(o, "--iterations", 1, 1'000'000'000, e.Iterations), ReadWhole(o, "--chains", 1, 256, chains),
        ReadWhole(o, "--jobs", 1, 1024, jobs), ReadWhole(o, "--max-layers", 1, 200, layers),
        ReadWhole(o, "--burn-in", 0, 999'999'999, e.BurnIn), ReadWhole(o, "--thin", 1, 1'000'000'000, e.Thin)})
    if (!problem.empty()) return problem;
  // The ranges above cap these at 256, 1024 and 200, so narrowing to int loses nothing.
  e.Chains = static_cast<int>(chains);
  e.Jobs = static_cast<int>(jobs);
  e.MaxLayers = static_cast<int>(layers);
  if (const auto it = o.Values.find("--seed"); it != o.Values.end()) {
    const std::string &text = it->second;
    // The number goes straight into Seed: "12abc" stores 12 before the leftover letters make it a
    // failure.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), e.Seed);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
      return "--seed: give a whole number from 0 to 18446744073709551615";
  }
  return EnsembleOptionsProblem(e);
}

void ReportAutoExcluded(const TStationRun &run, std::ostream &err) {
  for (const auto &p : run.AutoExcluded)
    err << "orvika-cli: point " << p.Number << " (period " << FormatFloat("%.4e", p.Period)
        << " s) left out: " << DepthOrderReason << "\n";
}

std::optional<TSoundingSource> ReadCommandSource(const TOptions &o, const std::string &path, const TEdiOptions &edi,
                                                 std::ostream &err, int &code) {
  // A failed read is still returned as a source, with its status inside; code is written only when
  // nothing is returned.
  TSoundingSource source = ReadSoundingSource(path, edi);
  // The EDI options cannot change a sounding file's numbers: saying nothing would mislead.
  if (source.Kind == TSoundingKind::SoundingFile && source.Read.Status == TReadStatus::Ok && HasEdiOptions(o)) {
    code = UsageError(err, EdiOptionsOnlyText);
    return std::nullopt;
  }
  if (source.Kind == TSoundingKind::Edi) PrintLines(err, EdiReportLines(source.Edi));
  return source;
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
  // There is no default label, so a compiler with switch warnings points out a new enumerator. The
  // return after the switch catches values outside the listed ones.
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

std::string StationFailureText(const TStationRun &run) {
  // A bad point number gets the option's name in front and no hint, because BadList says which of
  // the two lists held it.
  if (run.Failure == TStationFailure::BadPointNumber)
    return std::string(run.BadList == TPointList::Exclude ? "--exclude" : "--include") + ": " + run.Message;
  const char *hint = nullptr;
  if (run.Remedy == TStationRemedy::LeaveOutDepthOrderBreakers) hint = "--auto-exclude leaves them out";
  if (run.Remedy == TStationRemedy::RaiseErrorLimit) hint = "--max-error raises the limit";
  if (!hint) return run.Message;
  // The hint joins what the message's parenthesis holds: "(...; hint)".
  std::string text = run.Message;
  // With a closing parenthesis at the very end the hint goes inside it: "too large (5)" becomes
  // "too large (5; --max-error raises the limit)". Otherwise the hint gets a pair of its own.
  if (!text.empty() && text.back() == ')')
    text.insert(text.size() - 1, std::string("; ") + hint);
  else
    text += std::string(" (") + hint + ")";
  return text;
}

}  // namespace orvika::cli
