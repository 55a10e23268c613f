// The forward tool's computation: the response of a user's layered model
// over eight decades of period.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/base/arrays.h"
#include "core/base/refusal.h"
#include "core/method/forwardengine.h"

namespace orvika {

inline constexpr std::int32_t MinForwardLayers = 3;
inline constexpr std::int32_t MaxForwardLayers = 7;
inline constexpr std::int32_t MinPerDecade = 5;
inline constexpr std::int32_t MaxPerDecade = 10;
inline constexpr std::int32_t ForwardDecades = 8;
inline constexpr double ForwardFirstLogPeriod = -4.0;
inline constexpr const char *BottomThicknessText = "99999";

struct TSyntheticSounding {
  std::int32_t Count = 0;  // 8 P + 1
  DArray Period;           // 1..Count
  DArray AppRho;           // 1..Count
  DArray Phase;            // 1..Count, degrees (see response.h)
};

// rho[1..L], h[1..L] (h[L] unused), P periods per decade, on the given
// forward engine (the window's tool uses the exact one).
TSyntheticSounding ComputeSyntheticSounding(const DArray &rho, const DArray &h, std::int32_t L,
                                            std::int32_t P, TForwardEngine engine = TForwardEngine::Exact);

struct TForwardModelRead {
  TRefusal Refusal;     // the message-line text on failure
  DArray Rho;           // 1..L
  DArray Thickness;     // 1..L
};

// Reads the grid texts row by row, resistivity before thickness (texts at
// indices 1..L). The first bad cell stops it: " Error reading rho at row : N",
// " Error reading thickness at row : N", or a resistivity <= 0 /
// a negative thickness above the bottom row, named with its row.
TForwardModelRead ReadForwardModel(const std::vector<std::string> &rhoTexts,
                                   const std::vector<std::string> &thicknessTexts,
                                   std::int32_t L, char decimalSeparator);

}  // namespace orvika
