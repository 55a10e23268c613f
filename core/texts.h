// User-visible texts the window and orvika-cli share. The window shows the
// status texts after one leading space; orvika-cli prints them as they are.
#pragma once
#include "core/inversion.h"

namespace orvika::texts {

inline constexpr const char *ExampleLoaded = "Example dataset loaded";
inline constexpr const char *PressStart = "Press <Start/Restart> button when ready";
inline constexpr const char *SubsetTooSmall = "subset too small";
inline constexpr const char *NotInvertible = "The data seem un-invertable, please exclude spurious points";
inline constexpr const char *NonPositiveData = "A period or resistivity is not positive: exclude that point";
inline constexpr const char *NonPositiveSettings = "The initial model and the limits must be positive numbers";

// Why a start gives no model to step; nullptr for Ready.
const char *StartOutcomeText(TStartOutcome outcome);

// Headings of the result tables (Tables tab and orvika-cli invert).
inline constexpr const char *RmsHeader = "RMS";
inline constexpr const char *ModelTableHeader = " rho,ohm.m       depth,m        thickness,m";

}  // namespace orvika::texts
