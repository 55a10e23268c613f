#include "views/interpretationlayered.h"

#include <cmath>
#include <string_view>

#include "core/method/response.h"
#include "core/method/viewrules.h"

namespace orvika::views {

namespace {

QString Figure(double v) { return QString::number(v, 'g', 3); }

// What a layer's limits resolve, in the note's words: the half-space has
// only its resistivity.
QString ResolvedText(const TLayerEstimate &e, bool halfSpace) {
  if (halfSpace)
    return e.Resolved == TLayerResolution::RhoAndH ? QStringLiteral("rho") : QStringLiteral("poorly");
  const std::string_view name = LayerResolutionName(e.Resolved);
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

QString LayeredModelName() { return QStringLiteral("Layered model"); }
QColor LayeredModelColour() { return QColor(0xC0, 0x39, 0x2B); }

TLayeredSettings WindowLayeredSettings() { return TLayeredSettings{}; }

QString LayeredNote(const TLayeredResult &r) {
  const std::size_t n = r.Layers.size();
  QString note = QStringLiteral("%1 %2, RMS %3").arg(n).arg(n == 1 ? QStringLiteral("layer") : QStringLiteral("layers"),
                                                        Figure(r.Misfit.Rms));
  QStringList resolved;
  for (std::size_t k = 0; k < n; ++k) {
    const bool halfSpace = k + 1 == n;
    const QString which = halfSpace ? QStringLiteral("half-space") : QString::number(k + 1);
    resolved << which + QLatin1Char(' ') + ResolvedText(r.Layers[k], halfSpace);
  }
  if (!resolved.isEmpty()) note += QStringLiteral("; resolved: ") + resolved.join(QStringLiteral(", "));
  if (r.LimitRms > 0.0) note += QStringLiteral(" (limits: RMS up to %1)").arg(Figure(r.LimitRms));
  return note;
}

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
  m.BandCaption = QStringLiteral("the models with RMS up to %1").arg(Figure(r.LimitRms));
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
  return m;
}

}  // namespace orvika::views
