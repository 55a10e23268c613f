// The charts' own numbers: where the axis marks go, how their labels are
// written, and which part of a line lies inside the plot.
#pragma once
#include <QPointF>
#include <QRectF>
#include <QString>
#include "core/method/texts.h"

namespace orvika::chart {

// Above this many points inside the plot a series is dense: its labels would
// only be a black smear, so none are written, and a pointer already drawn at
// the same pixel in the same colour is not drawn again. Every sounding the
// window can invert is drawn in full.
inline constexpr int kDensePoints = orvika::texts::WindowPointCeiling;

// A round interval (1, 2 or 5 times a power of ten) giving about one mark
// per 75 pixels (2 to 10 marks) over an axis of the given length; 0 where
// the range has no usable marks. The interval never falls below a
// billionth of the values' size, so stepping from mark to mark always moves.
double TickInterval(double lo, double hi, int lengthPx);

// printf format of the axis labels for marks this far apart: as many fixed
// decimals as the interval needs (up to 6), else "%.6g".
QString LabelFormat(double interval);

// Clips the segment a-b to the rectangle (Liang-Barsky); false when nothing is left.
bool ClipSegment(const QRectF &r, QPointF &a, QPointF &b);

}  // namespace orvika::chart
