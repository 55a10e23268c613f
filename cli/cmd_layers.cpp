// orvika-cli layers: the layered model of a sounding (few layers with free
// thicknesses) with its equivalence limits, read through the stations'
// intake.
#include <ostream>
#include "cli/layeredoptions.h"
#include "cli/options.h"
#include "cli/outputs.h"
#include "cli/stationoptions.h"
#include "cli/temjoint.h"
#include "core/base/numtext.h"
#include "core/batch/layeredstation.h"
#include "core/formats/layeredexport.h"
#include "core/method/defaults.h"
#include "core/method/doi.h"

namespace orvika::cli {

namespace {

inline constexpr const char *LayerHeader =
    "layer    rho,ohm.m      rho_min      rho_max          h,m        h_min        h_max"
    "          S,S        S_min        S_max     T,ohm.m2        T_min        T_max  resolved";

std::string Column(double v) { return std::isfinite(v) ? FormatFloat("%12.4e", v, FileSeparator) : "           -"; }

void PrintTables(const TLayeredResult &r, std::ostream &out) {
  out << r.Layers.size() << (r.Layers.size() == 1 ? " layer" : " layers") << ": RMS " << Column(r.Misfit.Rms)
      << ", rho_a " << Column(r.Misfit.RmsRho) << ", phase " << Column(r.Misfit.RmsPhase) << '\n';
  out << "limits: the models with RMS up to " << Column(r.LimitRms) << '\n';
  out << '\n' << LayerHeader << '\n';
  for (std::size_t k = 0; k < r.Layers.size(); ++k) {
    const TLayerEstimate &e = r.Layers[k];
    out << FormatFloat("%5.0f", static_cast<double>(k + 1), FileSeparator);
    for (double v : {e.Rho, e.RhoLimits.Min, e.RhoLimits.Max, e.Thickness, e.HLimits.Min, e.HLimits.Max,
                     e.Conductance, e.SLimits.Min, e.SLimits.Max, e.Resistance, e.TLimits.Min, e.TLimits.Max})
      out << ' ' << Column(v);
    out << "  " << LayerResolutionName(e.Resolved) << (e.RhoFixed || e.ThicknessFixed ? " (fixed: " : "")
        << (e.RhoFixed ? "rho" : "") << (e.RhoFixed && e.ThicknessFixed ? ", " : "")
        << (e.ThicknessFixed ? "h" : "") << (e.RhoFixed || e.ThicknessFixed ? ")" : "") << '\n';
  }
}

}  // namespace

int RunLayers(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
              const TPictureWriter &writer) {
  TPictureCommandOptions command = SplitPictureCommand(args);
  if (!command.Error.empty()) return UsageError(err, command.Error);
  TOptions *o = &command.Options;
  TStationSettings intake;
  intake.ErrorLimit = WeightedMethodErrorLimit;
  intake.MaxPoints = LayeredPointCeiling;
  if (auto e = ReadStationSettings(*o, false, intake)) return UsageError(err, *e);
  TLayeredSettings settings;
  if (auto e = ReadLayeredSettings(*o, settings)) return UsageError(err, *e);
  if (o->Positional.size() != 1) return UsageError(err, "layers needs one sounding FILE");
  if (auto e = CheckTemOptions(*o)) return UsageError(err, *e);

  const std::string &path = o->Positional[0];
  TSoundingSource source;
  if (auto e = ReadStationFile(path, *o, intake, err, source)) return UsageError(err, *e);
  const std::string mode =
      source.Kind == TSoundingKind::TransferFunction ? std::string(TfModeName(intake.Tf.Mode)) : std::string("sounding");
  TWorkspace ws;
  const TLayeredStationRun run = LayeredStationSource(std::move(source), path, intake, settings, ws);
  if (const int failed = ReportIntake(run.Intake, err)) return failed;
  const TLayeredResult &r = run.Result;
  // The joint fit takes as many layers as the MT fit chose.
  TTemJointRun tem;
  if (const int failed = FitTemFromOptions(*o, run.Data, r.Layers.size(), settings, mode, tem, err)) return failed;
  if (o->Values.count("--json")) {
    TLayeredJsonRun json{path, settings, &run.Data, &r, intake.Tf.StaticShift};
    if (tem.Asked) json.Extras.push_back({"tem_joint", TemJointJson(tem)});
    out << LayeredJson(ws, json);
  } else {
    PrintTables(r, out);
    if (tem.Asked) PrintTemJoint(tem, out);
  }
  if (o->Values.count("--plot")) {
    TPictureRequest request;
    request.Path = o->Values["--plot"];
    request.Scale = command.Scale;
    request.Workspace = &ws;
    request.Layered = &r;
    request.LayeredData = &run.Data;
    request.FittedDoiM = DoiLayered(r, run.Data);
    return WriteRequestedPicture(writer, request, err);
  }
  return ExitOk;
}

}  // namespace orvika::cli
