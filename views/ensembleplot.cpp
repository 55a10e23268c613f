#include "views/ensembleplot.h"

#include <QPainter>
#include "views/interpretationensemble.h"
#include "views/logplot.h"

namespace orvika::views {

void DrawEnsemble(QPainter &painter, const QSize &size, const TEnsembleResult &result) {
  painter.fillRect(QRectF(QPointF(), QSizeF(size)), Qt::white);
  painter.setPen(Qt::black);
  const double w = size.width(), h = size.height();
  const TPlotContent model = ModelPanel({EnsembleModel(result)});
  DrawPlot(painter, QRectF(0, 0, w * 0.5, h), model);
  // The interfaces on the model's depth axis, so that depths line up across.
  DrawPlot(painter, QRectF(w * 0.5, 0, w * 0.22, h), InterfacePanel(&result, model.Y));
  DrawPlot(painter, QRectF(w * 0.72, 0, w * 0.28, h * 0.6), LayerCountPanel(&result));
}

}  // namespace orvika::views
