/*
 * Cuts text into lines and words and reads number fields from them. Lines, trimmed text and words
 * are views into the caller's bytes, which must outlive them; only the upper-case copy and the
 * line label own their text.
 */
#include "core/formats/textlines.h"

#include <cmath>

#include "core/base/numtext.h"

namespace orvika {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
}  // namespace

std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n' && bytes[i] != '\r') continue;
    lines.push_back(bytes.substr(start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A last line without an end still counts, but a closing line end adds no empty line after it.
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (IsBlank(text.front()) || text.front() == '\0')) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::optional<double> FieldNumber(std::string_view word) {
  const std::string upper = UpperAscii(word);
  // The names must match the whole word; anything longer or different is left to ParseReal.
  if (upper == "NAN" || upper == "+NAN" || upper == "-NAN") return NAN;
  if (upper == "INF" || upper == "+INF" || upper == "INFINITY" || upper == "+INFINITY") return INFINITY;
  if (upper == "-INF" || upper == "-INFINITY") return -INFINITY;
  return ParseReal(word);
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string LineText(std::size_t i) { return "Line " + std::to_string(i + 1) + ": "; }

}  // namespace orvika
