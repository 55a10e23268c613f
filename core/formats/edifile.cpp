#include "core/formats/edifile.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/base/numtext.h"
#include "core/formats/textlines.h"

namespace orvika {

namespace {

constexpr std::size_t ShownLength = 24;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string Shown(std::string_view token) {
  std::string text(token.substr(0, ShownLength));
  for (char &c : text)
    if (static_cast<unsigned char>(c) >= 127 || static_cast<unsigned char>(c) < 32) c = '?';
  if (token.size() > ShownLength) text += "...";
  return '"' + text + '"';
}

// The options of a tag line and the lines under it: KEY=VALUE with blanks
// allowed around '=', values optionally quoted, a "//n" count, and bare
// words (the channel IDs of a spectra section).
struct TOptions {
  std::map<std::string, std::string> Values;  // upper-case key -> value (first one wins)
  std::vector<std::string> Bare;
  std::optional<long long> Count;
};

void ParseOptionsInto(std::string_view text, TOptions &options) {
  std::size_t pos = 0;
  const auto skipBlanks = [&] {
    while (pos < text.size() && (IsBlank(text[pos]) || text[pos] == ',')) ++pos;
  };
  while (true) {
    skipBlanks();
    if (pos >= text.size()) return;
    if (text.compare(pos, 2, "//") == 0) {
      pos += 2;
      skipBlanks();
      const std::size_t start = pos;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
      // Counts beyond a few digits are no use; they are only compared.
      if (pos > start && pos - start <= 12 && !options.Count)
        options.Count = std::stoll(std::string(text.substr(start, pos - start)));
      continue;
    }
    const std::size_t start = pos;
    while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != '=') ++pos;
    const std::string_view word = text.substr(start, pos - start);
    const std::size_t afterWord = pos;
    skipBlanks();
    if (pos < text.size() && text[pos] == '=' && !word.empty()) {
      ++pos;
      while (pos < text.size() && IsBlank(text[pos])) ++pos;
      std::string value;
      if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) {
        const char quote = text[pos++];
        const std::size_t close = text.find(quote, pos);
        const std::size_t end = close == std::string_view::npos ? text.size() : close;
        value = std::string(text.substr(pos, end - pos));
        pos = close == std::string_view::npos ? text.size() : close + 1;
      } else {
        const std::size_t valueStart = pos;
        while (pos < text.size() && !IsBlank(text[pos])) ++pos;
        value = std::string(text.substr(valueStart, pos - valueStart));
      }
      options.Values.emplace(UpperAscii(word), std::move(value));
    } else {
      if (word.empty()) {
        ++pos;  // a lone '='
      } else {
        options.Bare.emplace_back(word);
        pos = afterWord;
      }
    }
  }
}

// A value with a number in front, as "123.4 m" or "-5": the number only.
std::optional<double> LeadingNumber(std::string_view text) {
  text = TrimBlanks(text);
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  return ParseReal(text.substr(0, end));
}

// "dd:mm:ss.s", "dd:mm" or a decimal number of degrees, with a sign.
std::optional<double> ParseAngle(std::string_view text, double limit) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  double parts[3] = {0.0, 0.0, 0.0};
  int count = 0;
  while (true) {
    const std::size_t colon = text.find(':');
    const std::string_view part = TrimBlanks(text.substr(0, colon));
    if (count >= 3) return std::nullopt;
    const std::optional<double> v = ParseReal(part);
    if (!v || *v < 0.0) return std::nullopt;
    parts[count++] = *v;
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  if (count > 1 && (parts[1] >= 60.0 || parts[2] >= 60.0)) return std::nullopt;
  const double degrees = parts[0] + parts[1] / 60.0 + parts[2] / 3600.0;
  if (!(degrees <= limit)) return std::nullopt;
  return negative ? -degrees : degrees;
}

// The numeric blocks this program uses; every other block is skipped.
const std::set<std::string> &KnownBlocks() {
  static const std::set<std::string> names = [] {
    std::set<std::string> n{"FREQ", "ZROT"};
    for (const char *c : {"XX", "XY", "YX", "YY"}) {
      n.insert(std::string("Z") + c + "R");
      n.insert(std::string("Z") + c + "I");
      n.insert(std::string("Z") + c + ".VAR");
    }
    for (const char *c : {"RHOXY", "RHOYX", "PHSXY", "PHSYX"}) {
      n.insert(c);
      n.insert(std::string(c) + ".ERR");
    }
    return n;
  }();
  return names;
}

