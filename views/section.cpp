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
#include "core/method/penetration.h"
#include "core/batch/surveyprofile.h"

namespace orvika::views {

namespace {

// Published viridis values at every 32nd entry of its 256-entry table
// (and the last); the map between them is linear, which stays within a
// unit or two of the full table in each channel.
struct Stop {
  double t, r, g, b;
};
// The positions must rise strictly from 0 to 1: ViridisColour searches them in order and divides
// by the gap between neighbours.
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
constexpr double LabelSpace = 70;    // rotated RMS above, and the least room for the names below
constexpr double MaxNameSpace = 150; // names longer than this are numbered, with a key in the caption
constexpr double CharWidth = 0.55 * 14;  // an estimate of the font's mean advance: the layout needs no font
constexpr double BottomTitle = 30;
constexpr double CaptionLineHeight = 18;
constexpr int MaxCaptionLines = 8;
constexpr double PlotHeight = 420;
constexpr double PreferredPlotWidth = 800;
constexpr double MinColumnWidth = 2;
constexpr double MaxColumnWidth = 48;
constexpr double MaxPlotWidth = 4000;  // beyond this, columns go below a pixel rather than the file growing
constexpr double BarGap = 28;
constexpr double BarWidth = 22;
constexpr double BarLabels = 90;     // tick numbers and the rotated title
constexpr int BarSteps = 128;        // the bar's bands, as vector rectangles
// Below a station's depth of investigation the column shows through this
// much white: still readable, plainly not the same as above.
const QColor Fade(255, 255, 255, 170);
constexpr double HatchSpacing = 8;  // between a refused column's lines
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
  // Zero, negative and NaN input gives 1, which keeps log10 away from them and gives a section
  // without depths a usable 1 km scale.
  if (!(value > 0)) return 1.0;
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  // The factor 10 covers values above 5 times the power: 0.6 has power 0.1, passes 0.5 and ends at
  // 1. The tiny tolerance stops a value that is round except for floating-point error from jumping
  // to the next step.
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (m * power >= value * (1 - 1e-12)) return m * power;
  return 10 * power;
}

QString Number(double v, int decimals) { return QString::number(v, 'f', decimals); }

// The decimals a tick step needs (0.25 -> 2, 0.5 -> 1, 2 -> 0).
int DecimalsFor(double step) {
  // Stops at three decimals even if the step needs more, which also bounds the loop for steps that
  // never become whole.
  int d = 0;
  while (d < 3 && std::abs(step * std::pow(10.0, d) - std::round(step * std::pow(10.0, d))) > 1e-9) ++d;
  return d;
}

// Layers store only their tops, so a layer ends where the next one starts, and the last one runs
// down to the depth given, here the bottom of the plot.
double Bottom(const TSectionColumn &c, std::size_t k, double depthKm) {
  return k + 1 < c.Layers.size() ? c.Layers[k + 1].TopM / MetresPerKm : depthKm;
}

void DrawRotatedText(QPainter &p, QPointF anchor, const QString &text, Qt::Alignment align, double length) {
  // Text reading upwards, its baseline along a vertical line through anchor.
  p.save();
  // After the turn, x grows up the page from the anchor. A right-aligned box therefore starts at
  // -length and hangs below the anchor with its text ending there, a left-aligned one rises from
  // it, and a centred one straddles it.
  p.translate(anchor);
  p.rotate(-90);
  const double start = (align & Qt::AlignRight) ? -length : (align & Qt::AlignHCenter) ? -length / 2 : 0.0;
  p.drawText(QRectF(start, -SectionTextHeight / 2, length, SectionTextHeight),
             static_cast<int>(align | Qt::AlignVCenter), text);
  p.restore();
}

}  // namespace

