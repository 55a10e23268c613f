// The writer of the JSON documents orvika-cli prints: numbers in full, and
// every non-finite number written as null and remembered with its place.
#pragma once
#include <cmath>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#include "core/formats/export.h"
#include "core/formats/exportjson.h"
#include "core/method/workspace.h"

namespace orvika {

// Builds the document and remembers where non-finite numbers were replaced.
class TJsonWriter {
 public:
  std::string Text;
  std::vector<std::pair<std::string, double>> NonFinite;

  void Number(const std::string &at, double v) {
    if (std::isfinite(v)) {
      Text += ExactNumber(v);
    } else {
      Text += "null";
      NonFinite.emplace_back(at, v);
    }
  }
  void Key(const char *name) {
    Text += JsonString(name);
    Text += ": ";
  }
  void NumberField(const std::string &at, const char *name, double v) {
    Key(name);
    Number(at + "." + name, v);
  }
  // A value that may be missing (NaN, as a point without a phase): null,
  // which is no replacement and so no note.
  void OptionalField(const char *name, double v) {
    Key(name);
    Text += std::isnan(v) ? "null" : ExactNumber(v);
  }
};

// Compact members and values, for a caller's own small documents and the
// members it adds to one of the documents (TInversionRun::Extras). A
// non-finite number is null without a note: the caller's value, not a
// replacement the document must own up to.
inline std::string JsonMember(const char *name, const std::string &json) { return JsonString(name) + ": " + json; }
inline std::string JsonNumberOrNull(double v) { return std::isfinite(v) ? ExactNumber(v) : "null"; }
inline std::string JsonTextMember(const char *name, const std::string &text) {
  return JsonMember(name, JsonString(text));
}
inline std::string JsonFlagMember(const char *name, bool on) { return JsonMember(name, on ? "true" : "false"); }
inline std::string JsonNumberMember(const char *name, double v) { return JsonMember(name, JsonNumberOrNull(v)); }

// {members...} on one line.
inline std::string JsonObject(std::initializer_list<std::string> members) {
  std::string s = "{";
  for (const std::string &m : members) {
    if (s.size() > 1) s += ", ";
    s += m;
  }
  return s + "}";
}

// [values...] on one line, a non-finite value as null.
template <typename T>
std::string JsonArray(const std::vector<T> &values) {
  std::string s = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) s += ", ";
    if constexpr (std::is_floating_point_v<T>)
      s += JsonNumberOrNull(values[i]);
    else
      s += std::to_string(values[i]);
  }
  return s + "]";
}
// The same for a braced list of numbers.
inline std::string JsonArray(const std::vector<double> &values) { return JsonArray<double>(values); }

// "non_finite": every replacement the writer made, with its place.
inline std::string NonFiniteNotes(const TJsonWriter &w) {
  std::string notes = "[";
  for (std::size_t i = 0; i < w.NonFinite.size(); ++i) {
    if (i > 0) notes += ", ";
    notes += '{';
    notes += JsonString("at") + ": " + JsonString(w.NonFinite[i].first) + ", " + JsonString("value") + ": " +
             JsonString(ExactNumber(w.NonFinite[i].second)) + "}";
  }
  notes += ']';
  return notes;
}

// A document's opening: its source and the static shift its data took,
// how the smooth and the layered model's documents begin.
inline void BeginJson(TJsonWriter &w, const std::string &source, double staticShift) {
  w.Text += "{\n  ";
  w.Key("source");
  w.Text += JsonString(source) + ",\n  ";
  w.Key("static_shift");
  w.Number("static_shift", staticShift);
  w.Text += ",\n  ";
}

// The caller's members, then the closing "non_finite" list, written last so
// that it lists every replacement made before it, and the document's end:
// how every document of these ends.
inline void FinishJson(TJsonWriter &w, const std::vector<TJsonMember> &extras = {}) {
  for (const TJsonMember &extra : extras) {
    w.Key(extra.Name.c_str());
    w.Text += extra.Json;
    w.Text += ",\n  ";
  }
  const std::string notes = NonFiniteNotes(w);
  w.Key("non_finite");
  w.Text += notes;
  w.Text += "\n}\n";
}

// The "data" member: every point of the sounding with its number, period,
// apparent resistivity, error, whether it is included, phase and phase error
// (null where a point has none), then "points_without_phase".
void JsonSoundingData(TJsonWriter &w, const TWorkspace &ws);

struct TMtData;
struct TResponse;
struct TMisfit;

// "rms_rho" and "rms_phase", the misfit's parts every fitting method
// writes; ends with the separator of the next member.
void JsonMisfitParts(TJsonWriter &w, const TMisfit &misfit);

// The "response" member: per fitted point its period, observed and
// calculated apparent resistivity, observed phase (null where none) and
// calculated phase; ends with the separator of the next member.
void JsonResponse(TJsonWriter &w, const TMtData &data, const TResponse &response);

// The "bound" member (--bound): best_rms, model_rms and rms_over_best, or
// "refused" with the reason; ends with the separator of the next member.
void JsonBound(TJsonWriter &w, const TModelBound &bound);

}  // namespace orvika
