/*
 * Turns axis limits into pixel positions, grid lines and labelled marks. AxisScale yields pixels
 * per unit, or per decade on a log axis, and may correct the limits; MakeAxisMap combines that
 * scale with the corrected minimum into a map that places values. The grid functions choose where
 * lines go, and the linear mark functions put text on those values, while the log mark functions
 * walk the decades themselves.
 */
#include "plotpanel/plotaxes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "plotpanel/plotformat.h"

namespace plotpanel {
namespace {

bool Finite(long double a, long double b) { return std::isfinite(a) && std::isfinite(b); }

// Makes both ends positive so that log10 is defined. AxisScale passes its caller's limits through,
// whereas the grid and mark functions repair their own copies.
void RepairLogEnds(long double &Min, long double &Max) {
  if (Max <= 0) Max = LogMaxRepair;
  if (Min <= 0) Min = LogMinRepair;
}

// The run of the linear grid ends past this value; mirrored for a negative maximum so
// that the tolerance always widens the axis.
long double GridEnd(long double Max) {
  return Max >= 0 ? Max * GridEndTolerance : Max / GridEndTolerance;
}

}  // namespace

// Min and Max can change here, and MakeAxisMap must get the changed Min because it takes the
// logarithm without a repair. On a log axis, 1 to 1000 over 300 pixels is 3 decades, so the scale
// is 100.
long double AxisScale(long double &Min, long double &Max, bool Log, int Pixels,
                      long double Nudge) {
  if (Max - Min == 0) Max += Nudge;
  long double span = Max - Min;
  if (Log) {
    RepairLogEnds(Min, Max);
    span = std::log10(Max) - std::log10(Min);
  }
  // The span can still be zero if the nudge is lost to rounding. RoundToPixel copes with the
  // infinite scale: zero times infinity is NaN and becomes 0, and other offsets are clamped.
  if (span == 0) return std::numeric_limits<long double>::infinity();
  return Pixels / span;
}

int RoundToPixel(long double Offset) {
  // NaN passes through clamp, and converting it to int is undefined, so it is caught first.
  if (std::isnan(Offset)) return 0;
  // rint rounds as nearbyint does (ties to even) and compiles to one instruction,
  // where nearbyint is a library call: every point of every redraw comes here twice.
  return static_cast<int>(std::clamp(std::rint(Offset), -PixelLimit, PixelLimit));
}

long double Pow10(int Exponent) {
  // Dividing one by an exact power keeps negative powers at their nearest value.
  return Exponent >= 0 ? std::pow(10.0L, Exponent) : 1.0L / std::pow(10.0L, -Exponent);
}

// Rounds down for negative logarithms too: 2.3 gives 2 and -0.5 gives -1. The result never goes
// below LowestDecade.
int DecadeAtOrBelow(long double Log10Value) {
  int e = HighestDecade;
  while (e > LowestDecade && e > Log10Value) --e;
  return e;
}

long double TAxisMap::Exact(long double Stored) const {
  return Origin + Direction * (Stored - Low) * Scale;
}

int TAxisMap::Pixel(long double Stored) const {
  // The offset is rounded before the direction is applied, so mirrored axes round alike.
  return Origin + Direction * RoundToPixel((Stored - Low) * Scale);
}

// Takes the plain value, while Pixel and Exact expect it already in logarithms on a log axis.
int TAxisMap::ValuePixel(long double Value) const {
  return Pixel(Log ? std::log10(Value) : Value);
}

TAxisMap MakeAxisMap(int Origin, int Direction, long double Min, bool Log, long double Scale) {
  TAxisMap m;
  m.Origin = Origin;
  m.Direction = Direction;
  m.Low = Log ? std::log10(Min) : Min;
  m.Scale = Scale;
  m.Log = Log;
  return m;
}

// Interval is also an output: it is widened when lines would stand closer than GridMinSpacing
// pixels, and LinearYMarks needs the value handed back.
std::vector<long double> LinearGridValues(long double Min, long double Max,
                                          long double &Interval, int PanelPixels) {
  if (!Finite(Min, Max) || !std::isfinite(Interval)) return {};
  Interval = std::fabs(Interval);
  if (Interval == 0) Interval = 1;
  const long double pixels = std::max(PanelPixels, 1);
  if ((Max - Min) / Interval > pixels / GridMinSpacing)
    Interval = GridMinSpacing * (Max - Min) / pixels;
  const long double end = GridEnd(Max);
  if ((end - Min) / Interval > MaxGridLines) Interval = GridMinSpacing * (end - Min) / pixels;
  if (!std::isfinite(Interval) || !(Interval > 0)) return {};
  // Starts on a whole multiple of Interval, not on Min itself, so the lines fall on regular steps.
  long double v = std::nearbyint(Min / Interval + FirstGridTolerance) * Interval;
  if (!std::isfinite(v)) return {};
  std::vector<long double> values;
  do {
    values.push_back(v);
    const long double next = v + Interval;
    // With an interval too small to change v, the loop would only repeat the same line.
    if (!(next > v)) break;
    v = next;
  } while (!(v > end) && values.size() <= MaxGridLines);
  return values;
}

// Runs downwards and leaves out both ends. Limits 5 and 30 give 20, 10, 10, 9, 8, 7, 6: the power
// of ten closes one decade and opens the next.
std::vector<long double> LogXGridValues(long double Min, long double Max) {
  RepairLogEnds(Min, Max);
  if (!Finite(Min, Max)) return {};
  std::vector<long double> values;
  for (int j = DecadeAtOrBelow(std::log10(Max)) + 1; Pow10(j) >= Min; --j) {
    const long double d = Pow10(j);
    for (int k = 0; k <= 9; ++k) {
      const long double v = (10 - k) * d / 10;
      if (Min < v && v < Max) values.push_back(v);
      if (v < Min) break;
    }
  }
  return values;
}

// Returns numerators over LogYMultiplierDenominator, finer as the span shrinks. In twentieths, a
// step of 20 gives 1, 2, 3 up to 9 and a step of 10 gives 1, 1.5, 2; 10 is left to the next
// decade.
std::vector<int> LogYMultipliers(long double SpanDecades) {
  std::vector<int> m;
  if (SpanDecades > 4) return {20, 40, 80, 120, 160};
  int step = 1;  // twentieths
  if (SpanDecades >= 0.64L)
    step = 20;
  else if (SpanDecades >= 0.45L)
    step = 10;
  else if (SpanDecades >= 0.302L)
    step = 4;
  else if (SpanDecades >= 0.15L)
    step = 2;
  for (int n = LogYMultiplierDenominator; n < 10 * LogYMultiplierDenominator; n += step)
    m.push_back(n);
  return m;
}

// Runs upwards and includes both ends: 5 and 30 give 5 to 9, then 10, 20, 30.
std::vector<long double> LogYGridValues(long double Min, long double Max) {
  RepairLogEnds(Min, Max);
  if (!Finite(Min, Max)) return {};
  const std::vector<int> multipliers = LogYMultipliers(std::log10(Max) - std::log10(Min));
  std::vector<long double> values;
  for (int j = DecadeAtOrBelow(std::log10(Min)); Pow10(j) <= Max; ++j) {
    const long double d = Pow10(j);
    for (const int n : multipliers) {
      const long double v = n * d / LogYMultiplierDenominator;
      if (v > Max) return values;
      if (v >= Min) values.push_back(v);
    }
  }
  return values;
}

std::vector<TMarkValue> LinearXMarks(const std::vector<long double> &GridValues,
                                     QChar Separator) {
  std::vector<TMarkValue> marks;
  for (const long double v : GridValues) {
    const QString text =
        v > LinearXPlainAbove ? FormatPlain(v, Separator) : FormatExponent(v, Separator);
    marks.push_back({v, text, text, true});
  }
  return marks;
}

// When inverted, the text counts down from Max while the position goes up: grid 0, 10, 20 with Max
// 20 is labelled 20, 10, 0.
std::vector<TMarkValue> LinearYMarks(const std::vector<long double> &GridValues,
                                     long double Max, long double Interval, bool Inverted,
                                     QChar Separator) {
  std::vector<TMarkValue> marks;
  long double w = Max;
  for (const long double v : GridValues) {
    const QString own = FormatPlain(v, Separator);
    marks.push_back({v, Inverted ? FormatPlain(w, Separator) : own, own, true});
    w -= Interval;
  }
  return marks;
}

// Starts one decade above the one holding Max, so the last field is false for marks outside the
// limits: 5 and 200 give 1000 (false), 100 and 10.
std::vector<TMarkValue> LogXMarks(long double Min, long double Max, QChar Separator) {
  RepairLogEnds(Min, Max);
  if (!Finite(Min, Max)) return {};
  std::vector<TMarkValue> marks;
  for (int j = DecadeAtOrBelow(std::log10(Max)) + 1; Pow10(j) >= Min; --j) {
    const long double v = Pow10(j);
    const QString text =
        v > LogXPlainAbove ? FormatPlain(v, Separator) : FormatExponent(v, Separator);
    marks.push_back({v, text, text, Min <= v && v <= Max});
  }
  return marks;
}

std::vector<TMarkValue> LogYMarks(long double Min, long double Max, QChar Separator) {
  RepairLogEnds(Min, Max);
  if (!Finite(Min, Max)) return {};
  std::vector<TMarkValue> marks;
  for (int j = DecadeAtOrBelow(std::log10(Min));; ++j) {
    const long double v = Pow10(j);
    const QString text = FormatPlain(v, Separator);
    marks.push_back({v, text, text, v >= Min});
    // The test comes after the push, so the decade at or below Min is always present, and a power
    // equal to Max is left out: 5 and 1000 give 1 (false), 10 and 100.
    if (!(std::log10(Pow10(j + 1)) < std::log10(Max))) break;
  }
  return marks;
}

}  // namespace plotpanel