QColor ViridisColour(double t) {
  // The negated test is what catches NaN. A zero or negative resistivity reaches here as minus
  // infinity or NaN and so gets the darkest colour.
  if (!(t > 0)) t = 0;  // also NaN
  if (t > 1) t = 1;
  // Finds the first stop at or above t, staying on the last pair at the end. For t = 0.5, or
  // 127.5/255, that is the stop at 128, and f = (127.5 - 96) / 32, about 0.98 of the way from the
  // stop at 96.
  std::size_t i = 1;
  while (i + 1 < Viridis.size() && Viridis[i].t < t) ++i;
  const Stop &a = Viridis[i - 1], &b = Viridis[i];
  const double f = (t - a.t) / (b.t - a.t);
  return QColor::fromRgbF(static_cast<float>(a.r + f * (b.r - a.r)), static_cast<float>(a.g + f * (b.g - a.g)),
                          static_cast<float>(a.b + f * (b.b - a.b)));
}

std::string SectionDepthMaxProblem(double depthMaxM) {
  if (std::isfinite(depthMaxM) && depthMaxM > 0) return {};
  return "give the section's bottom depth in m, a number above 0";
}

double StationDoiM(const TStationResult &r) {
  // The station's method's own depth of investigation, else the data's penetration.
  return DoiOrPenetration(r.DoiM, r.DeepestSeenM);
}

TSection SectionFromResults(const std::vector<TStationResult> &results, const TSectionOptions &options) {
  std::vector<const TStationResult *> done, refused;
  for (const auto &r : results) (!r.Refusal && !r.Layers.empty() ? done : refused).push_back(&r);
  const auto column = [](const TStationResult &r) {
    if (r.Refusal || r.Layers.empty()) {
      TSectionColumn c;
      c.Name = r.Name;
      c.FinalRms = std::nan("");
      c.Refused = r.Refusal ? r.Refusal.Reason : std::string("no model");
      return c;
    }
    return TSectionColumn{r.Name, r.Steps > 0 ? r.FinalRms : std::nan(""), r.Layers, r.LowOhmM, r.HighOhmM,
                          StationDoiM(r), {}};
  };
  TSection section;
  section.Options = options;
  const bool everyPosition =
      std::all_of(refused.begin(), refused.end(), [](const TStationResult *r) { return r->Position.has_value(); });
  std::vector<const TStationResult *> ordered = done;
  if (everyPosition) ordered.insert(ordered.end(), refused.begin(), refused.end());
  std::vector<std::optional<TCoordinates>> positions;
  for (const auto *r : ordered) positions.push_back(r->Position);
  for (std::size_t i : ProfileOrder(positions)) section.Columns.push_back(column(*ordered[i]));
  if (!everyPosition)
    for (const auto *r : refused) section.Columns.push_back(column(*r));
  return section;
}

