#include "core/formats/layeredexport.h"
#include "core/method/doi.h"

#include <cmath>
#include "core/formats/export.h"
#include "core/formats/jsonwriter.h"

namespace orvika {

namespace {

std::string Item(const char *array, std::size_t i) { return std::string(array) + "[" + std::to_string(i) + "]"; }

void Settings(TJsonWriter &w, const TLayeredSettings &s) {
  std::string &t = w.Text;
  w.Key("settings");
  t += "{";
  w.Key("layers");
  t += s.Layers == 0 ? JsonString("auto") : std::to_string(s.Layers);
  t += ", ";
  w.NumberField("settings", "target_rms", s.Target);
  t += ", ";
  w.NumberField("settings", "margin", s.Margin);
  t += ", ";
  w.Key("use");
  t += JsonString(DataUseName(s.Use)) + ", ";
  w.NumberField("settings", "rho_floor", s.Floors.Rho);
  t += ", ";
  w.NumberField("settings", "phase_floor", s.Floors.PhaseDegrees());
  t += ", ";
  w.Key("fixed");
  t += "[";
  for (std::size_t i = 0; i < s.Fixed.size(); ++i) {
    const TLayerFix &f = s.Fixed[i];
    t += i ? ", {" : "{";
    w.Key("layer");
    t += std::to_string(f.Layer + 1) + ", ";
    w.Key("quantity");
    t += JsonString(f.Quantity == TLayerQuantity::Rho ? "resistivity" : "thickness") + ", ";
    w.NumberField(Item("settings.fixed", i), "value", f.Value);
    t += "}";
  }
  t += "]},\n  ";
}

// A value the half-space has none of is null, and no replacement.
void Field(TJsonWriter &w, const std::string &at, const char *name, double v, bool none) {
  if (none) {
    w.Key(name);
    w.Text += "null";
  } else {
    w.NumberField(at, name, v);
  }
}

void Layers(TJsonWriter &w, const TLayeredResult &r) {
  std::string &t = w.Text;
  w.Key("layers");
  t += "[";
  for (std::size_t k = 0; k < r.Layers.size(); ++k) {
    const TLayerEstimate &e = r.Layers[k];
    const bool half = k + 1 == r.Layers.size();
    const std::string at = Item("layers", k);
    t += k == 0 ? "\n    {" : ",\n    {";
    const auto field = [&](const char *name, double v, bool none) {
      Field(w, at, name, v, none);
      t += ", ";
    };
    field("resistivity_ohm_m", e.Rho, false);
    field("thickness_m", e.Thickness, half);
    field("log10_rho_sd", e.Log10RhoSd, false);
    field("log10_h_sd", e.Log10HSd, half);
    field("rho_min_ohm_m", e.RhoLimits.Min, false);
    field("rho_max_ohm_m", e.RhoLimits.Max, false);
    field("h_min_m", e.HLimits.Min, half);
    field("h_max_m", e.HLimits.Max, half);
    field("conductance_S", e.Conductance, half);
    field("conductance_min_S", e.SLimits.Min, half);
    field("conductance_max_S", e.SLimits.Max, half);
    field("resistance_ohm_m2", e.Resistance, half);
    field("resistance_min_ohm_m2", e.TLimits.Min, half);
    field("resistance_max_ohm_m2", e.TLimits.Max, half);
    w.Key("resolved");
    t += JsonString(LayerResolutionName(e.Resolved)) + "}";
  }
  t += "],\n  ";
}

// The correlation of the parameters log10 rho_1.., log10 h_1.., row by row.
void Correlation(TJsonWriter &w, const TLayeredResult &r) {
  std::string &t = w.Text;
  const std::size_t p = r.ParameterCount;
  w.Key("parameters");
  t += "[";
  const std::size_t layers = r.Layers.size();
  for (std::size_t j = 0; j < p; ++j) {
    t += j ? ", " : "";
    t += JsonString(j < layers ? "log10_rho" + std::to_string(j + 1) : "log10_h" + std::to_string(j - layers + 1));
  }
  t += "],\n  ";
  w.Key("correlation");
  t += "[";
  for (std::size_t i = 0; i < p; ++i) {
    t += i ? ",\n    [" : "\n    [";
    for (std::size_t j = 0; j < p; ++j) {
      t += j ? ", " : "";
      w.Number(Item("correlation", i * p + j), r.Correlation[i * p + j]);
    }
    t += "]";
  }
  t += "],\n  ";
}

}  // namespace

std::string LayeredJson(const TWorkspace &ws, const TLayeredJsonRun &run) {
  const TLayeredResult &r = *run.Result;
  TJsonWriter w;
  std::string &t = w.Text;
  BeginJson(w, run.Source, run.StaticShift);
  Settings(w, run.Settings);
  JsonSoundingData(w, ws);
  w.NumberField("", "rms", r.Misfit.Rms);
  t += ",\n  ";
  JsonMisfitParts(w, r.Misfit);
  w.NumberField("", "limit_rms", r.LimitRms);
  t += ",\n  ";
  w.Key("rms_by_layers");
  t += "[";
  for (std::size_t i = 0; i < r.Tried.size(); ++i) {
    t += i ? ", " : "";
    w.Number(Item("rms_by_layers", i), r.Tried[i].Rms);
  }
  t += "],\n  ";
  w.Key("iterations");
  t += std::to_string(r.Iterations) + ",\n  ";
  Layers(w, r);
  Correlation(w, r);
  JsonResponse(w, *run.Data, r.Response);
  w.OptionalField("doi_m", DoiLayered(r, *run.Data));
  t += ",\n  ";
  FinishJson(w, run.Extras);
  return w.Text;
}

}  // namespace orvika
