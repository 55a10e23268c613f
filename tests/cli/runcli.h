// Runs orvika-cli in the test's process and keeps what it wrote.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>
#include "cli/cli.h"

namespace orvika::testing {

struct TRun {
  int Code;
  std::string Out;
  std::string Err;
};

inline TRun RunCli(const std::vector<std::string> &args, const orvika::cli::TPictureWriter &writer = {}) {
  std::ostringstream out, err;
  const int code = orvika::cli::Run(args, out, err, writer);
  return {code, out.str(), err.str()};
}

// Output split into its lines.
inline std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// A command line, the exit status it must end with and a part of what it
// says on stderr: one row of a table of refusals.
struct TExitCase {
  const char *Name;
  std::vector<std::string> Args;
  int Code;
  const char *Message;
};

// A row's name for GoogleTest.
inline std::string CaseName(const ::testing::TestParamInfo<TExitCase> &c) { return c.param.Name; }

}  // namespace orvika::testing
