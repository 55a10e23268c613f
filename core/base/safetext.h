// Text from outside the program (station names, file names, fragments of a
// file) made safe for where it goes out: a terminal, a picture, a table a
// spreadsheet opens. Each rule lives here once; every front end calls it.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace orvika {

// The length of the well-formed UTF-8 sequence starting at text[i] (no
// overlong forms, no surrogates, nothing above U+10FFFF), or 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);

// The text with every byte that is not well-formed UTF-8 written as \xNN
// (lower-case hex), so that a name stays readable and says which bytes it
// held; well-formed text comes back as it was.
std::string EscapeInvalidUtf8(std::string_view text);

// For a terminal and a picture: invalid UTF-8 as EscapeInvalidUtf8 does,
// and every control character, C0 (tab and line ends too), DEL and C1
// (U+0080..U+009F), written as \xNN (a C1 one by its code point, \x9b), so
// that no escape sequence reaches a terminal and no character XML cannot
// hold reaches an SVG. A backslash stays as it is.
std::string VisibleText(std::string_view text);

// A fragment of a file quoted in a one-line message: its first maxLength
// bytes in double quotes, "..." after them when there were more, made
// visible as VisibleText does.
std::string QuotedFragment(std::string_view fragment, std::size_t maxLength = 24);

// For a text cell of a table a spreadsheet opens: invalid UTF-8 as
// EscapeInvalidUtf8 does, and a text a spreadsheet would run as a formula
// (beginning with =, +, -, @, a tab or a carriage return) led by a single
// quote, as OWASP advises against CSV injection; the caller quotes the cell
// (CsvField does), so that the quote and the text stay one field. Numbers
// are never passed here: they stay numbers.
std::string SpreadsheetText(std::string_view text);
// Whether SpreadsheetText puts a quote before it.
bool LooksLikeFormula(std::string_view text);

}  // namespace orvika
