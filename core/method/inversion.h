// Start and step of the inversion: a uniform initial model with one layer
// per included point, improved by damped steps in log10 space.
#pragma once
#include <cstdint>
#include <vector>
#include "core/method/defaults.h"
#include "core/method/slopes.h"
#include "core/method/workspace.h"

namespace orvika {

inline constexpr std::int32_t MinSubsetCount = 5;
inline constexpr std::int32_t MaxIterations = 50;
inline constexpr double MetresPerKm = 1000.0;
inline constexpr std::int32_t StepsPerFivePress = 5;

struct TStartSettings {
  double StepLength = DefaultStepLength;
  double RhoMin = DefaultRhoMin;
  double RhoMax = DefaultRhoMax;
  double InitialRho = DefaultInitialRho;
};

enum class TStartOutcome {
  Ready,               // depths increase strictly: stepping may begin
  NotInvertible,       // model built, but depths do not increase strictly
  SubsetTooSmall,      // fewer than 5 included points: nothing changed
  NonPositiveData,     // an included period or resistivity <= 0 or not finite: nothing changed
  NonPositiveSettings, // initial resistivity or a limit outside ModelRhoRange: nothing changed
  LimitsOutOfOrder,    // the lower limit is not below the upper one: nothing changed
  NonFiniteResponse    // depths rise but the response is not finite: stepping off, nothing to draw
};

struct TStartResult {
  TStartOutcome Outcome = TStartOutcome::SubsetTooSmall;
  TSlopeRange Slopes;  // valid for Ready and NotInvertible
  // With NotInvertible: the included points (1-based numbers, ascending)
  // whose exclusion makes the depths rise, as PointsBreakingDepthOrder
  // gives them. Empty otherwise.
  std::vector<std::int32_t> BreakingPoints;
  // The response CalcRhoApp is finite and may be drawn. A NotInvertible
  // model has layers of negative thickness, whose response may overflow.
  bool ResponseFinite = false;
};

// Start/Restart on the loaded sounding and its include flags: subset,
// slopes, uniform model, depths, thicknesses, response (CalcRhoApp and
// LogCalcRhoApp), IterationCount 0, FirstRms 0, StepReady.
TStartResult StartInversion(TWorkspace &ws, const TStartSettings &settings);

enum class TStepOutcome {
  Done,          // one step made
  LimitReached,  // 50 steps since the start: nothing done
  NotReady,      // the model is not ready to step: nothing done
  NotFinite      // the step gave a value that is not finite: undone, the model before it stays
};

// True when the start computed a response that can be drawn: Ready or
// NotInvertible (NonFiniteResponse computed one that cannot).
bool StartDrewModel(TStartOutcome outcome);

// One step with the given step length: residuals, update, clipping,
// response, Rms (FirstRms on the first step), IterationCount and the
// staircase ModelPlotDepthKm / ModelPlotRho.
TStepOutcome InversionStep(TWorkspace &ws, double stepLength);

// Rebuilds the staircase vertices from Depth and ModelRho. Returns the
// number of layers drawn: LayerCount, or fewer when Depth (or ModelRho)
// holds fewer layers, as between a sounding load and the next start.
std::int32_t BuildModelStaircase(TWorkspace &ws);

}  // namespace orvika
