// Growable arrays of the workspace. Resizing keeps the elements and
// zero-fills new ones, which std::vector does for us.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace orvika {

using DArray = std::vector<double>;
using IArray = std::vector<std::int32_t>;

// A point or layer count clamped to what every given array really holds
// behind its unused element 0: a count that outgrew its arrays (or a
// negative one) never indexes past them.
template <class... Arrays>
std::int32_t HeldCount(std::int64_t count, const Arrays &...arrays) {
  const std::size_t smallest = std::min({arrays.size()...});
  const std::int64_t held = smallest > 0 ? static_cast<std::int64_t>(smallest) - 1 : 0;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, held));
}

}  // namespace orvika
