// The CSV and JSON texts read back to exactly the numbers the workspace holds.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/method/example.h"
#include "core/formats/export.h"
#include "core/formats/exportjson.h"
#include "core/formats/jsonwriter.h"
#include "core/method/inversion.h"
#include "core/formats/soundingfile.h"
#include "core/method/response.h"
#include "core/method/synthetic.h"

namespace orvika {
namespace {

using TRow = std::vector<std::string>;

// Lines split at '\n', fields at ','; the texts hold no quoting.
std::vector<TRow> SplitCsv(const std::string &text) {
  // A trailing comma yields an empty last field, so "30,5,7,,\n" becomes five fields with the last
  // two empty. The half-space row of the model table relies on this. An empty text gives no rows.
  std::vector<TRow> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // ASSERT cannot be used in a function that returns a value, so a missing line end is reported
    // and the rest of the text is then taken as the last line, which lets the loop finish.
    EXPECT_NE(end, std::string::npos) << "last line without its end";
    if (end == std::string::npos) end = text.size();
    TRow row;
    std::size_t field = start;
    for (;;) {
      const std::size_t comma = text.find(',', field);
      // The search for a comma runs on past the line end. A comma found beyond it belongs to a
      // later line, and taking it would put the line break and the start of the next row into this
      // field.
      if (comma == std::string::npos || comma > end) {
        row.push_back(text.substr(field, end - field));
        break;
      }
      row.push_back(text.substr(field, comma - field));
      field = comma + 1;
    }
    rows.push_back(row);
    // After the final '\n' start equals the text size, so the loop ends without adding an empty
    // row.
    start = end + 1;
  }
  return rows;
}

// Parses a field without regard to the locale and insists that the whole field is used, so "", "
// 1" and "1x" all fail. When parsing fails v stays NaN, which equals nothing, so the caller's
// EXPECT_EQ fails as well instead of passing on a leftover number.
double Read(const std::string &field) {
  double v = std::numeric_limits<double>::quiet_NaN();
  const auto r = std::from_chars(field.data(), field.data() + field.size(), v);
  EXPECT_TRUE(r.ec == std::errc() && r.ptr == field.data() + field.size())
      << "not a whole number text: \"" << field << "\"";
  return v;
}

// The example after a start and a few steps: a model with rounded-off values
// in every column, and point 16 outside the subset.
TWorkspace SteppedExample(int steps, std::vector<double> *rms = nullptr) {
  TWorkspace ws;
  LoadExampleAndStart(ws);
  for (int i = 0; i < steps; ++i) {
    EXPECT_EQ(InversionStep(ws, 0.5), TStepOutcome::Done);
    // The workspace holds a single RMS that the next step replaces, so the history has to be
    // collected here, after each step.
    if (rms) rms->push_back(ws.Rms);
  }
  return ws;
}

TEST(ExactNumber, ReadsBackToTheSameDouble) {
  struct TCase {
    double Value;
    const char *Text;  // nullptr: only the round trip is checked
  };
  // The first four rows pin the exact text, such as "388" without a decimal point. The others are
  // values that a fixed, small number of digits would spoil: the double after 1.0 would come back
  // as 1 if it were cut to 15 digits.
  const TCase cases[] = {
      {0.1, "0.1"},
      {388.0, "388"},
      {1e-5, "1e-05"},
      {-2.5, "-2.5"},
      {1.0 / 3.0, nullptr},
      {std::nextafter(1.0, 2.0), nullptr},
      {5e-324, nullptr},  // the smallest subnormal
      {std::numeric_limits<double>::max(), nullptr},
      {12345678.901234567, nullptr},
  };
  for (const TCase &c : cases) {
    const std::string text = ExactNumber(c.Value);
    if (c.Text) {
      EXPECT_EQ(text, c.Text);
    }
    // A decimal comma would make one number look like two fields to any reader that splits at
    // commas, as SplitCsv does.
    EXPECT_EQ(text.find(','), std::string::npos) << text;
    EXPECT_EQ(Read(text), c.Value) << text;
  }
  // Non-finite values are compared as text, since NaN never equals itself and could not pass the
  // round trip above.
  EXPECT_EQ(ExactNumber(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(ExactNumber(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(ExactNumber(std::numeric_limits<double>::quiet_NaN()), "nan");
}

TEST(ModelCsv, HoldsEveryLayerAtFullPrecision) {
  const TWorkspace ws = SteppedExample(3);
  const std::vector<TRow> rows = SplitCsv(ModelCsv(ws));
  // One row more than there are layers, for the header. This makes rows[k] the row of layer k in
  // the loop below.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(ws.LayerCount) + 1);
  EXPECT_EQ(rows[0], (TRow{"layer", "resistivity (ohm.m)", "top depth (m)", "bottom depth (m)",
                           "thickness (m)"}));
  for (std::int32_t k = 1; k <= ws.LayerCount; ++k) {
    const TRow &r = rows[static_cast<std::size_t>(k)];
    ASSERT_EQ(r.size(), 5u) << "layer " << k;
    EXPECT_EQ(r[0], std::to_string(k));
    EXPECT_EQ(Read(r[1]), ws.ModelRho[k]) << "layer " << k;
    EXPECT_EQ(Read(r[2]), ws.Depth[k - 1]) << "layer " << k;
    // The workspace does hold a Depth and a Thickness entry for the last layer too, but the
    // deepest layer of the model extends downwards without end, so the table must leave both
    // fields empty instead of copying them.
    if (k < ws.LayerCount) {
      EXPECT_EQ(Read(r[3]), ws.Depth[k]) << "layer " << k;
      EXPECT_EQ(Read(r[4]), ws.Thickness[k]) << "layer " << k;
    } else {
      // The half-space has no bottom and no thickness.
      EXPECT_EQ(r[3], "");
      EXPECT_EQ(r[4], "");
    }
  }
}

TEST(DataCsv, ListsEveryPointAndTheResponseOnlyAfterAStart) {
  TWorkspace ws = SteppedExample(2);
  // A flag changed after the start must not move the response onto other points.
  ws.PointIncluded[3] = 0;
  const DArray response = ResponsePerSoundingPoint(ws);
  std::vector<TRow> rows = SplitCsv(DataCsv(ws));
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(ws.SoundingCount) + 1);
  EXPECT_EQ(rows[0], (TRow{"number", "period (s)", "apparent resistivity (ohm.m)", "error", "included",
                           "calculated apparent resistivity (ohm.m)", "calculated phase (degrees)"}));
  // The phase the model predicts at the subset's periods, from the engine.
  TResponse model;
  // The engine takes plain vectors that count from 0, so slot 0 of each array is dropped. The last
  // thickness is dropped as well, because n layers have only n - 1 thicknesses above the
  // half-space. The phase of subset point j is therefore found at Phase[j - 1].
  ForwardResponse(TForwardEngine::Exact, std::vector<double>(ws.Period.begin() + 1, ws.Period.end()),
                  std::vector<double>(ws.ModelRho.begin() + 1, ws.ModelRho.end()),
                  std::vector<double>(ws.Thickness.begin() + 1, ws.Thickness.end() - 1), model);
  // Two counters run side by side: i over the sounding and j over the subset of the last start.
  // They agree up to point 15; from point 17 on j is one behind, so point 17 is compared with
  // subset entry 16.
  std::int32_t j = 0;
  for (std::int32_t i = 1; i <= ws.SoundingCount; ++i) {
    const TRow &r = rows[static_cast<std::size_t>(i)];
    ASSERT_EQ(r.size(), 7u) << "point " << i;
    EXPECT_EQ(r[0], std::to_string(i));
    EXPECT_EQ(Read(r[1]), ws.SoundingPeriod[i]);
    EXPECT_EQ(Read(r[2]), ws.SoundingRhoApp[i]);
    EXPECT_EQ(Read(r[3]), ws.SoundingError[i]);
    // Point 3 shows "0" here because the column follows the present flag, yet its response columns
    // below stay filled, because they follow the subset taken at the start.
    EXPECT_EQ(r[4], ws.PointIncluded[i] == 1 ? "1" : "0") << "point " << i;
    if (i == 16) {  // outside the subset of the start
      EXPECT_EQ(r[5], "");
      EXPECT_EQ(r[6], "");
      continue;
    }
    ++j;
    // Makes sure that i and j still name the same period. If they drifted apart, the response
    // checks below would compare different points.
    ASSERT_EQ(ws.Period[j], ws.SoundingPeriod[i]);
    EXPECT_EQ(Read(r[5]), ws.CalcRhoApp[j]) << "point " << i;
    EXPECT_EQ(Read(r[6]), model.Phase[static_cast<std::size_t>(j - 1)]) << "point " << i;
  }
  EXPECT_EQ(j, ws.SubsetCount);

  // The calculated values are still in the workspace; clearing the flag alone must take both
  // calculated columns away, leaving five of the seven.
  ws.StepReady = false;  // as after loading another file: the response is gone
  rows = SplitCsv(DataCsv(ws));
  EXPECT_EQ(rows[0].size(), 5u);
  EXPECT_EQ(rows[1].size(), 5u);
}

// Six points, phases on all but the third: enough for a start.
TWorkspace PhasedSounding() {
  const TReadResult read = ParseSounding(
      "6\n0.01 100 0.05 44 1\n0.1 90 0.05 47 1.5\n1 60 0.05\n10 40 0.05 52 2\n"
      "100 35 0.05 48 2\n1000 45 0.05 40 3\n");
  EXPECT_EQ(read.Status, TReadStatus::Ok) << read.Refusal.Reason;
  TWorkspace ws;
  InstallSounding(ws, read.Data);
  return ws;
}

TEST(DataCsv, HoldsObservedPhasesWhereThePointsHaveThem) {
  TWorkspace ws = PhasedSounding();
  std::vector<TRow> rows = SplitCsv(DataCsv(ws));
  // The observed phase columns appear before any start, because they belong to the data. After the
  // start the two calculated columns follow them, which makes nine.
  EXPECT_EQ(rows[0], (TRow{"number", "period (s)", "apparent resistivity (ohm.m)", "error", "included",
                           "phase (degrees)", "phase error (degrees)"}));
  EXPECT_EQ(rows[1], (TRow{"1", "0.01", "100", "0.05", "1", "44", "1"}));
  EXPECT_EQ(rows[3], (TRow{"3", "1", "60", "0.05", "1", "", ""}));

  // All six points are included, one more than the five that a start needs at least.
  ASSERT_EQ(StartInversion(ws, TStartSettings{}).Outcome, TStartOutcome::Ready);
  rows = SplitCsv(DataCsv(ws));
  ASSERT_EQ(rows[0].size(), 9u);
  EXPECT_EQ(rows[0][8], "calculated phase (degrees)");
  for (std::size_t i = 1; i <= 6; ++i) {
    ASSERT_EQ(rows[i].size(), 9u) << i;
    // A uniform start model is a half-space: 45 degrees at every period.
    EXPECT_NEAR(Read(rows[i][8]), 45.0, 1e-9) << i;
  }
  // The missing observation stays empty even though the same row now has a calculated phase; one
  // must not stand in for the other.
  EXPECT_EQ(rows[3][5], "");
}

TEST(ForwardCsv, HoldsEveryPeriodAtFullPrecision) {
  // Three layers behind the filler in slot 0. The last thickness is 0 because the deepest layer is
  // a half-space.
  const DArray rho{0, 100, 10, 1000};
  const DArray h{0, 500, 2000, 0};
  const TSyntheticSounding s = ComputeSyntheticSounding(rho, h, 3, 7);
  const std::vector<TRow> rows = SplitCsv(ForwardCsv(s));
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(s.Count) + 1);
  EXPECT_EQ(rows[0], (TRow{"period (s)", "apparent resistivity (ohm.m)", "phase (degrees)"}));
  for (std::int32_t i = 1; i <= s.Count; ++i) {
    const TRow &r = rows[static_cast<std::size_t>(i)];
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(Read(r[0]), s.Period[i]);
    EXPECT_EQ(Read(r[1]), s.AppRho[i]);
    EXPECT_EQ(Read(r[2]), s.Phase[i]);
  }
}

TEST(RmsCsv, NumbersTheSteps) {
  const std::vector<TRow> rows = SplitCsv(RmsCsv({0.5, 1.0 / 7.0}));
  // Steps are numbered from 1 although the vector counts from 0. The text for 1/7 is taken from
  // ExactNumber, so this line checks the layout and the next one the value.
  EXPECT_EQ(rows, (std::vector<TRow>{{"step", "RMS"}, {"1", "0.5"}, {"2", ExactNumber(1.0 / 7.0)}}));
  EXPECT_EQ(Read(rows[2][1]), 1.0 / 7.0);
}

// Reads the text with Qt's parser, so the hand-built JSON is judged by an independent reader. On a
// syntax error the message shows the offset and the whole text, and the returned object is empty,
// so later lookups find nothing.
QJsonObject ParseJson(const std::string &text) {
  QJsonParseError error;
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError)
      << error.errorString().toStdString() << " at " << error.offset << " in\n" << text;
  EXPECT_TRUE(doc.isObject());
  return doc.object();
}

TEST(JsonString, EscapesWhatJsonForbidsAndKeepsTheText) {
  struct TCase {
    std::string In;
    std::string Out;
    std::string Parsed;  // what a JSON reader gets back
  };
  const std::string utf8 = "\xCF\x81" "a \xE2\x80\x93 \xF0\x9F\x98\x80";
  const TCase cases[] = {
      {"plain.dat", "\"plain.dat\"", "plain.dat"},
      {"a\"b\\c", "\"a\\\"b\\\\c\"", "a\"b\\c"},
      {"tab\there\nline\r", "\"tab\\there\\nline\\r\"", "tab\there\nline\r"},
      {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\"", std::string("\x01\x1f\x7f", 3)},
      {std::string("nul\0x", 5), "\"nul\\u0000x\"", std::string("nul\0x", 5)},
      {utf8, "\"" + utf8 + "\"", utf8},
      // Not UTF-8: a stray byte, a cut sequence, an overlong form and a
      // surrogate, each byte shown as \xNN, as every front end shows it.
      {"a\xFF" "b", "\"a\\\\xffb\"", "a\\xffb"},
      {"end\xCF", "\"end\\\\xcf\"", "end\\xcf"},
      {"\xC0\xAF", "\"\\\\xc0\\\\xaf\"", "\\xc0\\xaf"},
      {"\xED\xA0\x80", "\"\\\\xed\\\\xa0\\\\x80\"", "\\xed\\xa0\\x80"},
  };
  for (const TCase &c : cases) {
    const std::string json = JsonString(c.In);
    EXPECT_EQ(json, c.Out);
    const QJsonObject o = ParseJson("{\"s\": " + json + "}");
    EXPECT_EQ(o["s"].toString().toStdString(), c.Parsed) << c.Out;
  }
}

TEST(InversionJson, ReadsBackToTheWorkspaceAtFullPrecision) {
  std::vector<double> rms;
  TWorkspace ws = SteppedExample(4, &rms);
  TInversionRun run;
  run.Source = "C:\\data\\\"site 7\".dat";
  // The step length 0.3 differs on purpose of the check from the 0.5 used by the steps, so the
  // report passes only if it takes its settings from the run and not from the workspace.
  run.Settings = TStartSettings{0.3, 10.0, 1000.0, 388.0};
  run.StepsRequested = 4;
  run.RmsPerStep = rms;
  const QJsonObject o = ParseJson(InversionJson(ws, run));

  EXPECT_EQ(o["source"].toString().toStdString(), run.Source);
  const QJsonObject settings = o["settings"].toObject();
  EXPECT_EQ(settings["step_length"].toDouble(), 0.3);
  EXPECT_EQ(settings["resistivity_min"].toDouble(), 10.0);
  EXPECT_EQ(settings["resistivity_max"].toDouble(), 1000.0);
  EXPECT_EQ(settings["initial_resistivity"].toDouble(), 388.0);
  EXPECT_EQ(settings["steps_requested"].toInt(), 4);
  EXPECT_EQ(o["steps_made"].toInt(), 4);

  const QJsonArray data = o["data"].toArray();
  ASSERT_EQ(data.size(), ws.SoundingCount);
  for (std::int32_t i = 1; i <= ws.SoundingCount; ++i) {
    // JSON arrays count from 0 and the workspace from 1, so point i is element i - 1. The model
    // and response loops below shift in the same way.
    const QJsonObject p = data[i - 1].toObject();
    EXPECT_EQ(p["number"].toInt(), i);
    EXPECT_EQ(p["period"].toDouble(), ws.SoundingPeriod[i]);
    EXPECT_EQ(p["apparent_resistivity"].toDouble(), ws.SoundingRhoApp[i]);
    EXPECT_EQ(p["error"].toDouble(), ws.SoundingError[i]);
    EXPECT_EQ(p["included"].toBool(), ws.PointIncluded[i] == 1) << "point " << i;
    // The example has no phases.
    EXPECT_TRUE(p["phase"].isNull()) << "point " << i;
    // isNull is true only for a key that is present with the value null. A key left out reads as
    // undefined and fails here, so a missing phase has to be written out.
    EXPECT_TRUE(p["phase_error"].isNull()) << "point " << i;
  }
  // Every included point lacks one.
  EXPECT_EQ(o["points_without_phase"].toInt(), std::count(ws.PointIncluded.begin() + 1, ws.PointIncluded.end(), 1));

  const QJsonArray steps = o["rms"].toArray();
  ASSERT_EQ(steps.size(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(steps[i].toDouble(), rms[static_cast<std::size_t>(i)]);

  const QJsonArray model = o["model"].toArray();
  ASSERT_EQ(model.size(), ws.LayerCount);
  for (std::int32_t k = 1; k <= ws.LayerCount; ++k) {
    const QJsonObject l = model[k - 1].toObject();
    EXPECT_EQ(l["layer"].toInt(), k);
    EXPECT_EQ(l["resistivity"].toDouble(), ws.ModelRho[k]);
    EXPECT_EQ(l["top_depth"].toDouble(), ws.Depth[k - 1]);
    if (k < ws.LayerCount) {
      EXPECT_EQ(l["bottom_depth"].toDouble(), ws.Depth[k]);
      EXPECT_EQ(l["thickness"].toDouble(), ws.Thickness[k]);
    } else {
      EXPECT_TRUE(l["bottom_depth"].isNull());
      EXPECT_TRUE(l["thickness"].isNull());
    }
  }

  const QJsonArray response = o["response"].toArray();
  // The response covers the subset and not the sounding: 30 entries here against 31 in the data
  // array.
  ASSERT_EQ(response.size(), ws.SubsetCount);
  for (std::int32_t j = 1; j <= ws.SubsetCount; ++j) {
    const QJsonObject r = response[j - 1].toObject();
    EXPECT_EQ(r["period"].toDouble(), ws.Period[j]);
    EXPECT_EQ(r["observed_apparent_resistivity"].toDouble(), ws.ObsRhoApp[j]);
    EXPECT_EQ(r["calculated_apparent_resistivity"].toDouble(), ws.CalcRhoApp[j]);
    EXPECT_TRUE(r["observed_phase"].isNull());
    // Only the range is checked here; DataCsv compares the phases with the engine's own values.
    EXPECT_GT(r["calculated_phase"].toDouble(), 0.0);
    EXPECT_LT(r["calculated_phase"].toDouble(), 90.0);
  }
  EXPECT_TRUE(o["non_finite"].toArray().isEmpty());
}

TEST(InversionJson, HoldsObservedAndCalculatedPhasesAndCountsThePointsWithout) {
  TWorkspace ws = PhasedSounding();
  ASSERT_EQ(StartInversion(ws, TStartSettings{}).Outcome, TStartOutcome::Ready);
  ASSERT_EQ(InversionStep(ws, 0.5), TStepOutcome::Done);
  const QJsonObject o = ParseJson(InversionJson(ws, TInversionRun{}));
  // Point 3 is the one without a phase. The count goes over included points, and here all six are
  // included.
  EXPECT_EQ(o["points_without_phase"].toInt(), 1);
  const QJsonArray data = o["data"].toArray();
  EXPECT_EQ(data[1].toObject()["phase"].toDouble(), 47.0);
  EXPECT_EQ(data[1].toObject()["phase_error"].toDouble(), 1.5);
  EXPECT_TRUE(data[2].toObject()["phase"].isNull());
  const QJsonArray response = o["response"].toArray();
  ASSERT_EQ(response.size(), 6);
  // No point is excluded, so response entry 3 and data entry 3 are both point 4, at 10 s.
  EXPECT_EQ(response[3].toObject()["observed_phase"].toDouble(), 52.0);
  EXPECT_TRUE(response[2].toObject()["observed_phase"].isNull());
  // After a step the model is no longer uniform: its phase leaves 45 degrees.
  EXPECT_GT(std::abs(response[0].toObject()["calculated_phase"].toDouble() - 45.0), 0.01);
  EXPECT_TRUE(o["non_finite"].toArray().isEmpty());
}

// A caller's members (the browser page's curve, tables, ...) go into the same
// document through the writer, before "non_finite", which stays last.
TEST(InversionJson, TakesTheCallersMembersBeforeNonFinite) {
  const TWorkspace ws = SteppedExample(1);
  TInversionRun run;
  run.Extras = {{"ready", "true"},
                {"curve", JsonObject({JsonMember("period", JsonArray({1.0, NAN})), JsonTextMember("note", "a \"b\"")})}};
  const std::string text = InversionJson(ws, run);
  const QJsonObject o = ParseJson(text);
  EXPECT_TRUE(o["ready"].toBool());
  const QJsonObject curve = o["curve"].toObject();
  EXPECT_EQ(curve["period"].toArray()[0].toDouble(), 1.0);
  EXPECT_TRUE(curve["period"].toArray()[1].isNull());
  EXPECT_EQ(curve["note"].toString(), QString("a \"b\""));
  EXPECT_TRUE(o["non_finite"].toArray().isEmpty());  // the caller's null is its own, not a replacement
  EXPECT_LT(text.find("\"curve\""), text.find("\"non_finite\""));
  EXPECT_EQ(ParseJson(InversionJson(ws, TInversionRun{})).keys().size() + 2, o.keys().size());
}

TEST(InversionJson, WritesNullWithAReasonForNonFiniteNumbers) {
  TWorkspace ws = SteppedExample(1);
  // The bad values are planted after the step, so no later computation replaces them before the
  // text is written.
  ws.CalcRhoApp[2] = std::numeric_limits<double>::infinity();
  ws.ModelRho[1] = std::numeric_limits<double>::quiet_NaN();
  TInversionRun run;
  run.RmsPerStep = {1.5, -std::numeric_limits<double>::infinity()};
  const std::string text = InversionJson(ws, run);
  // A bare inf or nan is not valid JSON. The search includes the comma because the notes do
  // contain "inf" and "nan" as strings, where a closing quote comes before the comma.
  EXPECT_EQ(text.find("inf,"), std::string::npos);
  EXPECT_EQ(text.find("nan,"), std::string::npos);
  const QJsonObject o = ParseJson(text);
  EXPECT_EQ(o["rms"].toArray()[0].toDouble(), 1.5);
  EXPECT_TRUE(o["rms"].toArray()[1].isNull());
  EXPECT_TRUE(o["model"].toArray()[0].toObject()["resistivity"].isNull());
  EXPECT_TRUE(
      o["response"].toArray()[1].toObject()["calculated_apparent_resistivity"].isNull());

  std::vector<std::pair<std::string, std::string>> notes;
  for (const QJsonValue &v : o["non_finite"].toArray())
    notes.emplace_back(v.toObject()["at"].toString().toStdString(),
                       v.toObject()["value"].toString().toStdString());
  // The model's NaN resistivity leaves every calculated phase without a value.
  std::vector<std::pair<std::string, std::string>> expected{{"rms[1]", "-inf"}, {"model[0].resistivity", "nan"}};
  // The comparison includes the order of the notes: RMS, model, then response, and within a
  // response entry the apparent resistivity before the phase. Indices count from 0 as in the JSON,
  // so CalcRhoApp[2] is reported as response[1].
  for (std::int32_t j = 0; j < ws.SubsetCount; ++j) {
    const std::string at = "response[" + std::to_string(j) + "]";
    if (j == 1) expected.emplace_back(at + ".calculated_apparent_resistivity", "inf");
    expected.emplace_back(at + ".calculated_phase", "nan");
  }
  EXPECT_EQ(notes, expected);
}

}  // namespace
}  // namespace orvika
