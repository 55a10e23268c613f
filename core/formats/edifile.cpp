#include "core/formats/edifile.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/base/numtext.h"
#include "core/base/safetext.h"
#include "core/formats/textlines.h"
#include "core/formats/tfconvert.h"

namespace orvika {

namespace {

constexpr std::size_t ShownLength = 24;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string Shown(std::string_view token) { return QuotedFragment(token, ShownLength); }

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
    std::set<std::string> n{"FREQ", "ZROT", "RHOROT"};
    for (const char *c : {"XX", "XY", "YX", "YY"}) {
      n.insert(std::string("Z") + c + "R");
      n.insert(std::string("Z") + c + "I");
      n.insert(std::string("Z") + c + ".VAR");
    }
    for (const char *c : {"TXR.EXP", "TXI.EXP", "TXVAR.EXP", "TYR.EXP", "TYI.EXP", "TYVAR.EXP"}) n.insert(c);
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
TRefusal ReadNumbers(const std::vector<std::string_view> &lines, const std::string &name,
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
      if (!v) return Refuse("Block >" + name + ": " + Shown(token) + " is not a number");
      values.push_back(*v);
    }
  }
  return {};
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
    // A line that starts with '!' is a comment (writers head their blocks
    // with lines like "!****IMPEDANCES****!"), never a value.
    if (const std::string_view t = TrimBlanks(line); !t.empty() && t.front() == '!') continue;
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
  if (const auto lat = value("LAT")) file.Latitude = ParseAngle(*lat, LatitudeLimit);
  if (const auto lon = value("LONG")) file.Longitude = ParseAngle(*lon, LongitudeLimit);
  if (!file.Longitude)
    if (const auto lon2 = value("LON")) file.Longitude = ParseAngle(*lon2, LongitudeLimit);
  if (const auto elev = value("ELEV")) {
    const std::optional<double> e = LeadingNumber(*elev);
    if (e && std::isfinite(*e) && std::fabs(*e) < EdiNoDataMagnitude) file.Elevation = e;
  }
  if (const auto empty = value("EMPTY")) file.Empty = LeadingNumber(*empty);
}

// What the reading of an EDI file carries from one chunk to the next.
struct TEdiParse {
  explicit TEdiParse(TEdiFile &file) : File(file) {}
  TEdiFile &File;
  std::map<std::string, std::string> ChannelTypes;  // measurement ID (as read) -> CHTYPE
  std::vector<std::pair<double, std::string>> ChannelIds;
  std::string DataSection;  // the first data section's tag
  bool Ignoring = false;    // within an unknown section
  bool Stop = false;        // a second data section: nothing after it is read
  std::vector<std::string> SpectraIds;
};

// A section tag (">=MTSECT", ">=DEFINEMEAS", ...): the first data section
// is read, a second one ends the reading, others are skipped.
void ReadSectionTag(const TChunk &chunk, TEdiParse &parse) {
  const std::string &tag = chunk.Tag;
  TEdiFile &file = parse.File;
  if (tag == "=DEFINEMEAS") {
    parse.Ignoring = false;
    return;
  }
  if (tag != "=MTSECT" && tag != "=SPECTRASECT") {
    file.Notes.push_back("Section >" + tag + " is skipped");
    parse.Ignoring = true;
    return;
  }
  if (!parse.DataSection.empty()) {
    file.Notes.push_back("A second data section (>" + tag + ") is ignored");
    parse.Stop = true;
    return;
  }
  parse.DataSection = tag;
  parse.Ignoring = false;
  const TOptions options = OptionsOf(chunk);
  const auto nfreq = options.Values.find("NFREQ");
  if (nfreq != options.Values.end()) {
    const std::optional<double> n = LeadingNumber(nfreq->second);
    if (n && *n >= 0.0 && *n < 1e12) file.DeclaredFrequencies = static_cast<long long>(*n);
  }
  if (tag == "=SPECTRASECT") {
    file.HasSpectraSection = true;
    parse.SpectraIds = options.Bare;
  }
}

