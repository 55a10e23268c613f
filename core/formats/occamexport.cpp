#include "core/formats/occamexport.h"

#include <cmath>
#include "core/formats/export.h"
#include "core/formats/jsonwriter.h"

namespace orvika {

namespace {

// Places count from 0, as in "model[0]", while the layer numbers written out count from 1.
std::string Item(const char *array, std::size_t i) { return std::string(array) + "[" + std::to_string(i) + "]"; }

std::string Cell(double v) { return std::isfinite(v) ? ExactNumber(v) : ""; }

void Settings(TJsonWriter &w, const TOccamSettings &s) {
  // A reference to the writer's own text, so direct appends and writer calls land in one string in
  // the order they are made.
  std::string &t = w.Text;
  w.Key("settings");
  t += "{";
  w.Key("layers");
  t += std::to_string(s.Layers) + ", ";
  w.NumberField("settings", "target_rms", s.Target);
  t += ", ";
  w.Key("use");
  t += JsonString(DataUseName(s.Use)) + ", ";
  w.NumberField("settings", "rho_floor", s.Floors.Rho);
  t += ", ";
  w.NumberField("settings", "phase_floor", s.Floors.PhaseDegrees());
  t += ", ";
  w.Key("roughness");
  t += JsonString(s.Order == TRoughnessOrder::First ? "first" : "second") + ", ";
  w.Key("max_iterations");
  t += std::to_string(s.MaxIterations) + "},\n  ";
}

void Model(TJsonWriter &w, const TOccamResult &r) {
  std::string &t = w.Text;
  w.Key("model");
  t += "[";
  const std::size_t layers = r.Resistivity.size();
  for (std::size_t k = 0; k < layers; ++k) {
    // A non-finite resistivity in the first layer is remembered as "model[0].resistivity".
    const std::string at = Item("model", k);
    t += k == 0 ? "\n    {" : ",\n    {";
    w.Key("layer");
    t += std::to_string(k + 1) + ", ";
    w.NumberField(at, "resistivity", r.Resistivity[k]);
    t += ", ";
    w.NumberField(at, "top_depth", r.Mesh.TopDepth[k]);
    t += ", ";
    // The last layer is the half-space, without a lower boundary. Its nulls are written directly,
    // so they are not listed as replacements, and TopDepth is not read past the last layer.
    if (k + 1 == layers) {
      w.Key("bottom_depth");
      t += "null, ";
      w.Key("thickness");
      t += "null";
    } else {
      w.NumberField(at, "bottom_depth", r.Mesh.TopDepth[k + 1]);
      t += ", ";
      w.NumberField(at, "thickness", r.Mesh.Thickness[k]);
    }
    t += "}";
  }
  t += "],\n  ";
}

// Per layer: the resolution matrix's diagonal, the row's spread (decades),
// the cumulative sensitivity and the depth of investigation index.
void Resolution(TJsonWriter &w, const TSmoothResolution *res, const TSmoothDoi *doi) {
  std::string &t = w.Text;
  w.Key("resolution");
  t += "[";
  const std::size_t layers = res ? res->Diagonal.size() : 0;
  const auto at = [](const std::vector<double> &v, std::size_t k) { return k < v.size() ? v[k] : NAN; };
  for (std::size_t k = 0; k < layers; ++k) {
    t += k == 0 ? "\n    {" : ",\n    {";
    w.Key("layer");
    t += std::to_string(k + 1) + ", ";
    w.OptionalField("diagonal", res->Diagonal[k]);
    t += ", ";
    w.OptionalField("spread", at(res->Spread, k));
    t += ", ";
    w.OptionalField("cumulative_sensitivity", at(res->CumulativeSensitivity, k));
    t += ", ";
    w.OptionalField("doi_index", doi ? at(doi->Index, k) : NAN);
    t += "}";
  }
  t += "],\n  ";
  w.OptionalField("degrees_of_freedom", res && layers ? res->DegreesOfFreedom : NAN);
  t += ",\n  ";
  w.OptionalField("doi_m", doi ? doi->DepthM : NAN);
  t += ",\n  ";
}

}  // namespace

std::string OccamJson(const TWorkspace &ws, const TOccamJsonRun &run) {
  const TOccamResult &r = *run.Result;
  TJsonWriter w;
  std::string &t = w.Text;
  BeginJson(w, run.Source, run.StaticShift);
  Settings(w, run.Settings);
  w.Key("data_used");
  t += JsonString(DataUseName(r.Used)) + ",\n  ";
  JsonSoundingData(w, ws);
  w.Key("rms");
  t += "[";
  for (std::size_t i = 0; i < r.Iterations.size(); ++i) {
    if (i > 0) t += ", ";
    w.Number(Item("rms", i), r.Iterations[i].Misfit.Rms);
  }
  t += "],\n  ";
  Model(w, r);
  JsonResponse(w, *run.Data, r.Response);
  JsonMisfitParts(w, r.Misfit);
  w.NumberField("", "roughness", r.Roughness);
  t += ",\n  ";
  w.NumberField("", "multiplier", r.Multiplier);
  t += ",\n  ";
  w.Key("iterations");
  t += std::to_string(r.Iterations.size()) + ",\n  ";
  w.Key("target_met");
  t += r.Outcome == TOccamOutcome::TargetMet ? "true" : "false";
  t += ",\n  ";
  w.NumberField("", "least_rms", r.LeastRms);
  t += ",\n  ";
  w.Key("suggested_target");
  t += r.Outcome == TOccamOutcome::TargetNotMet ? ExactNumber(r.SuggestedTarget) : "null";
  t += ",\n  ";
  Resolution(w, run.Resolution, run.Doi);
  if (run.Bound) JsonBound(w, *run.Bound);
  FinishJson(w, run.Extras);
  return w.Text;
}

std::string OccamModelCsv(const TOccamResult &r) {
  std::string csv = "layer,resistivity_ohm_m,top_depth_m,bottom_depth_m,thickness_m\n";
  for (std::size_t k = 0; k < r.Resistivity.size(); ++k) {
    // With three layers, k = 2 is the last: its bottom and thickness cells stay empty, but the
    // commas remain so that each row has five columns.
    const bool last = k + 1 == r.Resistivity.size();
    csv += std::to_string(k + 1) + "," + ExactNumber(r.Resistivity[k]) + "," + ExactNumber(r.Mesh.TopDepth[k]) + "," +
           (last ? "" : ExactNumber(r.Mesh.TopDepth[k + 1])) + "," + (last ? "" : ExactNumber(r.Mesh.Thickness[k])) +
           "\n";
  }
  return csv;
}

std::string OccamResponseCsv(const TMtData &d, const TOccamResult &r) {
  std::string csv = "period_s,observed_rho_a_ohm_m,calculated_rho_a_ohm_m,observed_phase_deg,calculated_phase_deg\n";
  // The same bound as in Response, so both outputs hold the same points.
  for (std::size_t i = 0; i < d.Size() && i < r.Response.RhoApp.size(); ++i)
    csv += ExactNumber(d.Period[i]) + "," + ExactNumber(d.RhoApp[i]) + "," + Cell(r.Response.RhoApp[i]) + "," +
           Cell(d.Phase[i]) + "," + Cell(r.Response.Phase[i]) + "\n";
  return csv;
}

}  // namespace orvika
