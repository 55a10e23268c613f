// The one table of orvika-cli's commands and their options. The defaults
// and ranges its texts state are the constants' own (cli/helpvalues.h). The global
// help, each COMMAND --help, the options SplitOptions accepts and the
// command dispatch are all made from it; a test checks the manual page and
// the bash completion against it. Adding a command or an option is an entry
// here (see "A command of orvika-cli" in docs/DEVELOPING.md).
#pragma once
#include <iosfwd>
#include <set>
#include <string>
#include <string_view>
#include <vector>
#include "cli/cli.h"

namespace orvika::cli {

struct TOptionEntry {
  std::string_view Name;   // "--steps"
  std::string_view Value;  // what follows it ("N"); empty for a flag
  std::string Help;        // its line in COMMAND --help
};

using TCommandRunner = int (*)(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
                               const TPictureWriter &writer);

struct TCommandEntry {
  std::string_view Name;
  // The global help's entry: the usage lines and the paragraph under them,
  // as printed; it names every option of the command (a test checks it).
  std::string GlobalHelp;
  // COMMAND --help: "Usage: orvika-cli " + Usage, then the summary lines.
  std::string_view Usage;
  std::string Summary;
  std::vector<TOptionEntry> Options;  // --help, which every command takes, is not listed
  TCommandRunner Run;
};

// Every command, in the order the global help lists them.
const std::vector<TCommandEntry> &Commands();

// The command named name, or nullptr.
const TCommandEntry *FindCommand(std::string_view name);

// The names a command accepts (its options and --help), and those of them
// that take no value.
std::set<std::string> KnownOptions(const TCommandEntry &command);
std::set<std::string> FlagNames(const TCommandEntry &command);

// COMMAND --help.
std::string CommandHelpText(const TCommandEntry &command);

}  // namespace orvika::cli
