// One JSON document of an inversion run, for scripts: the settings, the
// data used, the RMS after each step, the model and its response.
#pragma once
#include <string>
#include <vector>
#include "core/method/inversion.h"
#include "core/method/workspace.h"

namespace orvika {

struct TInversionRun {
  std::string Source;  // the sounding file's name as given, or "example"
  TStartSettings Settings;
  std::int32_t StepsRequested = 0;
  std::vector<double> RmsPerStep;
};

// A JSON text of a string: quotes, backslash and control characters
// escaped; bytes that are not UTF-8 become U+FFFD so the document stays valid.
std::string JsonString(std::string_view text);

// The document. JSON has no NaN or infinity: such a value is written as
// null and listed under "non_finite" with its place and what it was.
std::string InversionJson(const TWorkspace &ws, const TInversionRun &run);

}  // namespace orvika
