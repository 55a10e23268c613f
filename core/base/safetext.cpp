#include "core/base/safetext.h"

namespace orvika {

namespace {

constexpr const char *Hex = "0123456789abcdef";

void AppendEscaped(std::string &out, unsigned char c) {
  out += "\\x";
  out += Hex[c >> 4];
  out += Hex[c & 0xF];
}

// Walks the text: a well-formed sequence of n bytes goes to whole(i, n),
// any other byte to stray(c).
template <typename Whole, typename Stray>
void EachSequence(std::string_view text, Whole whole, Stray stray) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t n = c < 0x80 ? 1 : Utf8SequenceLength(text, i);
    if (n == 0) {
      stray(c);
      ++i;
    } else {
      whole(i, n);
      i += n;
    }
  }
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  if (i >= text.size()) return 0;
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;  // no overlong forms
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return n;
}

std::string EscapeInvalidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  EachSequence(
      text, [&](std::size_t i, std::size_t n) { out.append(text.substr(i, n)); },
      [&](unsigned char c) { AppendEscaped(out, c); });
  return out;
}

std::string VisibleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  EachSequence(
      text,
      [&](std::size_t i, std::size_t n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (n == 1 && (c < 0x20 || c == 0x7F)) {
          AppendEscaped(out, c);
        } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
          // U+0080..U+009F, the C1 controls (0x9b is a terminal's CSI).
          AppendEscaped(out, static_cast<unsigned char>(text[i + 1]));
        } else {
          out.append(text.substr(i, n));
        }
      },
      [&](unsigned char c) { AppendEscaped(out, c); });
  return out;
}

std::string QuotedFragment(std::string_view fragment, std::size_t maxLength) {
  std::string out = "\"";
  out += VisibleText(fragment.substr(0, maxLength));
  if (fragment.size() > maxLength) out += "...";
  out += '"';
  return out;
}

bool LooksLikeFormula(std::string_view text) {
  if (text.empty()) return false;
  switch (text.front()) {
    case '=': case '+': case '-': case '@': case '\t': case '\r': return true;
    default: return false;
  }
}

std::string SpreadsheetText(std::string_view text) {
  std::string out = LooksLikeFormula(text) ? "'" : "";
  out += EscapeInvalidUtf8(text);
  return out;
}

}  // namespace orvika
