// The table of commands and options against what is written by hand from
// it: the global help's entries, the manual page and the bash completion.
// A command or an option added to the table and missing in one of them (or
// left there after it went) fails here, naming it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "cli/commands.h"
#include "cli/helpvalues.h"

namespace {

using orvika::cli::Commands;
using orvika::cli::TCommandEntry;
using TNames = std::set<std::string>;

std::string ReadText(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The long options a text names ("--rho-min"); the manual page writes
// them with escaped hyphens ("\-\-rho\-min").
TNames OptionsNamed(std::string text) {
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  TNames names;
  const std::regex option(R"(--[a-z][a-z0-9-]*[a-z0-9])");  // --exclude-non-1d has a digit
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    names.insert(it->str());
  return names;
}

TNames OptionsOf(const TCommandEntry &c) {
  TNames names;
  for (const auto &o : c.Options) names.emplace(o.Name);
  return names;
}

TNames CommandNames() {
  TNames names;
  for (const auto &c : Commands()) names.emplace(c.Name);
  return names;
}

// The lines from the first that starts with begin up to the first after
// it that starts with end (not included).
std::string Section(const std::string &text, const std::string &begin, const std::string &end) {
  const auto from = text.find("\n" + begin);
  if (from == std::string::npos) return {};
  const auto to = text.find("\n" + end, from + 1);
  return text.substr(from + 1, to == std::string::npos ? std::string::npos : to - from - 1);
}

TEST(CliOptionTable, GlobalHelpEntryNamesExactlyTheCommandsOptions) {
  for (const TCommandEntry &c : Commands()) {
    SCOPED_TRACE(std::string(c.Name));
    EXPECT_EQ(std::string(c.GlobalHelp).rfind("  orvika-cli " + std::string(c.Name), 0), 0u) << c.GlobalHelp;
    EXPECT_EQ(OptionsNamed(std::string(c.GlobalHelp)), OptionsOf(c));
  }
}

TEST(CliOptionTable, ManualPageListsEveryCommandAndOption) {
  const std::string page = ReadText(ORVIKA_PACKAGING_DIR "/man/orvika-cli.1");
  ASSERT_FALSE(page.empty());
  TNames all;
  for (const TCommandEntry &c : Commands()) {
    SCOPED_TRACE(std::string(c.Name));
    const std::string synopsis = Section(page, ".B orvika\\-cli " + std::string(c.Name) + "\n", ".br");
    ASSERT_FALSE(synopsis.empty()) << "no synopsis line";
    EXPECT_EQ(OptionsNamed(synopsis), OptionsOf(c));
    const std::string commands = Section(page, ".SH COMMANDS", ".SH OPTIONS");
    EXPECT_NE(commands.find(".TP\n.B " + std::string(c.Name) + "\n"), std::string::npos) << "no entry in COMMANDS";
    const TNames own = OptionsOf(c);
    all.insert(own.begin(), own.end());
  }
  // An entry in OPTIONS for every option: the tags, the lines after .TP or .TQ.
  const std::string options = Section(page, ".SH OPTIONS", ".SH EXIT STATUS");
  std::string heads;
  std::istringstream lines(options);
  bool tag = false;
  for (std::string line; std::getline(lines, line);) {
    if (tag) heads += line + "\n";
    tag = line == ".TP" || line == ".TQ";
  }
  EXPECT_EQ(OptionsNamed(heads), all);
}

// The manual page's OPTIONS entries: the options an entry is for (its tag
// lines) and its text, roff's escapes and font requests taken out and its
// lines joined.
struct TManualEntry {
  std::string Option;  // the first option of its tags
  std::string Text;
};

std::vector<TManualEntry> ManualOptionEntries(const std::string &page) {
  std::vector<TManualEntry> entries;
  std::istringstream lines(Section(page, ".SH OPTIONS", ".SH EXIT STATUS"));
  bool tag = false;
  for (std::string line; std::getline(lines, line);) {
    const bool starts = line == ".TP";
    if (starts) entries.push_back({});
    const bool isTag = tag;
    tag = starts || line == ".TQ";
    if (entries.empty() || starts || line == ".TQ") continue;
    line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    line = std::regex_replace(line, std::regex(R"(^\.[A-Z]+ ?)"), "");
    line = std::regex_replace(line, std::regex(R"(")"), "");
    if (isTag && entries.back().Option.empty()) {
      std::smatch first;
      if (std::regex_search(line, first, std::regex(R"(--[a-z][a-z-]*[a-z])"))) entries.back().Option = first.str();
      continue;
    }
    if (isTag) continue;
    entries.back().Text += (entries.back().Text.empty() ? "" : " ") + line;
  }
  return entries;
}

// The numbers an entry states as defaults: "default 5", "default 10 and 1000".
std::vector<std::string> StatedDefaults(const std::string &text) {
  std::vector<std::string> found;
  const std::regex stated(R"(default (\d+(?:\.\d+)?)( and (\d+(?:\.\d+)?))?)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), stated); it != std::sregex_iterator(); ++it) {
    found.push_back((*it)[1].str());
    if ((*it)[3].matched) found.push_back((*it)[3].str());
  }
  return found;
}

// Every default the manual page states is the constant's own, through the
// table the help texts are made from: a constant changed without the page
// fails here, and so does a default the page states that nothing checks.
TEST(CliOptionTable, ManualPageStatesTheConstantsDefaults) {
  const auto &value = orvika::cli::HelpValues();
  const auto of = [&](std::initializer_list<const char *> keys) {
    std::vector<std::string> texts;
    for (const char *k : keys) texts.push_back(value.at(k));
    return texts;
  };
  const std::map<std::string, std::vector<std::string>> expected{
      {"--per-decade", of({"per-decade"})},
      {"--steps", of({"steps"})},
      {"--rho-min", of({"rho-min", "rho-max"})},
      {"--step-length", of({"step-length"})},
      {"--max-error", of({"max-error"})},
      {"--iterations", of({"iterations"})},
      {"--chains", of({"chains"})},
      {"--max-layers", of({"ensemble-layers"})},
      {"--thin", of({"thin"})},
      {"--budget", of({"ensemble-budget"})},
      {"--temperatures", of({"temperatures"})},
      {"--max-temperature", of({"max-temperature"})},
      {"--layers", of({"layers"})},
      {"--margin", of({"margin"})},
      {"--target", of({"target"})},
      {"--rho-floor", of({"rho-floor"})},
      {"--max-iterations", of({"max-iterations"})},
      {"--noise", of({"noise"})},
      {"--seed", of({"noise-seed", "seed"})},
      {"--error-floor", of({"error-floor"})},
      {"--static-shift", of({"static-shift"})},
      {"--scale", of({"scale"})},
      {"--radius", of({"shift-radius"})},
      {"--tolerance", of({"shift-tolerance"})},
  };
  const std::string page = ReadText(ORVIKA_PACKAGING_DIR "/man/orvika-cli.1");
  const std::vector<TManualEntry> entries = ManualOptionEntries(page);
  ASSERT_GT(entries.size(), expected.size());
  TNames seen;
  for (const TManualEntry &e : entries) {
    SCOPED_TRACE(e.Option + ": " + e.Text);
    const auto it = expected.find(e.Option);
    const std::vector<std::string> stated = StatedDefaults(e.Text);
    if (it == expected.end()) {
      EXPECT_TRUE(stated.empty()) << "a default no constant checks";
      continue;
    }
    seen.insert(e.Option);
    EXPECT_EQ(stated, it->second);
  }
  EXPECT_EQ(seen.size(), expected.size());
  // The defaults the page words otherwise.
  const auto entry = [&](const std::string &option) {
    for (const TManualEntry &e : entries)
      if (e.Option == option) return e.Text;
    return std::string();
  };
  EXPECT_NE(entry("--initial-rho").find("(" + value.at("initial-rho") + " for the example)"), std::string::npos);
  // The depth order's default follows the file's kind, as the help says it.
  const std::string breakers = entry("--auto-exclude");
  EXPECT_NE(breakers.find("left out before the start for " + value.at("breakers-left-out")), std::string::npos)
      << breakers;
  EXPECT_NE(breakers.find("kept for " + value.at("breakers-kept")), std::string::npos) << breakers;
  EXPECT_NE(entry("--phase-floor").find("about " + value.at("phase-floor") + " at " + value.at("rho-floor")),
            std::string::npos);
}

// The help texts name only values the table holds, and say them as set.
TEST(CliOptionTable, HelpValuesFillTheirKeys) {
  using orvika::cli::WithHelpValues;
  EXPECT_EQ(WithHelpValues("0 to {max-steps} (default {steps})"), "0 to 50 (default 50)");
  EXPECT_EQ(WithHelpValues("{rho-floor}, about {phase-floor} degrees"), "0.05, about 1.43 degrees");
  EXPECT_EQ(WithHelpValues("no keys"), "no keys");
  EXPECT_THROW(WithHelpValues("(default {no-such-value})"), std::logic_error);
  EXPECT_THROW(WithHelpValues("(default {steps"), std::logic_error);
}

// What the completion offers after the words typed, as bash runs it.
TNames Completions(const std::vector<std::string> &words) {
  std::string command = "bash -c '. \"$0\"; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _orvika_cli; "
                        "printf \"%s\\n\" \"${COMPREPLY[@]}\"' " ORVIKA_PACKAGING_DIR "/orvika-cli.bash orvika-cli";
  for (const std::string &w : words) command += " '" + w + "'";
  TNames offered;
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return offered;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string word(line);
    if (!word.empty() && word.back() == '\n') word.pop_back();
    if (!word.empty()) offered.insert(word);
  }
  pclose(pipe);
  return offered;
}

TEST(CliOptionTable, CompletionOffersTheCommandsAndEachCommandsOptions) {
  TNames first = CommandNames();
  first.insert({"--help", "--version"});
  EXPECT_EQ(Completions({""}), first);
  for (const TCommandEntry &c : Commands()) {
    SCOPED_TRACE(std::string(c.Name));
    EXPECT_EQ(Completions({std::string(c.Name), "--"}), orvika::cli::KnownOptions(c));
    // After an option that takes a value, no option is offered in its place.
    for (const auto &o : c.Options) {
      if (o.Value.empty()) continue;
      for (const std::string &offered : Completions({std::string(c.Name), std::string(o.Name), "--"}))
        ADD_FAILURE() << o.Name << " is followed by " << offered;
    }
  }
}

}  // namespace
