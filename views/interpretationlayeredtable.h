// Conventions: docs/methods/interpretation-window.md
// The layered model's parameter table in the interpretation window: a row
// per layer with its resistivity, thickness, conductance S = h / rho and
// transverse resistance T = h rho, each beside its equivalence limits, and
// what the data resolve of it; the very numbers of `orvika-cli layers
// --json`. The window's settings of the fit, its layer count and the
// values held fixed, live here too, so a check in the table and the CLI's
// --fix ask the same fit.
#pragma once
#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>
#include "core/method/layered.h"

namespace orvika::views {

// The columns, in order: what is resolved first, the lesson's point, so a
// narrow tab shows it without scrolling.
enum class TLayeredColumn { Layer, Resolved, Rho, Thickness, Conductance, Resistance };
inline constexpr int LayeredColumnCount = 6;
QStringList LayeredTableHeader();
QStringList LayeredTableHeaderTips();

// One cell: its text, and the value and limits it shows (NaN where the
// half-space has none, and in the layer and resolved columns).
struct TLayeredCell {
  QString Text;
  double Value = 0.0;
  TRange Limits;
};
struct TLayeredTableRow {
  std::vector<TLayeredCell> Cells;  // LayeredColumnCount of them
  bool HalfSpace = false;
};
// Every layer of a fitted model, top first (the half-space's thickness
// says "half-space"); none for a refused or stopped fit.
std::vector<TLayeredTableRow> LayeredTableRows(const TLayeredResult &result);

// "10.2\n8.13..12.9": three figures, the limits low..high on a line of their
// own so that a column stays narrow; "-" for none.
QString LayeredValueText(double value, TRange limits);
// What is resolved: LayerResolutionName, the half-space's "rho" or
// "poorly" as the row's note says it, and "; fixed: rho, h" where held.
QString LayeredResolvedText(const TLayerEstimate &e, bool halfSpace);

// The same fit asked twice (WindowLayeredSettings, interpretationlayered.h):
// the runner starts nothing.
bool SameLayeredSettings(const TLayeredSettings &a, const TLayeredSettings &b);

// A check in the table: fixing the quantity of a layer at its value adds
// it (a fixed value of the same quantity and layer replaces it); freeing
// it removes it.
std::vector<TLayerFix> WithFix(std::vector<TLayerFix> fixed, const TLayerFix &fix);
std::vector<TLayerFix> WithoutFix(std::vector<TLayerFix> fixed, TLayerQuantity quantity, std::size_t layer);
// The fixed values a model of `layers` layers has (0: auto keeps all): a
// smaller count drops those below it, and the thickness of its half-space.
std::vector<TLayerFix> FixesFitting(std::vector<TLayerFix> fixed, std::size_t layers);
// Whether the quantity of a layer is among the fixed values.
bool IsFixed(const std::vector<TLayerFix> &fixed, TLayerQuantity quantity, std::size_t layer);

}  // namespace orvika::views
