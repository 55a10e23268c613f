#include "views/curves.h"

#include <algorithm>
#include <cmath>

#include "core/method/inversion.h"
#include "plotpanel/plotpanel.h"
#include "views/lclcolors.h"

namespace orvika::views {

QColor ObservedColour() { return ToQColor(clBlue); }
QColor CalculatedColour() { return ToQColor(clRed); }
QColor ModelColour() { return ToQColor(clBlack); }
QColor EnvelopeColour() { return ToQColor(clTeal); }

void AddObservedPoints(TPlotPanel &curve, const TWorkspace &ws) {
  const QColor colour = ObservedColour();
  for (std::int32_t i = 1; i <= ws.SoundingCount; ++i)
    curve.AddPoint(colour, ObservedLayer, ws.SoundingPeriod[i], ws.SoundingRhoApp[i]);
}

void AddCalculatedPoints(TPlotPanel &curve, const TWorkspace &ws) {
  const QColor colour = CalculatedColour();
  const std::int32_t count = HeldCount(ws.SubsetCount, ws.Period, ws.CalcRhoApp);
  // A response that overflowed was never a curve: none of it is drawn.
  for (std::int32_t j = 1; j <= count; ++j)
    if (!std::isfinite(ws.CalcRhoApp[j])) return;
  // A second loop, since a check made while adding would leave the points before the bad value on
  // the panel.
  for (std::int32_t j = 1; j <= count; ++j)
    curve.AddPoint(colour, CalculatedLayer, ws.Period[j], ws.CalcRhoApp[j]);
}

void AddStaircase(TPlotPanel &model, const DArray &rho, const DArray &depthM, std::int32_t layers) {
  const QColor colour = ModelColour();
  const std::int32_t count = HeldCount(layers, rho, depthM);
  // The same km values the core's staircase vertices hold.
  const auto km = [](double metres) { return static_cast<double>(metres / static_cast<long double>(MetresPerKm)); };
  // Depths {0, 500, 2000} give (rho[1], 0), (rho[1], 0.5), (rho[2], 0.5), (rho[2], 2): the
  // repeated depth draws the horizontal step. depthM[0] is read as the top of layer 1.
  for (std::int32_t k = 1; k <= count; ++k) {
    model.AddPoint(colour, ModelLayer, rho[k], km(depthM[k - 1]));
    model.AddPoint(colour, ModelLayer, rho[k], km(depthM[k]));
  }
}

QColor FadedModelColour() { return QColor(175, 175, 175); }

void AddStaircaseToDoi(TPlotPanel &model, const DArray &rho, const DArray &depthM, std::int32_t layers, double doiM,
                       double xMin, double xMax) {
  const std::int32_t count = HeldCount(layers, rho, depthM);
  if (!(std::isfinite(doiM) && doiM > 0) || count < 1 || doiM >= depthM[count]) {
    AddStaircase(model, rho, depthM, layers);
    return;
  }
  const auto km = [](double metres) { return static_cast<double>(metres / static_cast<long double>(MetresPerKm)); };
  for (std::int32_t k = 1; k <= count; ++k) {
    const double top = depthM[k - 1], bottom = depthM[k];
    if (top < doiM) {
      model.AddPoint(ModelColour(), ModelLayer, rho[k], km(top));
      model.AddPoint(ModelColour(), ModelLayer, rho[k], km(std::min(bottom, doiM)));
    }
    if (bottom > doiM) {
      model.AddPoint(FadedModelColour(), FadedModelLayer, rho[k], km(std::max(top, doiM)));
      model.AddPoint(FadedModelColour(), FadedModelLayer, rho[k], km(bottom));
    }
  }
  model.AddPoint(FadedModelColour(), DoiLineLayer, xMin, km(doiM));
  model.AddPoint(FadedModelColour(), DoiLineLayer, xMax, km(doiM));
}

void AddLayeredEnvelope(TPlotPanel &model, const TLayeredEnvelope &envelope, double bottomM) {
  const QColor colour = EnvelopeColour();
  const std::size_t count = std::min({envelope.Top.size(), envelope.Low.size(), envelope.High.size()});
  for (std::size_t i = 0; i < count; ++i) {
    const double top = envelope.Top[i] / MetresPerKm;
    const double bottom = (i + 1 < count ? envelope.Top[i + 1] : std::max(bottomM, envelope.Top[i])) / MetresPerKm;
    model.AddPoint(colour, EnvelopeLowLayer, envelope.Low[i], top);
    model.AddPoint(colour, EnvelopeLowLayer, envelope.Low[i], bottom);
    model.AddPoint(colour, EnvelopeHighLayer, envelope.High[i], top);
    model.AddPoint(colour, EnvelopeHighLayer, envelope.High[i], bottom);
  }
}

void AddUniformModel(TPlotPanel &model, double rho, double bottomKm) {
  model.AddPoint(ModelColour(), ModelLayer, rho, 0.0L);
  model.AddPoint(ModelColour(), ModelLayer, rho, bottomKm);
}

}  // namespace orvika::views
