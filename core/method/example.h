// The built-in 31-point example sounding and the operation "load it and
// start the inversion on it" that the agreement runs.
#pragma once
#include <cstdint>
#include "core/method/defaults.h"
#include "core/method/slopes.h"
#include "core/method/workspace.h"

namespace orvika {

inline constexpr std::int32_t ExampleCount = 31;

struct TExamplePoint {
  double Period;  // s
  double RhoApp;  // ohm.m
  double Error;
  bool Included;
};

// Points 1..31 at indices 0..30.
extern const TExamplePoint ExampleSounding[ExampleCount];

struct TExampleLoad {
  double LogMin = 0.0;  // smallest SoundingLogRhoApp (seeded with 9999)
  double LogMax = 0.0;  // largest (seeded with 0)
  TSlopeRange Slopes;   // of the subset
};

// Symbol sizes chosen on the agreement panel: medium 2,3,4,6,7; small 1,2,2,3,4.
void SetSymbolSizes(TWorkspace &ws, bool medium);

// Loads ExampleSounding, builds its subset (point 16 excluded), the uniform
// 388 ohm.m model, its response and slopes, IterationCount 0, FirstRms 0,
// StepReady true. Touches nothing but the workspace.
TExampleLoad LoadExampleAndStart(TWorkspace &ws);

}  // namespace orvika
