// The Dimensionality tab's panels and line as numbers, over tensors whose
// answer is known: a 1-D tensor (beta 0, ellipticity 0, every period 1-D,
// no strike) and a 2-D one (phases 60 and 30 degrees) turned by 35 degrees
// (ellipticity exactly 0.5, strike 35, every period 2-D).
#include <gtest/gtest.h>
#include <cmath>
#include <complex>
#include <numbers>
#include "core/method/tensor.h"
#include "views/interpretationtensor.h"

namespace {

using orvika::TVerdict;
namespace v = orvika::views;

constexpr double Deg = std::numbers::pi / 180.0;

orvika::TStationTensor Station(bool twoD, double turnDeg) {
  orvika::TStationTensor s;
  for (double period : {0.01, 0.1, 1.0, 10.0, 100.0}) {
    orvika::TTensor z;
    const double a = 10.0 * std::sqrt(period);
    z.Z[0][1] = std::polar(a, (twoD ? 60.0 : 45.0) * Deg);
    z.Z[1][0] = -std::polar(twoD ? 0.5 * a : a, (twoD ? 30.0 : 45.0) * Deg);
    for (auto &row : z.Var)
      for (double &var : row) var = 1e-6 * a * a;
    s.Station.Rows.push_back({period, orvika::RotateTensor(z, -turnDeg), std::nullopt});
  }
  s.Analysis = orvika::AnalyseTensor(s.Station.Rows);
  return s;
}

const v::TPlotSeries *Named(const v::TPlotContent &c, const QString &name) {
  for (const v::TPlotSeries &s : c.Series)
    if (s.Name == name) return &s;
  return nullptr;
}

TEST(DimensionalityView, TwoDStationTurnedBy35) {
  const v::TDimensionalityView view = v::DimensionalityView(Station(true, 35.0));
  ASSERT_TRUE(view.HasTensor);
  const v::TPlotSeries *beta = Named(view.Skew, QStringLiteral("2-D"));
  const v::TPlotSeries *ellipticity = Named(view.Ellipticity, QStringLiteral("2-D"));
  const v::TPlotSeries *strike = Named(view.Strike, QStringLiteral("2-D"));
  ASSERT_TRUE(beta && ellipticity && strike);
  EXPECT_FALSE(Named(view.Skew, QStringLiteral("1-D")));
  ASSERT_EQ(beta->X.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(beta->Y[i], 0.0, 1e-9);
    EXPECT_NEAR(ellipticity->Y[i], 0.5, 1e-9);
    EXPECT_NEAR(strike->Y[i], 35.0, 1e-9);
    EXPECT_GT(beta->High[i], beta->Y[i]);  // an error bar
    EXPECT_NEAR(beta->High[i] - beta->Y[i], beta->Y[i] - beta->Low[i], 1e-12);
  }
  const v::TPlotSeries *line = Named(view.Strike, QStringLiteral("station strike"));
  ASSERT_TRUE(line);
  EXPECT_NEAR(line->Y.front(), 35.0, 1e-9);
  // The rule's limits drawn where the verdict is decided.
  const v::TPlotSeries *limits = Named(view.Skew, QStringLiteral("beta limit"));
  ASSERT_TRUE(limits);
  EXPECT_EQ(limits->Y.front(), 3.0);
  EXPECT_EQ(limits->Y.back(), -3.0);
  EXPECT_LE(view.Skew.Y.Min, -3.0);
  EXPECT_EQ(view.Strike.Y.Min, 0.0);
  EXPECT_EQ(view.Strike.Y.Max, 90.0);
  EXPECT_EQ(view.Summary.toStdString(),
            "Strike 35.0 or 125.0 deg from north (concentration 1.00); 0 of 5 periods 1-D (0 %), worst 2-D");
}

TEST(DimensionalityView, OneDStationHasNoStrike) {
  const v::TDimensionalityView view = v::DimensionalityView(Station(false, 20.0));
  ASSERT_TRUE(view.HasTensor);
  const v::TPlotSeries *beta = Named(view.Skew, QStringLiteral("1-D"));
  ASSERT_TRUE(beta);
  EXPECT_EQ(beta->X.size(), 5u);
  EXPECT_FALSE(Named(view.Strike, QStringLiteral("station strike")));
  EXPECT_EQ(view.Summary.toStdString(), "No strike (every period 1-D); 5 of 5 periods 1-D (100 %), worst 1-D");
}

TEST(DimensionalityView, NoTensorSaysSoInOneLine) {
  const v::TDimensionalityView none = v::DimensionalityView(std::nullopt);
  EXPECT_FALSE(none.HasTensor);
  EXPECT_EQ(none.Summary, v::NoTensorText());
  orvika::TStationTensor refused;
  refused.Refusal = orvika::Refuse("it holds no full tensor and no tipper");
  const v::TDimensionalityView view = v::DimensionalityView(refused);
  EXPECT_FALSE(view.HasTensor);
  EXPECT_EQ(view.Summary.toStdString(), "No tensor analysis of this file: it holds no full tensor and no tipper.");
  for (const QString &text : {none.Summary, view.Summary}) EXPECT_FALSE(text.contains(u'\n'));
}

}  // namespace
