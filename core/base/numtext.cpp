#include "core/base/numtext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace orvika {

namespace {

constexpr int DefaultExponentPrecision = 15;
constexpr int DefaultFixedPrecision = 2;
constexpr int MinExponentDigits = 3;
constexpr int MaxPrecision = 60;

struct TPattern {
  int Width = 0;
  // -1 means the pattern gave no precision, which differs from an explicit 0; FormatFloat then
  // uses the default of the kind.
  int Precision = -1;
  char Kind = 0;  // 'e' or 'f'
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<TPattern> ParsePattern(std::string_view pattern) {
  TPattern result;
  std::size_t pos = 0;
  if (pos >= pattern.size() || pattern[pos] != '%') return std::nullopt;
  ++pos;
  while (pos < pattern.size() && IsDigit(pattern[pos])) {
    // Capped at each digit, so a long run of digits cannot overflow the int.
    result.Width = std::min(result.Width * 10 + (pattern[pos] - '0'), 1000);
    ++pos;
  }
  if (pos < pattern.size() && pattern[pos] == '.') {
    ++pos;
    result.Precision = 0;
    while (pos < pattern.size() && IsDigit(pattern[pos])) {
      result.Precision = std::min(result.Precision * 10 + (pattern[pos] - '0'), MaxPrecision);
      ++pos;
    }
  }
  // Exactly one character, the kind, must be left. "%5.0f" gives width 5, precision 0 and 'f';
  // "%.2" and "%.2f m" are refused.
  if (pos + 1 != pattern.size()) return std::nullopt;
  const char kind = pattern[pos];
  if (kind == 'e' || kind == 'E') {
    result.Kind = 'e';
  } else if (kind == 'f' || kind == 'F') {
    result.Kind = 'f';
  } else {
    return std::nullopt;
  }
  return result;
}

std::string PadLeft(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

// A sign in front of a text whose digits are all zero says nothing useful.
void DropSignOfZero(std::string &text) {
  // "-0.00" loses its sign and "-0.01" keeps it. The scan stops at 'e', because exponent digits
  // say nothing about the mantissa.
  if (text.empty() || text[0] != '-') return;
  for (char c : text) {
    if (c == 'e') break;
    if (c >= '1' && c <= '9') return;
  }
  text.erase(0, 1);
}

std::string Exponential(long double value, int significant, char separator) {
  std::array<char, 128> buffer{};
  // The precision counts significant digits, while to_chars counts those after the point, hence
  // the minus one: "%.4e" turns 12346 into 1.235E+004.
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                     std::chars_format::scientific, significant - 1);
  std::string digits(buffer.data(), written.ptr);
  DropSignOfZero(digits);
  const std::size_t e = digits.find('e');
  std::string mantissa = digits.substr(0, e);
  int exponent = 0;
  // from_chars accepts a minus sign but no plus, so the plus is stepped over.
  std::from_chars(digits.data() + e + 1 + (digits[e + 1] == '+' ? 1 : 0), digits.data() + digits.size(),
                  exponent);
  if (const std::size_t dot = mantissa.find('.'); dot != std::string::npos) mantissa[dot] = separator;
  std::string exponentText = std::to_string(exponent < 0 ? -exponent : exponent);
  // Pads to at least three digits; a four-digit exponent of an extended-precision value stays
  // whole.
  if (static_cast<int>(exponentText.size()) < MinExponentDigits)
    exponentText.insert(0, MinExponentDigits - exponentText.size(), '0');
  return mantissa + 'E' + (exponent < 0 ? '-' : '+') + exponentText;
}

std::string Fixed(long double value, int decimals, char separator) {
  // The largest 80-bit or 128-bit long double has 4933 digits before the point. With sign, point
  // and at most MaxPrecision decimals that still fits.
  std::array<char, 4992 + 128> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                     std::chars_format::fixed, decimals);
  std::string text(buffer.data(), written.ptr);
  DropSignOfZero(text);
  if (const std::size_t dot = text.find('.'); dot != std::string::npos) text[dot] = separator;
  return text;
}

bool IsSeparatorByte(char c) { return static_cast<unsigned char>(c) <= 32; }

// Value of one digit in the given base, or -1.
int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  }
  // Letters beyond the base fail here: 'a' is 10, which base 10 refuses. The -1 of an unknown
  // character passes through unchanged.
  return value < base ? value : -1;
}

}  // namespace

