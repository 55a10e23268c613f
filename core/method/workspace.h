// The one record of everything the program holds while it runs: the loaded
// sounding, the subset in use, the model, its response and the counters.
// All arrays are used from index 1; element 0 holds no data except
// Depth[0] = 0. The window owns the display objects (plot panels, chart
// series); everything else lives here so the logic runs without a GUI.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include "core/base/arrays.h"
#include "core/method/forwardengine.h"

namespace orvika {

struct TWorkspace {
  // Loaded sounding (N0 = SoundingCount points).
  std::int32_t SoundingCount = 0;
  DArray SoundingPeriod;
  DArray SoundingLogPeriod;
  DArray SoundingRhoApp;
  DArray SoundingLogRhoApp;
  DArray SoundingError;
  // Impedance phase and its error, degrees; NaN where a point has none
  // (and the arrays may be shorter than the others: read past them as NaN).
  DArrayWithGaps SoundingPhase;
  DArrayWithGaps SoundingPhaseError;
  IArray PointIncluded;  // 1 = in the subset; anything else = excluded
  IArray PointNumber;

  // Subset in use (M = SubsetCount points).
  std::int32_t SubsetCount = 0;
  DArray Period;
  DArray ObsRhoApp;
  DArray LogPeriod;
  DArray LogObsRhoApp;
  DArray Slope;  // Slope[i] between subset points i and i+1

  // Model (L = LayerCount layers, one per subset point).
  std::int32_t LayerCount = 0;
  double InitialRho = 0.0;
  double RhoMin = 0.0;
  double RhoMax = 0.0;
  DArray ModelLogRho;  // never clipped
  DArray ModelRho;     // clipped to RhoMin..RhoMax after each step
  DArray Depth;        // bottom of layer k, m; Depth[0] = 0
  DArray Thickness;

  // Response and misfit.
  DArray CalcRhoApp;
  DArray LogCalcRhoApp;
  DArray LogResidual;
  double Rms = 0.0;
  double FirstRms = 0.0;
  std::int32_t IterationCount = 0;
  // Rms after each step since the last start (StepRms[i - 1] after step
  // i), so that every view can say where a step raised it.
  std::vector<double> StepRms;
  double StepLength = 0.0;
  // The forward engine of the start and the steps; the window keeps Exact.
  TForwardEngine Engine = TForwardEngine::Exact;

  // Model drawing.
  DArray ModelPlotDepthKm;
  DArray ModelPlotRho;
  double ModelDepthRangeKm = 0.0;

  // Display settings and remembered texts.
  std::int32_t SymbolSize1 = 0;
  std::int32_t SymbolSize2 = 0;
  std::int32_t SymbolSize3 = 0;
  std::int32_t SymbolSize4 = 0;
  std::int32_t SymbolSize5 = 0;
  std::array<std::string, 8> GridRhoText;        // indices 1..7
  std::array<std::string, 8> GridThicknessText;  // indices 1..7
  std::string MakerNameLine;
  std::string MakerContactLine;
  std::string MakerWebLine;

  // True only while Depth, Thickness and the response belong to the model:
  // set by a start whose depth check passed (and by the example's start),
  // cleared by a failed check and by loading a sounding file. No step runs
  // without it, whatever state the buttons are in.
  bool StepReady = false;

  // Lets a caller check that a refused action changed nothing at all.
  bool operator==(const TWorkspace &) const = default;
};

}  // namespace orvika
