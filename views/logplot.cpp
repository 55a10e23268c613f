#include "views/logplot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>


namespace orvika::views {

namespace {

constexpr double MarkerRadius = 3.5;
constexpr double FramePad = 6.0;

// A logarithmic axis has no place for zero or negative values, so they count as missing, just like
// NaN and infinity.
bool Usable(double v, bool log) { return std::isfinite(v) && (!log || v > 0.0); }

// Gives the fraction of the way from Min to Max, computed on the logarithms for a log axis: 10 on
// an axis from 1 to 1000 gives 1/3. Values outside the range give fractions below 0 or above 1. A
// range of no width would divide by zero, and that result becomes 0.
double Position(double v, const TPlotAxis &a) {
  const double t = a.Log ? (std::log10(v) - std::log10(a.Min)) / (std::log10(a.Max) - std::log10(a.Min))
                         : (v - a.Min) / (a.Max - a.Min);
  return std::isfinite(t) ? t : 0.0;
}

// Maps data to the frame; positions outside the axis range stay outside
// and the painter's clip cuts them.
struct TMap {
  QRectF Frame;
  // Held by reference, so the content must outlive the map.
  const TPlotContent &Content;
  double X(double v) const { return Frame.left() + Position(v, Content.X) * Frame.width(); }
  double Y(double v) const {
    const double t = Position(v, Content.Y);
    // Painter y grows downwards, so a normal axis is measured up from the bottom and an inverted
    // one down from the top.
    return Content.Y.Inverted ? Frame.top() + t * Frame.height() : Frame.bottom() - t * Frame.height();
  }
  bool Usable2(double x, double y) const { return Usable(x, Content.X.Log) && Usable(y, Content.Y.Log); }
};

void DrawGridAndTicks(QPainter &p, const TMap &map, double linearStep) {
  const QFontMetricsF fm(p.font());
  // A pen of width 0 is cosmetic in Qt: it stays one pixel wide under any painter scale.
  p.setPen(QPen(QColor(0xD8, 0xD8, 0xD8), 0));
  for (double v : AxisTicks(map.Content.X, linearStep)) {
    const double x = map.X(v);
    p.drawLine(QPointF(x, map.Frame.top()), QPointF(x, map.Frame.bottom()));
  }
  for (double v : AxisTicks(map.Content.Y, linearStep)) {
    const double y = map.Y(v);
    p.drawLine(QPointF(map.Frame.left(), y), QPointF(map.Frame.right(), y));
  }
  p.setPen(QPen(Qt::black, 0));
  for (double v : AxisTicks(map.Content.X, linearStep)) {
    const QString text = TickText(v, map.Content.X.Log);
    const double w = fm.horizontalAdvance(text);
    p.drawText(QPointF(map.X(v) - w / 2, map.Frame.bottom() + fm.ascent() + 3), text);
  }
  for (double v : AxisTicks(map.Content.Y, linearStep)) {
    const QString text = TickText(v, map.Content.Y.Log);
    const double w = fm.horizontalAdvance(text);
    p.drawText(QPointF(map.Frame.left() - w - 4, map.Y(v) + fm.ascent() / 2 - 1), text);
  }
}

QFont TitleFont(const QFont &font) {
  QFont bold = font;
  bold.setBold(true);
  return bold;
}

// The title wraps over its lines; a caption longer than its room ends in an
// ellipsis instead of being cut at both ends.
void DrawCaptions(QPainter &p, const QRectF &area, const TMap &map, const QStringList &title) {
  const QFontMetricsF fm(p.font());
  const QFont bold = TitleFont(p.font());
  p.save();
  p.setFont(bold);
  const double titleLine = QFontMetricsF(bold).height();
  for (qsizetype i = 0; i < title.size(); ++i)
    p.drawText(QRectF(area.left(), area.top() + 1 + titleLine * static_cast<double>(i), area.width(), titleLine + 1),
               Qt::AlignCenter, title[i]);
  p.restore();
  p.drawText(QRectF(map.Frame.left(), area.bottom() - fm.height() - 1, map.Frame.width(), fm.height()),
             Qt::AlignCenter, fm.elidedText(map.Content.X.Caption, Qt::ElideRight, map.Frame.width()));
  p.save();
  p.translate(area.left() + 1, map.Frame.center().y());
  p.rotate(-90);
  p.drawText(QRectF(-map.Frame.height() / 2, 0, map.Frame.height(), fm.height()), Qt::AlignCenter,
             fm.elidedText(map.Content.Y.Caption, Qt::ElideRight, map.Frame.height()));
  p.restore();
}

void DrawPoints(QPainter &p, const TMap &map, const TPlotSeries &s) {
  const QPen pen(s.Colour, 1.2);
  for (std::size_t i = 0; i < s.X.size() && i < s.Y.size(); ++i) {
    if (!map.Usable2(s.X[i], s.Y[i])) continue;
    const QPointF c(map.X(s.X[i]), map.Y(s.Y[i]));
    p.setPen(pen);
    // The bar needs both ends: a lower end at or below zero on a log axis drops the whole bar,
    // while the marker is still drawn.
    if (i < s.Low.size() && i < s.High.size() && map.Usable2(s.X[i], s.Low[i]) && map.Usable2(s.X[i], s.High[i])) {
      const double top = map.Y(s.High[i]), bottom = map.Y(s.Low[i]);
      p.drawLine(QPointF(c.x(), top), QPointF(c.x(), bottom));
      p.drawLine(QPointF(c.x() - 2.5, top), QPointF(c.x() + 2.5, top));
      p.drawLine(QPointF(c.x() - 2.5, bottom), QPointF(c.x() + 2.5, bottom));
    }
    const bool hollow = i < s.Hollow.size() && s.Hollow[i];
    p.setBrush(hollow ? QBrush(Qt::white) : QBrush(s.Colour));
    // A missing, zero or negative size falls back to the usual radius.
    const double radius = i < s.Size.size() && s.Size[i] > 0.0 ? s.Size[i] : MarkerRadius;
    p.drawEllipse(c, radius, radius);
  }
  p.setBrush(Qt::NoBrush);
}

QPainterPath Polyline(const TMap &map, const std::vector<double> &x, const std::vector<double> &y) {
  QPainterPath path;
  bool open = false;
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    // A missing value lifts the pen. With y values 1, NaN, 3, 4 on a linear axis, the first point
    // is only a move, the third starts a new piece and the fourth draws a line to it.
    if (!map.Usable2(x[i], y[i])) {
      open = false;
      continue;
    }
    const QPointF q(map.X(x[i]), map.Y(y[i]));
    if (open) path.lineTo(q);
    else path.moveTo(q);
    open = true;
  }
  return path;
}

void DrawMarks(QPainter &p, const TMap &map, const TPlotSeries &s) {
  const double left = map.Frame.right() - MarkLength(map.Frame.width());
  for (std::size_t i = 0; i < s.Y.size(); ++i) {
    if (!Usable(s.Y[i], map.Content.Y.Log)) continue;
    const double width = i < s.Size.size() && s.Size[i] > 0.0 ? s.Size[i] : 1.0;
    p.setPen(QPen(s.Colour, width, Qt::SolidLine, Qt::FlatCap));
    const double y = map.Y(s.Y[i]);
    p.drawLine(QPointF(left, y), QPointF(map.Frame.right(), y));
  }
}

}  // namespace

