// The model ensemble as the interpretation window draws it, as numbers: the
// cells of its depth grid, its row (band, P50 line, note), the median RMS
// of the kept models, the histograms and their round linear axes.
#include <gtest/gtest.h>
#include "core/method/texts.h"

#include <cmath>

#include "views/interpretationensemble.h"
#include "views/interpretationmethods.h"

using namespace orvika;
using namespace orvika::views;

namespace {

// Three cells centred at 10, 100 and 1000 m (edges 10^0.5 .. 10^3.5), 100
// kept models of one to three layers.
TEnsembleResult ThreeCells() {
  TEnsembleResult r;
  r.Samples = 100;
  r.DepthM = {10.0, 100.0, 1000.0};
  r.P5 = {1.0, 0.5, 2.0};
  r.P50 = {1.5, 1.0, 2.5};
  r.P95 = {2.0, 1.5, 3.0};
  r.InterfaceHistogram = {0, 50, 10};
  r.LayerCountHistogram = {10, 70, 20, 0, 0};
  r.Chains.resize(2);
  r.Iterations = 4000;
  return r;
}

const TPlotSeries *Named(const TPlotContent &content, const QString &name) {
  for (const TPlotSeries &s : content.Series)
    if (s.Name == name) return &s;
  return nullptr;
}

void ExpectValues(const std::vector<double> &got, const std::vector<double> &want, double tolerance) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance * std::abs(want[i])) << i;
}

}  // namespace

TEST(CellEdges, AreTheLogMidpointsAndHalfACellBeyondTheEnds) {
  ExpectValues(CellEdges({std::pow(10.0, 0.5), std::pow(10.0, 1.5), std::pow(10.0, 2.5)}), {1.0, 10.0, 100.0, 1000.0},
               1e-12);
  EXPECT_TRUE(CellEdges({10.0}).empty());
  EXPECT_TRUE(CellEdges({}).empty());
}

TEST(ZeroBasedAxis, RoundsUpToOneTwoOrFiveTimesAPowerOfTen) {
  struct TCase {
    double Max, Step, Top;
  };
  for (const TCase &c : {TCase{0.37, 0.1, 0.4}, TCase{7.0, 2.0, 8.0}, TCase{1.0, 0.2, 1.0}, TCase{23.0, 5.0, 25.0},
                         TCase{0.0, 0.2, 1.0}, TCase{NAN, 0.2, 1.0}}) {
    const TPlotAxis a = ZeroBasedAxis(c.Max, QStringLiteral("x"));
    EXPECT_FALSE(a.Log) << c.Max;
    EXPECT_EQ(a.Min, 0.0) << c.Max;
    EXPECT_NEAR(a.Step, c.Step, 1e-12) << c.Max;
    EXPECT_NEAR(a.Max, c.Top, 1e-12) << c.Max;
  }
  // The axis' own step, not the plot's, spaces its grid.
  ExpectValues(AxisTicks(ZeroBasedAxis(7.0, {}), 15.0), {0.0, 2.0, 4.0, 6.0, 8.0}, 1e-12);
  ExpectValues(AxisTicks(ZeroBasedAxis(0.37, {}), 15.0), {0.0, 0.1, 0.2, 0.3, 0.4}, 1e-12);
}

