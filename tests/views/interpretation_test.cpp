// What the interpretation window draws, as numbers: the axes' ranges and
// ticks, the response periods, the models' misfits against hand-worked
// values, the staircase in the model panel and the panels' CSV.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include "core/method/response.h"
#include "core/method/workspace.h"
#include "core/method/texts.h"
#include "core/base/random.h"
#include "core/method/dplus.h"
#include "tests/core/syntheticsounding.h"
#include "views/interpretation.h"
#include "views/interpretationensemble.h"
#include "views/interpretationmethods.h"

using namespace orvika;
using namespace orvika::views;

namespace {

// Fonts and pictures need the application object (the test runs offscreen).
QGuiApplication &App() {
  static int argc = 1;
  static char name[] = "interpretation_test";
  static char *argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

// A workspace holding a sounding of the given periods and resistivities
// (phases as given, errors 0.05) with every point included, and as the
// teaching model the layers rho[k] with bottoms depth[k] (the last one the
// half-space's top of nothing).
TWorkspace Workspace(const std::vector<double> &periods, const std::vector<double> &rhoApp,
                     const std::vector<double> &phase, const std::vector<double> &rho,
                     const std::vector<double> &depth) {
  TWorkspace ws;
  const auto n = static_cast<std::int32_t>(periods.size());
  ws.SoundingCount = n;
  for (DArray *a : {&ws.SoundingPeriod, &ws.SoundingRhoApp, &ws.SoundingError}) a->assign(1, 0.0);
  ws.SoundingPhase.assign(1, NAN);
  ws.SoundingPhaseError.assign(1, NAN);
  ws.PointIncluded.assign(1, 0);
  for (std::int32_t i = 0; i < n; ++i) {
    ws.SoundingPeriod.push_back(periods[i]);
    ws.SoundingRhoApp.push_back(rhoApp[i]);
    ws.SoundingError.push_back(0.05);
    ws.SoundingPhase.push_back(phase[i]);
    ws.SoundingPhaseError.push_back(1.0);
    ws.PointIncluded.push_back(1);
  }
  ws.LayerCount = static_cast<std::int32_t>(rho.size());
  ws.ModelRho.assign(1, 0.0);
  ws.Depth.assign(1, 0.0);
  ws.Thickness.assign(1, 0.0);
  for (std::size_t k = 0; k < rho.size(); ++k) {
    ws.ModelRho.push_back(rho[k]);
    ws.Depth.push_back(depth[k]);
    ws.Thickness.push_back(depth[k] - ws.Depth[k]);
  }
  ws.StepReady = true;
  return ws;
}

std::vector<double> Periods() {
  std::vector<double> t;
  for (int k = -6; k <= 6; ++k) t.push_back(std::pow(10.0, k / 2.0));
  return t;
}

}  // namespace

TEST(InterpretationAxes, DecadeAxisHoldsEveryValue) {
  struct Case {
    std::vector<double> values;
    double min, max;
  };
  const std::vector<Case> cases{{{0.0013, 870.0}, 1e-3, 1e3}, {{1.0, 100.0}, 1.0, 100.0}, {{5.0}, 1.0, 10.0},
                                {{10.0}, 10.0, 100.0},        {{}, 1.0, 10.0},           {{-4.0, NAN, 0.0, 20.0}, 10.0, 100.0}};
  for (const Case &c : cases) {
    const TPlotAxis axis = DecadeAxis({&c.values}, QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(axis.Min, c.min);
    EXPECT_DOUBLE_EQ(axis.Max, c.max);
  }
}

TEST(InterpretationAxes, TicksAndTheirTexts) {
  TPlotAxis log{1e-3, 1e3, true, false, {}};
  const auto decades = AxisTicks(log, 1.0);
  ASSERT_EQ(decades.size(), 7u);
  EXPECT_DOUBLE_EQ(decades.front(), 1e-3);
  EXPECT_DOUBLE_EQ(decades.back(), 1e3);
  // Sixteen decades: every third, so the labels stay apart.
  EXPECT_EQ(AxisTicks({1e-8, 1e8, true, false, {}}, 1.0).size(), 6u);
  const auto degrees = AxisTicks({0.0, 90.0, false, false, {}}, PhaseGridStep);
  EXPECT_EQ(degrees, (std::vector<double>{0, 15, 30, 45, 60, 75, 90}));

  const std::vector<std::pair<double, const char *>> texts{
      {1e-4, "1e-4"}, {1e-3, "0.001"}, {0.1, "0.1"}, {1.0, "1"}, {1e4, "10000"}, {1e5, "1e5"}};
  for (const auto &[value, text] : texts) EXPECT_EQ(TickText(value, true), QString::fromLatin1(text)) << value;
}

// The true model fits its own synthetic data exactly, rho_a and phase.
TEST(InterpretationModels, TrueModelFitsItsOwnData) {
  const std::vector<double> rho{100.0, 10.0, 1000.0}, depth{500.0, 2500.0, 1e9};
  TResponse r;
  TFastForwardScratch scratch;
  FastResponse(Periods(), rho, {500.0, 2000.0}, r, scratch);
  const TWorkspace ws = Workspace(Periods(), r.RhoApp, r.Phase, rho, depth);
  const auto model = TeachingModel(ws);
  ASSERT_TRUE(model && model->Fit);
  EXPECT_EQ(model->Fit->RhoCount, Periods().size());
  EXPECT_EQ(model->Fit->PhaseCount, Periods().size());
  EXPECT_LT(model->Fit->Rms, 1e-9);
  EXPECT_EQ(model->Name, QStringLiteral("Teaching model"));
}

// A 100 ohm.m half-space against 200 ohm.m data (5 % errors, phase 45):
// every rho_a residual is log10 2 over 0.05 / ln 10, so RMS rho_a is
// ln 2 / 0.05; the phases fit, and the total counts both kinds of data.
TEST(InterpretationModels, MisfitOfAWrongHalfSpaceByHand) {
  const std::size_t n = Periods().size();
  const std::vector<double> rhoApp(n, 200.0), phase(n, 45.0);
  TWorkspace ws = Workspace(Periods(), rhoApp, phase, {100.0}, {1e9});
  const auto model = TeachingModel(ws);
  ASSERT_TRUE(model && model->Fit);
  const double rmsRho = std::numbers::ln2 / 0.05;
  EXPECT_NEAR(model->Fit->RmsRho, rmsRho, 1e-9);
  EXPECT_NEAR(model->Fit->RmsPhase, 0.0, 1e-9);
  EXPECT_NEAR(model->Fit->Rms, rmsRho / std::sqrt(2.0), 1e-9);
  const QStringList row = ModelTableRow(*model);
  EXPECT_EQ(row.mid(0, 4), (QStringList{"Teaching model", "9.803", "13.863", "0.000"}));

  // Without phases there is no phase figure, and the total is rho_a's.
  ws.SoundingPhase.assign(1, NAN);
  const auto noPhase = TeachingModel(ws);
  ASSERT_TRUE(noPhase);
  EXPECT_EQ(ModelTableRow(*noPhase).mid(1, 3), (QStringList{"13.863", "13.863", "-"}));
}

// The teaching window's RMS list keeps its lines; the interpretation
// window says above its table where a step raised the RMS.
TEST(InterpretationModels, TeachingModelWarnsWhereAStepRaisedTheRms) {
  const std::size_t n = Periods().size();
  TWorkspace ws = Workspace(Periods(), std::vector<double>(n, 200.0), std::vector<double>(n, 45.0), {100.0}, {1e9});
  ws.StepRms = {0.3, 0.2, 0.1};
  ASSERT_TRUE(TeachingModel(ws));
  EXPECT_TRUE(TeachingModel(ws)->Warning.isEmpty());
  ws.StepRms = {0.3, 0.2, 0.25};
  const auto model = TeachingModel(ws);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->Warning, QStringLiteral("Teaching model: ") + QString::fromStdString(texts::RmsRiseNote(ws.StepRms)) +
                                QLatin1Char('.'));
  EXPECT_TRUE(ModelWarnings({*model}).contains(QStringLiteral("rose at step 3")));
}

TEST(InterpretationModels, NoTeachingModelBeforeAStart) {
  TWorkspace ws = Workspace(Periods(), std::vector<double>(Periods().size(), 50.0),
                            std::vector<double>(Periods().size(), 45.0), {50.0}, {1e9});
  ws.StepReady = false;
  EXPECT_FALSE(TeachingModel(ws));
  // The transform needs no model: a half-space gives its resistivity back.
  const auto nb = NiblettBostickModel(ws);
  ASSERT_TRUE(nb);
  EXPECT_FALSE(nb->Fit);
  for (double r : nb->Rho) EXPECT_NEAR(r, 50.0, 1e-9);
  EXPECT_EQ(ModelTableRow(*nb).mid(1, 3), (QStringList{"-", "-", "-"}));
}

// Each layer stands from its top to the next top; the surface is drawn at
// the depth axis' top and the half-space down to its bottom.
TEST(InterpretationPanels, StaircaseAndTransformPoints) {
  TInterpretedModel stairs;
  stairs.Name = QStringLiteral("s");
  stairs.Depth = {0.0, 300.0};
  stairs.Rho = {10.0, 1000.0};
  TInterpretedModel points = stairs;
  points.Shape = TModelShape::Points;
  points.Depth = {50.0, 800.0};
  const TPlotContent content = ModelPanel({stairs, points});
  EXPECT_TRUE(content.Y.Inverted);
  EXPECT_DOUBLE_EQ(content.Y.Min, 10.0);
  EXPECT_DOUBLE_EQ(content.Y.Max, 1e4);
  ASSERT_EQ(content.Series.size(), 2u);
  EXPECT_EQ(content.Series[0].X, (std::vector<double>{10.0, 10.0, 1000.0, 1000.0}));
  EXPECT_EQ(content.Series[0].Y, (std::vector<double>{10.0, 300.0, 300.0, 1e4}));
  EXPECT_EQ(content.Series[1].Style, TSeriesStyle::Points);
  EXPECT_EQ(content.Series[1].Y, points.Depth);
}

// The depth axis stops at the decade at or above DoiAxisMultiple times the
// deepest depth of investigation, not at a mesh's bottom; each model's
// drawing fades below its own.
struct TDoiAxisCase {
  const char *Name;
  std::vector<double> DoiM;
  double Max;
};

class ModelPanelDoi : public ::testing::TestWithParam<TDoiAxisCase> {};

TEST_P(ModelPanelDoi, AxisStopsAtAMultipleOfTheDeepest) {
  std::vector<TInterpretedModel> models;
  for (double doi : GetParam().DoiM) {
    TInterpretedModel m;
    m.Name = QStringLiteral("m%1").arg(models.size());
    m.Depth = {0.0, 300.0, 2.5e7};  // a smooth model's mesh: its half-space thousands of km down
    m.Rho = {10.0, 100.0, 1000.0};
    m.DoiM = doi;
    models.push_back(m);
  }
  const TPlotContent content = ModelPanel(models);
  EXPECT_DOUBLE_EQ(content.Y.Max, GetParam().Max);
  EXPECT_LT(content.Y.Min, content.Y.Max);
  ASSERT_EQ(content.Series.size(), models.size());
  for (std::size_t i = 0; i < models.size(); ++i) {
    if (std::isnan(models[i].DoiM))
      EXPECT_TRUE(std::isnan(content.Series[i].FadeBeyondY));
    else
      EXPECT_EQ(content.Series[i].FadeBeyondY, models[i].DoiM);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ModelPanelDoi,
                         ::testing::Values(TDoiAxisCase{"OneModel", {2000.0}, 1e4},
                                           TDoiAxisCase{"TheDeepestOfTwo", {2000.0, 40'000.0}, 1e6},
                                           TDoiAxisCase{"ExactlyADecade", {1e5 / 3.0}, 1e5},
                                           TDoiAxisCase{"OneUnknown", {NAN, 2000.0}, 1e4},
                                           TDoiAxisCase{"NoneKnownKeepsTheMesh", {NAN}, 1e9}),
                         [](const ::testing::TestParamInfo<TDoiAxisCase> &param) { return std::string(param.param.Name); });

// Drawn, the staircase has its own colour above its depth of investigation
// and the faded one below it.
TEST(InterpretationPanels, ModelFadesBelowItsDoi) {
  App();
  TInterpretedModel m;
  m.Name = QStringLiteral("half-space");
  m.Colour = QColor(200, 0, 0);
  m.Depth = {0.0};
  m.Rho = {300.0};
  m.DoiM = 1000.0;
  TPlotContent content = ModelPanel({m});
  content.Legend = false;
  QImage image(400, 400, QImage::Format_RGB32);
  QPainter painter(&image);
  const QRectF area(0, 0, 400, 400);
  DrawPlot(painter, area, content);
  painter.end();
  // The staircase's vertical line at 300 ohm.m, between 10 and 1e4 m: its
  // darkest pixel across the line (antialiased, it covers two) in a row.
  const QRectF frame = PlotFrame(area);
  const auto darkest = [&](double rho, double depth) {
    const double fx = std::log10(rho / content.X.Min) / std::log10(content.X.Max / content.X.Min);
    const double fy = std::log10(depth / content.Y.Min) / std::log10(content.Y.Max / content.Y.Min);
    const int x = static_cast<int>(std::lround(frame.left() + fx * frame.width()));
    const int y = static_cast<int>(std::lround(frame.top() + fy * frame.height()));
    QColor least = Qt::white;
    for (int dx = -3; dx <= 3; ++dx)
      if (image.pixelColor(x + dx, y).lightness() < least.lightness()) least = image.pixelColor(x + dx, y);
    return least;
  };
  ASSERT_DOUBLE_EQ(content.Y.Max, 1e4);
  const QColor above = darkest(300.0, 100.0), below = darkest(300.0, 4000.0);
  EXPECT_GT(above.red(), above.green() + 60) << "the model's own red above";
  EXPECT_GT(below.red(), below.green()) << "still its hue below";
  EXPECT_GT(below.lightness(), above.lightness() + 30) << "but faded";
  EXPECT_GT(FadedColour(m.Colour).lightness(), m.Colour.lightness() + 60);
}

TEST(InterpretationPanels, ObservedPointsWithErrorBarsAndExclusions) {
  TSoundingPoints p;
  p.Period = {1.0, 10.0};
  p.Rho = {100.0, 200.0};
  p.RhoError = {0.1, NAN};
  p.Phase = {50.0, NAN};
  p.PhaseError = {2.0, NAN};
  p.Excluded = {false, true};
  const TPlotContent rho = RhoPanel(p, {});
  ASSERT_EQ(rho.Series.size(), 1u);
  EXPECT_DOUBLE_EQ(rho.Series[0].Low[0], 90.0);
  EXPECT_DOUBLE_EQ(rho.Series[0].High[0], 110.0);
  EXPECT_TRUE(std::isnan(rho.Series[0].Low[1]));
  EXPECT_EQ(rho.Series[0].Hollow, (std::vector<bool>{false, true}));
  const TPlotContent phase = PhasePanel(p, {});
  EXPECT_DOUBLE_EQ(phase.Series[0].Low[0], 48.0);
  EXPECT_DOUBLE_EQ(phase.Series[0].High[0], 52.0);
  EXPECT_EQ(phase.Y.Min, 0.0);
  EXPECT_EQ(phase.Y.Max, 90.0);

  EXPECT_EQ(PlotCsv(phase), "series,period (s),phase (degrees),low,high\n"
                            "observed,1,50,48,52\n"
                            "observed,10,,,\n");
}

TEST(InterpretationPanels, CsvQuotesNamesWithCommas) {
  TPlotContent content;
  content.X.Caption = QStringLiteral("a");
  content.Y.Caption = QStringLiteral("b");
  content.Series.push_back({QStringLiteral("smooth, \"best\""), Qt::red, TSeriesStyle::Line, {1.0}, {2.0}, {}, {}, {}, {}, {}, {}});
  EXPECT_EQ(PlotCsv(content), "series,a,b,low,high\n\"smooth, \"\"best\"\"\",1,2,,\n");
}

// The best possible fit beside the other models: a sounding of a layered
// earth without noise, the same with noise, and a real-like one (errors of
// 2 to 12 % as a field sounding's, noise, and four phases moved by 12
// degrees, up and down in turn, as no layered earth moves them). The teaching model is the true
// model; the smooth model is computed as the window computes it.
namespace {

struct TBoundCase {
  const char *Name;
  double Noise;   // in units of the errors
  bool RealLike;
};

TWorkspace BoundCaseWorkspace(const TBoundCase &c) {
  const std::vector<double> rho{300.0, 30.0, 3.0, 500.0}, depth{200.0, 1200.0, 4000.0, 1e9};
  const std::vector<double> thickness{200.0, 1000.0, 2800.0};
  const std::vector<double> periods = synthetic::LogPeriods(-3.0, 3.0, 31);
  TResponse r;
  TFastForwardScratch scratch;
  FastResponse(periods, rho, thickness, r, scratch);
  TWorkspace ws = Workspace(periods, r.RhoApp, r.Phase, rho, depth);
  TRandom random(7);
  for (std::size_t i = 0; i < periods.size(); ++i) {
    const double error = c.RealLike ? 0.02 + 0.1 * static_cast<double>(i % 5) / 4.0 : 0.05;
    const double phaseError = PhaseFloorFor(error);
    ws.SoundingError[i + 1] = error;
    ws.SoundingPhaseError[i + 1] = phaseError;
    ws.SoundingRhoApp[i + 1] *= std::pow(10.0, c.Noise * random.Normal() * error / std::numbers::ln10);
    ws.SoundingPhase[i + 1] += c.Noise * random.Normal() * phaseError;
    if (c.RealLike && i >= 20 && i < 24) ws.SoundingPhase[i + 1] += i % 2 ? 12.0 : -12.0;
  }
  return ws;
}

std::vector<TInterpretedModel> EveryModel(const TWorkspace &ws) {
  std::vector<TInterpretedModel> models = StandardModels(ws);
  for (TInterpretedModel &m : BackgroundModels(ComputeMethods(IncludedMtData(ws)))) models.push_back(std::move(m));
  return models;
}

const TInterpretedModel *Named(const std::vector<TInterpretedModel> &models, const QString &name) {
  for (const TInterpretedModel &m : models)
    if (m.Name == name) return &m;
  return nullptr;
}

}  // namespace

TEST(InterpretationBound, BestRmsIsAtMostEveryOtherModels) {
  const std::vector<TBoundCase> cases{
      {"noise-free", 0.0, false}, {"noisy", 1.0, false}, {"real-like", 1.0, true}};
  for (const TBoundCase &c : cases) {
    const std::vector<TInterpretedModel> models = EveryModel(BoundCaseWorkspace(c));
    const TInterpretedModel *best = Named(models, BestFitModelName());
    ASSERT_TRUE(best && best->Fit && best->Bound) << c.Name;
    ASSERT_EQ(BestPossibleRms(models), best->Fit->Rms) << c.Name;
    int compared = 0;
    for (const TInterpretedModel &m : models) {
      if (!m.Fit || m.Bound) continue;
      // The pole grid's reach: within 1e-4 of a model that fits exactly.
      EXPECT_LE(best->Fit->Rms, m.Fit->Rms * (1.0 + 1e-9) + 1e-4) << c.Name << ": " << m.Name.toStdString();
      const QStringList row = ModelTableRow(m, best->Fit->Rms);
      if (c.Noise > 0.0) {
        EXPECT_NEAR(row.at(4).toDouble() / (m.Fit->Rms / best->Fit->Rms), 1.0, 1e-3) << c.Name;
      }
      ++compared;
    }
    EXPECT_EQ(compared, 2) << c.Name;  // the true (teaching) and the smooth model
    EXPECT_EQ(ModelTableRow(*best, best->Fit->Rms).at(4), QStringLiteral("-")) << c.Name;
    // The drawn response passes through the fit at the ends of the data.
    const TDplusResult fit = BestPossibleFit(IncludedMtData(BoundCaseWorkspace(c)));
    EXPECT_NEAR(best->ResponseRho.front() / fit.Response.RhoApp.front(), 1.0, 1e-9) << c.Name;
    EXPECT_NEAR(best->ResponsePhase.back() - fit.Response.Phase.back(), 0.0, 1e-9) << c.Name;
    if (c.Noise == 0.0) {
      EXPECT_LT(best->Fit->Rms, 1e-4) << c.Name;  // noise-free data fit, to 1e-4
    }
    // Only the moved phases make the data other than 1-D.
    EXPECT_EQ(!best->Warning.isEmpty(), c.RealLike) << c.Name << ": " << best->Warning.toStdString();
  }
}

// The warning names the periods of the moved phases (10^1 to 10^1.6 s),
// each with its share of chi^2.
TEST(InterpretationBound, WarningNamesThePeriodsThatHoldTheMisfit) {
  const TWorkspace ws = BoundCaseWorkspace({"real-like", 1.0, true});
  const TInterpretedModel best = BestFitModel(ComputeMethods(IncludedMtData(ws), {BestFitModelKey}));
  ASSERT_TRUE(best.Fit);
  EXPECT_GT(best.Fit->Rms, 1.5);
  const QString text = best.Warning;
  EXPECT_TRUE(text.contains(QStringLiteral("may not be 1-D"))) << text.toStdString();
  const QRegularExpression named(QStringLiteral("([0-9.e+-]+) s \\(([0-9]+) %\\)"));
  int periods = 0;
  for (auto it = named.globalMatch(text); it.hasNext(); ++periods) {
    const auto match = it.next();
    const double period = match.captured(1).toDouble();
    EXPECT_TRUE(period > 9.0 && period < 45.0) << text.toStdString();
    EXPECT_GT(match.captured(2).toInt(), 0);
  }
  EXPECT_EQ(periods, 3) << text.toStdString();
  EXPECT_EQ(ModelWarnings({best, best}), text + QLatin1Char('\n') + text);
}

// Only the models asked for are computed; without phases the row says why.
TEST(InterpretationBound, KeysAndSoundingsWithoutPhases) {
  TWorkspace ws = BoundCaseWorkspace({"noisy", 1.0, false});
  const std::vector<TInterpretedModel> only = BackgroundModels(ComputeMethods(IncludedMtData(ws), {BestFitModelKey}));
  ASSERT_EQ(only.size(), 1u);
  EXPECT_EQ(only[0].Name, BestFitModelName());
  const std::vector<TInterpretedModel> pending = BackgroundModels(std::nullopt);
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[1].OwnFigure, ComputingNote());

  for (std::size_t i = 1; i < ws.SoundingPhase.size(); ++i) ws.SoundingPhase[i] = NAN;
  const std::vector<TInterpretedModel> models = EveryModel(ws);
  const TInterpretedModel *best = Named(models, BestFitModelName());
  ASSERT_TRUE(best);
  EXPECT_FALSE(best->Fit);
  EXPECT_TRUE(best->OwnFigure.contains(QStringLiteral("needs phases"))) << best->OwnFigure.toStdString();
  EXPECT_TRUE(best->Warning.isEmpty());
  EXPECT_FALSE(BestPossibleRms(models));
  EXPECT_EQ(ModelTableRow(*Named(models, QStringLiteral("Teaching model")), BestPossibleRms(models)).at(4),
            QStringLiteral("-"));
}

// Sheets are marks at their depths, wider and labelled first for a larger
// conductance; one above or below the other models' depths is marked at the
// panel's edge and its label says where it is. They set the depths only
// when nothing else is drawn.
TEST(InterpretationPanels, SheetsAreMarksAtTheirDepths) {
  TInterpretedModel stairs;
  stairs.Name = QStringLiteral("s");
  stairs.Depth = {0.0, 1000.0};
  stairs.Rho = {10.0, 1000.0};
  TInterpretedModel sheets;
  sheets.Name = QStringLiteral("d");
  sheets.Shape = TModelShape::Sheets;
  sheets.Depth = {0.0, 2000.0, 3000.0, 1e7};
  sheets.Conductance = {1.0, 100.0, 2024.4, INFINITY};
  const TPlotContent content = ModelPanel({stairs, sheets});
  EXPECT_DOUBLE_EQ(content.Y.Min, 1000.0);
  EXPECT_DOUBLE_EQ(content.Y.Max, 1e5);
  ASSERT_EQ(content.Series.size(), 2u);
  const TPlotSeries &marks = content.Series[1];
  EXPECT_EQ(marks.Style, TSeriesStyle::Marks);
  EXPECT_EQ(marks.Y, (std::vector<double>{1000.0, 2000.0, 3000.0, 1e5}));
  ASSERT_EQ(marks.Size.size(), 4u);
  EXPECT_DOUBLE_EQ(marks.Size[0], 1.0);
  EXPECT_NEAR(marks.Size[1], 1.0 + 4.0 * 2.0 / std::log10(2024.4), 1e-12);
  EXPECT_DOUBLE_EQ(marks.Size[2], 5.0);
  EXPECT_DOUBLE_EQ(marks.Size[3], 5.0);
  ASSERT_EQ(content.Labels.size(), 4u);
  EXPECT_EQ(content.Labels[0].Text, QStringLiteral("perfect conductor at 1e+07 m"));
  EXPECT_EQ(content.Labels[1].Text, QStringLiteral("2024 S"));
  EXPECT_EQ(content.Labels[2].Text, QStringLiteral("100 S"));
  EXPECT_EQ(content.Labels[3].Text, QStringLiteral("1 S at 0 m"));
  EXPECT_EQ(PlotCsv(TPlotContent{{}, {}, {}, {marks}, {}, false, {}, {}}),
            "series,,,low,high\nd,,1000,,\nd,,2000,,\nd,,3000,,\nd,,100000,,\n");

  const TPlotContent alone = ModelPanel({sheets});
  EXPECT_DOUBLE_EQ(alone.Y.Min, 1000.0);
  EXPECT_DOUBLE_EQ(alone.Y.Max, 1e8);
  EXPECT_EQ(alone.Labels[2].Text, QStringLiteral("100 S"));
}

// Every row of the window in a colour of its own, apart from the observed points'.
TEST(InterpretationModels, EachModelHasItsOwnColour) {
  const std::vector<QColor> colours{ObservedPointColour(), TeachingModelColour(), NiblettBostickColour(),
                                    SmoothModelColour(),   BestFitModelColour(),  EnsembleModelColour()};
  for (std::size_t i = 0; i < colours.size(); ++i)
    for (std::size_t j = i + 1; j < colours.size(); ++j)
      EXPECT_NE(colours[i].rgb(), colours[j].rgb()) << i << " and " << j;
}

// The window's first size: the picture's where the screen has room, else 90 %
// of the available area each way, its fonts shrunk with it down to 0.8.
struct TFitCase {
  const char *Name;
  QSize Available;
  QSize Size;
  double FontScale;
};
class WindowFit : public ::testing::TestWithParam<TFitCase> {};
TEST_P(WindowFit, FitsTheScreen) {
  const TFitCase &c = GetParam();
  const orvika::views::TWindowFit fit = orvika::views::InterpretationWindowFit(c.Available);
  EXPECT_EQ(fit.Size, c.Size);
  EXPECT_NEAR(fit.FontScale, c.FontScale, 1e-9);
}
INSTANTIATE_TEST_SUITE_P(
    Screens, WindowFit,
    ::testing::Values(TFitCase{"desktop", {1920, 1050}, {1280, 800}, 1.0},
                      // a 1366 x 768 laptop under a 32 px panel
                      TFitCase{"laptop", {1366, 736}, {1229, 662}, 662.0 / 800.0},
                      // 1920 x 1080 at QT_SCALE_FACTOR=2
                      TFitCase{"projector_at_2x", {960, 540}, {864, 486}, 0.8},
                      TFitCase{"no_screen", {0, 0}, {1280, 800}, 1.0}),
    [](const ::testing::TestParamInfo<TFitCase> &c) { return std::string(c.param.Name); });

// The multiplier search marks the model its iteration gave: after a halved
// step that is not the full step of the multiplier the search chose.
TEST(InterpretationSearch, MarksTheIterationsModelAfterAHalvedStep) {
  TOccamResult r;
  TOccamIteration it;
  it.Multiplier = 100.0;
  it.Roughness = 0.4;
  it.Misfit.Rms = 8.514;
  it.StepFraction = 0.5;
  it.Trials = {{10.0, 12.0, 2.0}, {100.0, 10.0, 0.8}, {1000.0, 11.0, 0.1}};
  r.Iterations = {it};
  r.KeptIteration = 1;
  const TPlotContent c = SearchPanel(r, 0);
  const auto named = [&](const QString &start) -> const TPlotSeries * {
    for (const TPlotSeries &s : c.Series)
      if (s.Name.startsWith(start)) return &s;
    return nullptr;
  };
  const TPlotSeries *kept = named(QStringLiteral("model kept"));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Y, std::vector<double>{8.514});
  EXPECT_EQ(kept->X, std::vector<double>{0.4});
  const TPlotSeries *full = named(QStringLiteral("full step"));
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->Y, std::vector<double>{10.0});
  EXPECT_TRUE(full->Hollow.at(0));
  EXPECT_TRUE(c.Title.contains(QStringLiteral("step halved once"))) << c.Title.toStdString();
  EXPECT_TRUE(c.Title.contains(QStringLiteral("the model kept")));
  // The target (RMS 1) lies inside the axis, not on its floor.
  EXPECT_LT(c.Y.Min, DefaultOccamTarget);
  EXPECT_GT(c.Y.Max, DefaultOccamTarget);
  EXPECT_TRUE(c.Legend);
}

// On a real search whose target cannot be met (rho_a zigzags by half a
// decade at 5 % errors): every iteration's red point is that iteration's
// misfit, and that of the iteration kept is the result's own RMS.
TEST(InterpretationSearch, KeptIterationsPointIsTheResultsRms) {
  std::vector<double> rho, phase;
  const std::vector<double> periods = Periods();
  for (std::size_t i = 0; i < periods.size(); ++i) {
    rho.push_back(i % 2 ? 300.0 : 100.0);
    phase.push_back(45.0);
  }
  const TWorkspace ws = Workspace(periods, rho, phase, {100.0}, {0.0});
  const TOccamResult r = RunOccam(IncludedMtData(ws), TOccamSettings{});
  ASSERT_EQ(r.Outcome, TOccamOutcome::TargetNotMet);
  ASSERT_GE(r.KeptIteration, 1u);
  for (std::size_t i = 0; i < r.Iterations.size(); ++i) {
    const TPlotContent c = SearchPanel(r, i);
    const TPlotSeries &marked = c.Series.back();
    EXPECT_EQ(marked.Colour, QColor(Qt::red));
    ASSERT_EQ(marked.Y.size(), 1u);
    EXPECT_DOUBLE_EQ(marked.Y[0], r.Iterations[i].Misfit.Rms) << "iteration " << i + 1;
    if (i + 1 == r.KeptIteration) {
      EXPECT_NEAR(marked.Y[0], r.Misfit.Rms, 1e-12 * r.Misfit.Rms);
      EXPECT_TRUE(marked.Name.startsWith(QStringLiteral("model kept")));
    }
    EXPECT_LT(c.Y.Min, DefaultOccamTarget);
    EXPECT_GE(c.Y.Max, marked.Y[0]);
  }
}

// A title too long for its panel wraps over lines that each fit.
TEST(InterpretationSearch, TitlesWrap) {
  App();
  QFont font;
  font.setPixelSize(12);
  const QString title = QStringLiteral("Multiplier search, iteration 3 of 12 (the model kept): mu = 1234, step halved twice (0.25 of the step)");
  const QStringList lines = TitleLines(title, font, 200.0);
  ASSERT_GE(lines.size(), 2);
  ASSERT_LE(lines.size(), MaxTitleLines);
  for (const QString &line : lines) EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line), 200.0) << line.toStdString();
  EXPECT_EQ(TitleLines(QStringLiteral("Phase"), font, 200.0), QStringList{QStringLiteral("Phase")});
}
