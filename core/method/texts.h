// User-visible texts the window and orvika-cli share. The window shows the
// status texts after one leading space; orvika-cli prints them as they are.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "core/method/datalimits.h"
#include "core/method/inversion.h"

namespace orvika::texts {

// The version every front end prints (orvika --version, orvika-cli --version).
inline constexpr const char *ProgramVersion = "1.0";

inline constexpr const char *ExampleLoaded = "Example dataset loaded";
// A file refused: "Unable to read file: " and the reason follow.
inline constexpr const char *UnableToReadFile = "Unable to read file";
inline constexpr const char *PressStart = "Press <Start/Restart> button when ready";
inline constexpr const char *SubsetTooSmall = "subset too small";
inline constexpr const char *NotInvertible = "The data seem un-invertable, please exclude spurious points";
inline constexpr const char *NonPositiveData = "A period or resistivity is not positive: exclude that point";
inline constexpr const char *NonPositiveSettings =
    "Initial model and limits must lie from 1E-9 to 1E13 ohm.m";
inline constexpr const char *LimitsOutOfOrder = "The lower limit must lie below the upper limit";
inline constexpr const char *NonFiniteResponse =
    "The model's response is not a finite number: these data lie beyond what the method can compute";
inline constexpr const char *StepNotFinite =
    "The step gave a value that is not a finite number: it was undone and the model before it stays";

// Every method's answer when no point is included, saying what to do.
inline constexpr const char *NoIncludedPoints =
    "no included points: include points (or raise the error limit) to fit a model";

// Why a start gives no model to step; nullptr for Ready.
const char *StartOutcomeText(TStartOutcome outcome);

// The window's Start/Restart refuses more included points than this: a
// start and each step cost one forward over n periods and n layers, O(n^2),
// and above it a step takes more than about a second (bench/inversion_bench).
inline constexpr std::int32_t WindowPointCeiling = 1000;
// "1500 points, the window's limit is 1000: use orvika-cli", short enough
// for the message line at any count; the browser page names itself as the
// holder ("the page's limit").
std::string TooManyPointsText(std::int32_t included, std::int32_t ceiling = WindowPointCeiling,
                              const char *holder = "the window's");

// "12000 points are more than the 5000 this method serves in seconds",
// a command line's ceiling; the front end adds how to raise it.
std::string PointCeilingText(std::int64_t included, std::int64_t ceiling);

// What a run that ran out of memory says instead of its result.
inline constexpr const char *OutOfMemoryText =
    "the input needs more memory than the machine gives: fewer points (or layers) fit";

// Why a step was not made; nullptr for Done.
const char *StepOutcomeText(TStepOutcome outcome);

// Above this best possible RMS no layered earth fits the data within their
// errors: the data may not be 1-D, or their errors too small.
inline constexpr double NotOneDimensionalRms = 1.5;
inline constexpr const char *NotOneDimensionalText =
    "No layered earth fits these data within their errors: they may not be 1-D, or their errors may be too small";
// How many periods that warning names, those holding most of the misfit.
inline constexpr std::size_t NotOneDimensionalPeriods = 3;

// Why a static factor on rho_a is not the inversion's to find, said by the
// interpretation window beside its factor and by docs/methods/static-shift.md.
inline constexpr const char *StaticShiftInvarianceText =
    "A 1-D inversion cannot find the static factor: every resistivity times F and every thickness times sqrt(F) "
    "gives rho_a times F with the same phase, so the shifted data fit exactly as well, their depths times sqrt(F)";

// Model limits from the data: the window's menu entry and import dialog box
// name the action, followed by the range it sets.
inline constexpr const char *SetLimitsFromData = "Set the limits from the data";
// "3 to 300 ohm.m"
std::string LimitRangeText(double rhoMin, double rhoMax);
// The note when the window's limit sliders (1..10 and 100..10000 ohm.m)
// cannot hold what the data ask for, short enough for the message line:
// "Data need 33 to 30000 ohm.m: past the limit sliders" (limits from a
// million up as "3.3E+011"), or "Data below 1 ohm.m: past the limit sliders".
std::string LimitsBeyondSlidersText(const TDataLimits &rule);

// When teaching steps raised the RMS (log10, one value per step, step 1
// first): "The RMS rose at step 15 (from 8.900E-003 to 9.100E-003) and at
// 35 later steps; the lowest, 8.900E-003, came after step 14: fewer steps
// or a shorter step length keep it". "" when no step raised it. The
// teaching window's texts stay as they are: the note goes to the RMS
// list's tooltip, the interpretation window and orvika-cli's stderr.
std::string RmsRiseNote(const std::vector<double> &rmsPerStep);

// Headings of the result tables (Tables tab and orvika-cli invert).
inline constexpr const char *RmsHeader = "RMS";
inline constexpr const char *ModelTableHeader = " rho,ohm.m       depth,m        thickness,m";

}  // namespace orvika::texts
