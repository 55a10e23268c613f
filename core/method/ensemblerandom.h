// The ensemble's random numbers: xoshiro256** (Blackman & Vigna 2018)
// seeded through SplitMix64 from a run's seed and a chain's index, and
// normal deviates by the Box-Muller transform. Written out here so a chain
// draws the same numbers with any standard library.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace orvika {

class TEnsembleRandom {
 public:
  TEnsembleRandom(std::uint64_t seed, std::uint64_t stream) {
    std::uint64_t x = seed ^ (0x9E3779B97F4A7C15ULL * (stream + 1));
    for (std::uint64_t &s : State) s = SplitMix(x);
  }

  std::uint64_t Next() {
    const std::uint64_t result = Rotl(State[1] * 5, 7) * 9;
    const std::uint64_t t = State[1] << 17;
    State[2] ^= State[0];
    State[3] ^= State[1];
    State[1] ^= State[2];
    State[0] ^= State[3];
    State[2] ^= t;
    State[3] = Rotl(State[3], 45);
    return result;
  }

  // Uniform in (0, 1): never 0, so its logarithm is finite.
  double Uniform() { return (static_cast<double>(Next() >> 11) + 0.5) * 0x1.0p-53; }

  // Uniform over 0..n-1 (n > 0); the bias of the multiply-shift is below 2^-32 for n < 2^32.
  std::size_t Below(std::size_t n) {
    return static_cast<std::size_t>((static_cast<unsigned __int128>(Next()) * n) >> 64);
  }

  double Normal() {
    if (HasSpare) {
      HasSpare = false;
      return Spare;
    }
    const double radius = std::sqrt(-2.0 * std::log(Uniform()));
    const double angle = 2.0 * std::numbers::pi * Uniform();
    Spare = radius * std::sin(angle);
    HasSpare = true;
    return radius * std::cos(angle);
  }

 private:
  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  static std::uint64_t SplitMix(std::uint64_t &x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  std::uint64_t State[4] = {};
  bool HasSpare = false;
  double Spare = 0.0;
};

}  // namespace orvika