// The row: the band from P5 to P95 and the P50 line on the cells, the top
// cell up to the surface; the note counts the models and names the most
// frequent number of layers.
TEST(EnsembleModel, IsABandFromP5ToP95WithTheMedianOnTheCells) {
  TEnsembleOptions options;
  options.Iterations = 4000;
  const TInterpretedModel m = EnsembleModel(ThreeCells());
  EXPECT_EQ(m.Name, QStringLiteral("Ensemble"));
  EXPECT_EQ(m.Shape, TModelShape::Band);
  ExpectValues(m.Depth, {0.0, std::pow(10.0, 1.5), std::pow(10.0, 2.5)}, 1e-12);
  ExpectValues(m.RhoLow, {10.0, std::pow(10.0, 0.5), 100.0}, 1e-12);
  ExpectValues(m.Rho, {std::pow(10.0, 1.5), 10.0, std::pow(10.0, 2.5)}, 1e-12);
  ExpectValues(m.RhoHigh, {100.0, std::pow(10.0, 1.5), 1000.0}, 1e-12);
  EXPECT_TRUE(m.ResponsePeriod.empty());
  EXPECT_FALSE(m.Fit);
  EXPECT_TRUE(m.OwnFigure.contains(QStringLiteral("100 models (2 chains x 4000 iterations): P5-P95, P50"))) << m.OwnFigure.toStdString();
  EXPECT_TRUE(m.OwnFigure.contains(QStringLiteral("mostly 2 layers")));
  EXPECT_FALSE(m.OwnFigure.contains(QStringLiteral("stopped")));

  // In the model panel: the band, and the P50 as a staircase through it.
  const TPlotContent panel = ModelPanel({m});
  const TPlotSeries *band = Named(panel, QStringLiteral("Ensemble"));
  const TPlotSeries *line = Named(panel, QStringLiteral("Ensemble P50"));
  ASSERT_TRUE(band && line);
  EXPECT_EQ(band->Style, TSeriesStyle::Band);
  EXPECT_EQ(line->Style, TSeriesStyle::Line);
  ExpectValues(band->X, {10.0, 10.0, std::pow(10.0, 0.5), std::pow(10.0, 0.5), 100.0, 100.0}, 1e-12);
  ExpectValues(band->X2, {100.0, 100.0, std::pow(10.0, 1.5), std::pow(10.0, 1.5), 1000.0, 1000.0}, 1e-12);
  ExpectValues(line->X, {std::pow(10.0, 1.5), std::pow(10.0, 1.5), 10.0, 10.0, std::pow(10.0, 2.5), std::pow(10.0, 2.5)},
               1e-12);
  ExpectValues(line->Y, {panel.Y.Min, std::pow(10.0, 1.5), std::pow(10.0, 1.5), std::pow(10.0, 2.5),
                         std::pow(10.0, 2.5), panel.Y.Max},
               1e-12);
}

TEST(EnsembleModel, SaysWhyThereIsNoBand) {
  TEnsembleResult failed;
  failed.Refusal = Refuse(texts::NoIncludedPoints);
  EXPECT_EQ(EnsembleModel(failed).OwnFigure, QString::fromUtf8(texts::NoIncludedPoints));
  EXPECT_TRUE(EnsembleModel(failed).RhoLow.empty());

  TEnsembleResult early = ThreeCells();
  early.Cancelled = true;
  EXPECT_TRUE(EnsembleModel(early).OwnFigure.contains(QStringLiteral("stopped early")));
  early.Samples = 0;
  const TInterpretedModel none = EnsembleModel(early);
  EXPECT_TRUE(none.RhoLow.empty());
  EXPECT_TRUE(none.OwnFigure.contains(QStringLiteral("before any model was kept")));

  EXPECT_EQ(EnsembleStateModel(TEnsembleState::Running, 0.359).OwnFigure, QStringLiteral("running: 35 %"));
  EXPECT_EQ(EnsembleStateModel(TEnsembleState::Running, 0.5, 1.23456, 200000).OwnFigure,
            QStringLiteral("running: 50 %; R-hat 1.235 after 200000 iterations"));
  EXPECT_TRUE(EnsembleStateModel(TEnsembleState::Dropped).OwnFigure.contains(QStringLiteral("points changed")));
  EXPECT_TRUE(EnsembleStateModel(TEnsembleState::NotRun).OwnFigure.contains(QStringLiteral("Run ensemble")));
}