namespace {

// The names as the columns show them, and whether they must be numbered.
double LongestNameWidth(const TSection &section) {
  std::size_t longest = 0;
  for (const auto &c : section.Columns)
    longest = std::max<std::size_t>(longest, QString::fromStdString(orvika::VisibleText(c.Name)).size());
  return static_cast<double>(longest) * CharWidth;
}

// The caption's words wrapped into lines of at most `chars` characters,
// the last one cut when there are more than `room` lines.
void AppendWrapped(QStringList &lines, const QString &text, int chars, int room) {
  QString line;
  for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (!line.isEmpty() && line.size() + 1 + word.size() > chars) {
      lines << line;
      line.clear();
    }
    line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
  }
  if (!line.isEmpty()) lines << line;
  if (lines.size() > room) {
    while (lines.size() > room) lines.removeLast();
    lines.last() = lines.last().left(std::max(0, chars - 1)) + QChar(0x2026);
  }
}

}  // namespace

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

  // Turned names get the room the longest needs, up to a limit; beyond it
  // every column is numbered and the key says which station is which.
  const double nameRoom = LongestNameWidth(section) + TickLength + 8;
  l.NameKey = nameRoom > MaxNameSpace;
  l.NameSpace = l.NameKey ? LabelSpace : std::max(LabelSpace, nameRoom);

  const double width = l.ColourBar.right() + BarLabels;
  const int chars = std::max(20, static_cast<int>((width - 20) / CharWidth));
  if (l.NameKey) {
    QStringList key;
    for (std::size_t i = 0; i < n; i += static_cast<std::size_t>(l.LabelEvery))
      key << QStringLiteral("%1 %2").arg(i + 1).arg(QString::fromStdString(orvika::VisibleText(section.Columns[i].Name)));
    AppendWrapped(l.Caption, QStringLiteral("Stations: ") + key.join(QStringLiteral(", ")), chars, MaxCaptionLines / 2);
  }
  QStringList refused;
  for (const auto &c : section.Columns)
    if (!c.Refused.empty())
      refused << QString::fromStdString(orvika::VisibleText(c.Name) + " (" + orvika::VisibleText(c.Refused) + ")");
  if (!refused.isEmpty())
    AppendWrapped(l.Caption, QStringLiteral("Refused, hatched: ") + refused.join(QStringLiteral("; ")), chars,
                  MaxCaptionLines - 1 - static_cast<int>(l.Caption.size()));
  if (std::any_of(section.Columns.begin(), section.Columns.end(),
                  [](const TSectionColumn &c) { return std::isfinite(c.DoiM) && c.DoiM > 0; }))
    l.Caption << QStringLiteral("Faded below the line in each column: the station's depth of investigation.");
  // No station's elevation reaches the section: every column hangs from
  // its own surface, and a reader must not take the tops for one level.
  l.Caption << QStringLiteral("Elevation-free: each column's depth is below its own station's surface.");

  l.Size = QSize(static_cast<int>(std::ceil(width)),
                 static_cast<int>(std::ceil(l.Plot.bottom() + l.NameSpace + BottomTitle +
                                            CaptionLineHeight * static_cast<double>(l.Caption.size()) + 6)));

  double deepest = 0, lo = HUGE_VAL, hi = -HUGE_VAL;
  std::vector<double> dois;
  for (const auto &c : section.Columns) {
    if (std::isfinite(c.DoiM) && c.DoiM > 0)
      dois.push_back(c.DoiM);
    else if (!c.Layers.empty())
      deepest = std::max(deepest, c.Layers.back().TopM / MetresPerKm);
    // The colours span what the data see: below a column's depth of
    // investigation a smooth model drifts to any value (1e9 ohm.m on real
    // stations), which would wash out every colour above it.
    const bool seen = std::isfinite(c.DoiM) && c.DoiM > 0;
    for (const auto &layer : c.Layers) {
      if (!(layer.RhoOhmM > 0) || !std::isfinite(layer.RhoOhmM)) continue;
      if (seen && layer.TopM >= c.DoiM && &layer != &c.Layers.front()) continue;
      lo = std::min(lo, std::log10(layer.RhoOhmM));
      hi = std::max(hi, std::log10(layer.RhoOhmM));
    }
  }
  if (const double doi = SectionDeepestDoiM(dois); std::isfinite(doi)) deepest = std::max(deepest, doi / MetresPerKm);
  l.LogDepth = section.Options.LogDepth;
  if (SectionDepthMaxProblem(section.Options.DepthMaxM).empty())
    l.DepthKm = section.Options.DepthMaxM / MetresPerKm;
  else
    l.DepthKm = NiceCeil(deepest * SectionDepthMargin);
  l.DepthTopKm = l.LogDepth ? l.DepthKm / std::pow(10.0, LogDepthDecades) : 0.0;
  if (lo > hi) lo = hi = 2;  // nothing to colour: a bar around 100 ohm.m
  l.LogRhoMin = std::floor(lo);
  l.LogRhoMax = std::max(std::ceil(hi), l.LogRhoMin + 1);
  return l;
}

double SectionDeepestDoiM(const std::vector<double> &doiM) {
  std::vector<double> known;
  for (double d : doiM)
    if (std::isfinite(d) && d > 0) known.push_back(d);
  if (known.empty()) return std::numeric_limits<double>::quiet_NaN();
  std::sort(known.begin(), known.end());
  const std::size_t n = known.size();
  const double median = n % 2 ? known[n / 2] : 0.5 * (known[n / 2 - 1] + known[n / 2]);
  double deepest = known.front();
  for (double d : known)
    if (d <= SectionDoiOutlier * median) deepest = d;
  return deepest;
}

