/*
 * Formats the numbers of a sounding, a model or a forward result as lines of text, with the
 * caller's decimal separator in every number. The arrays are read from 1 up to and including their
 * count, so element 0 is never printed. No line ends with a line break; that is left to the
 * caller.
 */
#include "core/formats/listings.h"

#include <algorithm>
#include "core/base/numtext.h"

namespace orvika {

// The count is a line of its own, so three points give four lines.
std::vector<std::string> SoundingListing(const TWorkspace &ws, char decimalSeparator) {
  std::vector<std::string> lines;
  lines.push_back(std::to_string(ws.SoundingCount));
  for (std::int32_t i = 1; i <= ws.SoundingCount; ++i) {
    lines.push_back(SoundingListingLine(ws.SoundingPeriod[i], ws.SoundingRhoApp[i],
                                        ws.SoundingError[i], decimalSeparator));
  }
  return lines;
}

std::string SoundingListingLine(double period, double rhoApp, double error, char decimalSeparator) {
  // The precision sets the width: 1.5 becomes "1.5000e+00", ten characters, so the 8 adds no
  // padding.
  return FormatFloat("%8.4e", period, decimalSeparator) + " " +
         FormatFloat("%8.4e", rhoApp, decimalSeparator) + " " +
         FormatFloat("%8.2e", error, decimalSeparator);
}

std::vector<std::string> ModelTable(const TWorkspace &ws, char decimalSeparator) {
  std::vector<std::string> lines;
  // Between a sounding load and the next start Depth may be shorter than the model.
  const std::int32_t layers = HeldCount(ws.LayerCount, ws.ModelRho, ws.Depth, ws.Thickness);
  for (std::int32_t k = 1; k <= layers; ++k) {
    lines.push_back(FormatFloat("%8.4e", ws.ModelRho[k], decimalSeparator) + " " +
                    FormatFloat("%8.4e", ws.Depth[k], decimalSeparator) + " " +
                    FormatFloat("%8.4e", ws.Thickness[k], decimalSeparator));
  }
  return lines;
}

std::string RmsLine(double rms, char decimalSeparator) {
  return FormatFloat("%7.2e", rms, decimalSeparator);
}

std::vector<std::string> ForwardResultLines(const TSyntheticSounding &s, char decimalSeparator) {
  std::vector<std::string> lines;
  for (std::int32_t i = 1; i <= s.Count; ++i) {
    // The blank after the second number belongs to the line.
    lines.push_back(FormatFloat("%8.3e", s.Period[i], decimalSeparator) + " " +
                    FormatFloat("%8.3e", s.AppRho[i], decimalSeparator) + " ");
  }
  return lines;
}

}  // namespace orvika