// An >HMEAS or >EMEAS line: the channel type of its measurement ID.
void ReadMeasurement(const TChunk &chunk, TEdiParse &parse) {
  const TOptions options = OptionsOf(chunk);
  const auto id = options.Values.find("ID");
  const auto type = options.Values.find("CHTYPE");
  if (id == options.Values.end() || type == options.Values.end()) return;
  const std::optional<double> v = ParseReal(TrimBlanks(id->second));
  if (v) parse.ChannelIds.emplace_back(*v, UpperAscii(TrimBlanks(type->second)));
  parse.ChannelTypes.emplace(std::string(TrimBlanks(id->second)), UpperAscii(TrimBlanks(type->second)));
}

// One >SPECTRA block: its frequency, averages and matrix.
TRefusal ReadSpectra(const TChunk &chunk, TEdiFile &file) {
  const TOptions options = OptionsOf(TChunk{chunk.Tag, chunk.Rest, {}});
  TEdiSpectra spectra;
  const auto freq = options.Values.find("FREQ");
  const std::optional<double> f = freq == options.Values.end() ? std::nullopt : LeadingNumber(freq->second);
  if (!f) return Refuse("A >SPECTRA block has no readable FREQ");
  spectra.Frequency = *f;
  const auto avgt = options.Values.find("AVGT");
  if (avgt != options.Values.end()) spectra.Averages = LeadingNumber(avgt->second);
  if (auto problem = ReadNumbers(chunk.Body, "SPECTRA FREQ=" + freq->second, spectra.Values)) return problem;
  if (options.Count && *options.Count != static_cast<long long>(spectra.Values.size()))
    return Refuse("Block >SPECTRA FREQ=" + freq->second + " holds " + std::to_string(spectra.Values.size()) +
           " values, its count says " + std::to_string(*options.Count));
  file.Spectra.push_back(std::move(spectra));
  return {};
}

// A numeric block of the data section; the first of a name counts.
TRefusal ReadDataBlock(const TChunk &chunk, TEdiFile &file) {
  const std::string &tag = chunk.Tag;
  if (!KnownBlocks().count(tag)) return {};
  if (file.Blocks.count(tag)) {
    file.Notes.push_back("A second block >" + tag + " is ignored");
    return {};
  }
  std::vector<double> values;
  if (auto problem = ReadNumbers(chunk.Body, tag, values)) return problem;
  TOptions options;
  ParseOptionsInto(chunk.Rest, options);
  if (options.Count) file.DeclaredCounts[tag] = *options.Count;
  file.Blocks.emplace(tag, std::move(values));
  return {};
}

TRefusal ReadChunk(const TChunk &chunk, TEdiParse &parse) {
  const std::string &tag = chunk.Tag;
  if (tag.front() == '=') {
    ReadSectionTag(chunk, parse);
  } else if (tag == "HEAD") {
    ReadHead(chunk, parse.File);
  } else if (tag == "HMEAS" || tag == "EMEAS") {
    ReadMeasurement(chunk, parse);
  } else if (!parse.Ignoring) {
    return tag == "SPECTRA" ? ReadSpectra(chunk, parse.File) : ReadDataBlock(chunk, parse.File);
  }
  return {};
}

// Channel types of the spectra matrix, in the order of the ID list.
void ResolveSpectraChannels(TEdiParse &parse) {
  for (const std::string &id : parse.SpectraIds) {
    std::string type;
    const auto exact = parse.ChannelTypes.find(id);
    if (exact != parse.ChannelTypes.end()) {
      type = exact->second;
    } else if (const std::optional<double> v = ParseReal(id)) {
      for (const auto &[number, t] : parse.ChannelIds)
        if (number == *v) type = t;
    }
    parse.File.SpectraChannels.push_back(type.empty() ? "?" + id : type);
  }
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
  TEdiParse parse(file);
  for (const TChunk &chunk : SplitChunks(bytes)) {
    if (chunk.Tag == "END") break;
    if (auto problem = ReadChunk(chunk, parse)) {
      file.Refusal = std::move(problem);
      return file;
    }
    if (parse.Stop) break;
  }
  ResolveSpectraChannels(parse);
  return file;
}

}  // namespace orvika