std::string FormatFloat(std::string_view pattern, long double value, char decimalSeparator) {
  const std::optional<TPattern> parsed = ParsePattern(pattern);
  // An unusable pattern gives an empty text, without padding.
  if (!parsed) return {};
  std::string text;
  if (std::isnan(value)) {
    text = "NAN";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-INF" : "INF";
  } else if (parsed->Kind == 'e') {
    // At least one significant digit is written, so "%.0e" acts like "%.1e".
    const int significant = parsed->Precision < 0 ? DefaultExponentPrecision : std::max(parsed->Precision, 1);
    text = Exponential(value, significant, decimalSeparator);
  } else {
    const int decimals = parsed->Precision < 0 ? DefaultFixedPrecision : parsed->Precision;
    text = Fixed(value, decimals, decimalSeparator);
  }
  return PadLeft(std::move(text), parsed->Width);
}

std::string RoundTripNumber(double value, char decimalSeparator) {
  if (!std::isfinite(value)) return FormatFloat("%e", value, decimalSeparator);
  std::array<char, 64> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  std::string text(buffer.data(), written.ptr);
  DropSignOfZero(text);
  if (const std::size_t dot = text.find('.'); dot != std::string::npos) text[dot] = decimalSeparator;
  return text;
}

std::optional<double> ParseReal(std::string_view text) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const std::size_t numberStart = pos;
  std::size_t digitCount = 0;
  bool seenPoint = false;
  while (pos < text.size()) {
    if (IsDigit(text[pos])) {
      ++digitCount;
    } else if (text[pos] == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
    ++pos;
  }
  // Digits on either side of the point are enough: "5." and ".5" pass, while "." or a lone sign
  // does not. Words such as "inf" and "nan" stop here too.
  if (digitCount == 0) return std::nullopt;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    std::size_t exponentDigits = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
      ++exponentDigits;
      ++pos;
    }
    if (exponentDigits == 0) return std::nullopt;
  }
  if (pos != text.size()) return std::nullopt;

  // The form is checked above; from_chars only converts (it never looks at
  // the locale) and reports values beyond the range of a double.
  std::string number(text.substr(numberStart));
  // The sign was taken off above because from_chars refuses a leading plus; it is put back at the
  // return. A number such as 1e400 fails as out of range.
  double value = 0.0;
  const auto converted = std::from_chars(number.data(), number.data() + number.size(), value,
                                         std::chars_format::general);
  if (converted.ec != std::errc() || converted.ptr != number.data() + number.size()) return std::nullopt;
  return negative ? -value : value;
}

std::optional<std::int32_t> ParseCount(std::string_view text) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  int base = 10;
  const std::string_view rest = text.substr(pos);
  // The base mark follows the sign: "$1F", "x1F" and "0x1F" are 31, "%101" is 5 and "&17" is 15.
  // Without a mark the number is decimal, leading zeros included.
  if (!rest.empty() && rest[0] == '$') {
    base = 16;
    pos += 1;
  } else if (!rest.empty() && (rest[0] == 'x' || rest[0] == 'X')) {
    base = 16;
    pos += 1;
  } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    base = 16;
    pos += 2;
  } else if (!rest.empty() && rest[0] == '%') {
    base = 2;
    pos += 1;
  } else if (!rest.empty() && rest[0] == '&') {
    base = 8;
    pos += 1;
  }
  // A sign or base mark without digits is no count.
  if (pos >= text.size()) return std::nullopt;
  // Magnitude up to 2^31 so that the most negative count still fits.
  constexpr std::int64_t limit = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
  std::int64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = DigitValue(text[pos], base);
    if (digit < 0) return std::nullopt;
    // The magnitude is at most 2^31 before each step, so the product stays far inside 64 bits.
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  // The limit lets 2147483648 through for the negative side only; here the positive one is
  // refused.
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<double> ParseControlReal(std::string_view text, char decimalSeparator) {
  while (!text.empty() && IsSeparatorByte(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSeparatorByte(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::string normalized(text);
  // Only the first separator is replaced, so with a comma "1,5" reads as 1.5 and "1,2,3" fails in
  // ParseReal. A point is accepted as well.
  if (decimalSeparator != '.') {
    if (const std::size_t at = normalized.find(decimalSeparator); at != std::string::npos) normalized[at] = '.';
  }
  return ParseReal(normalized);
}

double LabelRounded(double value) {
  // 10.4 becomes "   10" and reads back as 10. NaN and infinity become words that ParseReal
  // refuses, so they give 0.
  return ParseControlReal(FormatFloat("%5.0f", value, '.'), '.').value_or(0.0);
}

std::string SignificantFigures(double value, int digits) {
  char text[40];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits).ptr;
  return std::string(text, end);
}

}  // namespace orvika
