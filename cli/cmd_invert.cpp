// orvika-cli invert: a sounding (a file or the example) inverted as the
// window's Start/Restart and step buttons do.
#include <ostream>
#include "cli/options.h"
#include "cli/outputs.h"
#include "cli/stationoptions.h"
#include "cli/progress.h"
#include "core/method/example.h"
#include "core/formats/export.h"
#include "core/formats/exportjson.h"
#include "core/formats/listings.h"
#include "core/base/numtext.h"
#include "core/batch/stationinversion.h"
#include "core/method/bound.h"
#include "core/method/texts.h"

namespace orvika::cli {

namespace {


}  // namespace

int InvertFromOptions(const std::string &command, const TOptions &o, TInvertedSounding &result, std::ostream &err,
                      TTeachingStart start) {
  TStationSettings &settings = result.Settings;
  settings.StepLength = DefaultStepLength;
  settings.RhoMin = DefaultRhoMin;
  settings.RhoMax = DefaultRhoMax;
  settings.MaxPoints = InvertPointCeiling;
  if (auto e = ReadStationSettings(o, false, settings)) return UsageError(err, *e);
  TWorkspace &ws = result.Workspace;
  TStationRun run;
  // Ctrl-C keeps its default: the command stops at once (status 130).
  TProgressLine progress(err, IsTerminal(err));
  TStationProgress work;
  work.Begin = [&progress](const std::string &what) { progress.Begin(what); };
  work.End = [&progress] { progress.End(); };
  if (auto e = CheckStationInput(o, command)) return UsageError(err, *e);
  if (o.Values.count("--example")) {
    LoadExampleAndStart(ws);
    if (!settings.InitialRho) settings.InitialRho = DefaultInitialRho;
    run = InvertLoadedStation(ws, settings, nullptr, &work);
  } else {
    TSoundingSource source;
    if (auto e = ReadStationFile(o.Positional[0], o, settings, err, source)) return UsageError(err, *e);
    run = start == TTeachingStart::Skipped ? LoadStationSource(std::move(source), o.Positional[0], settings, ws)
                                           : InvertStationSource(std::move(source), o.Positional[0], settings, ws,
                                                                 nullptr, &work);
  }
  ReportAutoExcluded(run, err);
  if (!run.LimitsNote.empty()) err << "orvika-cli: " << run.LimitsNote << "\n";
  if (run.Failure != TStationFailure::None) {
    // Settings the options gave are a bad option; the initial resistivity a
    // file gives is a fault of the data.
    const bool settingsGiven = o.Values.count("--initial-rho") || o.Values.count("--rho-min") ||
                               o.Values.count("--rho-max") || o.Values.count("--limits");
    const int code = run.Failure == TStationFailure::BadSettings && !settingsGiven ? ExitCannotStart
                                                                                   : StationExitCode(run.Failure);
    const std::string message = StationFailureText(run);
    if (code == ExitUsage) return UsageError(err, message);
    // The data refused the start after the intake took them in: the
    // sounding stands in ws for the methods that need no start.
    const bool dataRefused = run.Failure == TStationFailure::CannotStart || run.Failure == TStationFailure::NotFinite;
    if (start != TTeachingStart::Optional || !dataRefused) return Fail(err, {code, message});
    Fail(err, {code, "the teaching model is left out: " + message});
    result.StartRefused = code;
  }
  result.Rms = std::move(run.Rms);
  result.Applied = run.Applied;
  result.LimitsFrom = run.LimitsFrom;
  result.AutoExcluded = AutoExcludedNumbers(run);
  for (const TNonOneDPoint &p : run.NonOneDExcluded) result.NonOneDExcluded.push_back(p.Number);
  return ExitOk;
}

int RunInvert(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
              const TPictureWriter &writer) {
  TPictureCommandOptions command = SplitPictureCommand(args);
  if (!command.Error.empty()) return UsageError(err, command.Error);
  TOptions *o = &command.Options;
  const int scale = command.Scale;
  TInvertedSounding run;
  if (const int code = InvertFromOptions("invert", *o, run, err)) return code;
  const TWorkspace &ws = run.Workspace;
  if (const std::string note = texts::RmsRiseNote(run.Rms); !note.empty()) err << "orvika-cli: " << note << "\n";

  std::optional<TModelBound> bound;
  if (o->Values.count("--bound")) bound = WorkspaceBound(ws);
  if (o->Values.count("--json")) {
    TInversionRun json;
    json.Bound = bound ? &*bound : nullptr;
    json.Source = o->Values.count("--example") ? "example" : o->Positional[0];
    json.Settings = run.Applied;
    json.StepsRequested = run.Settings.Steps;
    json.RmsPerStep = run.Rms;
    json.LimitsFrom = LimitsSourceName(run.LimitsFrom);
    json.AutoExcluded = run.AutoExcluded;
    json.NonOneDExcluded = run.NonOneDExcluded;
    json.StaticShift = run.Settings.Tf.StaticShift;
    out << InversionJson(ws, json);
  } else {
    out << texts::RmsHeader << '\n';
    for (const double value : run.Rms) out << RmsLine(value, FileSeparator) << '\n';
    out << '\n' << texts::ModelTableHeader << '\n';
    PrintLines(out, ModelTable(ws, FileSeparator));
    if (bound) PrintBound(out, *bound);
  }
  if (o->Values.count("--model-out")) {
    if (const int code = WriteOutputFile(o->Values["--model-out"], WithStaticShiftNote(ModelCsv(ws), run.Settings.Tf.StaticShift), err)) return code;
  }
  if (o->Values.count("--response-out")) {
    if (const int code = WriteOutputFile(o->Values["--response-out"], WithStaticShiftNote(DataCsv(ws), run.Settings.Tf.StaticShift), err)) return code;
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
