#include "views/interpretationlayeredtable.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include "core/base/numtext.h"

namespace orvika::views {

namespace {

QString Figure(double v) {
  return std::isfinite(v) ? QString::fromStdString(SignificantFigures(v, 3)) : QStringLiteral("-");
}

TLayeredCell ValueCell(double value, TRange limits, bool none) {
  if (none) return {QStringLiteral("-"), NAN, {NAN, NAN}};
  return {LayeredValueText(value, limits), value, limits};
}

bool SameFix(const TLayerFix &f, TLayerQuantity quantity, std::size_t layer) {
  return f.Quantity == quantity && f.Layer == layer;
}

}  // namespace

QStringList LayeredTableHeader() {
  return {QStringLiteral("Layer"), QStringLiteral("Resolved"), QStringLiteral("rho, ohm.m"), QStringLiteral("h, m"),
          QStringLiteral("S, S"), QStringLiteral("T, ohm.m2")};
}

QStringList LayeredTableHeaderTips() {
  return {QStringLiteral("Layers from the top; the last is the half-space"),
          QStringLiteral("What the data resolve: both rho and h when each varies by at most a factor of 2 within the "
                         "margin"),
          QStringLiteral("Resistivity (least..greatest among the models within the margin); check to hold it fixed"),
          QStringLiteral("Thickness (least..greatest within the margin); check to hold it fixed"),
          QStringLiteral("Conductance S = h / rho: what the data see of a thin conductor"),
          QStringLiteral("Transverse resistance T = h rho: what a DC sounding sees of a thin resistor")};
}

QString LayeredValueText(double value, TRange limits) {
  if (!std::isfinite(value)) return QStringLiteral("-");
  return QStringLiteral("%1\n%2..%3").arg(Figure(value), Figure(limits.Min), Figure(limits.Max));
}

QString LayeredResolvedText(const TLayerEstimate &e, bool halfSpace) {
  QString text = halfSpace ? (e.Resolved == TLayerResolution::RhoAndH ? QStringLiteral("rho") : QStringLiteral("poorly"))
                           : QString::fromUtf8(LayerResolutionName(e.Resolved).data(),
                                               static_cast<qsizetype>(LayerResolutionName(e.Resolved).size()));
  QStringList fixed;
  if (e.RhoFixed) fixed << QStringLiteral("rho");
  if (e.ThicknessFixed) fixed << QStringLiteral("h");
  if (!fixed.isEmpty()) text += QStringLiteral("; fixed: ") + fixed.join(QStringLiteral(", "));
  return text;
}

std::vector<TLayeredTableRow> LayeredTableRows(const TLayeredResult &r) {
  std::vector<TLayeredTableRow> rows;
  if (r.Refusal || r.Cancelled) return rows;
  for (std::size_t k = 0; k < r.Layers.size(); ++k) {
    const TLayerEstimate &e = r.Layers[k];
    TLayeredTableRow row;
    row.HalfSpace = k + 1 == r.Layers.size();
    row.Cells.push_back({QString::number(k + 1), NAN, {NAN, NAN}});
    row.Cells.push_back({LayeredResolvedText(e, row.HalfSpace), NAN, {NAN, NAN}});
    row.Cells.push_back(ValueCell(e.Rho, e.RhoLimits, false));
    row.Cells.push_back(ValueCell(e.Thickness, e.HLimits, row.HalfSpace));
    // The half-space's own word where its thickness would stand.
    if (row.HalfSpace) row.Cells.back().Text = QStringLiteral("half-space");
    row.Cells.push_back(ValueCell(e.Conductance, e.SLimits, row.HalfSpace));
    row.Cells.push_back(ValueCell(e.Resistance, e.TLimits, row.HalfSpace));
    rows.push_back(std::move(row));
  }
  return rows;
}

bool SameLayeredSettings(const TLayeredSettings &a, const TLayeredSettings &b) {
  const auto sameFix = [](const TLayerFix &x, const TLayerFix &y) {
    return SameFix(x, y.Quantity, y.Layer) && x.Value == y.Value;
  };
  return a.Layers == b.Layers && a.Use == b.Use && a.Floors.Rho == b.Floors.Rho &&
         a.Floors.Phase == b.Floors.Phase && a.Target == b.Target && a.Margin == b.Margin && a.Limits == b.Limits &&
         std::equal(a.Fixed.begin(), a.Fixed.end(), b.Fixed.begin(), b.Fixed.end(), sameFix);
}

std::vector<TLayerFix> WithFix(std::vector<TLayerFix> fixed, const TLayerFix &fix) {
  fixed = WithoutFix(std::move(fixed), fix.Quantity, fix.Layer);
  fixed.push_back(fix);
  return fixed;
}

std::vector<TLayerFix> WithoutFix(std::vector<TLayerFix> fixed, TLayerQuantity quantity, std::size_t layer) {
  std::erase_if(fixed, [&](const TLayerFix &f) { return SameFix(f, quantity, layer); });
  return fixed;
}

std::vector<TLayerFix> FixesFitting(std::vector<TLayerFix> fixed, std::size_t layers) {
  if (layers == 0) return fixed;
  std::erase_if(fixed, [layers](const TLayerFix &f) {
    return f.Layer >= layers || (f.Quantity == TLayerQuantity::Thickness && f.Layer + 1 >= layers);
  });
  return fixed;
}

bool IsFixed(const std::vector<TLayerFix> &fixed, TLayerQuantity quantity, std::size_t layer) {
  return std::any_of(fixed.begin(), fixed.end(), [&](const TLayerFix &f) { return SameFix(f, quantity, layer); });
}

}  // namespace orvika::views
