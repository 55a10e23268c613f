// Growable arrays of the workspace. Resizing keeps the elements and
// zero-fills new ones, which std::vector does for us.
#pragma once
#include <cstdint>
#include <vector>

namespace orvika {

using DArray = std::vector<double>;
using IArray = std::vector<std::int32_t>;

}  // namespace orvika