// Reads the numbers of a block; a word that is not a number ends with a
// reason.
std::optional<std::string> ReadNumbers(const std::vector<std::string_view> &lines, const std::string &name,
                                       std::vector<double> &values) {
  for (std::string_view line : lines) {
    std::size_t pos = 0;
    while (pos < line.size()) {
      while (pos < line.size() && (IsBlank(line[pos]) || line[pos] == ',' || line[pos] == '\0')) ++pos;
      const std::size_t start = pos;
      while (pos < line.size() && !IsBlank(line[pos]) && line[pos] != ',' && line[pos] != '\0') ++pos;
      if (pos == start) continue;
      const std::string_view token = line.substr(start, pos - start);
      std::optional<double> v = ParseReal(token);
      // Some writers put NaN or Inf where a value is missing: no data.
      const std::string word = UpperAscii(token);
      if (!v && (word == "NAN" || word == "INF" || word == "+INF" || word == "-INF")) v = NAN;
      if (!v) return "Block >" + name + ": " + Shown(token) + " is not a number";
      values.push_back(*v);
    }
  }
  return std::nullopt;
}

// One tag with what stands under it.
struct TChunk {
  std::string Tag;                       // upper case, without '>'
  std::string_view Rest;                 // the tag line after the tag
  std::vector<std::string_view> Body;    // the lines up to the next tag
};

// A line that starts a tag: '>' (after blanks) and a letter, '=' or '!'.
bool TagOf(std::string_view line, std::string &tag, std::string_view &rest) {
  const std::string_view t = TrimBlanks(line);
  if (t.size() < 2 || t[0] != '>') return false;
  if (!IsLetter(t[1]) && t[1] != '=' && t[1] != '!') return false;
  std::size_t end = 1;
  while (end < t.size() && !IsBlank(t[end]) && t.compare(end, 2, "//") != 0) ++end;
  tag = UpperAscii(t.substr(1, end - 1));
  rest = t.substr(end);
  return true;
}

std::vector<TChunk> SplitChunks(std::string_view bytes) {
  std::vector<TChunk> chunks;
  bool inInfo = false;
  bool inComment = false;
  for (std::string_view line : SplitLines(bytes)) {
    std::string tag;
    std::string_view rest;
    bool isTag = TagOf(line, tag, rest);
    // Free text: a '>' line inside a comment block is text, except for a
    // section start or the end of the file.
    if (isTag && inInfo && inComment && tag.front() != '=' && tag != "END") isTag = false;
    if (isTag && tag.front() == '!') {
      chunks.push_back({tag, rest, {}});
      inInfo = false;
      continue;
    }
    if (isTag) {
      chunks.push_back({tag, rest, {}});
      inInfo = tag == "INFO";
      inComment = false;
      if (tag == "END") break;
      continue;
    }
    if (inInfo) {
      const std::size_t open = line.rfind("/*");
      const std::size_t close = line.rfind("*/");
      if (open != std::string_view::npos && (close == std::string_view::npos || close < open)) inComment = true;
      if (close != std::string_view::npos && (open == std::string_view::npos || close > open)) inComment = false;
      continue;
    }
    if (!chunks.empty()) chunks.back().Body.push_back(line);
  }
  return chunks;
}

TOptions OptionsOf(const TChunk &chunk) {
  TOptions options;
  ParseOptionsInto(chunk.Rest, options);
  for (std::string_view line : chunk.Body) ParseOptionsInto(line, options);
  return options;
}

void ReadHead(const TChunk &chunk, TEdiFile &file) {
  const TOptions options = OptionsOf(chunk);
  const auto value = [&](const char *key) -> std::optional<std::string> {
    const auto it = options.Values.find(key);
    if (it == options.Values.end()) return std::nullopt;
    return it->second;
  };
  if (const auto id = value("DATAID")) {
    const std::string_view name = TrimBlanks(*id);
    if (!name.empty()) file.Station = std::string(name);
  }
  if (const auto lat = value("LAT")) file.Latitude = ParseAngle(*lat, 90.0);
  if (const auto lon = value("LONG")) file.Longitude = ParseAngle(*lon, 360.0);
  if (!file.Longitude)
    if (const auto lon2 = value("LON")) file.Longitude = ParseAngle(*lon2, 360.0);
  if (const auto elev = value("ELEV")) {
    const std::optional<double> e = LeadingNumber(*elev);
    if (e && std::isfinite(*e) && std::fabs(*e) < EdiNoDataMagnitude) file.Elevation = e;
  }
  if (const auto empty = value("EMPTY")) file.Empty = LeadingNumber(*empty);
}

}  // namespace

bool IsEdiNoData(const TEdiFile &file, double v) {
  if (!std::isfinite(v) || std::fabs(v) >= EdiNoDataMagnitude) return true;
  return file.Empty && v == *file.Empty;
}

bool LooksLikeEdi(std::string_view bytes) {
  std::size_t pos = 0;
  // A UTF-8 byte order mark may stand before the text.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
  while (pos < bytes.size() && (IsBlank(bytes[pos]) || bytes[pos] == '\n' || bytes[pos] == '\r')) ++pos;
  if (pos >= bytes.size() || bytes[pos] != '>') return false;
  const std::string_view word = bytes.substr(pos + 1, 4);
  if (UpperAscii(word) != "HEAD") return false;
  return pos + 5 >= bytes.size() || !IsLetter(bytes[pos + 5]);
}

