// What every build knows of EMTF XML, with or without the parser: how a
// file is recognised and how its transfer function becomes a sounding.
#include <optional>
#include <string>
#include <string_view>

#include "core/formats/emtfxml.h"
#include "core/formats/reader.h"
#include "core/formats/textlines.h"
#include "core/formats/tfconvert.h"

namespace orvika {

namespace {

// The first element's name, past the declaration, comments (which may hold
// a '<'), processing instructions and a DOCTYPE (with its internal subset).
bool RootIsEmTf(std::string_view bytes) {
  constexpr std::size_t Window = std::size_t{1} << 16;
  std::size_t i = 0;
  while ((i = bytes.find('<', i)) != std::string_view::npos && i < Window) {
    const std::string_view rest = bytes.substr(i + 1);
    std::size_t end = std::string_view::npos;
    if (rest.substr(0, 3) == "!--") {
      end = bytes.find("-->", i + 4);
      if (end != std::string_view::npos) end += 3;
    } else if (!rest.empty() && rest[0] == '?') {
      end = bytes.find("?>", i + 2);
      if (end != std::string_view::npos) end += 2;
    } else if (!rest.empty() && rest[0] == '!') {
      const std::size_t subset = bytes.find('[', i);
      const std::size_t close = bytes.find('>', i);
      end = subset < close ? bytes.find("]", subset) : close;
      if (end != std::string_view::npos) end = bytes.find('>', end);
      if (end != std::string_view::npos) ++end;
    } else {
      return UpperAscii(rest.substr(0, 5)) == "EM_TF" &&
             (rest.size() == 5 || std::string_view(" \t\r\n>/").find(rest[5]) != std::string_view::npos);
    }
    if (end == std::string_view::npos) return false;
    i = end;
  }
  return false;
}

void AppendUtf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::optional<std::string> Utf16WithBomToUtf8(std::string_view bytes) {
  if (bytes.size() < 2) return std::nullopt;
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  bool little = false;
  if (b(0) == 0xFF && b(1) == 0xFE) {
    little = true;
  } else if (!(b(0) == 0xFE && b(1) == 0xFF)) {
    return std::nullopt;
  }
  const auto unit = [&](std::size_t k) -> char32_t {
    return little ? static_cast<char32_t>(b(k) | (b(k + 1) << 8)) : static_cast<char32_t>((b(k) << 8) | b(k + 1));
  };
  std::string out;
  out.reserve(bytes.size() / 2);
  for (std::size_t k = 2; k + 1 < bytes.size(); k += 2) {
    char32_t c = unit(k);
    if (c >= 0xD800 && c <= 0xDBFF && k + 3 < bytes.size() && unit(k + 2) >= 0xDC00 && unit(k + 2) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (unit(k + 2) - 0xDC00);
      k += 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate
    }
    AppendUtf8(out, c);
  }
  return out;
}

int IdentifyEmtfXml(std::string_view bytes) {
  if (const std::optional<std::string> text = Utf16WithBomToUtf8(bytes.substr(0, std::size_t{1} << 17)))
    return RootIsEmTf(*text) ? Certain : NotMine;
  return RootIsEmTf(bytes) ? Certain : NotMine;
}

TTfImport ImportEmtfXml(std::string_view bytes, std::string_view stem, const TTfOptions &options) {
  return ConvertTransferFunction(ReadEmtfXml(bytes, stem), options);
}

}  // namespace orvika
