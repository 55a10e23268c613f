// What the core takes from C++20's library and older libc++ (Debian's
// emscripten 3.1.6 ships libc++ 13) lacks: std::bit_cast and the
// floating-point std::to_chars / std::from_chars. The browser's build
// includes this header in front of every source (the top CMakeLists.txt); with
// a libc++ that has them it adds nothing.
//
// The texts are printf's, as the standard defines the forms with a
// precision; the shortest form (no precision) takes the fewest significant
// digits that read back to the same double, in fixed or scientific
// notation, whichever is shorter (fixed on a tie), as the standard asks.
#pragma once
#if defined(__cplusplus) && defined(__EMSCRIPTEN__)
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {

template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From &from) noexcept {
  return __builtin_bit_cast(To, from);
}

namespace orvika_compat {

inline to_chars_result Copy(char *first, char *last, const char *text, int length) {
  if (length < 0 || length > last - first) return {last, errc::value_too_large};
  memcpy(first, text, static_cast<size_t>(length));
  return {first + length, errc()};
}

inline to_chars_result Printf(char *first, char *last, long double value, char form, int precision) {
  char text[5200];
  const char format[] = {'%', '.', '*', 'L', form, '\0'};
  return Copy(first, last, text, snprintf(text, sizeof text, format, precision, value));
}

inline const char *FormOf(chars_format fmt) {
  switch (fmt) {
    case chars_format::scientific: return "e";
    case chars_format::fixed: return "f";
    case chars_format::hex: return "a";
    default: return "g";
  }
}

inline to_chars_result Shortest(char *first, char *last, double value) {
  char sci[40];
  if (value == 0.0 || !isfinite(value)) {
    const int n = snprintf(sci, sizeof sci, "%g", value);  // "0", "-0", "inf", "-nan"
    return Copy(first, last, sci, n);
  }
  int digits = 1;
  for (; digits < 17; ++digits) {
    snprintf(sci, sizeof sci, "%.*e", digits - 1, value);
    if (strtod(sci, nullptr) == value) break;
  }
  const int sciLength = snprintf(sci, sizeof sci, "%.*e", digits - 1, value);
  // The decimal exponent of the first significant digit, from the text.
  const int exponent = atoi(strchr(sci, 'e') + 1);
  const int decimals = digits - 1 - exponent > 0 ? digits - 1 - exponent : 0;
  char fixed[400];
  const int fixedLength = snprintf(fixed, sizeof fixed, "%.*f", decimals, value);
  if (fixedLength <= sciLength) return Copy(first, last, fixed, fixedLength);
  return Copy(first, last, sci, sciLength);
}

}  // namespace orvika_compat

inline to_chars_result to_chars(char *first, char *last, double value) {
  return orvika_compat::Shortest(first, last, value);
}
inline to_chars_result to_chars(char *first, char *last, double value, chars_format fmt, int precision) {
  return orvika_compat::Printf(first, last, value, *orvika_compat::FormOf(fmt), precision);
}
inline to_chars_result to_chars(char *first, char *last, long double value, chars_format fmt, int precision) {
  return orvika_compat::Printf(first, last, value, *orvika_compat::FormOf(fmt), precision);
}

}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 20000
namespace std {

// Decimal forms only (general, fixed, scientific): no leading blanks or
// '+', no hexadecimal, as from_chars reads them; a value beyond a
// double's range leaves value as it was.
inline from_chars_result from_chars(const char *first, const char *last, double &value,
                                    chars_format = chars_format::general) {
  const char *p = first;
  if (p < last && *p == '-') ++p;
  if (p == last || !((*p >= '0' && *p <= '9') || *p == '.' || *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N'))
    return {first, errc::invalid_argument};
  // One leading zero and an 'x' would read as hexadecimal: only "0" is read then.
  const bool hexLike = last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
  const size_t length = hexLike ? static_cast<size_t>(p + 1 - first) : static_cast<size_t>(last - first);
  char text[512];
  if (length >= sizeof text) return {first, errc::invalid_argument};
  memcpy(text, first, length);
  text[length] = '\0';
  char *end = nullptr;
  errno = 0;
  const double v = strtod(text, &end);
  if (end == text) return {first, errc::invalid_argument};
  if (errno == ERANGE && (v == HUGE_VAL || v == -HUGE_VAL || v == 0.0)) return {first + (end - text), errc::result_out_of_range};
  value = v;
  return {first + (end - text), errc()};
}

}  // namespace std
#endif
#endif
