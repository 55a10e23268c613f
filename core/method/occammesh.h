// Conventions: docs/methods/smooth-model.md
// The smooth model's fixed mesh: log-spaced interfaces from a little above
// the shallowest depth the data reach to a few times below the deepest, the
// last layer a half-space.
#pragma once
#include <cstdint>
#include <vector>
#include "core/method/mtdata.h"

namespace orvika {

inline constexpr std::int32_t DefaultOccamLayers = 60;
inline constexpr std::int32_t MinOccamLayers = 4;
inline constexpr std::int32_t MaxOccamLayers = 500;
// The first interface at this fraction of the shallowest Bostick depth, the
// last at this multiple of the deepest.
inline constexpr double MeshTopFactor = 0.5;
inline constexpr double MeshBottomFactor = 4.0;

struct TOccamMesh {
  std::vector<double> TopDepth;   // m, one per layer, TopDepth[0] = 0
  std::vector<double> Thickness;  // m, one per layer but the half-space
  std::size_t Layers() const { return TopDepth.size(); }
};

// The mesh of layers (MinOccamLayers..MaxOccamLayers) for the data's
// points, all of them with positive finite period and rho_a.
TOccamMesh OccamMesh(const TMtData &data, std::int32_t layers);

}  // namespace orvika
