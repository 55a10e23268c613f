#include "cli/temjoint.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include "core/base/numtext.h"
#include "core/formats/jsonwriter.h"
#include "core/formats/temfile.h"

namespace orvika::cli {

namespace {

std::string Column(double v) { return std::isfinite(v) ? FormatFloat("%12.4e", v, FileSeparator) : "           -"; }

std::string LayersJson(const TLayeredModel &m, const TJointResult *sd) {
  std::string s = "[";
  for (std::size_t k = 0; k < m.Rho.size(); ++k) {
    const bool half = k + 1 == m.Rho.size();
    std::string layer = "{" + JsonNumberMember("rho", m.Rho[k]);
    if (sd) layer += ", " + JsonNumberMember("log10_rho_sd", sd->Log10RhoSd[k]);
    layer += ", " + JsonMember("h", half ? "null" : JsonNumberOrNull(m.Thickness[k]));
    if (sd) layer += ", " + JsonMember("log10_h_sd", half ? "null" : JsonNumberOrNull(sd->Log10HSd[k]));
    s += (k ? ", " : "") + layer + "}";
  }
  return s + "]";
}

}  // namespace

std::string ShortNumber(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

std::optional<std::string> CheckTemOptions(const TOptions &o) {
  if (o.Values.count("--estimate-shift") && !o.Values.count("--tem"))
    return "--estimate-shift needs --tem FILE.tem: " + ShiftNeedsTemText();
  return std::nullopt;
}

int FitTemFromOptions(const TOptions &o, const TMtData &data, std::size_t layers, const TLayeredSettings &settings,
                      const std::string &mode, TTemJointRun &run, std::ostream &err) {
  const auto it = o.Values.find("--tem");
  if (it == o.Values.end()) return ExitOk;
  run.Asked = true;
  run.Path = it->second;
  run.Mode = mode;
  run.EstimateShift = o.Values.count("--estimate-shift") > 0;
  const TTemRead tem = ReadTemSounding(run.Path);
  if (tem.Refusal) return Fail(err, {ExitUnreadable, "TEM sounding " + run.Path + ": " + tem.Refusal.Reason});
  TJointSettings joint;
  joint.Layers = layers;
  joint.Use = settings.Use;
  joint.Floors = settings.Floors;
  joint.EstimateShift = run.EstimateShift;
  run.Result = FitJointTem({data}, TemDataOf(tem.Sounding), joint);
  if (run.Result.Refusal)
    return Fail(err, {ExitCannotStart, "the joint fit with " + run.Path + " is refused: " + run.Result.Refusal.Reason});
  return ExitOk;
}

std::string TemJointJson(const TTemJointRun &run) {
  const TJointResult &r = run.Result;
  const std::string shift =
      run.EstimateShift ? JsonObject({JsonMember(run.Mode.c_str(), JsonObject({JsonNumberMember("factor", r.StaticShift[0]),
                                                                                 JsonNumberMember("log10_sd", r.Log10ShiftSd[0])}))})
                        : std::string("null");
  return JsonObject({JsonTextMember("tem", run.Path), JsonMember("estimated_static_shift", shift),
                     JsonNumberMember("rms", r.Rms), JsonNumberMember("rms_mt", r.MtMisfit[0].Rms),
                     JsonNumberMember("rms_tem", r.TemRms),
                     JsonNumberMember("iterations", static_cast<double>(r.Iterations)),
                     JsonMember("layers", LayersJson(r.Model, &r)), JsonMember("mt_alone", LayersJson(r.MtAlone, nullptr))});
}

void PrintTemJoint(const TTemJointRun &run, std::ostream &out) {
  const TJointResult &r = run.Result;
  out << "\nJoint fit with the TEM sounding " << run.Path << ": RMS " << Column(r.Rms) << ", MT " << Column(r.MtMisfit[0].Rms)
      << ", TEM " << Column(r.TemRms) << '\n';
  if (run.EstimateShift)
    out << "static factor (" << run.Mode << "): rho_a times " << Column(r.StaticShift[0]) << ", log10 +- "
        << Column(r.Log10ShiftSd[0]) << '\n';
  else
    out << "static factor: none free, the MT data taken as read\n";
  out << "layer    rho,ohm.m  log10_sd          h,m  log10_sd\n";
  for (std::size_t k = 0; k < r.Model.Rho.size(); ++k) {
    const bool half = k + 1 == r.Model.Rho.size();
    out << FormatFloat("%5.0f", static_cast<double>(k + 1), FileSeparator) << ' ' << Column(r.Model.Rho[k]) << ' '
        << FormatFloat("%9.4f", r.Log10RhoSd[k], FileSeparator) << ' '
        << (half ? "           -         -" : Column(r.Model.Thickness[k]) + ' ' + FormatFloat("%9.4f", r.Log10HSd[k], FileSeparator))
        << '\n';
  }
}

}  // namespace orvika::cli
