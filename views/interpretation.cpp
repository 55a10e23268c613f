#include "views/interpretation.h"

#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "core/base/arrays.h"
#include "core/method/bostick.h"
#include "core/method/bound.h"
#include "core/method/penetration.h"
#include "core/method/response.h"
#include "core/method/texts.h"
#include "core/method/viewrules.h"
#include "core/method/workspace.h"
#include "views/lclcolors.h"

namespace orvika::views {

namespace {

const QString PeriodCaption = QStringLiteral("period (s)");

// The observed points as one series: error bars of a relative rho_a error
// e run from rho (1 - e) to rho (1 + e); a phase error is in degrees.
TPlotSeries Observed(const TSoundingPoints &p, const std::vector<double> &values, const std::vector<double> &errors,
                     bool relative) {
  TPlotSeries s{QStringLiteral("observed"), ObservedPointColour(), TSeriesStyle::Points, p.Period, values, {}, {},
                p.Excluded, {}, {}, {}};
  s.Low.resize(values.size(), NAN);
  s.High.resize(values.size(), NAN);
  for (std::size_t i = 0; i < values.size() && i < errors.size(); ++i) {
    const double e = std::abs(errors[i]);
    if (!std::isfinite(e) || e == 0.0) continue;
    // A rho of 100 with e = 0.2 gets a bar from 80 to 120. With e = 1.5 the lower end is capped at
    // 1 and the upper is 250: without the cap it would fall to zero or below, which a log axis
    // cannot show. A phase of 45 with e = 2 runs from 43 to 47.
    s.Low[i] = relative ? values[i] * (1.0 - std::min(e, 0.99)) : values[i] - e;
    s.High[i] = relative ? values[i] * (1.0 + e) : values[i] + e;
  }
  return s;
}

// A model's response, or nothing when it has none.
void AddResponses(TPlotContent &content, const std::vector<TInterpretedModel> &models, bool phase) {
  for (const TInterpretedModel &m : models) {
    if (m.ResponsePeriod.empty()) continue;
    content.Series.push_back({m.Name, m.Colour, TSeriesStyle::Line, m.ResponsePeriod,
                           phase ? m.ResponsePhase : m.ResponseRho, {}, {}, {}, {}, {}, {}});
  }
}

// A staircase's vertices: each layer from its top to the next one's, the
// surface at the axis' top and the half-space down to the axis' bottom.
void StairVertices(const std::vector<double> &depth, const std::vector<double> &rho, const TPlotAxis &axis,
                   std::vector<double> &x, std::vector<double> &y) {
  // Depths {0, 100} with rho {50, 10} on an axis from 10 to 10000 give (50, 10), (50, 100), (10,
  // 100), (10, 10000). The first top is the axis minimum because depth 0 has no place on a log
  // axis. An empty rho adds nothing.
  for (std::size_t k = 0; k < rho.size() && k < depth.size(); ++k) {
    const double top = k == 0 ? axis.Min : depth[k];
    const double bottom = k + 1 < depth.size() && k + 1 < rho.size() ? depth[k + 1] : axis.Max;
    x.insert(x.end(), {rho[k], rho[k]});
    y.insert(y.end(), {top, bottom});
  }
}

QString Figure(double v) { return QString::number(v, 'f', 3); }

// A ratio in the table: three decimals, powers of ten once it is huge.
QString RatioFigure(double v) {
  if (!std::isfinite(v)) return QStringLiteral("inf");
  return v < 1e4 ? Figure(v) : QString::number(v, 'e', 2);
}

// The sheets in the model panel: a mark at each one's depth, wider for a
// larger conductance (1 to 5 pixels over the sheets' range of log10
// conductance, a perfect conductor the widest), labelled with its
// conductance, the largest ones first. A sheet above or below the panel's
// depths (at the surface, or far below what the other models reach) is
// marked at the panel's edge, its label saying where it is.
constexpr double ThinnestSheet = 1.0;
constexpr double WidestSheet = 5.0;

QString ConductanceText(double tau) {
  if (!std::isfinite(tau)) return QStringLiteral("perfect conductor");
  // Three figures, whole siemens from 1000 S on ("2020 S", not "2.02e+03 S").
  return QString::number(tau, tau < 1000.0 ? 'g' : 'f', tau < 1000.0 ? 3 : 0) + QStringLiteral(" S");
}

void AddSheets(TPlotContent &content, TPlotSeries &s, const TInterpretedModel &m) {
  s.Style = TSeriesStyle::Marks;
  double lo = INFINITY, hi = -INFINITY;
  for (double tau : m.Conductance)
    if (std::isfinite(tau) && tau > 0.0) {
      lo = std::min(lo, std::log10(tau));
      hi = std::max(hi, std::log10(tau));
    }
  std::vector<QString> texts;
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < m.Depth.size() && k < m.Conductance.size(); ++k) {
    const double tau = m.Conductance[k];
    const double depth = m.Depth[k];
    const double shown = std::clamp(depth, content.Y.Min, content.Y.Max);
    s.Y.push_back(shown);
    double t = 1.0;
    if (std::isfinite(tau)) t = hi > lo && tau > 0.0 ? (std::log10(tau) - lo) / (hi - lo) : 0.5;
    s.Size.push_back(ThinnestSheet + t * (WidestSheet - ThinnestSheet));
    QString text = ConductanceText(tau);
    if (shown != depth) text += QStringLiteral(" at %1 m").arg(QString::number(depth, 'g', 3));
    texts.push_back(text);
    order.push_back(k);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return m.Conductance[a] > m.Conductance[b]; });
  for (std::size_t k : order) content.Labels.push_back({s.Y[k], texts[k], m.Colour});
}

