#include "core/formats/exportjson.h"
#include "core/method/doi.h"

#include <algorithm>
#include <cmath>
#include "core/base/arrays.h"
#include "core/base/safetext.h"
#include "core/formats/export.h"
#include "core/formats/jsonwriter.h"
#include "core/method/mtdata.h"
#include "core/method/response.h"

namespace orvika {

namespace {

std::string Item(const char *array, std::size_t i) {
  return std::string(array) + "[" + std::to_string(i) + "]";
}

std::size_t Count(std::int32_t n) { return static_cast<std::size_t>(std::max(n, 0)); }

// A top-level number field.
void TopNumber(TJsonWriter &w, const char *name, double v) {
  w.Key(name);
  w.Number(name, v);
}

}  // namespace

std::string JsonString(std::string_view text) {
  static const char *hex = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t n = Utf8SequenceLength(text, i);
      if (n == 0) {
        // Shown as every front end shows such a byte, \xNN (its
        // backslash escaped for JSON).
        out += '\\';
        out += EscapeInvalidUtf8(text.substr(i, 1));
        ++i;
      } else {
        out.append(text.substr(i, n));
        i += n;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += "\"";
  return out;
}

void JsonBound(TJsonWriter &w, const TModelBound &bound) {
  std::string &t = w.Text;
  w.Key("bound");
  t += "{";
  if (!bound.Refusal) {
    w.NumberField("bound", "best_rms", bound.BestRms);
    t += ", ";
    w.NumberField("bound", "model_rms", bound.ModelRms);
    t += ", ";
    w.NumberField("bound", "rms_over_best", bound.Ratio);
  } else {
    w.Key("refused");
    t += JsonString(bound.Refusal.Reason);
  }
  t += "},\n  ";
}

void JsonMisfitParts(TJsonWriter &w, const TMisfit &misfit) {
  w.NumberField("", "rms_rho", misfit.RmsRho);
  w.Text += ",\n  ";
  w.NumberField("", "rms_phase", misfit.RmsPhase);
  w.Text += ",\n  ";
}

void JsonResponse(TJsonWriter &w, const TMtData &d, const TResponse &response) {
  std::string &t = w.Text;
  w.Key("response");
  t += "[";
  for (std::size_t i = 0; i < d.Size() && i < response.RhoApp.size(); ++i) {
    const std::string at = "response[" + std::to_string(i) + "]";
    t += i == 0 ? "\n    {" : ",\n    {";
    w.NumberField(at, "period", d.Period[i]);
    t += ", ";
    w.NumberField(at, "observed_apparent_resistivity", d.RhoApp[i]);
    t += ", ";
    w.NumberField(at, "calculated_apparent_resistivity", response.RhoApp[i]);
    t += ", ";
    w.OptionalField("observed_phase", d.Phase[i]);
    t += ", ";
    w.NumberField(at, "calculated_phase", response.Phase[i]);
    t += "}";
  }
  t += "],\n  ";
}

void JsonSoundingData(TJsonWriter &w, const TWorkspace &ws) {
  std::string &t = w.Text;
  w.Key("data");
  t += "[";
  for (std::size_t i = 1; i <= Count(ws.SoundingCount); ++i) {
    const std::string at = Item("data", i - 1);
    t += i == 1 ? "\n    {" : ",\n    {";
    w.Key("number");
    t += std::to_string(i) + ", ";
    w.NumberField(at, "period", AtOrNaN(ws.SoundingPeriod, i));
    t += ", ";
    w.NumberField(at, "apparent_resistivity",
                  AtOrNaN(ws.SoundingRhoApp, i));
    t += ", ";
    w.NumberField(at, "error", AtOrNaN(ws.SoundingError, i));
    t += ", ";
    w.Key("included");
    t += i < ws.PointIncluded.size() && ws.PointIncluded[i] == 1 ? "true" : "false";
    t += ", ";
    w.OptionalField("phase", AtOrNaN(ws.SoundingPhase, i));
    t += ", ";
    w.OptionalField("phase_error", AtOrNaN(ws.SoundingPhaseError, i));
    t += "}";
  }
  t += "],\n  ";
  // The teaching inversion fits rho_a alone; the phase is shown beside it.
  w.Key("points_without_phase");
  t += std::to_string(IncludedMtData(ws).MissingPhaseCount());
  t += ",\n  ";

}

namespace {

// The inversion's settings and the limits' origin.
void JsonInversionSettings(TJsonWriter &w, const TInversionRun &run) {
  std::string &t = w.Text;
  w.Key("settings");
  t += "{";
  w.NumberField("settings", "initial_resistivity", run.Settings.InitialRho);
  t += ", ";
  w.NumberField("settings", "resistivity_min", run.Settings.RhoMin);
  t += ", ";
  w.NumberField("settings", "resistivity_max", run.Settings.RhoMax);
  t += ", ";
  w.NumberField("settings", "step_length", run.Settings.StepLength);
  t += ", ";
  w.Key("steps_requested");
  t += std::to_string(run.StepsRequested);
  t += ", ";
  w.Key("limits_from");
  t += JsonString(run.LimitsFrom);
  t += ", ";
  w.Key("auto_excluded");
  t += "[";
  for (std::size_t i = 0; i < run.AutoExcluded.size(); ++i) t += (i ? ", " : "") + std::to_string(run.AutoExcluded[i]);
  t += "], ";
  w.Key("non_1d_excluded");
  t += "[";
  for (std::size_t i = 0; i < run.NonOneDExcluded.size(); ++i)
    t += (i ? ", " : "") + std::to_string(run.NonOneDExcluded[i]);
  t += "]},\n  ";
}

// The RMS after each step.
void JsonRmsPerStep(TJsonWriter &w, const std::vector<double> &rms) {
  std::string &t = w.Text;
  w.Key("rms");
  t += "[";
  for (std::size_t i = 0; i < rms.size(); ++i) {
    if (i > 0) t += ", ";
    w.Number(Item("rms", i), rms[i]);
  }
  t += "],\n  ";
}

// The model's layers, top down; the half-space last.
void JsonLayers(TJsonWriter &w, const TWorkspace &ws) {
  std::string &t = w.Text;
  w.Key("model");
  t += "[";
  const std::size_t layers = std::min(
      {Count(ws.LayerCount) + 1, ws.ModelRho.size(), ws.Depth.size(), ws.Thickness.size()});
  for (std::size_t k = 1; k < layers; ++k) {
    const std::string at = Item("model", k - 1);
    const bool halfSpace = k == Count(ws.LayerCount);
    t += k == 1 ? "\n    {" : ",\n    {";
    w.Key("layer");
    t += std::to_string(k) + ", ";
    w.NumberField(at, "resistivity", ws.ModelRho[k]);
    t += ", ";
    w.NumberField(at, "top_depth", ws.Depth[k - 1]);
    t += ", ";
    // The half-space has no bottom and no thickness.
    if (halfSpace) {
      w.Key("bottom_depth");
      t += "null, ";
      w.Key("thickness");
      t += "null";
    } else {
      w.NumberField(at, "bottom_depth", ws.Depth[k]);
      t += ", ";
      w.NumberField(at, "thickness", ws.Thickness[k]);
    }
    t += "}";
  }
  t += "],\n  ";
}

// The fitted points: observed and calculated rho_a and phase.
void JsonResponse(TJsonWriter &w, const TWorkspace &ws) {
  std::string &t = w.Text;
  w.Key("response");
  t += "[";
  const std::size_t m = ws.StepReady ? std::min({Count(ws.SubsetCount) + 1, ws.Period.size(),
                                                 ws.ObsRhoApp.size(), ws.CalcRhoApp.size()})
                                     : 0;
  // The observed phase of each subset point, and the phase its model predicts.
  DArray observedPhase(m, NAN);
  const std::vector<std::size_t> subset = SubsetPointsPerSoundingPoint(ws);
  for (std::size_t i = 1; i < subset.size(); ++i)
    if (subset[i] > 0 && subset[i] < m) observedPhase[subset[i]] = AtOrNaN(ws.SoundingPhase, i);
  const TResponse model = m > 1 ? WorkspaceModelResponse(ws, std::vector<double>(ws.Period.begin() + 1,
                                                                                  ws.Period.begin() + static_cast<std::ptrdiff_t>(m)))
                                : TResponse{};
  for (std::size_t j = 1; j < m; ++j) {
    const std::string at = Item("response", j - 1);
    t += j == 1 ? "\n    {" : ",\n    {";
    w.NumberField(at, "period", ws.Period[j]);
    t += ", ";
    w.NumberField(at, "observed_apparent_resistivity", ws.ObsRhoApp[j]);
    t += ", ";
    w.NumberField(at, "calculated_apparent_resistivity", ws.CalcRhoApp[j]);
    t += ", ";
    w.OptionalField("observed_phase", observedPhase[j]);
    t += ", ";
    w.NumberField(at, "calculated_phase", AtOrNaN(model.Phase, j - 1));
    t += "}";
  }
  t += "],\n  ";
}

}  // namespace

std::string InversionJson(const TWorkspace &ws, const TInversionRun &run) {
  TJsonWriter w;
  std::string &t = w.Text;
  BeginJson(w, run.Source, run.StaticShift);
  JsonInversionSettings(w, run);
  w.Key("steps_made");
  t += std::to_string(run.RmsPerStep.size());
  t += ",\n  ";
  JsonSoundingData(w, ws);
  JsonRmsPerStep(w, run.RmsPerStep);
  JsonLayers(w, ws);
  JsonResponse(w, ws);
  // The teaching model's depth of investigation (docs/methods/doi.md).
  w.OptionalField("doi_m", DoiTeaching(IncludedMtData(ws)));
  t += ",\n  ";
  if (run.Bound) JsonBound(w, *run.Bound);
  FinishJson(w, run.Extras);
  return w.Text;
}

std::string ForwardJson(const TForwardRun &run) {
  TJsonWriter w;
  std::string &t = w.Text;
  t += "{\n  ";
  w.Key("engine");
  t += JsonString(ForwardEngineName(run.Engine));
  t += ",\n  ";
  w.Key("model");
  t += "[";
  for (std::int32_t k = 1; k <= run.Layers; ++k) {
    const auto at = static_cast<std::size_t>(k);
    t += k == 1 ? "\n    {" : ",\n    {";
    w.Key("layer");
    t += std::to_string(k) + ", ";
    w.NumberField(Item("model", at - 1), "resistivity", AtOrNaN(run.Rho, at));
    t += ", ";
    // The half-space has no thickness.
    if (k == run.Layers) {
      w.Key("thickness");
      t += "null";
    } else {
      w.NumberField(Item("model", at - 1), "thickness", AtOrNaN(run.Thickness, at));
    }
    t += "}";
  }
  t += "],\n  ";
  w.Key("response");
  t += "[";
  for (std::int32_t i = 1; i <= run.Sounding.Count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const std::string item = Item("response", at - 1);
    t += i == 1 ? "\n    {" : ",\n    {";
    w.NumberField(item, "period", AtOrNaN(run.Sounding.Period, at));
    t += ", ";
    w.NumberField(item, "apparent_resistivity", AtOrNaN(run.Sounding.AppRho, at));
    t += ", ";
    w.NumberField(item, "phase", AtOrNaN(run.Sounding.Phase, at));
    t += "}";
  }
  t += "],\n  ";
  FinishJson(w);
  return w.Text;
}

std::string DplusJson(const std::string &source, const TMtData &data, const TDplusResult &fit, double staticShift) {
  TJsonWriter w;
  std::string &t = w.Text;
  BeginJson(w, source, staticShift);
  TopNumber(w, "chi2", fit.Misfit.Chi2);
  t += ",\n  ";
  TopNumber(w, "best_rms", fit.Misfit.Rms);
  t += ",\n  ";
  w.Key("n_data");
  t += std::to_string(fit.Misfit.Count) + ",\n  ";
  w.Key("n_rho");
  t += std::to_string(fit.Misfit.RhoCount) + ",\n  ";
  w.Key("n_phase");
  t += std::to_string(fit.Misfit.PhaseCount) + ",\n  ";
  w.Key("sheets");
  t += "[";
  for (std::size_t k = 0; k < fit.Model.Sheets.size(); ++k) {
    const std::string at = Item("sheets", k);
    t += k == 0 ? "\n    {" : ",\n    {";
    w.NumberField(at, "depth", fit.Model.Sheets[k].Depth);
    t += ", ";
    w.NumberField(at, "conductance", fit.Model.Sheets[k].Conductance);
    t += "}";
  }
  t += "],\n  ";
  w.Key("below");
  t += JsonString(fit.Model.ConductorBelow ? "conductor" : "insulator");
  if (fit.Model.ConductorBelow) {
    t += ",\n  ";
    TopNumber(w, "conductor_depth", fit.Model.ConductorDepth);
  }
  t += ",\n  ";
  w.Key("response");
  t += "[";
  for (std::size_t i = 0; i < data.Size() && i < fit.Response.RhoApp.size(); ++i) {
    const std::string at = Item("response", i);
    t += i == 0 ? "\n    {" : ",\n    {";
    w.NumberField(at, "period", data.Period[i]);
    t += ", ";
    w.NumberField(at, "observed_apparent_resistivity", data.RhoApp[i]);
    t += ", ";
    w.OptionalField("observed_phase", AtOrNaN(data.Phase, i));
    t += ", ";
    w.NumberField(at, "apparent_resistivity", fit.Response.RhoApp[i]);
    t += ", ";
    w.NumberField(at, "phase", fit.Response.Phase[i]);
    t += "}";
  }
  t += "],\n  ";
  FinishJson(w);
  return w.Text;
}

}  // namespace orvika
