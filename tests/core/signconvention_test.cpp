// A file's sign convention: the same synthetic station written as EDI with
// its impedances conjugated, negated, one channel reversed or turned must
// give the unchanged station's phases, best possible fit and smooth model.
// A phase that no sign convention brings into 0..90 is kept and flagged.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "core/formats/edisounding.h"
#include "core/formats/ediwriter.h"
#include "core/formats/tfconvert.h"
#include "core/method/domain.h"
#include "core/method/dplus.h"
#include "core/method/occam.h"

namespace orvika {
namespace {

bool Contains(const std::vector<std::string> &lines, const std::string &part) {
  for (const std::string &l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

std::vector<double> Periods() {
  std::vector<double> t;
  for (int i = 0; i < 17; ++i) t.push_back(std::pow(10.0, -2.0 + 0.3 * i));
  return t;
}

std::vector<Cx> Zxy(const std::vector<double> &t, const std::vector<double> &rho, const std::vector<double> &h) {
  DArray r(rho.size() + 1, 0.0), d(rho.size() + 1, 0.0);
  for (std::size_t i = 0; i < rho.size(); ++i) r[i + 1] = rho[i];
  for (std::size_t i = 0; i < h.size(); ++i) d[i + 1] = h[i];
  return ModelResponse(t, static_cast<std::int32_t>(rho.size()), r, d).Zxy;
}

// A station whose xy and yx differ (two layered earths, as over a 2-D
// structure), with a few per cent of scatter so that the fits are not
// exact, and one variance for all four elements: the errors of a rotated
// tensor are then those of the unrotated one.
TTransferFunction Station() {
  const std::vector<double> t = Periods();
  const std::vector<Cx> xy = Zxy(t, {100.0, 10.0, 1000.0}, {500.0, 2000.0});
  const std::vector<Cx> yx = Zxy(t, {30.0, 300.0, 3.0}, {800.0, 4000.0});
  TTransferFunction tf;
  tf.Format = "EDI";
  tf.Station = "SIGNS";
  for (bool &has : tf.HasComponent) has = true;
  for (std::size_t i = 0; i < t.size(); ++i) {
    TZRow row;
    row.Frequency = 1.0 / t[i];
    // A fixed pattern of scatter, a few per cent, the same in every case.
    const double wobble = 1.0 + 0.03 * std::sin(2.7 * static_cast<double>(i));
    const Cx turn = std::polar(1.0, 0.02 * std::cos(1.9 * static_cast<double>(i)));
    row.Z[ZXx] = Cx(0.0);
    row.Z[ZXy] = xy[i] * wobble * turn;
    row.Z[ZYx] = -yx[i] / wobble;
    row.Z[ZYy] = Cx(0.0);
    const double var = std::pow(0.05 * std::abs(xy[i]), 2);
    for (double &v : row.Var) v = var;
    tf.Z.push_back(row);
  }
  return tf;
}

void Rotate(TZRow &row, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
  const Cx xx = *row.Z[ZXx], xy = *row.Z[ZXy], yx = *row.Z[ZYx], yy = *row.Z[ZYy];
  // Z' = R Z R^T, R = [[c, s], [-s, c]].
  row.Z[ZXx] = c * c * xx + c * s * (xy + yx) + s * s * yy;
  row.Z[ZXy] = c * c * xy - s * s * yx + c * s * (yy - xx);
  row.Z[ZYx] = c * c * yx - s * s * xy + c * s * (yy - xx);
  row.Z[ZYy] = s * s * xx - c * s * (xy + yx) + c * c * yy;
}

struct TSignCase {
  const char *Name;
  std::function<void(TZRow &)> Change;
  bool DetOnly;  // a turned tensor keeps det only
  const char *Note;
};

std::vector<TSignCase> SignCases() {
  return {
      {"Unchanged", [](TZRow &) {}, false, ""},
      {"BothNegated", [](TZRow &r) { *r.Z[ZXy] = -*r.Z[ZXy]; *r.Z[ZYx] = -*r.Z[ZYx]; }, false, "Zxy negated"},
      {"Conjugated", [](TZRow &r) { for (auto &z : r.Z) *z = std::conj(*z); }, false, "Impedances conjugated"},
      {"ConjugatedAndNegated",
       [](TZRow &r) { for (auto &z : r.Z) *z = -std::conj(*z); }, false, "Impedances conjugated"},
      {"ExReversed", [](TZRow &r) { *r.Z[ZXx] = -*r.Z[ZXx]; *r.Z[ZXy] = -*r.Z[ZXy]; }, false, "Zxy negated"},
      {"HxReversed", [](TZRow &r) { *r.Z[ZXx] = -*r.Z[ZXx]; *r.Z[ZYx] = -*r.Z[ZYx]; }, false, "Zyx negated"},
      {"Rotated30", [](TZRow &r) { Rotate(r, 30.0); }, true, ""},
      {"Rotated30AndConjugated",
       [](TZRow &r) { Rotate(r, 30.0); for (auto &z : r.Z) *z = std::conj(*z); }, true, "Impedances conjugated"},
  };
}

// The station as an EDI file after the change, read back in the mode.
TTfImport Written(const TSignCase &c, TTfMode mode) {
  TTransferFunction tf = Station();
  for (TZRow &row : tf.Z) c.Change(row);
  return ImportEdi(WriteEdi(tf, "sign convention test"), "SIGNS", {mode, 0.0});
}

TMtData DataOf(const TTfImport &import) {
  TMtData d;
  for (const TTfPoint &p : import.Points) {
    d.Period.push_back(p.Period);
    d.RhoApp.push_back(p.RhoApp);
    d.RhoError.push_back(p.Error);
    d.Phase.push_back(p.Phase);
    d.PhaseError.push_back(p.PhaseError);
  }
  return d;
}

void PrintTo(const TSignCase &c, std::ostream *os) { *os << c.Name; }

class SignConvention : public ::testing::TestWithParam<TSignCase> {};

TEST_P(SignConvention, GivesTheUnchangedStationsPhasesBoundAndSmoothModel) {
  const TSignCase &c = GetParam();
  for (TTfMode mode : {TTfMode::Xy, TTfMode::Yx, TTfMode::Det}) {
    if (c.DetOnly && mode != TTfMode::Det) continue;
    SCOPED_TRACE(std::string(TfModeName(mode)));
    const TTfImport want = Written(SignCases().front(), mode);
    const TTfImport got = Written(c, mode);
    ASSERT_TRUE(!want.Refusal && !got.Refusal) << got.Refusal.Reason;
    ASSERT_EQ(got.Points.size(), want.Points.size());
    for (std::size_t i = 0; i < got.Points.size(); ++i) {
      EXPECT_GT(want.Points[i].Phase, 0.0) << i;
      EXPECT_LT(want.Points[i].Phase, 90.0) << i;
      EXPECT_NEAR(got.Points[i].Phase, want.Points[i].Phase, 1e-9) << i;
      EXPECT_NEAR(got.Points[i].RhoApp / want.Points[i].RhoApp, 1.0, 1e-10) << i;
      EXPECT_NEAR(got.Points[i].Error / want.Points[i].Error, 1.0, 1e-10) << i;
    }
    EXPECT_FALSE(Contains(TfReportLines(got), "outside 0..90"));
    if (*c.Note) {
      EXPECT_TRUE(Contains(TfReportLines(got), c.Note)) << c.Note;
    }

    const TDplusResult bestWant = BestPossibleFit(DataOf(want)), bestGot = BestPossibleFit(DataOf(got));
    ASSERT_TRUE(!bestWant.Refusal && !bestGot.Refusal) << bestGot.Refusal.Reason;
    EXPECT_GT(bestWant.Misfit.Rms, 0.0);
    EXPECT_NEAR(bestGot.Misfit.Rms, bestWant.Misfit.Rms, 1e-6 * bestWant.Misfit.Rms);

    TOccamSettings settings;
    settings.Layers = 30;
    settings.Target = 1.0;
    const TOccamResult occamWant = RunOccam(DataOf(want), settings), occamGot = RunOccam(DataOf(got), settings);
    ASSERT_EQ(occamGot.Resistivity.size(), occamWant.Resistivity.size());
    EXPECT_EQ(occamGot.Outcome, occamWant.Outcome);
    for (std::size_t k = 0; k < occamGot.Resistivity.size(); ++k)
      EXPECT_NEAR(std::log10(occamGot.Resistivity[k]), std::log10(occamWant.Resistivity[k]), 1e-6) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SignConvention, ::testing::ValuesIn(SignCases()),
                         [](const ::testing::TestParamInfo<TSignCase> &param) { return std::string(param.param.Name); });

// One row of the station pushed into the second quadrant (as a 3-D earth
// can): the majority still says the file's convention is this program's,
// the row keeps its phase above 90 and the report names its period.
TEST(SignConvention, APhaseOutsideTheQuadrantIsKeptAndFlagged) {
  for (bool conjugated : {false, true}) {
    TTransferFunction tf = Station();
    tf.Z[5].Z[ZXy] = std::polar(std::abs(*tf.Z[5].Z[ZXy]), 2.0);  // 114.6 degrees
    if (conjugated)
      for (TZRow &row : tf.Z)
        for (auto &z : row.Z) *z = std::conj(*z);
    const TTfImport r = ImportEdi(WriteEdi(tf, "3-D row"), "SIGNS", {TTfMode::Xy, 0.0});
    ASSERT_TRUE(!r.Refusal);
    std::size_t outside = 0;
    for (const TTfPoint &p : r.Points)
      if (PhaseOutsideQuadrant(p.Phase)) {
        ++outside;
        EXPECT_NEAR(p.Phase, 2.0 * 180.0 / std::numbers::pi, 1e-9);
        EXPECT_NEAR(p.Period, 1.0 / tf.Z[5].Frequency, 1e-12 * p.Period);
      }
    EXPECT_EQ(outside, 1u);
    const std::vector<std::string> lines = TfReportLines(r);
    EXPECT_TRUE(Contains(lines, "1 phases lie outside 0..90 degrees"));
    EXPECT_TRUE(Contains(lines, ReportNumber(1.0 / tf.Z[5].Frequency)));
    EXPECT_EQ(Contains(lines, "Impedances conjugated"), conjugated);
    // The methods take the point as it is: the bound says how far off it is.
    const TDplusResult best = BestPossibleFit(DataOf(r));
    ASSERT_TRUE(!best.Refusal) << best.Refusal.Reason;
    EXPECT_TRUE(std::isfinite(best.Misfit.Rms));
  }
}

// The rows of apparent resistivity and phase follow the impedances' rule:
// a file-wide turn or conjugation from the majority quadrant, the rest kept.
TEST(SignConvention, PhaseRowsFollowTheSameRule) {
  struct TCase {
    double Usual, Odd;
    const char *Note;
  };
  // Writers' xy phase 40 (or -40, 220, -140), one row at 100 (or its image).
  for (const TCase &c : {TCase{40.0, 100.0, ""}, TCase{-40.0, -100.0, "Phases conjugated"},
                         TCase{220.0, 280.0, "xy phases turned by 180 degrees"},
                         TCase{-140.0, -80.0, "xy phases turned by 180 degrees"}}) {
    TTransferFunction tf;
    tf.Format = "test";
    for (int i = 0; i < 5; ++i) tf.RhoXy.push_back({std::pow(10.0, -i), 100.0, 5.0, i == 2 ? c.Odd : c.Usual, 1.0});
    const TTfImport r = ConvertTransferFunction(tf, {TTfMode::Xy, 0.0});
    ASSERT_TRUE(!r.Refusal) << r.Refusal.Reason;
    ASSERT_EQ(r.Points.size(), 5u);
    for (std::size_t i = 0; i < r.Points.size(); ++i)
      EXPECT_NEAR(r.Points[i].Phase, i == 2 ? 100.0 : 40.0, 1e-9) << c.Usual << " " << i;
    const std::vector<std::string> lines = TfReportLines(r);
    EXPECT_TRUE(Contains(lines, "1 phases lie outside 0..90 degrees"));
    if (*c.Note) {
      EXPECT_TRUE(Contains(lines, c.Note)) << c.Note;
    }
  }
}

}  // namespace
}  // namespace orvika