void DrawTable(QPainter &painter, const QRectF &area, const std::vector<TInterpretedModel> &models) {
  const QFontMetricsF fm(painter.font());
  const double rowHeight = fm.height() + 6;
  const QStringList header = ModelTableHeader();
  const std::vector<double> widths{0.20, 0.08, 0.08, 0.08, 0.08, 0.48};
  const std::optional<double> best = BestPossibleRms(models);
  const auto drawRow = [&](double top, const QStringList &cells, const QColor *swatch) {
    double left = area.left() + 4;
    for (qsizetype c = 0; c < cells.size() && c < static_cast<qsizetype>(widths.size()); ++c) {
      const double w = widths[static_cast<std::size_t>(c)] * (area.width() - 8);
      double textLeft = left;
      if (c == 0 && swatch) {
        painter.fillRect(QRectF(left, top + rowHeight / 2 - 2, 18, 4), *swatch);
        textLeft += 24;
      }
      // A text longer than its column ends in an ellipsis, never cut mid-letter at the edge.
      const double room = w - (textLeft - left);
      painter.drawText(QRectF(textLeft, top, room, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                       fm.elidedText(cells[c], Qt::ElideRight, room - 2));
      left += w;
    }
  };
  painter.save();
  QFont bold = painter.font();
  bold.setBold(true);
  painter.setFont(bold);
  drawRow(area.top(), header, nullptr);
  painter.restore();
  double top = area.top() + rowHeight;
  for (const TInterpretedModel &m : models) {
    drawRow(top, ModelTableRow(m, best), &m.Colour);
    top += rowHeight;
  }
}

}  // namespace

QColor TeachingModelColour() { return ToQColor(clRed); }
QColor NiblettBostickColour() { return QColor(0x1B, 0x8A, 0x3C); }
QColor ObservedPointColour() { return ToQColor(clBlue); }
QColor WarningColour() { return QColor(0xB0, 0x30, 0x00); }

TSoundingPoints SoundingPoints(const TWorkspace &ws) {
  TSoundingPoints p;
  const std::int32_t n = HeldCount(ws.SoundingCount, ws.SoundingPeriod, ws.SoundingRhoApp, ws.PointIncluded);
  for (std::int32_t i = 1; i <= n; ++i) {
    p.Period.push_back(ws.SoundingPeriod[static_cast<std::size_t>(i)]);
    p.Rho.push_back(ws.SoundingRhoApp[static_cast<std::size_t>(i)]);
    p.RhoError.push_back(AtOrNaN(ws.SoundingError, i));
    p.Phase.push_back(AtOrNaN(ws.SoundingPhase, i));
    p.PhaseError.push_back(AtOrNaN(ws.SoundingPhaseError, i));
    p.Excluded.push_back(ws.PointIncluded[static_cast<std::size_t>(i)] != 1);
  }
  return p;
}

