// Runs orvika-cli in the test's process and keeps what it wrote.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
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

// A file's bytes, empty when it cannot be read.
inline std::string FileText(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const std::filesystem::path &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Output split into its lines.
inline std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// A CSV line's fields (quotes doubled inside quoted fields).
inline std::vector<std::string> CsvFields(const std::string &line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  EXPECT_FALSE(quoted) << line;
  return fields;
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
// ... and what the test's listing shows of its parameter (not its bytes).
inline void PrintTo(const TExitCase &c, std::ostream *os) { *os << c.Name; }

// Runs a row, each argument first passed through `argument` (which turns a
// row's placeholders into files), and checks its exit status, its reason on
// stderr and that nothing went to stdout.
inline void ExpectRefusal(const TExitCase &c,
                          const std::function<std::string(const std::string &)> &argument = {}) {
  std::vector<std::string> args = c.Args;
  if (argument)
    for (std::string &a : args) a = argument(a);
  const TRun r = RunCli(args);
  EXPECT_EQ(r.Code, c.Code) << r.Err;
  EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
  EXPECT_TRUE(r.Out.empty()) << r.Out;
}

}  // namespace orvika::testing
