// The models the interpretation window computes away from the screen: the
// smooth model (and what its multiplier search tried) as entries of the
// models table. Computing them is a pure function of the included points,
// so it may run on any thread; turning the result into entries is cheap.
#pragma once
#include <QColor>
#include <QString>
#include <optional>
#include "core/method/mtdata.h"
#include "core/method/occam.h"
#include "views/interpretation.h"

namespace orvika::views {

QString SmoothModelName();
QColor SmoothModelColour();
// What a row says while its model is being computed.
QString ComputingNote();

// Everything computed from one set of included points.
struct TMethodResults {
  TMtData Data;
  TOccamResult Smooth;
};
// The methods' results for data (default settings and error floors).
// Thread-safe: touches nothing but its arguments.
TMethodResults ComputeMethods(const TMtData &data);

// The "Smooth model" entry: its staircase, response and misfit, or a row
// saying why there is none.
TInterpretedModel SmoothModel(const TMethodResults &results);
// A row of the given name that says its model is being computed.
TInterpretedModel PendingModel(const QString &name, const QColor &colour);

// The multiplier search of one iteration (0-based) of the smooth model: RMS
// against roughness of every multiplier tried, the chosen one marked, the
// target as a line. An empty panel when there is no such iteration.
TPlotContent SearchPanel(const TOccamResult &smooth, std::size_t iteration);

}  // namespace orvika::views
