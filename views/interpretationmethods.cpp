#include "views/interpretationmethods.h"

#include <algorithm>
#include <cmath>

#include "core/method/bound.h"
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
  if (Wanted(keys, SmoothModelKey)) r.Smooth = RunOccam(data, TOccamSettings{});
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
  return m;
}

TPlotContent SearchPanel(const TOccamResult &smooth, std::size_t iteration) {
  // No legend: it would hide the points where the search ends, at the
  // lower right; the title says what the red point and the grey line are
  // (the side of the frame is too short for it).
  TPlotContent content;
  content.X.Caption = QStringLiteral("roughness");
  content.Y.Caption = QStringLiteral("RMS");
  if (iteration >= smooth.Iterations.size()) {
    content.Title = QStringLiteral("Multiplier search");
    return content;
  }
  const TOccamIteration &it = smooth.Iterations[iteration];
  content.Title = QStringLiteral("Multiplier search, iteration %1 of %2: chosen mu = %3 (red), target grey")
                   .arg(iteration + 1)
                   .arg(smooth.Iterations.size())
                   .arg(Figure(it.Multiplier));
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
  TPlotSeries chosen{QStringLiteral("chosen: mu = %1").arg(Figure(it.Multiplier)), Qt::red, TSeriesStyle::Points,
                     {}, {}, {}, {}, {}, {}, {}, {ChosenMarkerRadius}};
  for (const TOccamTrial &t : trials)
    if (t.Multiplier == it.Multiplier) {
      chosen.X = {t.Roughness};
      chosen.Y = {t.Rms};
    }
  content.X = DecadeAxis({&tried.X}, content.X.Caption);
  std::vector<double> target{DefaultOccamTarget};
  content.Y = DecadeAxis({&tried.Y, &target}, content.Y.Caption);
  content.Series.push_back(TPlotSeries{QStringLiteral("target RMS"), Qt::darkGray, TSeriesStyle::Line,
                                    {content.X.Min, content.X.Max}, {DefaultOccamTarget, DefaultOccamTarget}, {}, {},
                                    {}, {}, {}, {}});
  content.Series.push_back(std::move(curve));
  content.Series.push_back(std::move(tried));
  content.Series.push_back(std::move(chosen));
  return content;
}

}  // namespace orvika::views
