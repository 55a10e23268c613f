#include "views/interpretationshift.h"

#include <algorithm>
#include <cmath>

namespace orvika::views {

namespace {

QString Factor(double f) { return QString::number(f, 'g', 4); }

}  // namespace

TMtData ShiftedData(const TMtData &data, double factor) {
  TMtData shifted = data;
  for (double &rho : shifted.RhoApp) rho *= factor;
  return shifted;
}

QString ShiftedSmoothModelName(double factor) {
  return SmoothModelName() + QStringLiteral(", rho_a x ") + Factor(factor);
}

// A lighter purple than the smooth model's: the same method, other data.
QColor ShiftedSmoothModelColour() { return QColor(0xD2, 0x7B, 0xE8); }

TInterpretedModel ShiftedSmoothModel(const TMethodResults &shifted, double factor) {
  TInterpretedModel m = SmoothModel(shifted);
  m.Name = ShiftedSmoothModelName(factor);
  m.Colour = ShiftedSmoothModelColour();
  return m;
}

std::optional<double> DepthRatio(const TInterpretedModel &shifted, const TInterpretedModel &unshifted) {
  const std::size_t n = std::min(shifted.Depth.size(), unshifted.Depth.size());
  double sum = 0.0;
  std::size_t count = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (!(shifted.Depth[k] > 0.0) || !(unshifted.Depth[k] > 0.0)) continue;
    sum += std::log(shifted.Depth[k] / unshifted.Depth[k]);
    ++count;
  }
  if (count == 0) return std::nullopt;
  return std::exp(sum / static_cast<double>(count));
}

QString ShiftComparison(const TInterpretedModel &unshifted, const std::optional<TInterpretedModel> &shifted,
                        double factor) {
  if (factor == 1.0) return QStringLiteral("A factor other than 1 fits the smooth model to the shifted points too.");
  if (!shifted || !shifted->Fit || !unshifted.Fit) {
    const TInterpretedModel &missing = shifted && shifted->Fit ? unshifted : shifted.value_or(unshifted);
    return missing.OwnFigure.isEmpty() ? ComputingNote() : missing.OwnFigure;
  }
  QString text = QStringLiteral("Smooth model: RMS %1 as read, %2 with rho_a x %3")
                     .arg(QString::number(unshifted.Fit->Rms, 'f', 3), QString::number(shifted->Fit->Rms, 'f', 3),
                          Factor(factor));
  if (const std::optional<double> ratio = DepthRatio(*shifted, unshifted))
    text += QStringLiteral("; its depths times %1 (sqrt(F) = %2)")
                .arg(QString::number(*ratio, 'f', 3), QString::number(std::sqrt(factor), 'f', 3));
  return text + QLatin1Char('.');
}

TPlotContent ShiftPanel(const TInterpretedModel &unshifted, const std::optional<TInterpretedModel> &shifted) {
  std::vector<TInterpretedModel> models{unshifted};
  if (shifted) models.push_back(*shifted);
  TPlotContent content = ModelPanel(models);
  // Too small for a legend: the tooltip and the table's swatches name the two.
  content.Title = QStringLiteral("Smooth models");
  content.Legend = false;
  content.LegendEntries.clear();
  return content;
}

TShiftOffer ModeShiftOffer(const std::optional<TModeShift> &estimate, TTfMode mode) {
  TShiftOffer offer;
  if (!estimate) {
    offer.Text = QStringLiteral("No modes' estimate: the modes come with a transfer-function file.");
    return offer;
  }
  if (estimate->Refusal) {
    offer.Text = QStringLiteral("No modes' estimate: ") + QString::fromStdString(estimate->Refusal.Reason) + '.';
    return offer;
  }
  const double sd = std::pow(10.0, estimate->Log10FactorSd);
  const QString rests = QStringLiteral("from %1 periods (%2)")
                            .arg(estimate->Periods.size())
                            .arg(QString::fromStdString(estimate->Chosen));
  if (IsInvariantMode(mode)) {
    offer.Text = QStringLiteral("The modes' estimate is per mode (xy %1, yx %2, %3): import xy or yx to use it.")
                     .arg(Factor(estimate->FactorXy), Factor(estimate->FactorYx), rests);
    return offer;
  }
  offer.Factor = mode == TTfMode::Xy ? estimate->FactorXy : estimate->FactorYx;
  offer.Text = QStringLiteral("Modes' estimate for %1: %2 (times or over %3), %4; it brings xy and yx together, "
                              "which of them is right the modes cannot say.")
                   .arg(QString::fromUtf8(TfModeName(mode).data(), static_cast<int>(TfModeName(mode).size())),
                        Factor(*offer.Factor), QString::number(sd, 'f', 3), rests);
  return offer;
}

}  // namespace orvika::views
