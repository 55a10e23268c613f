/*
 * Computes a smooth model from one set of data points and turns it into things the window can
 * show. ComputeMethods does the slow Occam run and keeps the data beside the result, because
 * SmoothModel later needs both to build the response curve and the misfit. PendingModel gives a
 * row to show meanwhile, and SearchPanel plots the trials of one iteration from the same Occam
 * result.
 */
#include "views/interpretationmethods.h"

#include <algorithm>
#include <cmath>

#include "core/method/response.h"

namespace orvika::views {

namespace {

constexpr double ChosenMarkerRadius = 6.0;

QString Figure(double v) { return QString::number(v, 'g', 4); }

}  // namespace

QString SmoothModelName() { return QStringLiteral("Smooth model"); }
QColor SmoothModelColour() { return QColor(0x8E, 0x44, 0xAD); }
QString ComputingNote() { return QStringLiteral("computing..."); }

TMethodResults ComputeMethods(const TMtData &data) {
  TMethodResults r;
  r.Data = data;
  r.Smooth = RunOccam(data, TOccamSettings{});
  return r;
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
  // Without a fit the row keeps its name and colour but carries the run's message in place of a
  // figure, and its depths, resistivities and response stay at their defaults.
  if (!fitted) {
    m.OwnFigure = QString::fromStdString(r.Message);
    return m;
  }
  m.Depth = r.Mesh.TopDepth;
  m.Rho = r.Resistivity;
  m.ResponsePeriod = ResponsePeriods(results.Data.Period);
  TResponse curve;
  ForwardResponse(TForwardEngine::Fast, m.ResponsePeriod, r.Resistivity, r.Mesh.Thickness, curve);
  m.ResponseRho = std::move(curve.RhoApp);
  m.ResponsePhase = std::move(curve.Phase);
  // The misfit takes the response kept in the Occam result, not the curve computed above at the
  // periods from ResponsePeriods.
  m.Fit = Misfit(WeighData(results.Data, TDataUse::Both, TErrorFloors{}), r.Response.RhoApp, r.Response.Phase);
  QString note = QString::fromStdString(OccamOutcomeText(r));
  const std::string data = OccamDataNote(r);
  if (!data.empty()) note += QStringLiteral("; ") + QString::fromStdString(data);
  m.OwnFigure = note;
  return m;
}

TPlotContent SearchPanel(const TOccamResult &smooth, std::size_t iteration) {
  // No legend: it would hide the points where the search ends, at the
  // lower right; the title says what the red point is.
  TPlotContent content;
  content.X.Caption = QStringLiteral("roughness");
  content.Y.Caption = QStringLiteral("RMS (grey: the target)");
  if (iteration >= smooth.Iterations.size()) {
    content.Title = QStringLiteral("Multiplier search");
    return content;
  }
  const TOccamIteration &it = smooth.Iterations[iteration];
  content.Title = QStringLiteral("Multiplier search, iteration %1 of %2: chosen mu = %3 (red)")
                   .arg(iteration + 1)
                   .arg(smooth.Iterations.size())
                   .arg(Figure(it.Multiplier));
  std::vector<TOccamTrial> trials;
  // Both axes are logarithmic, so a trial of zero roughness has no place on them.
  for (const TOccamTrial &t : it.Trials)
    if (std::isfinite(t.Rms) && t.Roughness > 0.0) trials.push_back(t);
  // The connecting line follows vector order, so sorting makes it run along rising multipliers
  // instead of the order of trying.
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
  // The match is exact: if no kept trial has this very multiplier, the red series stays empty.
  for (const TOccamTrial &t : trials)
    if (t.Multiplier == it.Multiplier) {
      chosen.X = {t.Roughness};
      chosen.Y = {t.Rms};
    }
  content.X = DecadeAxis({&tried.X}, content.X.Caption);
  // Including the target in the y range keeps its line inside the frame even when every trial lies
  // decades away.
  std::vector<double> target{DefaultOccamTarget};
  content.Y = DecadeAxis({&tried.Y, &target}, content.Y.Caption);
  content.Series.push_back(TPlotSeries{QStringLiteral("target RMS"), Qt::darkGray, TSeriesStyle::Line,
                                    {content.X.Min, content.X.Max}, {DefaultOccamTarget, DefaultOccamTarget}, {}, {},
                                    {}, {}, {}, {}});
  // Later series are painted over earlier ones, so the red marker goes last. The moves must follow
  // DecadeAxis, which reads tried.
  content.Series.push_back(std::move(curve));
  content.Series.push_back(std::move(tried));
  content.Series.push_back(std::move(chosen));
  return content;
}

}  // namespace orvika::views
