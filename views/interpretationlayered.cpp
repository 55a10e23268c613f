#include "views/interpretationlayered.h"

#include "core/method/doi.h"
#include "core/method/penetration.h"
#include "core/method/response.h"
#include "core/method/viewrules.h"

#include <utility>

namespace orvika::views {

QString LayeredModelName() { return QStringLiteral("Layered model"); }
// Sienna, as the page draws it: apart from the teaching model's red.
QColor LayeredModelColour() { return QColor(0xA0, 0x52, 0x2D); }

TLayeredSettings WindowLayeredSettings(std::size_t layers, std::vector<TLayerFix> fixed) {
  TLayeredSettings s;
  s.Layers = layers;
  s.Fixed = std::move(fixed);
  return s;
}

QString LayeredNote(const TLayeredResult &r) { return QString::fromStdString(LayeredSummaryText(r)); }

TInterpretedModel LayeredModel(const TMtData &data, const TLayeredResult &r) {
  TInterpretedModel m;
  m.Name = LayeredModelName();
  m.Colour = LayeredModelColour();
  if (r.Cancelled) {
    m.OwnFigure = QStringLiteral("stopped");
    return m;
  }
  if (r.Refusal || r.Model.Rho.empty()) {
    m.OwnFigure = QString::fromStdString(r.Refusal.Reason);
    return m;
  }
  const TLayeredEnvelope envelope = LayeredEnvelope(r);
  m.Shape = TModelShape::Band;
  m.BandLine = QStringLiteral("layers");
  m.BandCaption = QStringLiteral("the models with RMS up to %1").arg(QString::number(r.LimitRms, 'g', 3));
  m.BandLineCaption = QString();
  m.Depth = envelope.Top;
  m.RhoLow = envelope.Low;
  m.RhoHigh = envelope.High;
  m.Rho = envelope.Rho;
  m.ResponsePeriod = DrawnPeriods(data.Period);
  TResponse curve;
  if (ForwardResponse(TForwardEngine::Fast, m.ResponsePeriod, r.Model.Rho, r.Model.Thickness, curve)) {
    m.ResponseRho = std::move(curve.RhoApp);
    m.ResponsePhase = std::move(curve.Phase);
  } else {
    m.ResponsePeriod.clear();
  }
  m.Fit = r.Misfit;
  m.OwnFigure = LayeredNote(r);
  m.DoiM = DoiOrPenetration(DoiLayered(r, data), PenetrationDepthM(data));
  return m;
}

}  // namespace orvika::views
