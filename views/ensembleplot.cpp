#include "views/ensembleplot.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace orvika::views {

namespace {

constexpr double Percent = 100.0;

std::vector<double> Ohm(const std::vector<double> &log10Rho) {
  std::vector<double> rho;
  rho.reserve(log10Rho.size());
  for (const double v : log10Rho) rho.push_back(std::isfinite(v) ? std::pow(10.0, v) : NAN);
  return rho;
}

// The depth axis of the ensemble's panels: the decades around its grid.
TPlotAxis DepthAxis(const TEnsembleResult &r) {
  TPlotAxis axis = DecadeAxis({&r.DepthM}, QStringLiteral("depth (m)"));
  axis.Inverted = true;
  return axis;
}

// A linear axis from 0 to a little above high, at least one step.
TPlotAxis ShareAxis(double high, const QString &caption) {
  TPlotAxis axis;
  axis.Log = false;
  axis.Min = 0.0;
  const double step = ShareGridStep(high);
  axis.Max = std::max(step, std::ceil(high / step) * step);
  axis.Caption = caption;
  return axis;
}

TPlotSeries Series(const QString &name, const QColor &colour, TSeriesStyle style, std::vector<double> x,
                   std::vector<double> y) {
  TPlotSeries s;
  s.Name = name;
  s.Colour = colour;
  s.Style = style;
  s.X = std::move(x);
  s.Y = std::move(y);
  return s;
}

}  // namespace

QColor EnsembleBandColour() { return QColor(0x64, 0x95, 0xED); }
QColor EnsembleMedianColour() { return QColor(0x00, 0x00, 0x8B); }
QColor EnsembleMeanColour() { return QColor(0xE0, 0x7B, 0x00); }

double ShareGridStep(double high) {
  if (!(high > 0.0) || !std::isfinite(high)) return 1.0;
  const double decade = std::pow(10.0, std::floor(std::log10(high)));
  for (const double m : {0.1, 0.2, 0.5, 1.0, 2.0, 5.0})
    if (high / (m * decade) <= 8.0) return m * decade;
  return 10.0 * decade;
}

TPlotContent EnsembleModelPanel(const TEnsembleResult &r) {
  TPlotContent content;
  content.Title = QStringLiteral("Resistivity against depth (%1 models)").arg(r.Samples);
  const std::vector<double> low = Ohm(r.P5), median = Ohm(r.P50), high = Ohm(r.P95), mean = Ohm(r.Mean);
  content.X = DecadeAxis({&low, &high, &median}, QStringLiteral("resistivity (ohm.m)"));
  content.Y = DepthAxis(r);
  content.Legend = true;
  TPlotSeries band = Series(QStringLiteral("P5-P95"), EnsembleBandColour(), TSeriesStyle::Band, low, r.DepthM);
  band.X2 = high;
  band.Y2 = r.DepthM;
  content.Series.push_back(std::move(band));
  content.Series.push_back(Series(QStringLiteral("mean"), EnsembleMeanColour(), TSeriesStyle::Line, mean, r.DepthM));
  content.Series.push_back(Series(QStringLiteral("P50"), EnsembleMedianColour(), TSeriesStyle::Line, median, r.DepthM));
  return content;
}

TPlotContent InterfacePanel(const TEnsembleResult &r) {
  TPlotContent content;
  content.Title = QStringLiteral("Interfaces");
  TPlotSeries line = Series(QStringLiteral("interface"), EnsembleMedianColour(), TSeriesStyle::Line, {}, r.DepthM);
  double most = 0.0;
  for (const std::int64_t count : r.InterfaceHistogram) {
    const double share = r.Samples > 0 ? Percent * static_cast<double>(count) / static_cast<double>(r.Samples) : NAN;
    line.X.push_back(share);
    if (std::isfinite(share)) most = std::max(most, share);
  }
  content.X = ShareAxis(most, QStringLiteral("models with one here (%)"));
  content.Y = DepthAxis(r);
  content.Series.push_back(std::move(line));
  return content;
}

TPlotContent LayerCountPanel(const TEnsembleResult &r) {
  TPlotContent content;
  content.Title = QStringLiteral("Number of layers");
  // Each bar is a band from its top edge down to zero, half a layer either side.
  TPlotSeries bars = Series(QStringLiteral("layers"), EnsembleBandColour(), TSeriesStyle::Band, {}, {});
  double most = 0.0;
  for (std::size_t k = 0; k < r.LayerCountHistogram.size(); ++k) {
    const double share =
        r.Samples > 0 ? Percent * static_cast<double>(r.LayerCountHistogram[k]) / static_cast<double>(r.Samples) : 0.0;
    most = std::max(most, share);
    const double centre = static_cast<double>(k + 1);
    for (const double x : {centre - 0.5, centre + 0.5}) {
      bars.X.push_back(x);
      bars.Y.push_back(share);
      bars.X2.push_back(x);
      bars.Y2.push_back(0.0);
    }
  }
  const double layers = static_cast<double>(r.LayerCountHistogram.size());
  content.X = ShareAxis(layers, QStringLiteral("layers"));
  content.X.Min = 0.5;
  content.X.Max = layers + 0.5;
  content.Y = ShareAxis(most, QStringLiteral("models (%)"));
  content.Series.push_back(std::move(bars));
  return content;
}

void DrawEnsemble(QPainter &painter, const QSize &size, const TEnsembleResult &r) {
  painter.fillRect(QRectF(QPointF(), QSizeF(size)), Qt::white);
  painter.setPen(Qt::black);
  const double w = size.width(), h = size.height();
  const TPlotContent layers = LayerCountPanel(r);
  const TPlotContent interfaces = InterfacePanel(r);
  DrawPlot(painter, QRectF(0, 0, w * 0.5, h), EnsembleModelPanel(r));
  DrawPlot(painter, QRectF(w * 0.5, 0, w * 0.22, h), interfaces, ShareGridStep(interfaces.X.Max));
  DrawPlot(painter, QRectF(w * 0.72, 0, w * 0.28, h * 0.6), layers,
           ShareGridStep(std::max(layers.X.Max, layers.Y.Max)));
}

}  // namespace orvika::views
