// orvika-cli tensor: the dimensionality of a transfer-function file's
// tensor per period (phase tensor, skews, invariants, strike, tipper,
// verdict) and the station's strike, as a table, CSV or JSON.
#include <cmath>
#include <cstdio>
#include <ostream>
#include "cli/options.h"
#include "cli/outputs.h"
#include "core/formats/tfimport.h"
#include "core/formats/export.h"
#include "core/formats/filebytes.h"
#include "core/formats/jsonwriter.h"
#include "core/formats/reader.h"
#include "core/formats/tftensor.h"
#include "core/method/tensor.h"

namespace orvika::cli {

namespace {

std::string Fixed(double v, int decimals) {
  if (!std::isfinite(v)) return "-";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

std::string Padded(std::string s, std::size_t width) {
  while (s.size() < width) s.insert(s.begin(), ' ');
  return s;
}

void PrintTable(const TTensorAnalysis &a, double frame, std::ostream &out) {
  out << "  period_s";
  for (const TTensorColumn &c : TensorColumns(TTensorPeriod{}, frame)) out << Padded(c.Title, 10);
  out << "  class                  verdict\n";
  for (const TTensorPeriod &p : a.Periods) {
    char period[32];
    std::snprintf(period, sizeof period, "%10.4g", p.Period);
    out << period;
    for (const TTensorColumn &c : TensorColumns(p, frame)) out << Padded(Fixed(c.Value.Value, 3), 10);
    std::string cls = InvariantClassName(p.Class);
    if (cls.empty()) cls.push_back('-');
    while (cls.size() < 22) cls += ' ';
    const std::string verdict = VerdictName(p.Verdict);
    out << "  " << cls << ' ' << (verdict.empty() ? "-" : verdict) << '\n';
  }
}

void PrintCsv(const TTensorAnalysis &a, double frame, std::ostream &out) {
  out << "period_s";
  for (const TTensorColumn &c : TensorColumns(TTensorPeriod{}, frame)) out << ',' << c.Key << ',' << c.Key << "_err";
  out << ",invariant_class,verdict\n";
  for (const TTensorPeriod &p : a.Periods) {
    out << ExactNumber(p.Period);
    for (const TTensorColumn &c : TensorColumns(p, frame)) {
      out << ',' << (std::isfinite(c.Value.Value) ? ExactNumber(c.Value.Value) : "");
      out << ',' << (std::isfinite(c.Value.Err) ? ExactNumber(c.Value.Err) : "");
    }
    out << ',' << InvariantClassName(p.Class) << ',' << VerdictName(p.Verdict) << '\n';
  }
}

void WriteSurvey(TJsonWriter &w, const char *name, const TStrikeSurvey &s, double frame) {
  w.Key(name);
  w.Text += "{";
  w.OptionalField("strike_deg", FromNorth90(s.StrikeDeg, frame));
  w.Text += ", ";
  w.OptionalField("concentration", s.Concentration);
  w.Text += ", " + JsonNumberMember("periods", static_cast<double>(s.Count)) + "}";
}

std::string Json(const std::string &station, const TTensorAnalysis &a, double frame, const TTensorOptions &options) {
  TJsonWriter w;
  w.Text += "{\n  " + JsonTextMember("station", station) + ",\n  ";
  w.OptionalField("frame_deg", frame);
  w.Text += ",\n  " + JsonTextMember("rule", VerdictRuleText(options)) + ",\n  \"periods\": [";
  for (std::size_t i = 0; i < a.Periods.size(); ++i) {
    const TTensorPeriod &p = a.Periods[i];
    w.Text += i ? ",\n    {" : "\n    {";
    w.OptionalField("period_s", p.Period);
    for (const TTensorColumn &c : TensorColumns(p, frame)) {
      w.Text += ", ";
      w.OptionalField(c.Key, c.Value.Value);
      w.Text += ", ";
      const std::string errKey = std::string(c.Key) + "_err";
      w.OptionalField(errKey.c_str(), c.Value.Err);
    }
    const std::string cls = InvariantClassName(p.Class), verdict = VerdictName(p.Verdict);
    w.Text += ", " + JsonMember("invariant_class", cls.empty() ? "null" : JsonString(cls));
    w.Text += ", " + JsonMember("verdict", verdict.empty() ? "null" : JsonString(verdict)) + "}";
  }
  w.Text += a.Periods.empty() ? "],\n  " : "\n  ],\n  ";
  w.OptionalField("strike_deg", FromNorth90(a.PhaseTensorStrike.StrikeDeg, frame));
  w.Text += ",\n  ";
  w.OptionalField("strike_concentration", a.PhaseTensorStrike.Concentration);
  w.Text += ",\n  ";
  WriteSurvey(w, "invariant_strike", a.InvariantStrike, frame);
  w.Text += ",\n  " + JsonNumberMember("one_d_periods", static_cast<double>(a.OneDCount));
  w.Text += ",\n  " + JsonNumberMember("periods_with_verdict", static_cast<double>(a.VerdictCount)) + "\n}\n";
  return w.Text;
}

// The table, the verdict and the station's strikes.
void PrintSummary(const std::string &name, const TTensorAnalysis &a, double frame, const TTensorOptions &options,
                  std::ostream &out) {
  out << "Station " << name << ", axes at " << Fixed(frame, 2)
      << " deg clockwise from north; angles from north, strikes modulo 90 deg\n";
  PrintTable(a, frame, out);
  const TStrikeSurvey &s = a.PhaseTensorStrike;
  out << "Verdict: " << a.OneDCount << " of " << a.VerdictCount << " periods 1-D (" << VerdictRuleText(options) << ")\n";
  const double strike = FromNorth90(s.StrikeDeg, frame);
  out << "Station strike (phase tensor): " << Fixed(strike, 1) << " or " << Fixed(strike + 90.0, 1)
      << " deg, concentration " << Fixed(s.Concentration, 2) << " over " << s.Count << " periods\n";
  const TStrikeSurvey &w = a.InvariantStrike;
  out << "Station strike (invariants): " << Fixed(FromNorth90(w.StrikeDeg, frame), 1)
      << " deg, concentration " << Fixed(w.Concentration, 2) << " over " << w.Count << " periods\n";
}

}  // namespace

int RunTensor(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
              const TPictureWriter &writer) {
  std::string error;
  auto o = SplitOptions(args, error);
  if (!o) return UsageError(err, error);
  if (o->Positional.size() != 1) return UsageError(err, "tensor needs one transfer-function FILE");
  if (o->Values.count("--csv") && o->Values.count("--json")) return UsageError(err, "--csv and --json: give one");
  TTfRotation rotation;
  if (error = ReadRotateOption(*o, rotation); !error.empty()) return UsageError(err, error);
  TPictureRequest picture;
  if (error = ReadPictureOptions(*o, picture.Scale); !error.empty()) return UsageError(err, error);
  const std::string &path = o->Positional[0];
  const TFileBytes file = ReadRegularFileBytes(path);
  if (file.Refusal) return Fail(err, {ExitCannotOpen, "cannot open " + path + ": " + file.Refusal.Reason});
  if (IdentifyReader(file.Bytes, path).Read == nullptr)
    return Fail(err, {ExitUnreadable, path + NotATransferFunctionText});
  const TTransferFunction tf = ReadTransferFunction(file.Bytes, FileStem(path), path);
  if (tf.Refusal) return Fail(err, {ExitUnreadable, "Unable to read file: " + tf.Refusal.Reason});
  if (tf.TipperRefusal) err << "The tipper is left out: " << tf.TipperRefusal.Reason << '\n';

  const TTensorOptions options;
  const TStationTensor analysed = AnalyseStation(tf, rotation, options);
  if (analysed.Refusal) {
    const bool strike = analysed.Refusal.Reason == NoStrikeText;
    return Fail(err, {ExitUnreadable, strike ? analysed.Refusal.Reason : "Unable to read file: " + analysed.Refusal.Reason});
  }
  const TTensorStation &station = analysed.Station;
  const TTensorAnalysis &a = analysed.Analysis;
  if (o->Values.count("--json")) {
    out << Json(tf.Station, a, station.FrameDeg, options);
  } else if (o->Values.count("--csv")) {
    PrintCsv(a, station.FrameDeg, out);
  } else {
    PrintSummary(tf.Station, a, station.FrameDeg, options, out);
  }
  if (!o->Values.count("--plot")) return ExitOk;
  picture.Path = o->Values["--plot"];
  picture.Tensor = &analysed;
  return WriteRequestedPicture(writer, picture, err);
}

}  // namespace orvika::cli
