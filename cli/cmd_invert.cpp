// orvika-cli invert: a sounding (a file or the example) inverted as the
// window's Start/Restart and step buttons do.
#include <cmath>
#include <ostream>
#include <iostream>
#include "cli/options.h"
#include "cli/progress.h"
#include "core/example.h"
#include "core/inversion.h"
#include "core/listings.h"
#include "core/numtext.h"
#include "core/soundingfile.h"
#include "core/texts.h"
#include "core/viewrules.h"

namespace orvika::cli {

namespace {

constexpr double StepLengthTenths = 10.0;
constexpr std::int32_t DefaultSteps = MaxIterations;

std::optional<TFailure> LoadSounding(const TOptions &o, TWorkspace &ws) {
  if (o.Values.count("--example")) {
    if (!o.Positional.empty())
      return TFailure{ExitUsage, "give either a FILE or --example, not both"};
    LoadExampleAndStart(ws);
    return std::nullopt;
  }
  if (o.Positional.size() != 1)
    return TFailure{ExitUsage, "invert needs one sounding FILE or --example"};
  const TReadResult r = ReadSoundingFile(o.Positional[0]);
  if (r.Status == TReadStatus::CannotOpen)
    return TFailure{ExitCannotOpen, "cannot open " + o.Positional[0] + ": " + r.Reason};
  if (r.Status == TReadStatus::Unreadable)
    return TFailure{ExitUnreadable, "Unable to read file: " + r.Reason};
  InstallSounding(ws, r.Data);
  return std::nullopt;
}

std::optional<TFailure> ApplyPointFlags(const TOptions &o, TWorkspace &ws) {
  std::set<std::int32_t> excluded;
  for (const char *name : {"--exclude", "--include"}) {
    auto it = o.Values.find(name);
    if (it == o.Values.end()) continue;
    const bool include = std::string(name) == "--include";
    for (const auto &item : SplitList(it->second)) {
      auto k = ParseCount(item);
      if (!k || *k < 1 || *k > ws.SoundingCount)
        return TFailure{ExitUsage, std::string(name) + ": \"" + item +
                                       "\" is not a point number from 1 to " +
                                       std::to_string(ws.SoundingCount)};
      if (include && excluded.count(*k))
        return TFailure{ExitUsage, "point " + item + " is both excluded and included"};
      if (!include) excluded.insert(*k);
      ws.PointIncluded[*k] = include ? 1 : 0;
    }
  }
  return std::nullopt;
}

std::string StartFailureText(TStartOutcome outcome) {
  const char *text = texts::StartOutcomeText(outcome);
  return text ? text : "";
}

}  // namespace

int RunInvert(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
              const TPictureWriter &writer) {
  std::string error;
  auto o = SplitOptions(args, 1,
                        {"--example", "--steps", "--initial-rho", "--rho-min", "--rho-max",
                         "--step-length", "--exclude", "--include", "--plot", "--scale"},
                        error);
  if (!o) return UsageError(err, error);
  int scale = 1;
  if (error = ReadPictureScale(*o, scale); !error.empty()) return UsageError(err, error);

  std::int32_t steps = DefaultSteps;
  if (o->Values.count("--steps")) {
    auto n = ParseCount(o->Values["--steps"]);
    if (!n || *n < 0 || *n > MaxIterations)
      return UsageError(err, "--steps: give a whole number from 0 to 50");
    steps = *n;
  }
  TStartSettings settings;
  settings.StepLength = DefaultStepLength;
  if (auto s = NumberOption(*o, "--step-length", error)) {
    const double tenths = *s * StepLengthTenths;
    const double position = std::round(tenths);
    if (std::fabs(tenths - position) > 1e-9 || position < 1 || position > StepLengthTenths)
      return UsageError(err, "--step-length: give 0.1, 0.2, ... or 1.0");
    settings.StepLength = StepLengthFromSlider(static_cast<int>(position));
  }
  const auto initialRho = NumberOption(*o, "--initial-rho", error);
  const auto rhoMin = NumberOption(*o, "--rho-min", error);
  const auto rhoMax = NumberOption(*o, "--rho-max", error);
  if (!error.empty()) return UsageError(err, error);
  for (const auto &[name, value] : {std::pair{"--initial-rho", initialRho}, std::pair{"--rho-min", rhoMin},
                                    std::pair{"--rho-max", rhoMax}}) {
    if (!value) continue;
    if (auto f = CheckInDomain(name, *value, ModelRhoRange)) return UsageError(err, f->Message);
  }

  TWorkspace ws;
  if (auto f = LoadSounding(*o, ws)) {
    return f->Code == ExitUsage ? UsageError(err, f->Message) : Fail(err, *f);
  }
  if (auto f = ApplyPointFlags(*o, ws)) return UsageError(err, f->Message);

  settings.InitialRho = AsLabelValue(initialRho.value_or(
      o->Values.count("--example") ? DefaultInitialRho : ws.InitialRho));
  settings.RhoMin = AsLabelValue(rhoMin.value_or(DefaultRhoMin));
  settings.RhoMax = AsLabelValue(rhoMax.value_or(DefaultRhoMax));

  if (!LimitsOrdered(settings.RhoMin, settings.RhoMax))
    return UsageError(err, "--rho-min " + FormatFloat("%.0f", settings.RhoMin) + " must lie below --rho-max " +
                               FormatFloat("%.0f", settings.RhoMax) + " (after rounding to whole ohm.m)");

  // Ctrl-C keeps its default: the command stops at once (status 130).
  TProgressLine progress(err, &err == &std::cerr && StderrIsTerminal());
  progress.Begin("starting on " + std::to_string(ws.SoundingCount) + " points");
  const TStartResult start = StartInversion(ws, settings);
  progress.End();
  // Settings the options gave are a bad option; the initial resistivity a
  // file gives is a fault of the data.
  const bool settingsGiven = initialRho || rhoMin || rhoMax;
  if (start.Outcome == TStartOutcome::NonPositiveSettings && settingsGiven)
    return UsageError(err, StartFailureText(start.Outcome) + " (after rounding to whole ohm.m)");
  if (start.Outcome != TStartOutcome::Ready)
    return Fail(err, {ExitCannotStart, StartFailureText(start.Outcome)});

  std::vector<std::string> rmsLines;
  for (std::int32_t i = 0; i < steps; ++i) {
    progress.Begin("step " + std::to_string(i + 1) + " of " + std::to_string(steps));
    const TStepOutcome outcome = InversionStep(ws, settings.StepLength);
    progress.End();
    if (outcome == TStepOutcome::NotFinite) return Fail(err, {ExitCannotStart, texts::StepOutcomeText(outcome)});
    if (outcome != TStepOutcome::Done) break;
    rmsLines.push_back(RmsLine(ws.Rms, FileSeparator));
  }
  out << texts::RmsHeader << '\n';
  PrintLines(out, rmsLines);
  out << '\n' << texts::ModelTableHeader << '\n';
  PrintLines(out, ModelTable(ws, FileSeparator));

  if (o->Values.count("--plot")) {
    TPictureRequest request;
    request.Path = o->Values["--plot"];
    request.Scale = scale;
    request.Workspace = &ws;
    return WriteRequestedPicture(writer, request, err);
  }
  return ExitOk;
}

}  // namespace orvika::cli
