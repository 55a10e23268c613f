// orvika-cli dplus: the best possible fit of any layered earth to a
// sounding's included points, and the sheets that reach it.
#include <ostream>

#include "cli/occamoptions.h"
#include "cli/options.h"
#include "cli/outputs.h"
#include "cli/stationoptions.h"
#include "core/base/numtext.h"
#include "core/batch/stationinversion.h"
#include "core/formats/exportjson.h"
#include "core/method/bound.h"
#include "core/method/dplus.h"
#include "core/method/example.h"
#include "core/method/texts.h"

namespace orvika::cli {

namespace {

// What the sheets leave below them, one line.
std::string BelowText(const TSheetModel &m) {
  // ConductorDepth is read only when ConductorBelow is set; the other case has no depth to print.
  if (!m.ConductorBelow) return "below the last sheet: an insulator";
  return "below the last sheet: a perfect conductor at " + FormatFloat("%.4E", m.ConductorDepth) + " m";
}

void PrintFit(std::ostream &out, const TMtData &data, const TDplusResult &fit) {
  out << "chi2 " << FormatFloat("%.4f", fit.Misfit.Chi2) << '\n';
  out << "best possible RMS " << FormatFloat("%.4f", fit.Misfit.Rms) << '\n';
  out << "data " << fit.Misfit.Count << " (" << fit.Misfit.RhoCount << " apparent resistivities, "
      << fit.Misfit.PhaseCount << " phases)\n";
  if (fit.Misfit.Rms > texts::NotOneDimensionalRms) {
    out << texts::NotOneDimensionalText << '\n';
    out << LargestMisfitText(LargestMisfitPeriods(data, fit.Response, texts::NotOneDimensionalPeriods)) << '\n';
  }
  out << "sheets " << fit.Model.Sheets.size() << "\n\n";
  out << " depth,m        conductance,S\n";
  for (const TSheet &s : fit.Model.Sheets)
    out << ' ' << FormatFloat("%.4E", s.Depth) << "     " << FormatFloat("%.4E", s.Conductance) << '\n';
  out << BelowText(fit.Model) << '\n';
}

}  // namespace

int RunDplus(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
  std::string error;
  auto o = SplitOptions(args, error);
  if (!o) return UsageError(err, error);
  TStationSettings settings;
  settings.ErrorLimit = WeightedMethodErrorLimit;
  settings.MaxPoints = DplusPointCeiling;
  if (auto e = ReadStationSettings(*o, false, settings)) return UsageError(err, *e);
  TErrorFloors floors;
  if (auto e = ReadErrorFloors(*o, floors)) return UsageError(err, *e);

  TWorkspace ws;
  TStationRun run;
  std::string source = "example";
  if (auto e = CheckStationInput(*o, "dplus")) return UsageError(err, *e);
  if (o->Values.count("--example")) {
    LoadExampleAndStart(ws);
    ApplyStationChoices(ws, settings, run);
    ReportAutoExcluded(run, err);
    if (run.Failure != TStationFailure::None) return UsageError(err, StationFailureText(run));
  } else {
    source = o->Positional[0];
    TSoundingSource read;
    if (auto e = ReadStationFile(source, *o, settings, err, read)) return UsageError(err, *e);
    run = LoadStationSource(std::move(read), source, settings, ws);
    if (const int failed = ReportIntake(run, err)) return failed;
  }

  const TMtData data = IncludedMtData(ws);
  const TDplusResult fit = BestPossibleFit(data, floors);
  if (fit.Refusal) {
    RefuseMethod(ws, settings, fit.Refusal.Reason, run);
    return Fail(err, {ExitCannotStart, StationFailureText(run)});
  }
  if (o->Values.count("--json"))
    out << DplusJson(source, data, fit);
  else
    PrintFit(out, data, fit);
  return ExitOk;
}

}  // namespace orvika::cli
