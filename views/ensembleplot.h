// A model ensemble as one picture (orvika-cli ensemble --plot), drawn from
// the interpretation window's ensemble panels: the P5-P95 band with the
// P50 line against depth, the interfaces per model against the same depth,
// and the share of the models with each number of layers.
#pragma once
#include <QSize>
#include "core/method/ensemble.h"

class QPainter;

namespace orvika::views {

inline QSize EnsemblePictureSize() { return {1100, 640}; }

// The model panel on the left, the interfaces in the middle, the layer
// counts on the right; options are the run's (the note on the models kept).
void DrawEnsemble(QPainter &painter, const QSize &size, const TEnsembleResult &result);

}  // namespace orvika::views