double MarkLength(double frameWidth) { return std::min(48.0, frameWidth / 5.0); }

namespace {

void DrawLabels(QPainter &p, const TMap &map) {
  const QFontMetricsF fm(p.font());
  std::vector<QRectF> drawn;
  for (const TPlotLabel &label : map.Content.Labels) {
    if (!Usable(label.Y, map.Content.Y.Log)) continue;
    const double width = fm.horizontalAdvance(label.Text) + 6;
    const double right = map.Frame.right() - MarkLength(map.Frame.width()) - 3;
    QRectF box(right - width, map.Y(label.Y) - fm.height() / 2, width, fm.height());
    // Inside the frame, nudged in at its top and bottom.
    box.moveTop(std::clamp(box.top(), map.Frame.top() + 1, map.Frame.bottom() - box.height() - 1));
    if (std::any_of(drawn.begin(), drawn.end(), [&](const QRectF &r) { return r.intersects(box); })) continue;
    drawn.push_back(box);
    p.fillRect(box, QColor(255, 255, 255, 210));
    p.setPen(QPen(label.Colour, 0));
    p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, label.Text);
  }
}

void DrawSeries(QPainter &p, const TMap &map, const TPlotSeries &s) {
  switch (s.Style) {
    case TSeriesStyle::Points: DrawPoints(p, map, s); break;
    case TSeriesStyle::Marks: DrawMarks(p, map, s); break;
    case TSeriesStyle::Line:
      p.setPen(QPen(s.Colour, 2.0));
      p.drawPath(Polyline(map, s.X, s.Y));
      break;
    case TSeriesStyle::Band: {
      QPainterPath edge = Polyline(map, s.X, s.Y);
      const QPainterPath other = Polyline(map, s.X2, s.Y2).toReversed();
      if (edge.isEmpty() || other.isEmpty()) break;
      edge.connectPath(other);
      edge.closeSubpath();
      QColor fill = s.Colour;
      fill.setAlpha(70);
      p.setPen(Qt::NoPen);
      p.setBrush(fill);
      p.drawPath(edge);
      p.setBrush(Qt::NoBrush);
      break;
    }
  }
}

