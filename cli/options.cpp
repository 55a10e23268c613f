#include "cli/options.h"

#include <charconv>
#include <ostream>
#include <set>
#include <sstream>
#include "cli/commands.h"
#include "core/base/numtext.h"
#include "core/base/safetext.h"
#include "core/batch/stationinversion.h"
#include "core/method/settingtexts.h"

namespace orvika::cli {

std::optional<TOptions> SplitOptions(const std::vector<std::string> &args, std::string &error) {
  const TCommandEntry *command = args.empty() ? nullptr : FindCommand(args[0]);
  if (!command) {
    error = "no command given";
    return std::nullopt;
  }
  const std::set<std::string> known = KnownOptions(*command);
  const std::set<std::string> flags = FlagNames(*command);
  TOptions o;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string &a = args[i];
    // Only a leading "--" marks an option, so "-5" is kept as a positional argument.
    if (a.rfind("--", 0) != 0) {
      o.Positional.push_back(a);
      continue;
    }
    if (!known.count(a)) {
      error = "unknown option " + a;
      return std::nullopt;
    }
    // Flags are stored with an empty value, so this lookup catches a repeated flag as well.
    if (o.Values.count(a)) {
      error = "option " + a + " given twice";
      return std::nullopt;
    }
    if (flags.count(a)) {
      o.Values[a] = "";
      continue;
    }
    if (i + 1 >= args.size()) {
      error = "option " + a + " needs a value";
      return std::nullopt;
    }
    // The next argument is taken whatever it looks like, even if it begins with "--"; advancing i
    // keeps it from being read again.
    o.Values[a] = args[++i];
  }
  return o;
}

std::vector<std::string> SplitList(const std::string &text) {
  std::vector<std::string> items;
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, ',')) items.push_back(item);
  // getline yields nothing after a final comma: "a,b," gives a and b there, and the empty third
  // item here. Empty text gives no items.
  if (!text.empty() && text.back() == ',') items.push_back("");
  return items;
}

// Nothing is returned both for an absent option and for a bad number, so callers tell them apart
// by error. It is not cleared here and must be empty on entry.
std::optional<double> NumberOption(const TOptions &o, const std::string &name,
                                   std::string &error) {
  auto it = o.Values.find(name);
  if (it == o.Values.end()) return std::nullopt;
  auto v = ParseReal(it->second);
  if (!v) error = name + ": \"" + it->second + "\" is not a number";
  return v;
}

double AsLabelValue(double v) {
  return LabelRounded(v);
}

std::string Trimmed(std::string s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b);
}

int Fail(std::ostream &err, const TFailure &f) {
  // A message may quote a file's name or content: its control characters
  // and stray bytes are shown, never sent to the terminal.
  err << "orvika-cli: " << VisibleText(f.Message) << "\n";
  return f.Code;
}

int UsageError(std::ostream &err, const std::string &message) {
  return Fail(err, {ExitUsage, message + " (see orvika-cli --help)"});
}

void PrintLines(std::ostream &out, const std::vector<std::string> &lines) {
  for (const auto &l : lines) out << l << "\n";
}

std::string ReadPictureScale(const TOptions &o, int &scale, const std::string &pictureOption) {
  scale = DefaultPictureScale;
  const auto it = o.Values.find("--scale");
  if (it == o.Values.end()) return {};
  if (!o.Values.count(pictureOption)) return "--scale needs " + pictureOption;
  const auto n = ParseCount(it->second);
  if (!n || *n < 1 || *n > MaxPictureScale) return WholeNumberRangeText("--scale", 1, MaxPictureScale);
  scale = static_cast<int>(*n);
  return {};
}

int WriteRequestedPicture(const TPictureWriter &writer, const TPictureRequest &request, std::ostream &err) {
  if (!writer) return Fail(err, {ExitPicture, "pictures are not available in this build"});
  const std::string problem = writer(request);
  if (!problem.empty()) return Fail(err, {ExitPicture, problem});
  return ExitOk;
}

std::optional<std::string> CountOption(const TOptions &o, const char *name, std::int32_t low, std::int32_t high,
                                       std::int32_t &value) {
  const auto it = o.Values.find(name);
  if (it == o.Values.end()) return std::nullopt;
  const auto n = ParseCount(it->second);
  if (!n || *n < low || *n > high)
    return WholeNumberRangeText(name, low, high);
  value = *n;
  return std::nullopt;
}

std::optional<std::string> ReadSeed(const TOptions &o, std::uint64_t &seed) {
  const auto it = o.Values.find("--seed");
  if (it == o.Values.end()) return std::nullopt;
  const std::string &text = it->second;
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return "--seed: give a whole number from 0 to 18446744073709551615";
  seed = v;
  return std::nullopt;
}

std::optional<TFailure> CheckInDomain(const std::string &option, double value, const TDomainRange &range) {
  if (TRefusal outside = OutsideDomain(value, range)) return TFailure{ExitUsage, option + ": " + outside.Reason};
  return std::nullopt;
}

}  // namespace orvika::cli
