// Line and number helpers the text readers share (EDI, J-file, Z-file).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvika {

// Lines with LF, CR LF or a lone CR as their end.
std::vector<std::string_view> SplitLines(std::string_view bytes);

// The text without blanks (space, tab, form feed, vertical tab) or NUL
// bytes around it.
std::string_view TrimBlanks(std::string_view text);

// The blank-separated words of a line.
std::vector<std::string_view> Words(std::string_view line);

// A number as the field formats write them: the strict real form, or NaN
// and Inf in any case, with a sign or none (what some writers put for a
// missing or failed value): the readers take them as no data.
std::optional<double> FieldNumber(std::string_view word);

// The text in upper case (ASCII letters only).
std::string UpperAscii(std::string_view text);

// "Line N: " for the 0-based line index i.
std::string LineText(std::size_t i);

}  // namespace orvika
