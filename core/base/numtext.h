// Number texts: the Format patterns the program writes with, and the one
// strict reader of real numbers and counts that every input goes through.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvika {

// Writes value with a pattern "%W.Pe" or "%W.Pf" (W optional).
// %e: P significant digits, one before the separator, capital E, the
// exponent's sign always and at least three exponent digits ("%8.4e" of
// 0.001 is "1.000E-003"). %f: P decimals. Both pad on the left with
// spaces to W. The decimal separator is given by the caller.
std::string FormatFloat(std::string_view pattern, long double value, char decimalSeparator = '.');

// value to that many significant digits, '.' whatever the locale, fixed or
// scientific notation as printf's %g chooses ("0.252", "1.16", "1e-05").
std::string SignificantFigures(double value, int digits);

// The shortest text that ParseReal reads back to the same double (fixed or
// scientific notation, whichever is shorter), with the given separator:
// what a file that is read again must hold so no digit of a value is lost.
std::string RoundTripNumber(double value, char decimalSeparator = '.');

// The real-number form: optional sign, digits with at most one '.', at
// least one digit, optional exponent (E or e, optional sign, at least one
// digit). Nothing before or after it. Values outside the range of a
// double are rejected. Independent of the process locale.
std::optional<double> ParseReal(std::string_view text);

// The count form: optional sign, then decimal digits, or hexadecimal after
// '$', 'x' or '0x', base 2 after '%', base 8 after '&'. Must lie within
// the 32-bit signed range.
std::optional<std::int32_t> ParseCount(std::string_view text);

// A number typed into a control: white space around it removed, the first
// occurrence of decimalSeparator taken as the decimal point (a '.' is
// accepted too), then ParseReal. An empty text is not a number.
std::optional<double> ParseControlReal(std::string_view text, char decimalSeparator);

// The window keeps a resistivity as the "%5.0f" text of its label and reads
// that text back, so only the rounded value ever takes effect.
double LabelRounded(double value);

}  // namespace orvika