double SectionDepthY(const TSectionLayout &l, double km) {
  double f;
  if (l.LogDepth)
    f = km <= l.DepthTopKm ? 0.0 : std::log10(km / l.DepthTopKm) / std::log10(l.DepthKm / l.DepthTopKm);
  else
    f = km / l.DepthKm;
  return l.Plot.top() + std::clamp(f, 0.0, 1.0) * l.Plot.height();
}

// Linear in log10: on a bar from 1 to 3, 100 ohm.m falls at 0.5.
QColor SectionColour(const TSectionLayout &l, double rhoOhmM) {
  return ViridisColour((std::log10(rhoOhmM) - l.LogRhoMin) / (l.LogRhoMax - l.LogRhoMin));
}

namespace {

// Columns: one filled rectangle per layer, clipped to the plot; faded
// below the station's depth of investigation, where a short line marks it;
// a refused station's column hatched.
void PaintColumns(QPainter &p, const TSection &section, const TSectionLayout &l) {
  for (std::size_t i = 0; i < section.Columns.size(); ++i) {
    const TSectionColumn &c = section.Columns[i];
    const double x = l.Plot.left() + static_cast<double>(i) * l.ColumnWidth;
    if (!c.Refused.empty()) {
      // Drawn as lines, not a pattern brush, so the vector files keep them
      // as lines.
      const QRectF column(x, l.Plot.top(), l.ColumnWidth, l.Plot.height());
      p.save();
      p.setClipRect(column);
      p.setPen(QPen(QColor(150, 150, 150), 1));
      for (double y = column.top() - column.width(); y < column.bottom() + column.width(); y += HatchSpacing)
        p.drawLine(QPointF(column.left(), y + column.width()), QPointF(column.right(), y));
      p.restore();
      continue;
    }
    for (std::size_t k = 0; k < c.Layers.size(); ++k) {
      const double top = std::max(l.DepthTopKm, c.Layers[k].TopM / MetresPerKm);
      const double bottom = std::min(l.DepthKm, Bottom(c, k, l.DepthKm));
      if (bottom <= top || top >= l.DepthKm) continue;
      const double y0 = SectionDepthY(l, top), y1 = SectionDepthY(l, bottom);
      const QRectF cell(x, y0, l.ColumnWidth, y1 - y0);
      p.fillRect(cell, SectionColour(l, c.Layers[k].RhoOhmM));
      if (k < c.LowOhmM.size() && k < c.HighOhmM.size()) {
        // The uncertainty: wider where the ensemble disagrees more.
        const double decades = std::log10(c.HighOhmM[k] / c.LowOhmM[k]);
        const double w = 0.5 * l.ColumnWidth * std::clamp(decades / BandFullDecades, 0.0, 1.0);
        if (w > 0) p.fillRect(QRectF(cell.right() - w, cell.top(), w, cell.height()), QColor(128, 128, 128, 200));
      }
    }
    const double doiKm = c.DoiM / MetresPerKm;
    if (std::isfinite(doiKm) && doiKm > 0 && doiKm < l.DepthKm) {
      const double y = SectionDepthY(l, doiKm);
      p.fillRect(QRectF(x, y, l.ColumnWidth, l.Plot.bottom() - y), Fade);
      p.setPen(Ink);
      p.drawLine(QPointF(x, y), QPointF(x + l.ColumnWidth, y));
    }
  }
  p.setPen(Ink);
  p.setBrush(Qt::NoBrush);
  p.drawRect(l.Plot);
}

// A depth's text on the axis: as many decimals as it needs, none for whole km.
QString DepthText(double km) {
  return QString::number(km, 'g', 6);
}

// The depth axis left of the plot, in km; its font serves the labels after
// it. A log axis is marked at every decade (and its ends).
void PaintDepthAxis(QPainter &p, const TSectionLayout &l) {
  p.setFont(Font(FontPixels));
  std::vector<double> ticks;
  if (l.LogDepth) {
    ticks.push_back(l.DepthTopKm);
    for (double d = std::pow(10.0, std::ceil(std::log10(l.DepthTopKm) + 1e-9)); d < l.DepthKm * (1 - 1e-9); d *= 10)
      ticks.push_back(d);
    ticks.push_back(l.DepthKm);
  } else {
    const double depthStep = NiceCeil(l.DepthKm / 5);
    for (double d = 0; d <= l.DepthKm * (1 + 1e-9); d += depthStep) ticks.push_back(d);
  }
  for (double d : ticks) {
    const double y = SectionDepthY(l, d);
    p.drawLine(QPointF(l.Plot.left() - TickLength, y), QPointF(l.Plot.left(), y));
    p.drawText(QRectF(0, y - SectionTextHeight / 2, l.Plot.left() - TickLength - 3, SectionTextHeight),
               Qt::AlignRight | Qt::AlignVCenter, DepthText(d));
  }
  DrawRotatedText(p, QPointF(18, l.Plot.center().y()),
                  l.LogDepth ? QStringLiteral("Depth (km, logarithmic)") : QStringLiteral("Depth (km)"),
                  Qt::AlignHCenter, l.Plot.height());
}

// Station names (or their numbers in the key) below the columns, final
// RMS above them, and the caption's lines under everything.
void PaintStationLabels(QPainter &p, const TSection &section, const TSectionLayout &l) {
  const QFontMetricsF metrics(p.font());
  const double labelLength = l.NameSpace - TickLength - 4;
  for (std::size_t i = 0; i < section.Columns.size(); i += static_cast<std::size_t>(l.LabelEvery)) {
    const TSectionColumn &c = section.Columns[i];
    const double x = l.Plot.left() + (static_cast<double>(i) + 0.5) * l.ColumnWidth;
    const QString shown = l.NameKey ? QString::number(i + 1) : QString::fromStdString(orvika::VisibleText(c.Name));
    const QString name = metrics.elidedText(shown, Qt::ElideRight, labelLength);
    DrawRotatedText(p, QPointF(x, l.Plot.bottom() + TickLength), name, Qt::AlignRight, labelLength);
    if (std::isfinite(c.FinalRms))
      DrawRotatedText(p, QPointF(x, l.Plot.top() - 4), Number(c.FinalRms, 3), Qt::AlignLeft, LabelSpace - TickLength - 4);
  }
  p.drawText(QRectF(0, l.Plot.top() - LabelSpace, l.Plot.left() - 6, SectionTextHeight),
             Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("final RMS"));
  p.drawText(QRectF(l.Plot.left(), l.Plot.bottom() + l.NameSpace, l.Plot.width(), BottomTitle),
             Qt::AlignCenter, QStringLiteral("Stations in profile order"));
  const double captionTop = l.Plot.bottom() + l.NameSpace + BottomTitle;
  for (qsizetype i = 0; i < l.Caption.size(); ++i) {
    const QRectF line(10, captionTop + CaptionLineHeight * static_cast<double>(i), l.Size.width() - 20, CaptionLineHeight);
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(l.Caption[i], Qt::ElideRight, line.width()));
  }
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
  const auto refused = std::count_if(section.Columns.begin(), section.Columns.end(),
                                     [](const TSectionColumn &c) { return !c.Refused.empty(); });
  const QString stations = refused ? QStringLiteral("%1 stations, %2 refused").arg(section.Columns.size()).arg(refused)
                                   : QStringLiteral("%1 stations").arg(section.Columns.size());
  const QString title = (ensemble ? QStringLiteral("Median resistivity; grey: P5-P95 spread")
                                  : QStringLiteral("Resistivity section")) +
                        QStringLiteral(" (%1)").arg(stations);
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
