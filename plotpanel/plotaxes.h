// Value side of the plot panel's axes: scales, the value-to-pixel mapping, the values of
// the linear and logarithmic grid lines and of the value labels with their texts.
#pragma once
#include <QString>
#include <vector>

namespace plotpanel {

constexpr int GridMinSpacing = 8;                 // pixels of panel size per linear grid line
constexpr long double FirstGridTolerance = 0.4999L;
constexpr long double GridEndTolerance = 1.000001L;
constexpr int HighestDecade = 19;
constexpr int LowestDecade = -21;
constexpr long double LogMinRepair = 0.1L;        // replaces a non-positive log minimum
constexpr long double LogMaxRepair = 1.0L;        // replaces a non-positive log maximum
constexpr long double XEqualNudge = 2e-16L;
constexpr long double YEqualNudge = 3e-16L;
constexpr long double LogXPlainAbove = 0.01L;     // smaller log x labels take the E form
constexpr long double LinearXPlainAbove = 0.1L;   // smaller linear x labels take the E form
constexpr int LogYMultiplierDenominator = 20;
// A walk of more lines than this would never finish in useful time, so its interval is
// widened like the 8-pixel rule, over the whole walk.
constexpr int MaxGridLines = 10000;
// Far-off points are pinned here; the picture is cut to the plot rectangle anyway.
constexpr long double PixelLimit = 1 << 15;

// Pulls equal ends apart by Nudge and replaces non-positive ends of a logarithmic axis
// (the caller keeps the new ends); returns pixels per unit, or per decade on a
// logarithmic axis. The result is not finite when the ends could not be pulled apart.
long double AxisScale(long double &Min, long double &Max, bool Log, int Pixels,
                      long double Nudge);

// Halves to even; a value beyond the limit is pinned to it, NaN gives 0.
int RoundToPixel(long double Offset);

// 10^Exponent as the nearest extended value.
long double Pow10(int Exponent);

// The largest integer at or below Log10Value, searched downwards from the highest decade
// and not below the lowest.
int DecadeAtOrBelow(long double Log10Value);

// Maps stored values (log10 on a logarithmic axis) and axis values to pixels.
struct TAxisMap {
  int Origin = 0;       // pixel of the axis minimum
  int Direction = 1;    // +1 grows rightwards, -1 grows upwards
  long double Low = 0;  // the minimum as stored
  long double Scale = 0;
  bool Log = false;

  long double Exact(long double Stored) const;
  int Pixel(long double Stored) const;
  int ValuePixel(long double Value) const;
};

TAxisMap MakeAxisMap(int Origin, int Direction, long double Min, bool Log, long double Scale);

// Values of a linear axis's grid lines, the first drawn in any case. Interval is taken
// by magnitude and widened (the caller keeps it) to one line per 8 pixels of the panel's
// size, and further if the walk would run away. Empty when nothing sensible can be drawn.
std::vector<long double> LinearGridValues(long double Min, long double Max,
                                          long double &Interval, int PanelPixels);

// m x 10^j (m = 1..9) strictly between the ends.
std::vector<long double> LogXGridValues(long double Min, long double Max);

// Multipliers of each decade, in twentieths, for a span in decades.
std::vector<int> LogYMultipliers(long double SpanDecades);

// The multipliers of LogYMultipliers walked upwards from the decade at or below Min.
std::vector<long double> LogYGridValues(long double Min, long double Max);

// One value label. A label that is not drawn is still offered to the axis's event.
struct TMarkValue {
  long double Value = 0;  // where it sits, and what the event is told
  QString Text;           // the panel's own text
  QString WidthText;      // the text whose width places it
  bool Drawn = true;
};

// Separator: the decimal separator of the texts.
std::vector<TMarkValue> LinearXMarks(const std::vector<long double> &GridValues,
                                     QChar Separator = u'.');
// Inverted: the label at v shows Max - k x Interval, counting down from the first label.
std::vector<TMarkValue> LinearYMarks(const std::vector<long double> &GridValues,
                                     long double Max, long double Interval, bool Inverted,
                                     QChar Separator = u'.');
std::vector<TMarkValue> LogXMarks(long double Min, long double Max, QChar Separator = u'.');
std::vector<TMarkValue> LogYMarks(long double Min, long double Max, QChar Separator = u'.');

}  // namespace plotpanel