std::optional<TInterpretedModel> TeachingModel(const TWorkspace &ws, const TErrorFloors &floors) {
  const std::int32_t layers = HeldCount(ws.LayerCount, ws.ModelRho, ws.Depth, ws.Thickness);
  if (!ws.StepReady || layers < 1) return std::nullopt;
  TInterpretedModel m;
  m.Name = QStringLiteral("Teaching model");
  m.Colour = TeachingModelColour();
  std::vector<double> thickness;
  for (std::int32_t k = 1; k <= layers; ++k) {
    m.Rho.push_back(ws.ModelRho[static_cast<std::size_t>(k)]);
    m.Depth.push_back(ws.Depth[static_cast<std::size_t>(k - 1)]);
    if (k < layers) thickness.push_back(ws.Thickness[static_cast<std::size_t>(k)]);
  }
  // The fast engine, whatever the teaching window's: it agrees with the
  // exact one to 1e-12, far below what a curve or a three-decimal RMS
  // shows, and keeps the redraw after a step within a frame.
  const TMtData data = IncludedMtData(ws);
  m.ResponsePeriod = DrawnPeriods(data.Period);
  TResponse response;
  ForwardResponse(TForwardEngine::Fast, m.ResponsePeriod, m.Rho, thickness, response);
  m.ResponseRho = std::move(response.RhoApp);
  m.ResponsePhase = std::move(response.Phase);
  ForwardResponse(TForwardEngine::Fast, data.Period, m.Rho, thickness, response);
  m.Fit = Misfit(WeighData(data, TDataUse::Both, floors), response.RhoApp, response.Phase);
  if (ws.IterationCount > 0)
    m.OwnFigure = TeachingRmsName() + QLatin1Char(' ') + Figure(ws.Rms);
  // The teaching model's own depth of investigation: what its deepest
  // included point reaches.
  m.DoiM = PenetrationDepthM(data);
  if (const std::string note = texts::RmsRiseNote(ws.StepRms); !note.empty())
    m.Warning = m.Name + QStringLiteral(": ") + QString::fromStdString(note) + QLatin1Char('.');
  return m;
}

std::optional<TInterpretedModel> NiblettBostickModel(const TWorkspace &ws) {
  TInterpretedModel m;
  m.Name = QStringLiteral("Niblett-Bostick");
  m.Colour = NiblettBostickColour();
  m.Shape = TModelShape::Points;
  std::size_t fromSlope = 0;
  const TMtData data = IncludedMtData(ws);
  m.DoiM = PenetrationDepthM(data);  // the transform's deepest point is that depth
  for (const TBostickPoint &p : NiblettBostick(data)) {
    // Outside the 1-D range the transform has no resistivity: no point.
    if (!std::isfinite(p.Rho) || !(p.Depth > 0.0)) continue;
    m.Depth.push_back(p.Depth);
    m.Rho.push_back(p.Rho);
    fromSlope += p.Source == TBostickSource::Slope ? 1 : 0;
  }
  if (m.Rho.empty()) return std::nullopt;
  m.OwnFigure = fromSlope == 0 ? QStringLiteral("transform of the phases")
                               : QStringLiteral("%1 of %2 points from the rho_a slope (no phase)")
                                     .arg(fromSlope)
                                     .arg(m.Rho.size());
  return m;
}

const std::vector<TModelMaker> &ModelMakers() {
  static const std::vector<TModelMaker> makers{
      {TeachingModelKey, [](const TWorkspace &ws) { return TeachingModel(ws); }},
      {"nb", NiblettBostickModel},
  };
  return makers;
}

std::vector<TInterpretedModel> StandardModels(const TWorkspace &ws, const std::vector<std::string> &keys) {
  std::vector<TInterpretedModel> models;
  // Walks the makers and not the keys, which fixes the order, lets a repeated key give one model,
  // and passes over an unknown key without an error.
  for (const TModelMaker &maker : ModelMakers()) {
    if (!keys.empty() && std::find(keys.begin(), keys.end(), maker.Key) == keys.end()) continue;
    if (auto m = maker.Make(ws)) models.push_back(std::move(*m));
  }
  return models;
}

