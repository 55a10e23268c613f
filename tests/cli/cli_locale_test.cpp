// orvika-cli's text output is read by scripts: a period whatever the user's locale,
// also once Qt has taken the locale for a picture. This program runs again under
// de_DE.UTF-8 and fr_FR.UTF-8 (see tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "qtapp.h"

namespace {

std::string Output(const std::vector<std::string> &args) {
  std::ostringstream out, err;
  EXPECT_EQ(orvika::cli::Run(args, out, err, {}), 0) << err.str();
  return out.str();
}

class CliUnderTheUsersLocale : public ::testing::Test {
 protected:
  // QApplication runs setlocale(LC_ALL, ""), as orvika-cli does before a picture.
  static void SetUpTestSuite() { orvika::testing::App(); }
};

TEST_F(CliUnderTheUsersLocale, TheAskedForLocaleIsInForce) {
  const char *asked = std::getenv("LC_ALL");
  if (asked == nullptr || (std::strncmp(asked, "de_DE", 5) != 0 && std::strncmp(asked, "fr_FR", 5) != 0))
    return;
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), asked)
      << "the locale is not installed (generate it with localedef)";
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

TEST_F(CliUnderTheUsersLocale, NumbersAreWrittenWithAPeriod) {
  const std::vector<std::vector<std::string>> commands = {
      {"example"},
      {"forward", "--rho", "100,10,300", "--thickness", "500,500"},
      {"invert", "--example", "--steps", "3", "--step-length", "0.5"},
  };
  for (const auto &args : commands) {
    const std::string out = Output(args);
    std::istringstream lines(out);
    int numberLines = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.find('E') == std::string::npos || line.find_first_of("0123456789") != line.find_first_not_of(' '))
        continue;
      ++numberLines;
      EXPECT_EQ(line.find(','), std::string::npos) << args[0] << ": " << line;
      EXPECT_NE(line.find('.'), std::string::npos) << args[0] << ": " << line;
    }
    EXPECT_GT(numberLines, 2) << args[0] << " printed no number lines:\n" << out;
  }
}

TEST_F(CliUnderTheUsersLocale, OptionsAreReadWithAPeriodOnly) {
  std::ostringstream out, err;
  EXPECT_EQ(orvika::cli::Run({"invert", "--example", "--steps", "0", "--step-length", "0,5"}, out, err, {}), 1);
  EXPECT_NE(err.str().find("--step-length"), std::string::npos) << err.str();
}

}  // namespace
