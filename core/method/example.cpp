/*
 * Loads a built-in sounding into a workspace and starts an inversion on it. LoadExampleAndStart
 * copies the table into the workspace's arrays, tracks the range of the log10 apparent
 * resistivities on the way, and then calls StartInversion with the default settings. The caller
 * gets back that range and the slopes of the start. SetSymbolSizes stands apart and touches only
 * the five symbol sizes.
 */
#include "core/method/example.h"

#include <algorithm>

#include "core/method/inversion.h"
#include "core/base/mathutil.h"

namespace orvika {

namespace {
constexpr double ExampleError = 0.05;
constexpr double ExampleOddError = 0.2;
// Starting values of the running minimum and maximum. The maximum may start at 0 only because the
// table holds resistivities above 1 ohm.m, whose logarithms are positive.
constexpr double ExampleLogMinSeed = 9999.0;
constexpr double ExampleLogMaxSeed = 0.0;
}  // namespace

// Five periods per decade from 0.001 s to 1000 s; point 16 lies off the
// smooth curve and starts excluded.
const TExamplePoint ExampleSounding[ExampleCount] = {
    {0.001, 99.61, ExampleError, true},     {0.001585, 99.61, ExampleError, true},
    {0.002512, 102.7, ExampleError, true},  {0.003981, 109.3, ExampleError, true},
    {0.00631, 114.6, ExampleError, true},   {0.01, 112.1, ExampleError, true},
    {0.01585, 100.6, ExampleError, true},   {0.02512, 83.84, ExampleError, true},
    {0.03981, 65.44, ExampleError, true},   {0.0631, 48.63, ExampleError, true},
    {0.1, 35.92, ExampleError, true},       {0.1585, 27.97, ExampleError, true},
    {0.2512, 24.3, ExampleError, true},     {0.3981, 24.28, ExampleError, true},
    {0.631, 27.51, ExampleError, true},     {1.0, 43.87, ExampleOddError, false},
    {1.585, 43.37, ExampleError, true},     {2.512, 56.05, ExampleError, true},
    {3.981, 71.77, ExampleError, true},     {6.31, 90.17, ExampleError, true},
    {10.0, 110.6, ExampleError, true},      {15.85, 132.1, ExampleError, true},
    {25.12, 153.8, ExampleError, true},     {39.81, 174.7, ExampleError, true},
    {63.1, 194.1, ExampleError, true},      {100.0, 211.6, ExampleError, true},
    {158.5, 227.0, ExampleError, true},     {251.2, 240.1, ExampleError, true},
    {398.1, 251.3, ExampleError, true},     {631.0, 260.5, ExampleError, true},
    {1000.0, 268.2, ExampleError, true},
};

// The sizes never decrease from the first to the fifth; without medium the second and third are
// both 2.
void SetSymbolSizes(TWorkspace &ws, bool medium) {
  ws.SymbolSize1 = medium ? 2 : 1;
  ws.SymbolSize2 = medium ? 3 : 2;
  ws.SymbolSize3 = medium ? 4 : 2;
  ws.SymbolSize4 = medium ? 6 : 3;
  ws.SymbolSize5 = medium ? 7 : 4;
}

TExampleLoad LoadExampleAndStart(TWorkspace &ws) {
  TExampleLoad load;
  load.LogMin = ExampleLogMinSeed;
  load.LogMax = ExampleLogMaxSeed;

  // The workspace arrays are indexed from 1, so they need one extra slot and element 0 is left
  // unset here.
  const std::size_t size = ExampleCount + 1;
  ws.SoundingCount = ExampleCount;
  for (DArray *a : {&ws.SoundingPeriod, &ws.SoundingLogPeriod, &ws.SoundingRhoApp, &ws.SoundingLogRhoApp,
                    &ws.SoundingError})
    a->resize(size);
  ws.PointIncluded.resize(size);
  ws.PointNumber.resize(size);
  for (std::int32_t i = 1; i <= ExampleCount; ++i) {
    // The table counts from 0 and the workspace from 1: point 16 is ExampleSounding[15].
    const TExamplePoint &point = ExampleSounding[i - 1];
    ws.PointNumber[i] = i;
    ws.PointIncluded[i] = point.Included ? 1 : 0;
    ws.SoundingPeriod[i] = point.Period;
    ws.SoundingRhoApp[i] = point.RhoApp;
    ws.SoundingLogPeriod[i] = Log10(point.Period);
    ws.SoundingLogRhoApp[i] = Log10(point.RhoApp);
    ws.SoundingError[i] = point.Error;
    // An excluded point counts towards the range too. This table gives about 1.385 (24.28 ohm.m)
    // to 2.428 (268.2 ohm.m).
    load.LogMin = std::min(load.LogMin, ws.SoundingLogRhoApp[i]);
    load.LogMax = std::max(load.LogMax, ws.SoundingLogRhoApp[i]);
  }

  // The agreement builds exactly what Start/Restart builds with the
  // controls at their design values, so it goes the same way.
  const TStartSettings defaults{DefaultStepLength, DefaultRhoMin, DefaultRhoMax, DefaultInitialRho};
  // Must follow the loop: the settings carry no data, so the sounding reaches the inversion only
  // through ws.
  const TStartResult start = StartInversion(ws, defaults);
  load.Slopes = start.Slopes;
  ws.StepReady = true;
  return load;
}

}  // namespace orvika
