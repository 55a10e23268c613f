// Growable arrays of the workspace. Resizing keeps the elements and
// zero-fills new ones, which std::vector does for us.
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace orvika {

using DArray = std::vector<double>;
using IArray = std::vector<std::int32_t>;

// A DArray whose elements may be NaN as the marker of a missing value:
// equality compares bits, so a marker equals itself and a record that
// holds one can still be checked for "nothing changed".
struct DArrayWithGaps : DArray {
  using DArray::DArray;
  bool operator==(const DArrayWithGaps &other) const {
    return size() == other.size() &&
           std::equal(begin(), end(), other.begin(), [](double a, double b) {
             return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
           });
  }
};

// Element i of a, NaN where a is too short or i is negative: NaN marks a
// missing value (a point without a phase), never a made-up number. Every
// reader of an optional column takes its elements through this.
inline double AtOrNaN(const DArray &a, std::int64_t i) {
  return i >= 0 && static_cast<std::uint64_t>(i) < a.size() ? a[static_cast<std::size_t>(i)]
                                                             : std::numeric_limits<double>::quiet_NaN();
}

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