// Where a series fades: the part of the frame beyond its FadeBeyondY, or
// an empty rectangle when it does not fade within the frame.
QRectF FadedPart(const TMap &map, const TPlotSeries &s) {
  const TPlotAxis &y = map.Content.Y;
  if (!std::isfinite(s.FadeBeyondY) || (y.Log && !(s.FadeBeyondY > 0)) || s.FadeBeyondY >= y.Max) return {};
  const double at = s.FadeBeyondY <= y.Min ? (y.Inverted ? map.Frame.top() : map.Frame.bottom()) : map.Y(s.FadeBeyondY);
  const QRectF wide = map.Frame.adjusted(-MarkerRadius, -MarkerRadius, MarkerRadius, MarkerRadius);
  return y.Inverted ? QRectF(QPointF(wide.left(), at), wide.bottomRight()) : QRectF(wide.topLeft(), QPointF(wide.right(), at));
}

// A series full-strength up to its FadeBeyondY and faded beyond it.
void DrawFadingSeries(QPainter &p, const TMap &map, const TPlotSeries &s) {
  const QRectF faded = FadedPart(map, s);
  if (faded.isEmpty()) {
    DrawSeries(p, map, s);
    return;
  }
  const QRectF wide = map.Frame.adjusted(-MarkerRadius, -MarkerRadius, MarkerRadius, MarkerRadius);
  const QRectF full = map.Content.Y.Inverted ? QRectF(wide.topLeft(), QPointF(wide.right(), faded.top()))
                                             : QRectF(QPointF(wide.left(), faded.bottom()), wide.bottomRight());
  p.save();
  p.setClipRect(full, Qt::IntersectClip);
  DrawSeries(p, map, s);
  p.restore();
  TPlotSeries light = s;
  light.Colour = FadedColour(s.Colour);
  p.save();
  p.setClipRect(faded, Qt::IntersectClip);
  DrawSeries(p, map, light);
  p.restore();
}

// A dashed line across the frame at each series' FadeBeyondY, once per
// colour and depth.
void DrawFadeLines(QPainter &p, const TMap &map) {
  std::vector<std::pair<QRgb, double>> drawn;
  for (const TPlotSeries &s : map.Content.Series) {
    const QRectF faded = FadedPart(map, s);
    if (faded.isEmpty()) continue;
    const std::pair<QRgb, double> key{s.Colour.rgb(), s.FadeBeyondY};
    if (std::find(drawn.begin(), drawn.end(), key) != drawn.end()) continue;
    drawn.push_back(key);
    const double y = map.Content.Y.Inverted ? faded.top() : faded.bottom();
    p.setPen(QPen(s.Colour, 1.0, Qt::DashLine));
    p.drawLine(QPointF(map.Frame.left(), y), QPointF(map.Frame.right(), y));
  }
}