TPlotContent RhoPanel(const TSoundingPoints &points, const std::vector<TInterpretedModel> &models) {
  TPlotContent content;
  content.Title = QStringLiteral("Apparent resistivity");
  content.Legend = true;
  content.Series.push_back(Observed(points, points.Rho, points.RhoError, true));
  AddResponses(content, models, false);
  // The rho_a axis covers the points and the responses but not the error bars, so a long bar does
  // not stretch it. The period axis needs the points alone, as ResponsePeriods stays within the
  // range of the periods it is given.
  std::vector<const std::vector<double> *> xs{&points.Period}, ys{&points.Rho};
  for (const TInterpretedModel &m : models) ys.push_back(&m.ResponseRho);
  content.X = DecadeAxis(xs, PeriodCaption);
  content.Y = DecadeAxis(ys, QStringLiteral("rho_a (ohm.m)"));
  return content;
}

TPlotContent PhasePanel(const TSoundingPoints &points, const std::vector<TInterpretedModel> &models) {
  TPlotContent content;
  const TPhaseAxis axis = PhaseAxisFor(points.Phase);
  content.Title = axis.Outside == 0 ? QStringLiteral("Phase")
                                    : QStringLiteral("Phase (%1 outside 0..90 degrees)").arg(axis.Outside);
  content.Legend = true;
  content.Series.push_back(Observed(points, points.Phase, points.PhaseError, false));
  AddResponses(content, models, true);
  content.X = DecadeAxis({&points.Period}, PeriodCaption);
  content.Y = {axis.Min, axis.Max, false, false, QStringLiteral("phase (degrees)")};
  return content;
}

double DeepestDoiM(const std::vector<TInterpretedModel> &models) {
  double deepest = std::numeric_limits<double>::quiet_NaN();
  for (const TInterpretedModel &m : models)
    if (std::isfinite(m.DoiM) && m.DoiM > 0 && !(m.DoiM <= deepest)) deepest = m.DoiM;
  return deepest;
}

