// Number texts of the core do not follow the process locale: a window calls
// setlocale(LC_ALL, "") and the files and orvika-cli's output must still read
// with a period. This program runs again under de_DE.UTF-8 and fr_FR.UTF-8.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/base/numtext.h"

using orvika::FormatFloat;
using orvika::ParseControlReal;
using orvika::ParseReal;

namespace {

class NumberTextsUnderTheUsersLocale : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { std::setlocale(LC_ALL, ""); }
};

TEST_F(NumberTextsUnderTheUsersLocale, TheAskedForLocaleIsInForce) {
  // Without the locale installed setlocale falls back to C and these runs would prove nothing.
  const char *asked = std::getenv("LC_ALL");
  if (asked == nullptr || (std::strncmp(asked, "de_DE", 5) != 0 && std::strncmp(asked, "fr_FR", 5) != 0))
    return;
  const char *current = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(current, nullptr);
  EXPECT_STREQ(current, asked) << "the locale is not installed (generate it with localedef)";
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

TEST_F(NumberTextsUnderTheUsersLocale, WritingTakesOnlyTheGivenSeparator) {
  struct TCase {
    const char *pattern;
    long double value;
    char separator;
    const char *expected;
  };
  const TCase cases[] = {
      {"%8.4e", 0.001L, '.', "1.000E-003"}, {"%8.4e", 0.001L, ',', "1,000E-003"},
      {"%7.2e", 1234.5L, '.', "1.2E+003"},  {"%5.0f", 379.4L, '.', "  379"},
      {"%6.4f", 1.08516L, '.', "1.0852"},    {"%6.4f", 1.08516L, ',', "1,0852"},
      {"%3.1f", 0.5L, '.', "0.5"},           {"%3.1f", 0.5L, ',', "0,5"},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(FormatFloat(c.pattern, c.value, c.separator), c.expected) << c.pattern << " " << c.separator;
}

TEST_F(NumberTextsUnderTheUsersLocale, ReadingTakesAPeriodOnly) {
  EXPECT_EQ(ParseReal("1.5"), 1.5);
  EXPECT_EQ(ParseReal("1,5"), std::nullopt);
  EXPECT_EQ(ParseReal("2.5E-3"), 2.5e-3);
  EXPECT_EQ(ParseControlReal("1,5", ','), 1.5);
  EXPECT_EQ(ParseControlReal("1.5", ','), 1.5);
  EXPECT_EQ(ParseControlReal("1,5", '.'), std::nullopt);
}

}  // namespace
