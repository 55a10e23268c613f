// orvika-cli occam: the smooth model of a sounding (Occam's inversion of
// apparent resistivity and phase), read through the stations' intake.
#include <iostream>
#include <optional>
#include <ostream>
#include "cli/occamoptions.h"
#include "cli/options.h"
#include "cli/outputs.h"
#include "cli/stationoptions.h"
#include "core/base/numtext.h"
#include "core/batch/occamstation.h"
#include "core/formats/export.h"
#include "core/formats/listings.h"
#include "core/formats/occamexport.h"
#include "core/method/example.h"

namespace orvika::cli {

namespace {

// The row format in IterationLine has to match these widths: a 9-character number under
// "iteration", then a space and a 12-character field for each further column. Widening a column
// there means shifting the title here.
inline constexpr const char *IterationHeader =
    "iteration   multiplier    roughness          RMS    RMS rho_a    RMS phase";
inline constexpr const char *SmoothModelHeader = "layer   top_depth,m    rho,ohm.m";

std::string Column(double v) { return FormatFloat("%12.4e", v, FileSeparator); }

// The multiplier comes in as finished text because the starting row has no number to show. Such a
// filler must itself be 12 characters wide, or the columns after it shift.
std::string IterationLine(std::size_t i, const std::string &multiplier, double roughness, const TMisfit &m) {
  return FormatFloat("%9.0f", static_cast<double>(i), FileSeparator) + " " + multiplier + " " + Column(roughness) +
         " " + Column(m.Rms) + " " + Column(m.RmsRho) + " " + Column(m.RmsPhase);
}

void PrintTables(const TOccamResult &r, std::ostream &out) {
  out << IterationHeader << '\n';
  // Row 0 is the misfit before any iteration, so the loop below numbers Iterations[0] as 1.
  out << IterationLine(0, "           -", 0.0, r.Start) << '\n';
  for (std::size_t i = 0; i < r.Iterations.size(); ++i) {
    const TOccamIteration &it = r.Iterations[i];
    out << IterationLine(i + 1, Column(it.Multiplier), it.Roughness, it.Misfit) << '\n';
  }
  out << '\n' << SmoothModelHeader << '\n';
  for (std::size_t k = 0; k < r.Resistivity.size(); ++k)
    out << FormatFloat("%5.0f", static_cast<double>(k + 1), FileSeparator) << " " << Column(r.Mesh.TopDepth[k])
        << " " << Column(r.Resistivity[k]) << '\n';
}

}  // namespace

int RunOccam(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
             const TPictureWriter &writer) {
  TPictureCommandOptions command = SplitPictureCommand(args);
  if (!command.Error.empty()) return UsageError(err, command.Error);
  TOptions *o = &command.Options;
  const int scale = command.Scale;
  TStationSettings intake;
  intake.ErrorLimit = WeightedMethodErrorLimit;
  intake.MaxPoints = OccamPointCeiling;
  if (auto e = ReadStationSettings(*o, false, intake)) return UsageError(err, *e);
  TOccamSettings settings;
  if (auto e = ReadOccamSettings(*o, settings)) return UsageError(err, *e);
  if (auto e = CheckStationInput(*o, "occam")) return UsageError(err, *e);

  const bool example = o->Values.count("--example") > 0;
  const std::string path = example ? "example" : o->Positional[0];
  TWorkspace ws;
  TOccamStationRun run;
  if (example) {
    // The example's points as the window loads it (point 16 left out).
    LoadExampleAndStart(ws);
    run = OccamLoadedStation(ws, intake, settings);
  } else {
    TSoundingSource source;
    if (auto e = ReadStationFile(path, *o, intake, err, source)) return UsageError(err, *e);
    run = OccamStationSource(std::move(source), path, intake, settings, ws);
  }
  if (const int failed = ReportIntake(run.Intake, err)) return failed;
  const TOccamResult &r = run.Result;
  if (const std::string note = OccamDataNote(r); !note.empty()) err << "orvika-cli: " << note << '\n';
  err << "orvika-cli: " << OccamOutcomeText(r) << '\n';

  // The smooth model in the one misfit of rho_a and phase beside the best
  // possible fit, whatever --use fitted, both with the floors the model was
  // fitted with (dplus --rho-floor F gives the same bound); a refusal without
  // a model to compare.
  std::optional<TModelBound> bound;
  if (o->Values.count("--bound")) bound = CompareResponseWithBound(run.Data, r.Response, settings.Floors);
  if (o->Values.count("--json")) {
    TOccamJsonRun json{path, settings, &run.Data, &r, bound ? &*bound : nullptr, intake.Tf.StaticShift};
    json.Resolution = &run.Resolution;
    json.Doi = &run.Doi;
    out << OccamJson(ws, json);
  } else {
    PrintTables(r, out);
    if (bound) PrintBound(out, *bound);
  }
  if (o->Values.count("--model-out")) {
    if (const int code = WriteOutputFile(o->Values["--model-out"], WithStaticShiftNote(OccamModelCsv(r), intake.Tf.StaticShift), err)) return code;
  }
  if (o->Values.count("--response-out")) {
    if (const int code = WriteOutputFile(o->Values["--response-out"],
                                         WithStaticShiftNote(OccamResponseCsv(run.Data, r), intake.Tf.StaticShift), err))
      return code;
  }
  if (o->Values.count("--plot")) {
    TPictureRequest request;
    request.Path = o->Values["--plot"];
    request.Scale = scale;
    request.Workspace = &ws;
    request.Smooth = &r;
    request.SmoothData = &run.Data;
    return WriteRequestedPicture(writer, request, err);
  }
  return ExitOk;
}

}  // namespace orvika::cli
