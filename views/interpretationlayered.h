// Conventions: docs/methods/interpretation-window.md
// The layered model as the interpretation window shows it: a row of the
// models table whose note gives the number of layers, the RMS and what the
// data resolve of each layer, and in the model panel its staircase inside
// the envelope of the models whose RMS is within the margin of the best.
// The fit with its equivalence searches takes up to seconds, so the window
// computes it on a worker thread (mainwindow/layeredrunner.h).
#pragma once
#include <QColor>
#include <QString>
#include <cstddef>
#include <vector>
#include "core/method/layered.h"
#include "core/method/mtdata.h"
#include "views/interpretation.h"

namespace orvika::views {

QString LayeredModelName();  // "Layered model"
QColor LayeredModelColour();

// What the window fits: the core's defaults (the default margin, every
// limit) with a layer count (0: auto) and the values held fixed, as
// `orvika-cli layers --layers N --fix ...`; without them, as `orvika-cli
// layers` without options.
TLayeredSettings WindowLayeredSettings(std::size_t layers = 0, std::vector<TLayerFix> fixed = {});

// The note of a fitted model: LayeredSummaryText's line.
QString LayeredNote(const TLayeredResult &result);

// The row of a result for data: the band of the envelope with the model's
// staircase as its line, the response and misfit, and the note; or the
// reason there is none (refused, or stopped).
TInterpretedModel LayeredModel(const TMtData &data, const TLayeredResult &result);

}  // namespace orvika::views
