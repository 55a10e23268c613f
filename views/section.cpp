#include "views/section.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include "core/base/safetext.h"
#include "core/method/inversion.h"
#include "core/batch/surveyprofile.h"

namespace orvika::views {

namespace {

// Published viridis values at every 32nd entry of its 256-entry table
// (and the last); the map between them is linear, which stays within a
// unit or two of the full table in each channel.
struct Stop {
  double t, r, g, b;
};
constexpr std::array<Stop, 9> Viridis = {{
    {0.0 / 255, 0.267004, 0.004874, 0.329415},
    {32.0 / 255, 0.282623, 0.140926, 0.457517},
    {64.0 / 255, 0.229739, 0.322361, 0.545706},
    {96.0 / 255, 0.163625, 0.471133, 0.558148},
    {128.0 / 255, 0.127568, 0.566949, 0.550556},
    {160.0 / 255, 0.134692, 0.658636, 0.517649},
    {192.0 / 255, 0.369214, 0.788888, 0.382914},
    {224.0 / 255, 0.741388, 0.873449, 0.149561},
    {255.0 / 255, 0.993248, 0.906157, 0.143936},
}};

// The program's serif (Liberation Serif stands in for it on Linux).
const char *const FontFamily = "Times New Roman";
constexpr int FontPixels = 14;
constexpr int TitlePixels = 18;

constexpr double LeftMargin = 80;
constexpr double TopTitle = 34;
constexpr double LabelSpace = 70;    // rotated names below, RMS above
constexpr double BottomTitle = 30;
constexpr double PlotHeight = 420;
constexpr double PreferredPlotWidth = 800;
constexpr double MinColumnWidth = 2;
constexpr double MaxColumnWidth = 48;
constexpr double MaxPlotWidth = 4000;  // beyond this, columns go below a pixel rather than the file growing
constexpr double BarGap = 28;
constexpr double BarWidth = 22;
constexpr double BarLabels = 90;     // tick numbers and the rotated title
constexpr int BarSteps = 128;        // the bar's bands, as vector rectangles
constexpr double DepthMarginFactor = 1.25;  // room under the deepest interface
constexpr double TickLength = 5;
constexpr double SectionTextHeight = 16;

const QColor Ink(0, 0, 0);

QFont Font(int pixels) {
  QFont f(QString::fromLatin1(FontFamily));
  f.setPixelSize(pixels);
  return f;
}

// 1, 2, 2.5 or 5 times a power of ten, at least `value`.
double NiceCeil(double value) {
  if (!(value > 0)) return 1.0;
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (m * power >= value * (1 - 1e-12)) return m * power;
  return 10 * power;
}

QString Number(double v, int decimals) { return QString::number(v, 'f', decimals); }

// The decimals a tick step needs (0.25 -> 2, 0.5 -> 1, 2 -> 0).
int DecimalsFor(double step) {
  int d = 0;
  while (d < 3 && std::abs(step * std::pow(10.0, d) - std::round(step * std::pow(10.0, d))) > 1e-9) ++d;
  return d;
}

double Bottom(const TSectionColumn &c, std::size_t k, double depthKm) {
  return k + 1 < c.Layers.size() ? c.Layers[k + 1].TopM / MetresPerKm : depthKm;
}

void DrawRotatedText(QPainter &p, QPointF anchor, const QString &text, Qt::Alignment align, double length) {
  // Text reading upwards, its baseline along a vertical line through anchor.
  p.save();
  p.translate(anchor);
  p.rotate(-90);
  const double start = (align & Qt::AlignRight) ? -length : (align & Qt::AlignHCenter) ? -length / 2 : 0.0;
  p.drawText(QRectF(start, -SectionTextHeight / 2, length, SectionTextHeight),
             static_cast<int>(align | Qt::AlignVCenter), text);
  p.restore();
}

}  // namespace

QColor ViridisColour(double t) {
  if (!(t > 0)) t = 0;  // also NaN
  if (t > 1) t = 1;
  std::size_t i = 1;
  while (i + 1 < Viridis.size() && Viridis[i].t < t) ++i;
  const Stop &a = Viridis[i - 1], &b = Viridis[i];
  const double f = (t - a.t) / (b.t - a.t);
  return QColor::fromRgbF(static_cast<float>(a.r + f * (b.r - a.r)), static_cast<float>(a.g + f * (b.g - a.g)),
                          static_cast<float>(a.b + f * (b.b - a.b)));
}

TSection SectionFromResults(const std::vector<TStationResult> &results) {
  std::vector<const TStationResult *> done;
  for (const auto &r : results)
    if (!r.Refusal && !r.Layers.empty()) done.push_back(&r);
  std::vector<std::optional<TCoordinates>> positions;
  for (const auto *r : done) positions.push_back(r->Position);
  TSection section;
  for (std::size_t i : ProfileOrder(positions))
    section.Columns.push_back({done[i]->Name, done[i]->Steps > 0 ? done[i]->FinalRms : std::nan(""),
                               done[i]->Layers, done[i]->LowOhmM, done[i]->HighOhmM, done[i]->DeepestSeenM});
  return section;
}

TSectionLayout LayoutSection(const TSection &section) {
  TSectionLayout l;
  const std::size_t n = section.Columns.size();
  l.ColumnWidth = n ? std::clamp(PreferredPlotWidth / static_cast<double>(n), MinColumnWidth, MaxColumnWidth)
                    : MaxColumnWidth;
  if (static_cast<double>(n) * l.ColumnWidth > MaxPlotWidth) l.ColumnWidth = MaxPlotWidth / static_cast<double>(n);
  const double plotWidth = std::max<double>(l.ColumnWidth * static_cast<double>(std::max<std::size_t>(n, 1)), 200);
  l.Plot = QRectF(LeftMargin, TopTitle + LabelSpace, plotWidth, PlotHeight);
  l.LabelEvery = static_cast<int>(std::ceil(SectionTextHeight / l.ColumnWidth));
  l.ColourBar = QRectF(l.Plot.right() + BarGap, l.Plot.top(), BarWidth, PlotHeight);
  l.Size = QSize(static_cast<int>(std::ceil(l.ColourBar.right() + BarLabels)),
                 static_cast<int>(std::ceil(l.Plot.bottom() + LabelSpace + BottomTitle)));

  double deepest = 0, lo = HUGE_VAL, hi = -HUGE_VAL;
  for (const auto &c : section.Columns) {
    if (std::isfinite(c.DeepestSeenM) && c.DeepestSeenM > 0)
      deepest = std::max(deepest, c.DeepestSeenM / MetresPerKm);
    else if (!c.Layers.empty())
      deepest = std::max(deepest, c.Layers.back().TopM / MetresPerKm);
    for (const auto &layer : c.Layers) {
      if (!(layer.RhoOhmM > 0) || !std::isfinite(layer.RhoOhmM)) continue;
      lo = std::min(lo, std::log10(layer.RhoOhmM));
      hi = std::max(hi, std::log10(layer.RhoOhmM));
    }
  }
  l.DepthKm = NiceCeil(deepest * DepthMarginFactor);
  if (lo > hi) lo = hi = 2;  // nothing to colour: a bar around 100 ohm.m
  l.LogRhoMin = std::floor(lo);
  l.LogRhoMax = std::max(std::ceil(hi), l.LogRhoMin + 1);
  return l;
}

QColor SectionColour(const TSectionLayout &l, double rhoOhmM) {
  return ViridisColour((std::log10(rhoOhmM) - l.LogRhoMin) / (l.LogRhoMax - l.LogRhoMin));
}

namespace {

// Columns: one filled rectangle per layer, clipped to the plot.
void PaintColumns(QPainter &p, const TSection &section, const TSectionLayout &l) {
  const double yPerKm = l.Plot.height() / l.DepthKm;
  for (std::size_t i = 0; i < section.Columns.size(); ++i) {
    const TSectionColumn &c = section.Columns[i];
    const double x = l.Plot.left() + static_cast<double>(i) * l.ColumnWidth;
    for (std::size_t k = 0; k < c.Layers.size(); ++k) {
      const double top = std::max(0.0, c.Layers[k].TopM / MetresPerKm);
      const double bottom = std::min(l.DepthKm, Bottom(c, k, l.DepthKm));
      if (bottom <= top || top >= l.DepthKm) continue;
      const QRectF cell(x, l.Plot.top() + top * yPerKm, l.ColumnWidth, (bottom - top) * yPerKm);
      p.fillRect(cell, SectionColour(l, c.Layers[k].RhoOhmM));
      if (k < c.LowOhmM.size() && k < c.HighOhmM.size()) {
        // The uncertainty: wider where the ensemble disagrees more.
        const double decades = std::log10(c.HighOhmM[k] / c.LowOhmM[k]);
        const double w = 0.5 * l.ColumnWidth * std::clamp(decades / BandFullDecades, 0.0, 1.0);
        if (w > 0) p.fillRect(QRectF(cell.right() - w, cell.top(), w, cell.height()), QColor(128, 128, 128, 200));
      }
    }
  }
  p.setPen(Ink);
  p.setBrush(Qt::NoBrush);
  p.drawRect(l.Plot);
}

// The depth axis left of the plot, in km; its font serves the labels after it.
void PaintDepthAxis(QPainter &p, const TSectionLayout &l) {
  const double yPerKm = l.Plot.height() / l.DepthKm;
  p.setFont(Font(FontPixels));
  const double depthStep = NiceCeil(l.DepthKm / 5);
  const int depthDecimals = DecimalsFor(depthStep);
  for (double d = 0; d <= l.DepthKm * (1 + 1e-9); d += depthStep) {
    const double y = l.Plot.top() + d * yPerKm;
    p.drawLine(QPointF(l.Plot.left() - TickLength, y), QPointF(l.Plot.left(), y));
    p.drawText(QRectF(0, y - SectionTextHeight / 2, l.Plot.left() - TickLength - 3, SectionTextHeight),
               Qt::AlignRight | Qt::AlignVCenter, Number(d, depthDecimals));
  }
  DrawRotatedText(p, QPointF(18, l.Plot.center().y()), QStringLiteral("Depth (km)"), Qt::AlignHCenter,
                  l.Plot.height());
}

// Station names below the columns, final RMS above them.
void PaintStationLabels(QPainter &p, const TSection &section, const TSectionLayout &l) {
  const QFontMetricsF metrics(p.font());
  const double labelLength = LabelSpace - TickLength - 4;
  for (std::size_t i = 0; i < section.Columns.size(); i += static_cast<std::size_t>(l.LabelEvery)) {
    const TSectionColumn &c = section.Columns[i];
    const double x = l.Plot.left() + (static_cast<double>(i) + 0.5) * l.ColumnWidth;
    const QString name = metrics.elidedText(QString::fromStdString(orvika::VisibleText(c.Name)), Qt::ElideRight, labelLength);
    DrawRotatedText(p, QPointF(x, l.Plot.bottom() + TickLength), name, Qt::AlignRight, labelLength);
    if (std::isfinite(c.FinalRms))
      DrawRotatedText(p, QPointF(x, l.Plot.top() - 4), Number(c.FinalRms, 3), Qt::AlignLeft, labelLength);
  }
  p.drawText(QRectF(0, l.Plot.top() - LabelSpace, l.Plot.left() - 6, SectionTextHeight),
             Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("final RMS"));
  p.drawText(QRectF(l.Plot.left(), l.Plot.bottom() + LabelSpace, l.Plot.width(), BottomTitle),
             Qt::AlignCenter, QStringLiteral("Stations in profile order"));
}

// Colour bar: bands from low (bottom) to high (top), ticks every decade
// (every half decade when it spans only one).
void PaintColourBar(QPainter &p, const TSectionLayout &l) {
  const double span = l.LogRhoMax - l.LogRhoMin;
  const double band = l.ColourBar.height() / BarSteps;
  for (int s = 0; s < BarSteps; ++s) {
    const double t = (s + 0.5) / BarSteps;
    p.fillRect(QRectF(l.ColourBar.left(), l.ColourBar.bottom() - (s + 1) * band, l.ColourBar.width(), band),
               ViridisColour(t));
  }
  p.setBrush(Qt::NoBrush);
  p.drawRect(l.ColourBar);
  const double tickStep = span <= 1 ? 0.5 : std::max(1.0, std::ceil(span / 8));
  for (double v = l.LogRhoMin; v <= l.LogRhoMax + 1e-9; v += tickStep) {
    const double y = l.ColourBar.bottom() - (v - l.LogRhoMin) / span * l.ColourBar.height();
    p.drawLine(QPointF(l.ColourBar.right(), y), QPointF(l.ColourBar.right() + TickLength, y));
    p.drawText(QRectF(l.ColourBar.right() + TickLength + 3, y - SectionTextHeight / 2, 40, SectionTextHeight),
               Qt::AlignLeft | Qt::AlignVCenter, Number(v, DecimalsFor(tickStep)));
  }
  DrawRotatedText(p, QPointF(l.ColourBar.right() + BarLabels - 18, l.ColourBar.center().y()),
                  QStringLiteral("log10 resistivity (ohm.m)"), Qt::AlignHCenter, l.ColourBar.height());
}

}  // namespace

void PaintSection(QPainter &p, const TSection &section, const TSectionLayout &l) {
  p.fillRect(QRectF(QPointF(0, 0), QSizeF(l.Size)), Qt::white);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setPen(Ink);

  PaintColumns(p, section, l);
  PaintDepthAxis(p, l);
  PaintStationLabels(p, section, l);
  PaintColourBar(p, l);

  p.setFont(Font(TitlePixels));
  const bool ensemble = std::any_of(section.Columns.begin(), section.Columns.end(),
                                    [](const TSectionColumn &c) { return !c.LowOhmM.empty(); });
  const QString title = ensemble ? QStringLiteral("Median resistivity; grey: P5-P95 spread (%1 stations)")
                                       .arg(section.Columns.size())
                                 : QStringLiteral("Resistivity section (%1 stations)").arg(section.Columns.size());
  p.drawText(QRectF(0, 0, l.Size.width(), TopTitle), Qt::AlignCenter, title);
}

TPicture SectionPicture(const TSection &section) {
  const TSectionLayout layout = LayoutSection(section);
  return {layout.Size, [section, layout](QPainter &p) { PaintSection(p, section, layout); }};
}

std::string WriteSectionPicture(const TSection &section, const std::string &path) {
  return SavePicture(SectionPicture(section), QString::fromStdString(path)).toStdString();
}

}  // namespace orvika::views