// One line per named series (or per legend entry): its marker, line, band
// or mark, then its words; excluded points get a line of their own.
void DrawLegend(QPainter &p, const TMap &map) {
  const QFontMetricsF fm(p.font());
  std::vector<TLegendEntry> rows = map.Content.LegendEntries;
  if (rows.empty())
    for (const TPlotSeries &s : map.Content.Series) {
      if (s.Name.isEmpty()) continue;
      rows.push_back({s.Name, s.Colour, s.Style, false});
      if (std::find(s.Hollow.begin(), s.Hollow.end(), true) != s.Hollow.end() &&
          std::find(s.Hollow.begin(), s.Hollow.end(), false) != s.Hollow.end())
        rows.push_back({s.Name + QStringLiteral(", excluded"), s.Colour, s.Style, true});
      else if (!s.Hollow.empty() && s.Hollow.front())
        rows.back().Hollow = true;
    }
  if (rows.empty()) return;
  const double line = fm.height() + 2;
  double width = 0;
  for (const TLegendEntry &r : rows) width = std::max(width, fm.horizontalAdvance(r.Text));
  // Never wider than the frame: a long text is cut with an ellipsis.
  width = std::min(width, std::max(20.0, map.Frame.width() - 44));
  const double height = line * static_cast<double>(rows.size()) + 4;
  const bool left = map.Content.LegendCorner == TLegendCorner::LowerLeft;
  const bool top = map.Content.LegendCorner == TLegendCorner::UpperRight;
  const QRectF box(left ? map.Frame.left() + 6 : map.Frame.right() - width - 40,
                   top ? map.Frame.top() + 6 : map.Frame.bottom() - height - 4, width + 34, height);
  p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 0));
  p.setBrush(QColor(255, 255, 255, 230));
  p.drawRect(box);
  double y = box.top() + 2;
  for (const TLegendEntry &r : rows) {
    const QPointF mark(box.left() + 14, y + line / 2);
    switch (r.Style) {
      case TSeriesStyle::Points:
        p.setPen(QPen(r.Colour, 1.2));
        p.setBrush(r.Hollow ? QBrush(Qt::white) : QBrush(r.Colour));
        p.drawEllipse(mark, MarkerRadius, MarkerRadius);
        break;
      case TSeriesStyle::Band: {
        QColor fill = r.Colour;
        fill.setAlpha(70);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRect(QRectF(mark - QPointF(9, 5), QSizeF(18, 10)));
        break;
      }
      case TSeriesStyle::Marks:
        p.setPen(QPen(r.Colour, 4.0, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(mark - QPointF(9, 0), mark + QPointF(9, 0));
        break;
      case TSeriesStyle::Line:
        p.setPen(QPen(r.Colour, 2.0));
        p.drawLine(mark - QPointF(9, 0), mark + QPointF(9, 0));
        break;
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 0));
    p.drawText(QPointF(box.left() + 28, y + fm.ascent() + 1), fm.elidedText(r.Text, Qt::ElideRight, width));
    y += line;
  }
  p.setBrush(Qt::NoBrush);
}

QString CsvNumber(double v) { return std::isfinite(v) ? QString::number(v, 'g', 10) : QString(); }

QString CsvField(const QString &text) {
  // Only text with a comma or a quote is wrapped, with inner quotes doubled: 5" pipe becomes "5""
  // pipe".
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))) return text;
  QString quoted = text;
  quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

TPlotAxis DecadeAxis(const std::vector<const std::vector<double> *> &values, const QString &caption) {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  for (const std::vector<double> *list : values)
    for (double v : *list)
      if (Usable(v, true)) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
  TPlotAxis axis;
  axis.Caption = caption;
  // With no usable value lo is still +infinity and hi -infinity, so the default range stands.
  if (!(lo <= hi)) return axis;
  // Rounding by a hair first keeps an exact decade on its own line.
  double a = std::floor(std::log10(lo) + 1e-9);
  double b = std::ceil(std::log10(hi) - 1e-9);
  // A lone value of 10 gives a = b = 1; widening to 10..100 keeps the axis from having no width.
  // Values from 3 to 250 need no widening and give 1..1000.
  if (b <= a) b = a + 1;
  axis.Min = std::pow(10.0, a);
  axis.Max = std::pow(10.0, b);
  return axis;
}

TPlotAxis ZeroBasedAxis(double max, const QString &caption) {
  TPlotAxis axis{0.0, 1.0, false, false, caption, 0.2};
  if (!(max > 0.0) || !std::isfinite(max)) return axis;
  const double raw = max / 5.0;
  const double decade = std::pow(10.0, std::floor(std::log10(raw)));
  const double factor = raw / decade;
  axis.Step = decade * (factor <= 1.0 + 1e-9 ? 1.0 : factor <= 2.0 + 1e-9 ? 2.0 : factor <= 5.0 + 1e-9 ? 5.0 : 10.0);
  axis.Max = std::ceil(max / axis.Step - 1e-9) * axis.Step;
  return axis;
}

std::vector<double> AxisTicks(const TPlotAxis &axis, double linearStep) {
  std::vector<double> ticks;
  if (axis.Log) {
    if (!(axis.Min > 0.0) || !(axis.Max > axis.Min)) return ticks;
    const int a = static_cast<int>(std::ceil(std::log10(axis.Min) - 1e-9));
    const int b = static_cast<int>(std::floor(std::log10(axis.Max) + 1e-9));
    // Many decades: every second or third one keeps the labels apart.
    const int every = b - a > 12 ? 3 : b - a > 7 ? 2 : 1;
    for (int k = a; k <= b; ++k)
      if ((k - a) % every == 0) ticks.push_back(std::pow(10.0, k));
    return ticks;
  }
  const double step = axis.Step > 0.0 ? axis.Step : linearStep;
  if (!(step > 0.0) || !(axis.Max > axis.Min)) return ticks;
  // Counted, not summed: a tick is a whole multiple of the step.
  const double first = std::ceil(axis.Min / step - 1e-9);
  for (double k = first; k * step <= axis.Max + 1e-9 * step; k += 1.0) ticks.push_back(k * step);
  return ticks;
}

