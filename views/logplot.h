// A plain x-y plot drawn with a painter, for the interpretation panels:
// logarithmic or linear axes, points with vertical error bars, hollow
// points, lines, staircases and bands. Everything is drawn in logical
// coordinates, so the same call paints the screen at any device pixel
// ratio and writes PNG, SVG and PDF pictures.
#pragma once
#include <QColor>
#include <QRectF>
#include <QFont>
#include <QString>
#include <QStringList>
#include <limits>
#include <string>
#include <vector>

class QPainter;

namespace orvika::views {

struct TPlotAxis {
  double Min = 1.0;
  double Max = 10.0;
  bool Log = true;
  bool Inverted = false;  // Min at the top (depth axes)
  QString Caption;
  double Step = 0.0;  // a linear axis' grid spacing; 0: the plot's linearStep
};

enum class TSeriesStyle {
  Points,  // markers, with error bars where Low/High are given
  Line,    // a polyline through the points, broken where a value is missing
  Band,    // the area between (X, Y) and (X2, Y2), both polylines
  Marks,   // a short horizontal mark at the frame's right edge at each Y (X unused), Size[i] its width in pixels
};

struct TPlotSeries {
  QString Name;
  QColor Colour;
  TSeriesStyle Style = TSeriesStyle::Points;
  std::vector<double> X, Y;
  std::vector<double> Low, High;  // Points: the error bar's ends in y (or empty)
  std::vector<bool> Hollow;       // Points: drawn open (excluded points), or empty
  std::vector<double> X2, Y2;     // Band: the other edge
  std::vector<double> Size;       // Points: each marker's radius in pixels, or empty (the usual)
  // Beyond this Y (towards the axis' Max: deeper on a depth axis) the series
  // is drawn faded, and a dashed line of its colour marks where; NaN: never.
  double FadeBeyondY = std::numeric_limits<double>::quiet_NaN();
};

// A series' colour where it is drawn faded: most of the way to white.
QColor FadedColour(const QColor &colour);

// A text at the height Y, just left of the marks at the frame's right edge
// (a mark's label).
struct TPlotLabel {
  double Y = 0.0;
  QString Text;
  QColor Colour;
};

// Where the legend stands in the frame.
enum class TLegendCorner { LowerRight, UpperRight, LowerLeft };

// A legend line of its own words (in place of the series' names): a marker,
// line, band or mark of that colour, then the text.
struct TLegendEntry {
  QString Text;
  QColor Colour;
  TSeriesStyle Style = TSeriesStyle::Line;
  bool Hollow = false;
};

struct TPlotContent {
  QString Title;
  TPlotAxis X, Y;
  std::vector<TPlotSeries> Series;
  // Drawn in order: a label that would overlap one drawn before it is left
  // out, so the most important come first.
  std::vector<TPlotLabel> Labels;
  bool Legend = false;  // the series' names (or LegendEntries) in a box in a corner of the frame
  TLegendCorner LegendCorner = TLegendCorner::LowerRight;
  std::vector<TLegendEntry> LegendEntries;  // empty: one line per named series
};

// The smallest whole-decade range [10^a, 10^b] (a < b) holding every
// positive finite value; 1..10 when there is none.
TPlotAxis DecadeAxis(const std::vector<const std::vector<double> *> &values, const QString &caption);
// The length of a mark (TSeriesStyle::Marks) in a frame of that width.
double MarkLength(double frameWidth);
// A linear axis from 0 to a round number at or above max (1 when max is not
// positive), its grid 1, 2 or 5 times a power of ten apart (about five lines).
TPlotAxis ZeroBasedAxis(double max, const QString &caption);
// The grid values: every decade of a log axis, or the axis' Step (else
// linearStep) apart on a linear one.
std::vector<double> AxisTicks(const TPlotAxis &axis, double linearStep);
// A tick's text: plain decimals from 0.001 to 10000, "1e5" beyond.
QString TickText(double value, bool log);

// The frame the data are drawn in, for a plot of the given area whose title
// takes that many lines.
QRectF PlotFrame(const QRectF &area, int titleLines = 1);
// The title's lines at that width: its words wrapped, at most MaxTitleLines
// (the last one cut with an ellipsis when even they are too few).
inline constexpr int MaxTitleLines = 3;
QStringList TitleLines(const QString &title, const QFont &font, double width);
// Draws the plot into area (logical pixels). linearStep: grid spacing of a
// linear axis.
void DrawPlot(QPainter &painter, const QRectF &area, const TPlotContent &content, double linearStep = 15.0);

// The plot's data as CSV: series,x,y,low,high (empty where none; a mark
// has no x).
std::string PlotCsv(const TPlotContent &content);

}  // namespace orvika::views
