#include "core/formats/temsynthetic.h"

#include <cmath>

#include "core/base/random.h"
#include "core/method/temforward.h"

namespace orvika {

DArray SyntheticTemGates() {
  DArray times;
  const double decades = std::log10(SyntheticTemLastGate / SyntheticTemFirstGate);
  const int count = static_cast<int>(std::lround(decades * SyntheticTemGatesPerDecade));
  for (int i = 0; i <= count; ++i)
    times.push_back(SyntheticTemFirstGate * std::pow(10.0, static_cast<double>(i) / SyntheticTemGatesPerDecade));
  return times;
}

TTemSounding SyntheticTemSounding(const TTemSyntheticRequest &request, std::int32_t L, const DArray &resistivities,
                                  const DArray &thicknesses) {
  TTemSounding s;
  s.SquareLoop = request.SquareLoop;
  s.LoopSize = request.LoopSize;
  s.ReceiverMoment = SyntheticTemReceiverMoment;
  s.Times = SyntheticTemGates();
  s.DBdt = CentralLoopStepOff(s.Times, s.EquivalentRadius(), L, resistivities, thicknesses);
  TRandom random(request.Seed);
  const double relative = request.Noise > 0.0 ? request.Noise : NoiseFreeTemRelativeError;
  for (double &v : s.DBdt) {
    s.Errors.push_back(relative * std::abs(v));
    if (request.Noise > 0.0) v *= 1.0 + request.Noise * random.Normal();
  }
  return s;
}

}  // namespace orvika
