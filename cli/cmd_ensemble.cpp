// orvika-cli ensemble: the model ensemble of a sounding, read and installed
// as invert does, then sampled by reversible-jump Monte Carlo.
#include <cstdio>
#include <mutex>
#include <ostream>
#include "cli/ensembleoptions.h"
#include "cli/interrupt.h"
#include "cli/options.h"
#include "cli/outputs.h"
#include "cli/progress.h"
#include "cli/stationoptions.h"
#include "cli/surveyprogress.h"
#include "core/base/numtext.h"
#include "core/batch/stationensemble.h"
#include "core/formats/ensembleexport.h"
#include "core/method/example.h"
#include "core/formats/export.h"

namespace orvika::cli {

namespace {

// "orvika-cli: ensemble: 8000 models kept from 4 chains; acceptance birth 0.12 ..."
void ReportEnsemble(const TEnsembleResult &r, std::ostream &err) {
  err << "orvika-cli: ensemble: " << r.Samples << " models kept from " << r.Chains.size() << " chains";
  if (r.PointsWithoutPhase > 0) err << "; " << r.PointsWithoutPhase << " points without phase";
  err << "; acceptance (mean of the chains)";
  for (int m = 0; m < EnsembleMoveCount; ++m) {
    double sum = 0.0;
    for (const TChainStats &c : r.Chains) sum += c.AcceptanceRate(static_cast<TEnsembleMove>(m));
    err << ' ' << EnsembleMoveName(static_cast<TEnsembleMove>(m)) << ' '
        << FormatFloat("%.3f", r.Chains.empty() ? 0.0 : sum / static_cast<double>(r.Chains.size()));
  }
  // Tempered: how often each neighbour pair of the ladder swapped.
  const std::size_t pairs = r.Chains.empty() ? 0 : r.Chains.front().SwapsProposed.size();
  if (pairs > 0) err << "; swaps (mean of the chains)";
  for (std::size_t j = 0; j < pairs; ++j) {
    double sum = 0.0;
    for (const TChainStats &c : r.Chains) sum += c.SwapAcceptanceRate(j);
    err << ' ' << j + 1 << '-' << j + 2 << ' ' << FormatFloat("%.3f", sum / static_cast<double>(r.Chains.size()));
  }
  err << "; " << r.Iterations << " iterations per chain" << (r.Cancelled ? " (interrupted)\n" : "\n");
  err << "orvika-cli: ensemble: " << (r.Convergence.Converged ? "" : "warning: ")
      << EnsembleConvergenceText(r.Convergence) << "\n";
}

// The intake of source (none: the sounding already in ws), then the chains
// with a progress line and Ctrl-C stopping them between iterations.
TEnsembleStationRun Sample(TSoundingSource *source, const std::string &path, const TStationSettings &settings,
                           const TEnsembleOptions &options, bool showProgress, TWorkspace &ws, std::ostream &err) {
  TSurveyProgress line(err, showProgress, "iterations");
  std::mutex drawing;
  TInterruptGuard guard;
  const TEnsembleProgress progress = [&](std::int64_t done, std::int64_t total) {
    const std::lock_guard lock(drawing);
    line.Draw(static_cast<std::size_t>(done), static_cast<std::size_t>(total));
  };
  // Until converged the line counts the round under way and shows the
  // worst R-hat of the round before.
  const TEnsembleRoundReport round = [&](std::int64_t iterations, const TEnsembleConvergence &c) {
    const std::lock_guard lock(drawing);
    line.SetUnit("iterations (R-hat " + FormatFloat("%.3f", c.RhatMax) + " after " + std::to_string(iterations) + ")");
  };
  TEnsembleStationRun run =
      source ? EnsembleStationSource(std::move(*source), path, settings, options, ws, &guard.Flag(), progress, round)
             : EnsembleLoadedStation(ws, settings, options, &guard.Flag(), progress, round);
  line.Clear();
  return run;
}

}  // namespace

int RunEnsemble(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
                const TPictureWriter &writer) {
  TPictureCommandOptions command = SplitPictureCommand(args);
  if (!command.Error.empty()) return UsageError(err, command.Error);
  TOptions *o = &command.Options;
  TStationSettings settings;
  settings.ErrorLimit = WeightedMethodErrorLimit;
  settings.MaxPoints = EnsemblePointCeiling;
  if (auto e = ReadStationSettings(*o, false, settings)) return UsageError(err, *e);
  TEnsembleOptions options;
  if (auto e = ReadEnsembleOptions(*o, options)) return UsageError(err, *e);
  if (auto e = CheckStationInput(*o, "ensemble")) return UsageError(err, *e);

  const bool example = o->Values.count("--example") > 0;
  const std::string path = example ? "example" : o->Positional[0];
  TSoundingSource source;
  TWorkspace ws;
  if (example)
    LoadExampleAndStart(ws);  // the example's points as the window loads it (point 16 left out)
  else if (auto e = ReadStationFile(path, *o, settings, err, source))
    return UsageError(err, *e);
  const TEnsembleStationRun run = Sample(example ? nullptr : &source, path, settings, options,
                                         IsTerminal(err) && !o->Values.count("--quiet"), ws, err);
  if (const int failed = ReportIntake(run.Intake, err)) return failed;
  const TEnsembleResult &result = run.Result;
  ReportEnsemble(result, err);
  if (result.Samples == 0) return Fail(err, {ExitInterrupted, "interrupted before any model was kept"});

  // The table goes where --out says, else to standard output, as survey's;
  // --json prints its document either way.
  const std::string csv = WithStaticShiftNote(EnsembleCsv(result), settings.Tf.StaticShift);
  if (o->Values.count("--json")) out << EnsembleJson(result, {path, options, settings.Tf.StaticShift});
  if (o->Values.count("--out")) {
    if (const int code = WriteOutputFile(o->Values["--out"], csv, err)) return code;
  } else if (!o->Values.count("--json")) {
    out << csv;
  }
  if (o->Values.count("--samples")) {
    const std::string samples = WithStaticShiftNote(EnsembleSamplesCsv(result), settings.Tf.StaticShift);
    if (const int code = WriteOutputFile(o->Values["--samples"], samples, err)) return code;
  }
  if (o->Values.count("--plot")) {
    TPictureRequest request;
    request.Path = o->Values["--plot"];
    request.Scale = command.Scale;
    request.Ensemble = &result;
    request.EnsembleOptions = &options;
    if (const int code = WriteRequestedPicture(writer, request, err)) return code;
  }
  return result.Cancelled ? ExitInterrupted : ExitOk;
}

}  // namespace orvika::cli
