/*
 * Steps one 64-bit state by a fixed constant and scrambles it into bits, from which the deviates
 * are made, so the order of calls decides the numbers.
 */
#include "core/base/random.h"

#include <cmath>
#include <numbers>

namespace orvika {

namespace {
constexpr std::uint64_t Golden = 0x9E3779B97F4A7C15ULL;

std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}
}  // namespace

// The + 1 keeps stream 0 from reducing to plain Mix(seed).
std::uint64_t TRandom::StreamSeed(std::uint64_t seed, std::uint64_t stream) { return Mix(seed ^ (Golden * (stream + 1))); }

std::uint64_t TRandom::Bits() { return Mix(State += Golden); }

double TRandom::Uniform() { return (static_cast<double>(Bits() >> 11) + 0.5) * 0x1.0p-53; }

std::size_t TRandom::Below(std::size_t n) {
  // With n = 6, Bits() of 2^63 gives 6 * 2^63 / 2^64 = 3.
  return static_cast<std::size_t>((static_cast<unsigned __int128>(Bits()) * n) >> 64);
}

double TRandom::Normal() {
  if (HasSpare) {
    HasSpare = false;
    return Spare;
  }
  // u1 in (0, 1] from the top 53 bits, so the logarithm is finite; u2 in [0, 1).
  const double u1 = (static_cast<double>(Bits() >> 11) + 1.0) * 0x1.0p-53;
  const double u2 = static_cast<double>(Bits() >> 11) * 0x1.0p-53;
  const double r = std::sqrt(-2.0 * std::log(u1));
  const double angle = 2.0 * std::numbers::pi * u2;
  // The pair's second deviate is kept, so the next call draws no bits.
  Spare = r * std::sin(angle);
  HasSpare = true;
  return r * std::cos(angle);
}

}  // namespace orvika