// The median over the kept models of every chain (the traces also hold the
// burn-in: they are not taken).
TEST(MedianKeptRms, TakesTheKeptModelsOfEveryChain) {
  TEnsembleResult r = ThreeCells();
  r.Chains[0].MisfitTrace = {9.0, 9.0, 9.0};
  r.Kept.resize(2);
  r.Kept[0].Rms = {1.0, 3.0};
  r.Kept[1].Rms = {2.0, 4.0};
  EXPECT_DOUBLE_EQ(MedianKeptRms(r), 2.5);
  r.Kept[1].Rms.push_back(9.0);
  EXPECT_DOUBLE_EQ(MedianKeptRms(r), 3.0);
  r.Kept.clear();
  EXPECT_TRUE(std::isnan(MedianKeptRms(r)));
}

TEST(EnsembleHistograms, ShowTheSharesOfTheKeptModels) {
  const TEnsembleResult r = ThreeCells();
  const TPlotContent interfaces = InterfacePanel(&r);
  const TPlotSeries *band = Named(interfaces, QStringLiteral("interfaces"));
  ASSERT_TRUE(band);
  // Along depth: 0 at the top edge, each cell's share across it, 0 at the bottom.
  ExpectValues(band->X, {0.0, 0.0, 0.0, 0.5, 0.5, 0.1, 0.1, 0.0}, 1e-12);
  ExpectValues(band->Y, {std::pow(10.0, 0.5), std::pow(10.0, 0.5), std::pow(10.0, 1.5), std::pow(10.0, 1.5),
                         std::pow(10.0, 2.5), std::pow(10.0, 2.5), std::pow(10.0, 3.5), std::pow(10.0, 3.5)},
               1e-12);
  EXPECT_TRUE(interfaces.Y.Inverted);
  EXPECT_NEAR(interfaces.X.Max, 0.5, 1e-12);
  EXPECT_NEAR(interfaces.Y.Min, 1.0, 1e-12);  // the grid's decades
  EXPECT_NEAR(interfaces.Y.Max, 1e4, 1e-8);
  // On the model panel's axis when given.
  const TPlotContent aligned = InterfacePanel(&r, TPlotAxis{0.1, 1e5, true, false, {}});
  EXPECT_EQ(aligned.Y.Min, 0.1);
  EXPECT_EQ(aligned.Y.Max, 1e5);
  EXPECT_TRUE(aligned.Y.Inverted);

  const TPlotContent layers = LayerCountPanel(&r);
  const TPlotSeries *bars = Named(layers, QStringLiteral("models"));
  ASSERT_TRUE(bars);
  // One bin per layer count up to the largest held (3), none beyond.
  ExpectValues(bars->X, {0.5, 0.5, 1.5, 1.5, 2.5, 2.5, 3.5, 3.5}, 1e-12);
  ExpectValues(bars->Y, {0.0, 0.1, 0.1, 0.7, 0.7, 0.2, 0.2, 0.0}, 1e-12);
  EXPECT_NEAR(layers.Y.Max, 0.8, 1e-12);
  EXPECT_GE(layers.X.Step, 1.0);

  // Nothing kept, or no result: empty panels with their axes.
  TEnsembleResult none = r;
  none.Samples = 0;
  for (const TEnsembleResult *empty : {static_cast<const TEnsembleResult *>(nullptr),
                                       static_cast<const TEnsembleResult *>(&none)}) {
    EXPECT_TRUE(InterfacePanel(empty).Series.empty());
    EXPECT_TRUE(LayerCountPanel(empty).Series.empty());
  }
}

// The panels tell the models apart by colour alone: no two share one.
TEST(ModelColours, EveryModelAndTheObservedPointsHaveTheirOwn) {
  const std::vector<QColor> colours{ObservedPointColour(), TeachingModelColour(), NiblettBostickColour(),
                                    SmoothModelColour(),   BestFitModelColour(),  EnsembleModelColour()};
  for (std::size_t i = 0; i < colours.size(); ++i)
    for (std::size_t j = i + 1; j < colours.size(); ++j)
      EXPECT_NE(colours[i].rgb(), colours[j].rgb()) << i << " and " << j;
}
