// A model ensemble drawn for people, as plot contents (logplot.h): the
// band between the 5th and 95th percentile of resistivity with the median
// and the mean against depth, the probability of an interface against
// depth, and the histogram of the number of layers; and the three side by
// side as one picture (orvika-cli ensemble --plot).
#pragma once
#include <QSize>
#include "core/method/ensemble.h"
#include "views/logplot.h"

class QPainter;

namespace orvika::views {

QColor EnsembleBandColour();
QColor EnsembleMedianColour();
QColor EnsembleMeanColour();

// Resistivity (ohm.m, log) against depth (m, log, down): "P5-P95" as a band,
// "P50" and "mean" as lines through the depth cells' centres; a cell no
// kept model reached is left out.
TPlotContent EnsembleModelPanel(const TEnsembleResult &result);

// The share of kept models (%) with an interface in each depth cell,
// against the same depth axis.
TPlotContent InterfacePanel(const TEnsembleResult &result);

// The share of kept models (%) with 1..K layers, as bars.
TPlotContent LayerCountPanel(const TEnsembleResult &result);

// A grid spacing of 1, 2 or 5 times a power of ten giving three to eight
// lines over 0..high.
double ShareGridStep(double high);

inline QSize EnsemblePictureSize() { return {1100, 640}; }

// The three panels: the model panel on the left, the interfaces in the
// middle, the layer counts on the right.
void DrawEnsemble(QPainter &painter, const QSize &size, const TEnsembleResult &result);

}  // namespace orvika::views
