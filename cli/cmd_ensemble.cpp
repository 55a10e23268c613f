// orvika-cli ensemble: the model ensemble of a sounding, read and installed
// as invert does, then sampled by reversible-jump Monte Carlo.
#include <cstdio>
#include <mutex>
#include <ostream>
#include "cli/interrupt.h"
#include "cli/options.h"
#include "cli/outputs.h"
#include "cli/progress.h"
#include "cli/stationoptions.h"
#include "cli/surveyprogress.h"
#include "core/base/numtext.h"
#include "core/batch/stationinversion.h"
#include "core/formats/ensembleexport.h"
#include "core/method/ensemble.h"

namespace orvika::cli {

namespace {

// "orvika-cli: ensemble: 8000 models kept from 4 chains; acceptance birth 0.12 ..."
void ReportEnsemble(const TEnsembleResult &r, std::ostream &err) {
  // Writes a single line on stderr, so the results on stdout stay unmixed. The part about missing
  // phases appears only when there are such points.
  err << "orvika-cli: ensemble: " << r.Samples << " models kept from " << r.Chains.size() << " chains";
  if (r.PointsWithoutPhase > 0) err << "; " << r.PointsWithoutPhase << " points without phase";
  err << "; acceptance (mean of the chains)";
  for (int m = 0; m < EnsembleMoveCount; ++m) {
    // The plain mean over the chains, each counting the same: rates of 0.10 and 0.14 print as
    // 0.120. With no chains the rate is given as 0, since the division would be 0/0.
    double sum = 0.0;
    for (const TChainStats &c : r.Chains) sum += c.AcceptanceRate(static_cast<TEnsembleMove>(m));
    err << ' ' << EnsembleMoveName(static_cast<TEnsembleMove>(m)) << ' '
        << FormatFloat("%.3f", r.Chains.empty() ? 0.0 : sum / static_cast<double>(r.Chains.size()));
  }
  err << (r.Cancelled ? " (interrupted)\n" : "\n");
}

// The chains with a progress line and Ctrl-C stopping them between iterations.
TEnsembleResult Sample(const TMtData &data, const TEnsembleOptions &options, bool showProgress, std::ostream &err) {
  // The line, the mutex and the guard are declared before the call because the sampler uses them
  // by reference or pointer until it returns.
  TSurveyProgress line(err, showProgress, "iterations");
  std::mutex drawing;
  TInterruptGuard guard;
  // This is the core's sampler and not the command handler of the same name below; the argument
  // types tell them apart.
  const TEnsembleResult result =
      RunEnsemble(data, options, &guard.Flag(), [&](std::int64_t done, std::int64_t total) {
        // Lets one caller draw at a time, so that reports from chains running in parallel cannot
        // mix on the terminal line.
        const std::lock_guard lock(drawing);
        line.Draw(static_cast<std::size_t>(done), static_cast<std::size_t>(total));
      });
  // Clears the progress line before the summary or an error is written to the same stream.
  line.Clear();
  return result;
}

}  // namespace

int RunEnsemble(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
                const TPictureWriter &writer) {
  std::string error;
  auto o = SplitOptions(args, error);
  if (!o) return UsageError(err, error);
  // Every option is checked before the file is read, so a mistyped value is found at once and not
  // after a long sampling run.
  if (error = PicturePathProblem(*o); !error.empty()) return UsageError(err, error);
  int scale = 1;
  if (error = ReadPictureScale(*o, scale); !error.empty()) return UsageError(err, error);
  TStationSettings settings;
  if (auto e = ReadStationSettings(*o, false, settings)) return UsageError(err, *e);
  TEnsembleOptions options;
  if (error = ReadEnsembleOptions(*o, options); !error.empty()) return UsageError(err, error);
  if (o->Positional.size() != 1) return UsageError(err, "ensemble needs one sounding FILE");

  const std::string &path = o->Positional[0];
  int refused = ExitOk;
  std::optional<TSoundingSource> source = ReadCommandSource(*o, path, settings.Edi, err, refused);
  // Without a source, refused holds the exit status to return.
  if (!source) return refused;
  TWorkspace ws;
  // A status other than 0 stops the command. source is given away here, while path is still needed
  // for the JSON.
  if (const int failed = ReportIntake(PrepareStationSource(std::move(*source), path, settings, ws), err)) return failed;

  // Progress is drawn only when err is a terminal and --quiet is absent, which keeps it out of
  // redirected logs.
  const TEnsembleResult result =
      Sample(IncludedMtData(ws), options, IsTerminal(err) && !o->Values.count("--quiet"), err);
  if (!result.Ok) return Fail(err, {ExitCannotStart, "cannot sample the ensemble: " + result.Reason});
  ReportEnsemble(result, err);
  // A run that kept nothing has no band to write, so it ends before any output. An interrupted run
  // that kept some models goes on and writes them.
  if (result.Samples == 0) return Fail(err, {ExitInterrupted, "interrupted before any model was kept"});

  // --json changes only what goes to stdout; the --out file is CSV either way.
  out << (o->Values.count("--json") ? EnsembleJson(result, {path, options}) : EnsembleCsv(result));
  if (o->Values.count("--out")) {
    if (const int code = WriteOutputFile(o->Values["--out"], EnsembleCsv(result), err)) return code;
  }
  if (o->Values.count("--plot")) {
    TPictureRequest request;
    request.Path = o->Values["--plot"];
    request.Scale = scale;
    request.Ensemble = &result;
    if (const int code = WriteRequestedPicture(writer, request, err)) return code;
  }
  // A failed file or picture has already returned its own status, so 130 means that all the
  // requested output was written.
  return result.Cancelled ? ExitInterrupted : ExitOk;
}

}  // namespace orvika::cli