TPlotContent ModelPanel(const std::vector<TInterpretedModel> &models) {
  TPlotContent content;
  content.Title = QStringLiteral("Resistivity against depth");
  // What each model's drawing is, in words, at the lower left (the sheets'
  // marks and labels stand at the right edge).
  content.Legend = true;
  content.LegendCorner = TLegendCorner::LowerLeft;
  for (const TInterpretedModel &m : models) {
    switch (m.Shape) {
      case TModelShape::Staircase:
        if (!m.Rho.empty()) content.LegendEntries.push_back({m.Name + QStringLiteral(": layers"), m.Colour, TSeriesStyle::Line, false});
        break;
      case TModelShape::Band:
        if (m.RhoLow.empty()) break;
        content.LegendEntries.push_back({m.Name + QStringLiteral(": ") + m.BandCaption, m.Colour, TSeriesStyle::Band, false});
        if (!m.Rho.empty()) {
          QString line = m.Name + QLatin1Char(' ') + m.BandLine;
          if (!m.BandLineCaption.isEmpty()) line += QLatin1Char(' ') + m.BandLineCaption;
          content.LegendEntries.push_back({line, m.Colour, TSeriesStyle::Line, false});
        }
        break;
      case TModelShape::Points:
        content.LegendEntries.push_back({m.Name + QStringLiteral(": a depth for each period"), m.Colour, TSeriesStyle::Points, false});
        break;
      case TModelShape::Sheets:
        if (!m.Depth.empty()) content.LegendEntries.push_back({m.Name + QStringLiteral(": thin sheets, conductance in S"), m.Colour, TSeriesStyle::Marks, false});
        break;
    }
  }
  // The depths are those of the models with resistivities; sheets set them
  // only when nothing else is drawn (a deep sheet of a few mS would squeeze
  // every other model into the panel's top).
  std::vector<const std::vector<double> *> xs, ys, sheetDepths;
  for (const TInterpretedModel &m : models) {
    for (const auto *v : {&m.Rho, &m.RhoLow, &m.RhoHigh}) xs.push_back(v);
    (m.Shape == TModelShape::Sheets ? sheetDepths : ys).push_back(&m.Depth);
  }
  if (std::all_of(ys.begin(), ys.end(), [](const std::vector<double> *v) { return v->empty(); })) ys = sheetDepths;
  content.X = DecadeAxis(xs, QStringLiteral("resistivity (ohm.m)"));
  content.Y = DecadeAxis(ys, QStringLiteral("depth (m)"));
  content.Y.Inverted = true;
  // The half-space reaches a decade below the deepest boundary; but where
  // the models know how deep their data see, the axis stops a few times
  // deeper than the deepest of them, not at a mesh's bottom beyond the
  // Earth's radius.
  content.Y.Max *= 10.0;
  if (const double doi = DeepestDoiM(models); std::isfinite(doi)) {
    content.Y.Max = std::pow(10.0, std::ceil(std::log10(DoiAxisMultiple * doi) - 1e-12));
    content.Y.Min = std::min(content.Y.Min, content.Y.Max / 10.0);
  }
  if (std::isfinite(DeepestDoiM(models)))
    content.LegendEntries.push_back({QStringLiteral("paler below the dashed line: deeper than the data see"),
                                     QColor(128, 128, 128), TSeriesStyle::Line, false});
  for (const TInterpretedModel &m : models) {
    TPlotSeries s{m.Name, m.Colour, TSeriesStyle::Line, {}, {}, {}, {}, {}, {}, {}, {}, m.DoiM};
    switch (m.Shape) {
      case TModelShape::Staircase: StairVertices(m.Depth, m.Rho, content.Y, s.X, s.Y); break;
      case TModelShape::Band:
        s.Style = TSeriesStyle::Band;
        StairVertices(m.Depth, m.RhoLow, content.Y, s.X, s.Y);
        StairVertices(m.Depth, m.RhoHigh, content.Y, s.X2, s.Y2);
        if (!m.Rho.empty()) {
          TPlotSeries line{m.Name + QLatin1Char(' ') + m.BandLine, m.Colour, TSeriesStyle::Line, {}, {}, {}, {}, {},
                           {}, {}, {}, m.DoiM};
          StairVertices(m.Depth, m.Rho, content.Y, line.X, line.Y);
          content.Series.push_back(std::move(s));
          s = std::move(line);
        }
        break;
      case TModelShape::Points:
        s.Style = TSeriesStyle::Points;
        s.X = m.Rho;
        s.Y = m.Depth;
        break;
      case TModelShape::Sheets: AddSheets(content, s, m); break;
    }
    content.Series.push_back(std::move(s));
  }
  return content;
}

std::optional<double> BestPossibleRms(const std::vector<TInterpretedModel> &models) {
  for (const TInterpretedModel &m : models)
    if (m.Bound && m.Fit && m.Fit->Count > 0) return m.Fit->Rms;
  return std::nullopt;
}

QString WeightedRmsName() { return QStringLiteral("error-weighted RMS of rho_a and phase"); }
QString TeachingRmsName() { return QStringLiteral("log10 RMS of the teaching steps"); }

QStringList ModelTableHeaderTips() {
  return {QStringLiteral("The model; its colour is that of its curves and its drawing"),
          WeightedRmsName() + QStringLiteral(": sqrt(chi^2 / N) over the included points, each datum divided by its "
                                             "error (at least the floor); 1 fits the data within their errors. For "
                                             "the ensemble, the median over the models kept"),
          QStringLiteral("The same RMS over the apparent resistivities alone (log10 rho_a)"),
          QStringLiteral("The same RMS over the phases alone (degrees)"),
          QStringLiteral("RMS / best: the model's RMS over that of the best possible fit (D+), the least RMS any "
                         "layered earth can reach; 1 is as good as a layered earth gets"),
          QStringLiteral("The method's own figures. The teaching model's is the %1 (unweighted, rho_a alone), a "
                         "different number from the RMS columns")
              .arg(TeachingRmsName())};
}

