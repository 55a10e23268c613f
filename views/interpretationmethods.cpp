#include "views/interpretationmethods.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/method/bound.h"
#include "core/method/penetration.h"
#include "core/method/response.h"
#include "core/method/texts.h"
#include "core/method/viewrules.h"

namespace orvika::views {

namespace {

constexpr double ChosenMarkerRadius = 6.0;

bool Wanted(const std::vector<std::string> &keys, const char *key) {
  return keys.empty() || std::find(keys.begin(), keys.end(), key) != keys.end();
}

// "Best possible RMS 3.2. No layered earth fits ... Most of the misfit is at 0.01 s (40 %), ...".
QString NotOneDimensionalWarning(const TMethodResults &results) {
  const TDplusResult &best = results.Best;
  QString text = QStringLiteral("Best possible RMS %1. ").arg(QString::number(best.Misfit.Rms, 'f', 3)) +
                 QString::fromUtf8(texts::NotOneDimensionalText) + QLatin1Char('.');
  const std::string periods =
      LargestMisfitText(LargestMisfitPeriods(results.Data, best.Response, texts::NotOneDimensionalPeriods));
  if (!periods.empty()) text += QLatin1Char(' ') + QString::fromStdString(periods);
  return text;
}

QString Figure(double v) { return QString::number(v, 'g', 4); }

}  // namespace

QString SmoothModelName() { return QStringLiteral("Smooth model"); }
QColor SmoothModelColour() { return QColor(0x8E, 0x44, 0xAD); }
QString ComputingNote() { return QStringLiteral("computing..."); }

QString BestFitModelName() { return QStringLiteral("Best possible fit (D+)"); }
QColor BestFitModelColour() { return QColor(0x0E, 0x9A, 0xA7); }
std::vector<std::string> BackgroundModelKeys() { return {SmoothModelKey, BestFitModelKey}; }

TMethodResults ComputeMethods(const TMtData &data, const std::vector<std::string> &keys) {
  TMethodResults r;
  r.Data = data;
  for (const std::string &key : BackgroundModelKeys())
    if (Wanted(keys, key.c_str())) r.Keys.push_back(key);
  if (Wanted(keys, BestFitModelKey)) r.Best = BestPossibleFit(data);
  if (Wanted(keys, SmoothModelKey)) {
    r.Smooth = RunOccam(data, TOccamSettings{});
    r.SmoothDoi = DoiSmoothModel(data, TOccamSettings{}, r.Smooth);
  }
  return r;
}

TInterpretedModel BestFitModel(const TMethodResults &results) {
  const TDplusResult &fit = results.Best;
  TInterpretedModel m;
  m.Name = BestFitModelName();
  m.Colour = BestFitModelColour();
  m.Shape = TModelShape::Sheets;
  m.Bound = true;
  if (fit.Refusal) {
    m.OwnFigure = QString::fromStdString(fit.Refusal.Reason);
    return m;
  }
  for (const TSheet &sheet : fit.Model.Sheets) {
    m.Depth.push_back(sheet.Depth);
    m.Conductance.push_back(sheet.Conductance);
  }
  if (fit.Model.ConductorBelow) {
    m.Depth.push_back(fit.Model.ConductorDepth);
    m.Conductance.push_back(INFINITY);
  }
  m.ResponsePeriod = DrawnPeriods(results.Data.Period);
  TResponse curve = SpectrumResponse(fit.Spectrum, m.ResponsePeriod);
  m.ResponseRho = std::move(curve.RhoApp);
  m.ResponsePhase = std::move(curve.Phase);
  m.Fit = fit.Misfit;
  m.OwnFigure = QStringLiteral("least RMS of any layered earth: %1 thin sheets%2")
                    .arg(fit.Model.Sheets.size())
                    .arg(fit.Model.ConductorBelow ? QStringLiteral(" over a perfect conductor") : QString());
  if (fit.Misfit.Rms > texts::NotOneDimensionalRms) m.Warning = NotOneDimensionalWarning(results);
  // D+ has no depth of investigation of its own: the data's penetration.
  m.DoiM = PenetrationDepthM(results.Data);
  return m;
}

std::vector<TInterpretedModel> BackgroundModels(const std::optional<TMethodResults> &results) {
  std::vector<TInterpretedModel> models;
  if (!results) {
    models.push_back(PendingModel(SmoothModelName(), SmoothModelColour()));
    models.push_back(PendingModel(BestFitModelName(), BestFitModelColour()));
    return models;
  }
  const auto has = [&](const char *key) {
    return std::find(results->Keys.begin(), results->Keys.end(), key) != results->Keys.end();
  };
  if (has(SmoothModelKey)) models.push_back(SmoothModel(*results));
  if (has(BestFitModelKey)) models.push_back(BestFitModel(*results));
  return models;
}

TInterpretedModel PendingModel(const QString &name, const QColor &colour) {
  TInterpretedModel m;
  m.Name = name;
  m.Colour = colour;
  m.OwnFigure = ComputingNote();
  return m;
}

TInterpretedModel SmoothModel(const TMethodResults &results) {
  const TOccamResult &r = results.Smooth;
  TInterpretedModel m;
  m.Name = SmoothModelName();
  m.Colour = SmoothModelColour();
  const bool fitted = r.Outcome == TOccamOutcome::TargetMet || r.Outcome == TOccamOutcome::TargetNotMet;
  if (!fitted) {
    m.OwnFigure = QString::fromStdString(r.Refusal.Reason);
    return m;
  }
  m.Depth = r.Mesh.TopDepth;
  m.Rho = r.Resistivity;
  m.ResponsePeriod = DrawnPeriods(results.Data.Period);
  TResponse curve;
  ForwardResponse(TForwardEngine::Fast, m.ResponsePeriod, r.Resistivity, r.Mesh.Thickness, curve);
  m.ResponseRho = std::move(curve.RhoApp);
  m.ResponsePhase = std::move(curve.Phase);
  m.Fit = Misfit(WeighData(results.Data, TDataUse::Both, TErrorFloors{}), r.Response.RhoApp, r.Response.Phase);
  QString note = QString::fromStdString(OccamOutcomeText(r));
  const std::string data = OccamDataNote(r);
  if (!data.empty()) note += QStringLiteral("; ") + QString::fromStdString(data);
  m.OwnFigure = note;
  m.DoiM = DoiOrPenetration(results.SmoothDoi.DepthM, PenetrationDepthM(results.Data));
  return m;
}

// A step the search chose but had to shorten: "halved twice (0.25 of the step)".
QString HalvingText(double fraction) {
  const int halvings = static_cast<int>(std::lround(-std::log2(fraction)));
  const QString times = halvings == 1 ? QStringLiteral("once") : halvings == 2 ? QStringLiteral("twice")
                                                                               : QStringLiteral("%1 times").arg(halvings);
  return QStringLiteral("step halved %1 (%2 of the step)").arg(times, Figure(fraction));
}

QString SearchPanelTip() {
  return QStringLiteral(
      "One iteration of the smooth model: each point a value of mu, the Lagrange multiplier that weighs smoothness "
      "against fit (a larger mu, a smoother model). Roughness: the sum of squared changes of log10 resistivity "
      "from layer to layer. RMS: the %1. The grey line is the target; the search takes the largest mu that meets "
      "it, else the least RMS. When even that step raises the misfit it is halved (hollow point: the full step).")
      .arg(WeightedRmsName());
}

TPlotContent SearchPanel(const TOccamResult &smooth, std::size_t iteration) {
  // The legend stands at the lower left, where the search never goes (a
  // small roughness comes with a large misfit, a small misfit with a large
  // roughness). The title wraps in its room rather than being cut.
  TPlotContent content;
  content.X.Caption = QStringLiteral("roughness");
  content.Y.Caption = QStringLiteral("RMS");
  content.Legend = true;
  content.LegendCorner = TLegendCorner::LowerLeft;
  if (iteration >= smooth.Iterations.size()) {
    content.Title = QStringLiteral("Multiplier search");
    return content;
  }
  const TOccamIteration &it = smooth.Iterations[iteration];
  const bool kept = smooth.KeptIteration == iteration + 1;
  const bool shortened = it.StepFraction < 1.0;
  content.Title = QStringLiteral("Multiplier search, iteration %1 of %2%3: mu = %4%5")
                      .arg(iteration + 1)
                      .arg(smooth.Iterations.size())
                      .arg(kept ? QStringLiteral(" (the model kept)") : QString())
                      .arg(Figure(it.Multiplier))
                      .arg(shortened ? QStringLiteral(", ") + HalvingText(it.StepFraction) : QString());
  std::vector<TOccamTrial> trials;
  for (const TOccamTrial &t : it.Trials)
    if (std::isfinite(t.Rms) && t.Roughness > 0.0) trials.push_back(t);
  std::sort(trials.begin(), trials.end(),
            [](const TOccamTrial &a, const TOccamTrial &b) { return a.Multiplier < b.Multiplier; });
  TPlotSeries tried{QStringLiteral("multipliers tried"), SmoothModelColour(), TSeriesStyle::Points, {}, {}, {}, {}, {},
                    {}, {}, {}};
  for (const TOccamTrial &t : trials) {
    tried.X.push_back(t.Roughness);
    tried.Y.push_back(t.Rms);
  }
  TPlotSeries curve = tried;
  curve.Name.clear();
  curve.Style = TSeriesStyle::Line;
  // The red point is the model this iteration gave, after any halving of
  // its step: its misfit is the one the iteration (and, when kept, the
  // result) has, not that of the multiplier's full step.
  TPlotSeries chosen{(kept ? QStringLiteral("model kept: RMS %1") : QStringLiteral("iteration's model: RMS %1"))
                         .arg(QString::number(it.Misfit.Rms, 'f', 3)),
                     Qt::red, TSeriesStyle::Points, {it.Roughness}, {it.Misfit.Rms}, {}, {}, {}, {}, {},
                     {ChosenMarkerRadius}};
  TPlotSeries fullStep{QStringLiteral("full step of mu (not taken)"), Qt::red, TSeriesStyle::Points, {}, {}, {}, {},
                       {true}, {}, {}, {ChosenMarkerRadius}};
  if (shortened)
    for (const TOccamTrial &t : trials)
      if (t.Multiplier == it.Multiplier) {
        fullStep.X = {t.Roughness};
        fullStep.Y = {t.Rms};
      }
  std::vector<double> target{DefaultOccamTarget};
  content.X = DecadeAxis({&tried.X, &chosen.X, &fullStep.X}, content.X.Caption);
  content.Y = DecadeAxis({&tried.Y, &chosen.Y, &fullStep.Y, &target}, content.Y.Caption);
  // A target on the axis' edge would hide behind the frame: a decade more
  // on that side keeps its line in sight.
  if (DefaultOccamTarget <= content.Y.Min * (1.0 + 1e-9)) content.Y.Min /= 10.0;
  if (DefaultOccamTarget >= content.Y.Max * (1.0 - 1e-9)) content.Y.Max *= 10.0;
  content.Series.push_back(TPlotSeries{QStringLiteral("target RMS %1").arg(Figure(DefaultOccamTarget)), Qt::darkGray,
                                       TSeriesStyle::Line, {content.X.Min, content.X.Max},
                                       {DefaultOccamTarget, DefaultOccamTarget}, {}, {}, {}, {}, {}, {}});
  content.Series.push_back(std::move(curve));
  content.Series.push_back(std::move(tried));
  if (!fullStep.X.empty()) content.Series.push_back(std::move(fullStep));
  content.Series.push_back(std::move(chosen));
  return content;
}

}  // namespace orvika::views
