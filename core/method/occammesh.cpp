#include "core/method/occammesh.h"

#include <algorithm>
#include <cmath>

#include "core/method/bostick.h"

namespace orvika {

TOccamMesh OccamMesh(const TMtData &data, std::int32_t layers) {
  const TBostickDepthRange seen = BostickDepthRange(data.Period, data.RhoApp);
  const auto count = static_cast<std::size_t>(std::clamp(layers, MinOccamLayers, MaxOccamLayers));
  const double top = std::log(MeshTopFactor * seen.Shallowest);
  const double bottom = std::log(MeshBottomFactor * seen.Deepest);
  TOccamMesh mesh;
  mesh.TopDepth.assign(count, 0.0);
  // count - 1 interfaces, the first at top and the last at bottom.
  for (std::size_t k = 1; k < count; ++k)
    mesh.TopDepth[k] = std::exp(top + (bottom - top) * static_cast<double>(k - 1) / static_cast<double>(count - 2));
  for (std::size_t k = 0; k + 1 < count; ++k) mesh.Thickness.push_back(mesh.TopDepth[k + 1] - mesh.TopDepth[k]);
  return mesh;
}

}  // namespace orvika