QString TickText(double value, bool log) {
  if (!log) return QString::number(value, 'g', 6);
  // A log tick is labelled by its nearest decade, so rounding noise in the value never shows. The
  // decimals follow the exponent: k = -2 prints 0.01.
  const int k = static_cast<int>(std::lround(std::log10(value)));
  if (k < -3 || k > 4) return QStringLiteral("1e%1").arg(k);
  return QString::number(std::pow(10.0, k), 'f', k < 0 ? -k : 0);
}

QRectF PlotFrame(const QRectF &area, int titleLines) {
  // Room for the title above (one line in the first 24 pixels, each more
  // adds a line), the y captions left, the x captions below.
  constexpr double TitleLineHeight = 16.0;
  return area.adjusted(62, 24 + TitleLineHeight * std::max(0, titleLines - 1), -26, -40);
}

QStringList TitleLines(const QString &title, const QFont &font, double width) {
  const QFontMetricsF fm(font);
  QStringList lines;
  if (title.isEmpty() || !(width > 0.0)) return lines;
  const QStringList words = title.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QString current;
  for (qsizetype i = 0; i < words.size(); ++i) {
    const QString longer = current.isEmpty() ? words[i] : current + QLatin1Char(' ') + words[i];
    if (current.isEmpty() || fm.horizontalAdvance(longer) <= width) {
      current = longer;
      continue;
    }
    if (lines.size() + 1 == MaxTitleLines) {
      // The last line holds the rest, cut below.
      current += QLatin1Char(' ') + words.mid(i).join(QLatin1Char(' '));
      break;
    }
    lines << current;
    current = words[i];
  }
  lines << fm.elidedText(current, Qt::ElideRight, width);
  return lines;
}

QColor FadedColour(const QColor &colour) {
  constexpr double Towards = 0.7;  // of the way to white: plainly lighter, its hue still told apart
  const auto mix = [](double c) { return static_cast<float>(c + (1.0 - c) * Towards); };
  QColor faded = QColor::fromRgbF(mix(colour.redF()), mix(colour.greenF()), mix(colour.blueF()));
  faded.setAlpha(colour.alpha());
  return faded;
}

void DrawPlot(QPainter &painter, const QRectF &area, const TPlotContent &content, double linearStep) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(area, Qt::white);
  const QStringList title = TitleLines(content.Title, TitleFont(painter.font()), area.width() - 8);
  const TMap map{PlotFrame(area, static_cast<int>(std::max<qsizetype>(1, title.size()))), content};
  if (map.Frame.width() > FramePad && map.Frame.height() > FramePad) {
    DrawGridAndTicks(painter, map, linearStep);
    DrawCaptions(painter, area, map, title);
    painter.save();
    painter.setClipRect(map.Frame.adjusted(-MarkerRadius, -MarkerRadius, MarkerRadius, MarkerRadius));
    for (const TPlotSeries &s : content.Series)
      if (s.Style == TSeriesStyle::Band) DrawFadingSeries(painter, map, s);
    for (const TPlotSeries &s : content.Series)
      if (s.Style != TSeriesStyle::Band) DrawFadingSeries(painter, map, s);
    DrawFadeLines(painter, map);
    DrawLabels(painter, map);
    painter.restore();
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(map.Frame);
    if (content.Legend) DrawLegend(painter, map);
  }
  painter.restore();
}

std::string PlotCsv(const TPlotContent &content) {
  QString out = QStringLiteral("series,%1,%2,low,high\n").arg(CsvField(content.X.Caption), CsvField(content.Y.Caption));
  for (const TPlotSeries &s : content.Series) {
    const auto row = [&](double x, double y, double low, double high) {
      out += CsvField(s.Name) + QLatin1Char(',') + CsvNumber(x) + QLatin1Char(',') + CsvNumber(y) + QLatin1Char(',') +
             CsvNumber(low) + QLatin1Char(',') + CsvNumber(high) + QLatin1Char('\n');
    };
    const double none = std::numeric_limits<double>::quiet_NaN();
    if (s.Style == TSeriesStyle::Marks) {
      for (double y : s.Y) row(none, y, none, none);
      continue;
    }
    for (std::size_t i = 0; i < s.X.size() && i < s.Y.size(); ++i)
      row(s.X[i], s.Y[i], i < s.Low.size() ? s.Low[i] : none, i < s.High.size() ? s.High[i] : none);
    for (std::size_t i = 0; i < s.X2.size() && i < s.Y2.size(); ++i) row(s.X2[i], s.Y2[i], none, none);
  }
  return out.toStdString();
}

}  // namespace orvika::views
