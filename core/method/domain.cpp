#include "core/method/domain.h"

#include <cmath>
#include <cstdio>

#include "core/base/numtext.h"

namespace orvika {

namespace {
// Shortest round-trip text, period as separator whatever the locale.
std::string ValueText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
  char buffer[32];
  // The first precision that parses back to the same double wins: 0.25 fails as 0.2 and stops at
  // two digits. Seventeen digits identify any double.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*G", digits, value);
    std::string text(buffer);
    for (char &c : text)
      if (c == ',') c = '.';
    if (ParseReal(text) == value || digits == 17) {
      // "1E+08" reads better as "1E8".
      const std::size_t e = text.find('E');
      if (e != std::string::npos) {
        std::string mantissa = text.substr(0, e);
        std::string exponent = text.substr(e + 1);
        // %G writes a sign and at least two exponent digits, so the first character is always the
        // sign: "1E-08" becomes "1E-8".
        const bool negative = exponent[0] == '-';
        exponent.erase(0, 1);
        while (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
        text = mantissa + "E" + (negative ? "-" : "") + exponent;
      }
      return text;
    }
  }
  return buffer;
}
}  // namespace

bool InDomain(double value, const TDomainRange &range) {
  return std::isfinite(value) && value >= range.Low && value <= range.High;
}

std::string DomainRangeText(const TDomainRange &range) {
  std::string text = "from " + ValueText(range.Low) + " to " + ValueText(range.High);
  // An empty unit adds no trailing space.
  if (*range.Unit) text += std::string(" ") + range.Unit;
  return text;
}

TRefusal OutsideDomain(double value, const TDomainRange &range) {
  if (InDomain(value, range)) return {};
  return Refuse(std::string("the ") + range.Name + " " + ValueText(value) + " is outside the range " +
                DomainRangeText(range));
}

// Equal limits fail, and so does NaN on either side.
bool LimitsOrdered(double rhoMin, double rhoMax) { return rhoMin < rhoMax; }

}  // namespace orvika
