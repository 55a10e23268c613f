// What the ensemble's picture draws, as numbers: the band's edges and the
// median are the percentiles in ohm.m, the shares are of the kept models,
// and the grid steps stay readable.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "views/ensembleplot.h"

using namespace orvika;
using namespace orvika::views;

namespace {

// Three depth cells, the second never reached (NaN), 40 kept models with
// 1..4 layers.
TEnsembleResult SmallResult() {
  TEnsembleResult r;
  r.Ok = true;
  r.Samples = 40;
  r.DepthM = {10.0, 100.0, 1000.0};
  r.P5 = {1.0, NAN, 0.5};
  r.P50 = {1.5, NAN, 1.0};
  r.P95 = {2.0, NAN, 2.5};
  r.Mean = {1.4, NAN, 1.2};
  r.InterfaceHistogram = {4, 0, 10};
  r.LayerCountHistogram = {10, 20, 6, 4};
  return r;
}

const TPlotSeries &Named(const TPlotContent &c, const char *name) {
  for (const TPlotSeries &s : c.Series)
    if (s.Name == QLatin1String(name)) return s;
  ADD_FAILURE() << "no series " << name;
  return c.Series.front();
}

TEST(EnsemblePlot, TheBandAndTheMedianAreThePercentilesInOhmMetres) {
  const TPlotContent c = EnsembleModelPanel(SmallResult());
  const TPlotSeries &band = Named(c, "P5-P95");
  EXPECT_EQ(band.Style, TSeriesStyle::Band);
  EXPECT_DOUBLE_EQ(band.X[0], 10.0);
  EXPECT_DOUBLE_EQ(band.X2[2], std::pow(10.0, 2.5));
  EXPECT_TRUE(std::isnan(band.X[1]));  // a cell no model reached breaks the lines
  EXPECT_DOUBLE_EQ(Named(c, "P50").X[2], 10.0);
  EXPECT_EQ(Named(c, "P50").Y, band.Y);
  // Depth down, over whole decades holding the grid; resistivity over the band.
  EXPECT_TRUE(c.Y.Inverted);
  EXPECT_DOUBLE_EQ(c.Y.Min, 10.0);
  EXPECT_DOUBLE_EQ(c.Y.Max, 1000.0);
  EXPECT_DOUBLE_EQ(c.X.Min, 1.0);
  EXPECT_DOUBLE_EQ(c.X.Max, 1000.0);
}

TEST(EnsemblePlot, SharesAreOfTheKeptModels) {
  const TEnsembleResult r = SmallResult();
  const TPlotContent interfacePanel = InterfacePanel(r);
  const TPlotSeries &interfaces = interfacePanel.Series.front();
  EXPECT_DOUBLE_EQ(interfaces.X[0], 10.0);
  EXPECT_DOUBLE_EQ(interfaces.X[2], 25.0);

  const TPlotContent layers = LayerCountPanel(r);
  const TPlotSeries &bars = layers.Series.front();
  ASSERT_EQ(bars.Y.size(), 8u);  // two corners per bar
  double total = 0.0;
  for (std::size_t i = 0; i < bars.Y.size(); i += 2) total += bars.Y[i];
  EXPECT_DOUBLE_EQ(total, 100.0);
  EXPECT_DOUBLE_EQ(bars.X[2], 1.5);  // the second bar spans 1.5..2.5
  EXPECT_DOUBLE_EQ(bars.X[3], 2.5);
  EXPECT_DOUBLE_EQ(layers.X.Min, 0.5);
  EXPECT_DOUBLE_EQ(layers.X.Max, 4.5);
  EXPECT_GE(layers.Y.Max, 50.0);
}

TEST(EnsemblePlot, GridStepsGiveThreeToEightLines) {
  for (const double high : {0.03, 0.3, 1.0, 7.0, 12.0, 31.0, 50.0, 100.0, 730.0}) {
    const double step = ShareGridStep(high);
    const double lines = high / step;
    EXPECT_LE(lines, 8.0) << high;
    EXPECT_GE(lines, 1.5) << high;
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-12));
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 || std::fabs(mantissa - 5) < 1e-9)
        << high;
  }
  EXPECT_DOUBLE_EQ(ShareGridStep(0.0), 1.0);
  EXPECT_DOUBLE_EQ(ShareGridStep(NAN), 1.0);
}

}  // namespace
