// The tensors the tensor analysis's tests build: elements by polar angle
// in degrees, and a tensor of four elements with one variance for all.
#pragma once
#include <complex>
#include <numbers>

#include "core/method/tensor.h"

namespace orvika::tensor_testing {

constexpr double Deg = std::numbers::pi / 180.0;

inline TTensorCx Polar(double r, double deg) { return std::polar(r, deg * Deg); }

inline TTensor Tensor(TTensorCx xx, TTensorCx xy, TTensorCx yx, TTensorCx yy, double var = 1e-6) {
  TTensor z;
  z.Z[0][0] = xx;
  z.Z[0][1] = xy;
  z.Z[1][0] = yx;
  z.Z[1][1] = yy;
  for (auto &row : z.Var)
    for (double &v : row) v = var;
  return z;
}

}  // namespace orvika::tensor_testing
