// A case name for a TEST_P table made from the case's own words (a file, a
// mode, options), so ctest's names stay readable and the same in every build:
// GoogleTest takes letters, digits and '_' alone, and the printed bytes of a
// parameter change with every build.
#pragma once
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace orvika::testing_names {

// Each run of other characters becomes one '_' ("jfile/uniform_z.j" and "xy":
// "jfile_uniform_z_j_xy"; "--engine fast": "engine_fast").
inline std::string CaseNameOf(const std::vector<std::string_view> &words) {
  std::string name;
  bool gap = false;
  for (std::string_view word : words) {
    gap = true;
    for (char c : word) {
      if (std::isalnum(static_cast<unsigned char>(c))) {
        if (gap && !name.empty()) name += '_';
        name += c;
        gap = false;
      } else {
        gap = true;
      }
    }
  }
  return name;
}

}  // namespace orvika::testing_names
