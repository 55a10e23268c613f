// The layered model as the interpretation window draws it, as numbers: the
// band over every interface of the model and its equivalent models with
// the model's staircase as its line, the note, and the rows of a stopped
// or refused fit. The result is made by hand, so the drawing is checked
// apart from the fit.
#include <gtest/gtest.h>

#include <cmath>

#include "views/interpretationensemble.h"
#include "views/interpretationlayered.h"

using namespace orvika;
using namespace orvika::views;

namespace {

// A thin conductor (1 ohm.m, 30 m at 1 km) in 100 ohm.m over 1000 ohm.m,
// and two models within the margin: the conductor half as thick and half
// as resistive, and twice.
TLayeredResult ThinConductor() {
  TLayeredResult r;
  r.Model = {{100.0, 1.0, 1000.0}, {1000.0, 30.0}};
  r.Equivalent = {{{90.0, 0.5, 900.0}, {990.0, 15.0}}, {{110.0, 2.0, 1100.0}, {1010.0, 60.0}}};
  r.Misfit.Rms = 1.05;
  r.Misfit.Count = 40;
  r.LimitRms = 1.156;
  r.Layers.resize(3);
  r.Layers[0].Resolved = TLayerResolution::RhoAndH;
  r.Layers[1].Resolved = TLayerResolution::SOnly;
  r.Layers[2].Resolved = TLayerResolution::Poorly;
  return r;
}

TMtData Periods() {
  TMtData d;
  for (int i = 0; i < 9; ++i) {
    d.Period.push_back(std::pow(10.0, -2.0 + 0.5 * i));
    d.RhoApp.push_back(100.0);
    d.RhoError.push_back(0.05);
    d.Phase.push_back(45.0);
    d.PhaseError.push_back(1.0);
  }
  return d;
}

}  // namespace

TEST(InterpretationLayered, BandSpansEveryInterfaceWithTheModelAsItsLine) {
  const TInterpretedModel m = LayeredModel(Periods(), ThinConductor());
  ASSERT_EQ(m.Shape, TModelShape::Band);
  // Interfaces: 990, 1000, 1005, 1010, 1030, 1070 m.
  const std::vector<double> tops{0.0, 990.0, 1000.0, 1005.0, 1010.0, 1030.0, 1070.0};
  ASSERT_EQ(m.Depth, tops);
  const std::vector<double> model{100.0, 100.0, 1.0, 1.0, 1.0, 1000.0, 1000.0};
  const std::vector<double> low{90.0, 0.5, 0.5, 1.0, 1.0, 2.0, 900.0};
  const std::vector<double> high{110.0, 110.0, 110.0, 900.0, 900.0, 1000.0, 1100.0};
  EXPECT_EQ(m.Rho, model);
  EXPECT_EQ(m.RhoLow, low);
  EXPECT_EQ(m.RhoHigh, high);
  ASSERT_TRUE(m.Fit);
  EXPECT_EQ(m.Fit->Rms, 1.05);
  EXPECT_EQ(m.ResponseRho.size(), m.ResponsePeriod.size());
  EXPECT_FALSE(m.ResponsePhase.empty());
  EXPECT_EQ(m.OwnFigure.toStdString(),
            "3 layers, RMS 1.05; resolved: 1 rho and h, 2 S only, half-space poorly (limits: RMS up to 1.16)");
}

TEST(InterpretationLayered, LegendSaysWhatTheBandIsAndTheEnsembleKeepsItsWords) {
  TEnsembleResult ensemble;
  ensemble.Samples = 10;
  ensemble.DepthM = {10.0, 100.0, 1000.0};
  ensemble.P5 = {1.0, 1.0, 1.0};
  ensemble.P50 = {2.0, 2.0, 2.0};
  ensemble.P95 = {3.0, 3.0, 3.0};
  ensemble.LayerCountHistogram = {10};
  const TPlotContent panel = ModelPanel({LayeredModel(Periods(), ThinConductor()), EnsembleModel(ensemble)});
  std::vector<std::string> legend;
  for (const auto &e : panel.LegendEntries) legend.push_back(e.Text.toStdString());
  // The fading's entry closes the legend: both models know how deep their data see.
  EXPECT_EQ(legend, (std::vector<std::string>{"Layered model: the models with RMS up to 1.16", "Layered model layers",
                                              "Ensemble: P5-P95 of the models kept", "Ensemble P50 (median)",
                                              "paler below the dashed line: deeper than the data see"}));
}

TEST(InterpretationLayered, StoppedOrRefusedFitHasNoDrawingAndSaysWhy) {
  TLayeredResult stopped = ThinConductor();
  stopped.Cancelled = true;
  TLayeredResult refused;
  refused.Refusal = Refuse("3 data are too few");
  for (const auto &[result, note] : {std::pair{stopped, "stopped"}, std::pair{refused, "3 data are too few"}}) {
    const TInterpretedModel m = LayeredModel(Periods(), result);
    EXPECT_EQ(m.Name, LayeredModelName());
    EXPECT_EQ(m.OwnFigure.toStdString(), note);
    EXPECT_TRUE(m.Rho.empty() && m.RhoLow.empty() && m.ResponsePeriod.empty());
    EXPECT_FALSE(m.Fit);
  }
}
