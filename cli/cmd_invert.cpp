// orvika-cli invert: a sounding (a file or the example) inverted as the
// window's Start/Restart and step buttons do.
#include <cmath>
#include <ostream>
#include "cli/options.h"
#include "cli/outputs.h"
#include "core/export.h"
#include "core/exportjson.h"
#include "core/example.h"
#include "core/inversion.h"
#include "core/listings.h"
#include "core/numtext.h"
#include "core/edisoundingtext.h"
#include "core/soundingfile.h"
#include "core/soundingsource.h"
#include "core/texts.h"
#include "core/viewrules.h"

namespace orvika::cli {

namespace {

constexpr double StepLengthTenths = 10.0;
constexpr std::int32_t DefaultSteps = MaxIterations;

// A sounding file, or an EDI file as its converted sounding file reads (the
// import report goes to err). The EDI options are refused for a sounding
// file, whose numbers they cannot change.
std::optional<TFailure> LoadSounding(const TOptions &o, const TEdiOptions &edi, TWorkspace &ws,
                                     std::ostream &err) {
  if (o.Values.count("--example")) {
    if (!o.Positional.empty())
      return TFailure{ExitUsage, "give either a FILE or --example, not both"};
    if (HasEdiOptions(o)) return TFailure{ExitUsage, "--mode and --error-floor apply to EDI files only"};
    LoadExampleAndStart(ws);
    return std::nullopt;
  }
  if (o.Positional.size() != 1)
    return TFailure{ExitUsage, "invert needs one sounding FILE or --example"};
  const TSoundingSource source = ReadSoundingSource(o.Positional[0], edi);
  if (source.Kind == TSoundingKind::SoundingFile && source.Read.Status == TReadStatus::Ok &&
      HasEdiOptions(o))
    return TFailure{ExitUsage, "--mode and --error-floor apply to EDI files only"};
  if (source.Kind == TSoundingKind::Edi) PrintLines(err, EdiReportLines(source.Edi));
  const TReadResult r =
      source.Kind == TSoundingKind::Edi ? EdiSoundingAsFile(source.Edi) : source.Read;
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
                         "--step-length", "--exclude", "--include", "--plot", "--scale", "--mode",
                         "--error-floor", "--model-out", "--response-out", "--json"},
                        error);
  if (!o) return UsageError(err, error);
  if (error = PicturePathProblem(*o); !error.empty()) return UsageError(err, error);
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
  TEdiOptions edi;
  if (error = ReadEdiOptions(*o, edi); !error.empty()) return UsageError(err, error);

  TWorkspace ws;
  if (auto f = LoadSounding(*o, edi, ws, err)) {
    return f->Code == ExitUsage ? UsageError(err, f->Message) : Fail(err, *f);
  }
  if (auto f = ApplyPointFlags(*o, ws)) return UsageError(err, f->Message);

  settings.InitialRho = AsLabelValue(initialRho.value_or(
      o->Values.count("--example") ? DefaultInitialRho : ws.InitialRho));
  settings.RhoMin = AsLabelValue(rhoMin.value_or(DefaultRhoMin));
  settings.RhoMax = AsLabelValue(rhoMax.value_or(DefaultRhoMax));

  const TStartResult start = StartInversion(ws, settings);
  // Limits and initial resistivity come from the options, not the data.
  if (start.Outcome == TStartOutcome::NonPositiveSettings)
    return UsageError(err, StartFailureText(start.Outcome) + " (after rounding to whole ohm.m)");
  if (start.Outcome != TStartOutcome::Ready)
    return Fail(err, {ExitCannotStart, StartFailureText(start.Outcome)});

  std::vector<std::string> rmsLines;
  TInversionRun run;
  run.Source = o->Values.count("--example") ? "example" : o->Positional[0];
  run.Settings = settings;
  run.StepsRequested = steps;
  for (std::int32_t i = 0; i < steps; ++i) {
    if (InversionStep(ws, settings.StepLength) != TStepOutcome::Done) break;
    rmsLines.push_back(RmsLine(ws.Rms, FileSeparator));
    run.RmsPerStep.push_back(ws.Rms);
  }
  if (o->Values.count("--json")) {
    out << InversionJson(ws, run);
  } else {
    out << texts::RmsHeader << '\n';
    PrintLines(out, rmsLines);
    out << '\n' << texts::ModelTableHeader << '\n';
    PrintLines(out, ModelTable(ws, FileSeparator));
  }
  if (o->Values.count("--model-out")) {
    if (const int code = WriteOutputFile(o->Values["--model-out"], ModelCsv(ws), err)) return code;
  }
  if (o->Values.count("--response-out")) {
    if (const int code = WriteOutputFile(o->Values["--response-out"], DataCsv(ws), err)) return code;
  }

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
