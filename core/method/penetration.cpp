#include "core/method/penetration.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include "core/method/bostick.h"
#include "core/method/mtdata.h"

namespace orvika {

double PenetrationDepthM(const TMtData &included) {
  // A point of no usable period or resistivity says nothing of depth; it
  // must not turn the whole answer into NaN.
  double deepest = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t i = 0; i < included.Period.size() && i < included.RhoApp.size(); ++i) {
    if (!(included.Period[i] > 0 && included.RhoApp[i] > 0)) continue;
    const double depth = BostickDepth(included.Period[i], included.RhoApp[i]);
    if (std::isfinite(depth) && !(depth <= deepest)) deepest = depth;
  }
  return deepest;
}

double DoiOrPenetration(double methodDoiM, double penetrationM) {
  if (std::isfinite(methodDoiM) && methodDoiM > 0) return methodDoiM;
  if (std::isfinite(penetrationM) && penetrationM > 0) return penetrationM;
  return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace orvika
