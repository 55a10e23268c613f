#include "core/batch/surveyinput.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "core/formats/filebytes.h"
#include "core/formats/reader.h"

namespace orvika {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters because tolower is undefined for negative values other than
  // EOF.
  for (char &c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string StemOf(const fs::path &p) { return p.stem().string(); }

TStationInput Refused(const std::string &path, std::string reason) {
  const fs::path p(path);
  std::string name = StemOf(p);
  if (name.empty()) name = p.parent_path().filename().string();  // "dir/" has an empty stem
  if (name.empty()) name = path;
  return {name, path, Refuse(std::move(reason))};
}

void ExpandFolder(const std::string &folder, std::vector<TStationInput> &out) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    out.push_back(Refused(folder, "cannot list the folder: " + ec.message()));
    return;
  }
  struct TEntry {
    fs::path Path;
    bool Special;  // a device, pipe or socket, or a link to one
  };
  std::vector<TEntry> files;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code typeError;
    // Subfolders are not entered. Anything else with a station's name is
    // kept, even a broken link: its reader then says why it is refused.
    if (it->is_directory(typeError)) continue;
    if (!IsSurveyFileName(it->path().filename().string())) continue;
    files.push_back({it->path(), IsSpecialFile(it->path().string())});
  }
  if (ec) {
    out.push_back(Refused(folder, "cannot list the folder: " + ec.message()));
    return;
  }
  std::sort(files.begin(), files.end(),
            [](const TEntry &a, const TEntry &b) { return a.Path.filename() < b.Path.filename(); });
  // A special file is refused from its kind alone, never opened: a pipe
  // would hold its thread for good, a device could read without end.
  for (const TEntry &f : files)
    out.push_back(f.Special ? Refused(f.Path.string(), NotARegularFile) : TStationInput{StemOf(f.Path), f.Path.string(), {}});
}

// The first character must be a digit, which rules out a minus sign. The whole text must be
// consumed, so "8x" fails, and a value beyond 32 bits such as "3000000000" fails as well.
std::optional<std::int32_t> PlainNumber(std::string_view s) {
  if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
  std::int32_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

namespace {

// The sounding file's extension, then every transfer-function format's.
std::vector<std::string> SurveyFileExtensions() {
  std::vector<std::string> out = {"mtx"};
  for (const std::string &ext : TransferFunctionExtensions()) out.push_back(ext);
  return out;
}

}  // namespace

bool IsSurveyFileName(std::string_view fileName) {
  const std::string lower = Lower(fileName);
  auto endsWith = [&](std::string_view tail) {
    return lower.size() > tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
  };
  for (const std::string &ext : SurveyFileExtensions())
    if (endsWith("." + ext)) return true;
  return false;
}

std::string NoStationFilesText(std::string_view inputs) {
  std::string list;
  for (const std::string &ext : SurveyFileExtensions()) {
    list += list.empty() ? "." : ", .";
    list += ext;
  }
  std::string text = "no station files (";
  text += list;
  text += ") in ";
  text += inputs;
  text += " given";
  return text;
}

std::vector<TStationInput> ExpandSurveyInputs(const std::vector<std::string> &inputs) {
  std::vector<TStationInput> out;
  for (const std::string &path : inputs) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
      out.push_back(Refused(path, "no such file or folder"));
    } else if (fs::is_directory(status)) {
      ExpandFolder(path, out);
    } else {
      // Any file named on the command line is a station: its reader decides.
      out.push_back({StemOf(fs::path(path)), path, {}});
    }
  }
  return out;
}

TShardParse ParseShard(std::string_view text) {
  const auto slash = text.find('/');
  const char *form = "give I/N with 1 <= I <= N, for example 2/8";
  if (slash == std::string_view::npos) return {std::nullopt, Refuse(form)};
  const auto index = PlainNumber(text.substr(0, slash));
  const auto count = PlainNumber(text.substr(slash + 1));
  if (!index || !count || *index < 1 || *count < 1 || *index > *count) return {std::nullopt, Refuse(form)};
  return {TShard{*index, *count}, {}};
}

std::vector<TStationInput> SelectShard(const std::vector<TStationInput> &all, TShard shard) {
  std::vector<TStationInput> out;
  // A zero Count would never advance the loop, and an Index above Count would repeat stations of
  // another shard.
  if (shard.Index < 1 || shard.Count < 1 || shard.Index > shard.Count) return out;
  // With 8 stations, shard 2/3 takes indices 1, 4 and 7. A shard whose Index exceeds the number of
  // stations gets an empty list.
  for (std::size_t i = static_cast<std::size_t>(shard.Index - 1); i < all.size();
       i += static_cast<std::size_t>(shard.Count))
    out.push_back(all[i]);
  return out;
}

}  // namespace orvika
