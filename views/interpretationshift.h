// Conventions: docs/methods/interpretation-window.md, docs/methods/static-shift.md
// The interpretation window's "Static shift" tab: a factor by hand on the
// included points' rho_a (the phase untouched), the smooth model of the
// shifted data beside that of the data as read, and the modes' estimate
// offered, never applied unasked.
#pragma once
#include <QColor>
#include <QString>
#include <optional>
#include "core/formats/tfimport.h"
#include "core/method/mtdata.h"
#include "core/method/shiftestimate.h"
#include "views/interpretation.h"
#include "views/interpretationmethods.h"

namespace orvika::views {

// The tab's field: a teaching range, two decades either way (orvika-cli
// takes three: a class needs no more to see the depths move).
inline constexpr double ShiftFieldMin = 0.01;
inline constexpr double ShiftFieldMax = 100.0;
// The field's arrows step a tenth of a decade.
inline constexpr double ShiftFieldStepsPerDecade = 10.0;

// The points with every rho_a times factor; phases and relative errors as they are.
TMtData ShiftedData(const TMtData &data, double factor);

// "Smooth model, rho_a x 4": the smooth model of the shifted points (its
// misfit against them), in its own colour.
QString ShiftedSmoothModelName(double factor);
QColor ShiftedSmoothModelColour();
TInterpretedModel ShiftedSmoothModel(const TMethodResults &shifted, double factor);

// The depth ratio of the shifted model to the unshifted: the geometric mean
// over the layer tops below the surface both have (both meshes follow the
// data's depths, so they have as many); none when either has no layers.
std::optional<double> DepthRatio(const TInterpretedModel &shifted, const TInterpretedModel &unshifted);

// The tab's line under its panel: both RMS and the depth ratio beside
// sqrt(F), or what is still being computed.
QString ShiftComparison(const TInterpretedModel &unshifted, const std::optional<TInterpretedModel> &shifted,
                        double factor);
// The tab's panel: the two smooth models against depth.
TPlotContent ShiftPanel(const TInterpretedModel &unshifted, const std::optional<TInterpretedModel> &shifted);

// What the modes' estimate offers for the mode shown: the factor of xy or
// yx, none for an invariant mode (the estimate is per mode) or a refusal.
struct TShiftOffer {
  std::optional<double> Factor;
  QString Text;  // the estimate and what it rests on, or why there is none
};
// estimate: the loaded file's (none: a sounding file or the example).
TShiftOffer ModeShiftOffer(const std::optional<TModeShift> &estimate, TTfMode mode);

}  // namespace orvika::views