TEdiFile ParseEdi(std::string_view bytes, std::string_view stem) {
  TEdiFile file;
  file.Station = std::string(stem);
  const std::vector<TChunk> chunks = SplitChunks(bytes);

  std::map<std::string, std::string> channelTypes;  // measurement ID (as read) -> CHTYPE
  std::vector<std::pair<double, std::string>> channelIds;
  std::string dataSection;  // the first data section's tag
  bool ignoring = false;     // within a second data section or an unknown one
  std::vector<std::string> spectraIds;

  for (const TChunk &chunk : chunks) {
    const std::string &tag = chunk.Tag;
    if (tag == "END") break;
    if (tag.front() == '=') {
      if (tag == "=MTSECT" || tag == "=SPECTRASECT") {
        if (!dataSection.empty()) {
          file.Notes.push_back("A second data section (>" + tag + ") is ignored");
          ignoring = true;
          break;
        }
        dataSection = tag;
        ignoring = false;
        const TOptions options = OptionsOf(chunk);
        const auto nfreq = options.Values.find("NFREQ");
        if (nfreq != options.Values.end()) {
          const std::optional<double> n = LeadingNumber(nfreq->second);
          if (n && *n >= 0.0 && *n < 1e12) file.DeclaredFrequencies = static_cast<long long>(*n);
        }
        if (tag == "=SPECTRASECT") {
          file.HasSpectraSection = true;
          spectraIds = options.Bare;
        }
      } else if (tag == "=DEFINEMEAS") {
        ignoring = false;
      } else {
        file.Notes.push_back("Section >" + tag + " is skipped");
        ignoring = true;
      }
      continue;
    }
    if (tag == "HEAD") {
      ReadHead(chunk, file);
      continue;
    }
    if (tag == "HMEAS" || tag == "EMEAS") {
      const TOptions options = OptionsOf(chunk);
      const auto id = options.Values.find("ID");
      const auto type = options.Values.find("CHTYPE");
      if (id != options.Values.end() && type != options.Values.end()) {
        const std::optional<double> v = ParseReal(TrimBlanks(id->second));
        if (v) channelIds.emplace_back(*v, UpperAscii(TrimBlanks(type->second)));
        channelTypes.emplace(std::string(TrimBlanks(id->second)), UpperAscii(TrimBlanks(type->second)));
      }
      continue;
    }
    if (ignoring) continue;
    if (tag == "SPECTRA") {
      const TOptions options = OptionsOf(TChunk{tag, chunk.Rest, {}});
      TEdiSpectra spectra;
      const auto freq = options.Values.find("FREQ");
      const std::optional<double> f = freq == options.Values.end() ? std::nullopt : LeadingNumber(freq->second);
      if (!f) {
        file.Refusal = "A >SPECTRA block has no readable FREQ";
        return file;
      }
      spectra.Frequency = *f;
      const auto avgt = options.Values.find("AVGT");
      if (avgt != options.Values.end()) spectra.Averages = LeadingNumber(avgt->second);
      if (auto problem = ReadNumbers(chunk.Body, "SPECTRA FREQ=" + freq->second, spectra.Values)) {
        file.Refusal = *problem;
        return file;
      }
      if (options.Count && *options.Count != static_cast<long long>(spectra.Values.size())) {
        file.Refusal = "Block >SPECTRA FREQ=" + freq->second + " holds " + std::to_string(spectra.Values.size()) +
                       " values, its count says " + std::to_string(*options.Count);
        return file;
      }
      file.Spectra.push_back(std::move(spectra));
      continue;
    }
    if (!KnownBlocks().count(tag)) continue;
    if (file.Blocks.count(tag)) {
      file.Notes.push_back("A second block >" + tag + " is ignored");
      continue;
    }
    std::vector<double> values;
    if (auto problem = ReadNumbers(chunk.Body, tag, values)) {
      file.Refusal = *problem;
      return file;
    }
    TOptions options;
    ParseOptionsInto(chunk.Rest, options);
    if (options.Count) file.DeclaredCounts[tag] = *options.Count;
    file.Blocks.emplace(tag, std::move(values));
  }

  // Channel types of the spectra matrix, in the order of the ID list.
  for (const std::string &id : spectraIds) {
    std::string type;
    const auto exact = channelTypes.find(id);
    if (exact != channelTypes.end()) {
      type = exact->second;
    } else if (const std::optional<double> v = ParseReal(id)) {
      for (const auto &[number, t] : channelIds)
        if (number == *v) type = t;
    }
    file.SpectraChannels.push_back(type.empty() ? "?" + id : type);
  }
  return file;
}

}  // namespace orvika
