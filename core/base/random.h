// The program's random numbers: a SplitMix64 stream (Steele, Lea & Flood
// 2014) with uniform, index and normal deviates (Box-Muller). Written out
// here so a seed gives the same numbers with any standard library: a
// synthetic sounding's noise and a model ensemble are reproducible.
#pragma once
#include <cstddef>
#include <cstdint>

namespace orvika {

class TRandom {
 public:
  explicit TRandom(std::uint64_t seed) : State(seed) {}
  // The seed of stream `stream` of a run seeded with `seed`: independent
  // streams for parallel chains that stay the same whatever the threads.
  static std::uint64_t StreamSeed(std::uint64_t seed, std::uint64_t stream);

  std::uint64_t Bits();
  // Uniform in (0, 1): never 0, so its logarithm is finite.
  double Uniform();
  // Uniform over 0..n-1 (n > 0); the bias of the multiply-shift is below
  // 2^-32 for n < 2^32.
  std::size_t Below(std::size_t n);
  // Standard normal.
  double Normal();

 private:
  std::uint64_t State;
  bool HasSpare = false;
  double Spare = 0.0;
};

}  // namespace orvika