QString ModelPanelTip() {
  return QStringLiteral(
      "Resistivity against depth, each model in its colour.\n"
      "Layers: a staircase (teaching model, smooth model).\n"
      "Niblett-Bostick: a depth and resistivity for each period, from the data alone.\n"
      "Ensemble: the band holds 90 % of the models kept (P5 to P95 at each depth), the line the median (P50).\n"
      "D+ (best possible fit): thin conductive sheets marked at the right edge, labelled with their conductance in "
      "S (siemens: conductivity times thickness); \"perfect conductor\" is an infinitely conductive base.");
}

QStringList ModelTableHeader() {
  return {QStringLiteral("Model"),     QStringLiteral("RMS"),        QStringLiteral("RMS rho_a"),
          QStringLiteral("RMS phase"), QStringLiteral("RMS / best"), QStringLiteral("Note")};
}

QStringList ModelTableRow(const TInterpretedModel &model, std::optional<double> bestRms) {
  const QString none = QStringLiteral("-");
  if (!model.Fit) return {model.Name, none, none, none, none, model.OwnFigure};
  const TMisfit &f = *model.Fit;
  const bool ratio = bestRms && !model.Bound && f.Count > 0;
  return {model.Name,
          f.Count ? Figure(f.Rms) : none,
          f.RhoCount ? Figure(f.RmsRho) : none,
          f.PhaseCount ? Figure(f.RmsPhase) : none,
          ratio ? RatioFigure(RmsOverBest(f.Rms, *bestRms)) : none,
          model.OwnFigure};
}

QString ModelWarnings(const std::vector<TInterpretedModel> &models) {
  QStringList lines;
  for (const TInterpretedModel &m : models)
    if (!m.Warning.isEmpty()) lines << m.Warning;
  return lines.join(QLatin1Char('\n'));
}

TWindowFit InterpretationWindowFit(const QSize &available) {
  const QSize wanted = InterpretationPictureSize();
  TWindowFit fit;
  if (available.width() <= 0 || available.height() <= 0) {
    fit.Size = wanted;
    return fit;
  }
  const auto share = [](int room) { return static_cast<int>(std::floor(WindowScreenShare * room)); };
  fit.Size = QSize(std::min(wanted.width(), share(available.width())), std::min(wanted.height(), share(available.height())));
  const double shrink = std::min(static_cast<double>(fit.Size.width()) / wanted.width(),
                                 static_cast<double>(fit.Size.height()) / wanted.height());
  fit.FontScale = std::clamp(shrink, SmallestFontScale, 1.0);
  return fit;
}

void DrawInterpretation(QPainter &painter, const QSize &size, const TSoundingPoints &points,
                        const std::vector<TInterpretedModel> &models) {
  const QFontMetricsF fm(painter.font());
  const QString warnings = ModelWarnings(models);
  const double warningHeight =
      warnings.isEmpty() ? 0.0 : (fm.height() + 2) * static_cast<double>(warnings.count(QLatin1Char('\n')) + 1) + 6;
  const double tableHeight = (fm.height() + 6) * static_cast<double>(models.size() + 1) + 8;
  const double plotsHeight = size.height() - tableHeight - warningHeight;
  const double leftWidth = size.width() * 0.6;
  painter.fillRect(QRectF(QPointF(), QSizeF(size)), Qt::white);
  painter.setPen(Qt::black);
  DrawPlot(painter, QRectF(0, 0, leftWidth, plotsHeight * 0.6), RhoPanel(points, models));
  DrawPlot(painter, QRectF(0, plotsHeight * 0.6, leftWidth, plotsHeight * 0.4), PhasePanel(points, models),
           PhaseGridStep);
  DrawPlot(painter, QRectF(leftWidth, 0, size.width() - leftWidth, plotsHeight), ModelPanel(models));
  if (!warnings.isEmpty()) {
    painter.setPen(WarningColour());
    painter.drawText(QRectF(8, plotsHeight + 3, size.width() - 16, warningHeight - 3), Qt::AlignLeft | Qt::AlignVCenter,
                     warnings);
  }
  painter.setPen(Qt::black);
  DrawTable(painter, QRectF(0, plotsHeight + warningHeight + 4, size.width(), tableHeight - 4), models);
}

}  // namespace orvika::views
