/*
 * Tables of texts and values pin how numbers are written and read back. Writing takes a pattern
 * and a decimal separator. Of the three readers, one takes plain real numbers, one takes whole
 * numbers in several bases, and one takes reals with blanks around them and the user's separator.
 * A reader answers a refused text with an empty optional, so a refusal can't be mistaken for a
 * zero.
 */
#include "core/base/numtext.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvika {
namespace {

struct FormatCase {
  const char *pattern;
  // The table's literals are doubles widened to long double, so they keep the double's rounding
  // error, which decides cases close to a half.
  long double value;
  char separator;
  const char *expected;
};

TEST(FormatFloat, WritesThePatternsOfTheProgram) {
  // In the e patterns the precision counts all significant digits, unlike in C's printf, and the
  // exponent has at least three digits. With %8.4e, 9.9996 rounds to 10.00 and is written
  // 1.000E+001. A result that rounds to zero loses its minus sign, so -0.4 under %5.0f is a plain
  // 0.
  const FormatCase cases[] = {
      {"%8.4e", 0.001, '.', "1.000E-003"},
      {"%8.4e", 99.61, '.', "9.961E+001"},
      {"%8.4e", 9.9996, '.', "1.000E+001"},  // rounding carries into the exponent
      {"%8.4e", 0.0, '.', "0.000E+000"},
      {"%8.4e", -0.0, '.', "0.000E+000"},
      {"%8.4e", -1234.5678, '.', "-1.235E+003"},
      {"%8.4e", 1.5e-300, '.', "1.500E-300"},
      {"%8.4e", 2.5e307, '.', "2.500E+307"},
      {"%8.2e", 0.05, '.', "5.0E-002"},
      {"%8.2e", 0.2, ',', "2,0E-001"},
      {"%7.2e", 0.123456, '.', "1.2E-001"},
      {"%7.2e", 0.0995, '.', "1.0E-001"},  // 0.0995 is stored just above the half
      {"%8.3e", 0.0001, '.', "1.00E-004"},
      {"%8.3e", 289.6, ',', "2,90E+002"},
      {"%12.4e", 0.001, '.', "  1.000E-003"},
      {"%8.4e", 388.0, ',', "3,880E+002"},
      {"%5.0f", 388.0, '.', "  388"},
      {"%5.0f", 379.4999, '.', "  379"},
      {"%5.0f", 2.5, '.', "    2"},  // an exact half goes to the even neighbour
      {"%5.0f", 123456.7, '.', "123457"},  // wider than the width: nothing cut
      {"%5.0f", -0.4, '.', "    0"},
      {"%3.1f", 0.5, '.', "0.5"},
      {"%3.1f", 1.0, ',', "1,0"},
      {"%3.1f", -0.25, '.', "-0.2"},
  };
  for (const FormatCase &c : cases)
    EXPECT_EQ(FormatFloat(c.pattern, c.value, c.separator), c.expected) << c.pattern << " " << static_cast<double>(c.value);
}

TEST(FormatFloat, NonFiniteValuesAndBadPatternsDoNotBreakIt) {
  // INF and NAN are padded to the pattern's width like numbers: five blanks for 8, and one before
  // -INF for 5.
  EXPECT_EQ(FormatFloat("%8.4e", std::numeric_limits<long double>::infinity()), "     INF");
  EXPECT_EQ(FormatFloat("%5.0f", -std::numeric_limits<long double>::infinity()), " -INF");
  EXPECT_EQ(FormatFloat("%8.4e", std::numeric_limits<long double>::quiet_NaN()), "     NAN");
  // A pattern without its percent sign or with an unknown letter gives an empty text.
  EXPECT_EQ(FormatFloat("8.4e", 1.0), "");
  EXPECT_EQ(FormatFloat("%8.4d", 1.0), "");
}

struct RealCase {
  const char *text;
  std::optional<double> expected;
};

TEST(ParseReal, AcceptsOnlyTheRealNumberForm) {
  // A digit is needed on at least one side of the point and after an e, and the whole text must be
  // used up, so blanks, units and a second point are refused. The largest double is still read,
  // but 1e400 is refused and does not become infinity.
  const RealCase cases[] = {
      {"5", 5.0},
      {"+1", 1.0},
      {"-2.5", -2.5},
      {"1e-3", 1e-3},
      {"1E+3", 1000.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"-.5e1", -5.0},
      {"000123.4500", 123.45},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"0.1", 0.1},
      {"", std::nullopt},
      {"+", std::nullopt},
      {".", std::nullopt},
      {"-.", std::nullopt},
      {"e5", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"1.5.2", std::nullopt},
      {"1,5", std::nullopt},
      {"5ohm", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"++5", std::nullopt},
      {"1e5.0", std::nullopt},
      {"inf", std::nullopt},
      {"-infinity", std::nullopt},
      {"nan", std::nullopt},
      {"0x1p3", std::nullopt},
      {"1'000", std::nullopt},
      {"1e400", std::nullopt},
      {"-1e309", std::nullopt},
  };
  for (const RealCase &c : cases) EXPECT_EQ(ParseReal(c.text), c.expected) << '"' << c.text << '"';
}

struct CountCase {
  const char *text;
  std::optional<std::int32_t> expected;
};

TEST(ParseCount, AcceptsSignedDecimalAndPrefixedBases) {
  // $, x and 0x mark hexadecimal, % binary and & octal, with any sign before the prefix: &17 is 8
  // + 7 = 15 and -$10 is -16. The range is checked on the signed value, so -2147483648 is read
  // while $80000000, which is 2147483648, is refused and not wrapped to a negative number.
  const CountCase cases[] = {
      {"7", 7},
      {"+1", 1},
      {"-1", -1},
      {"0", 0},
      {"$1F", 31},
      {"x1f", 31},
      {"X1F", 31},
      {"0x1F", 31},
      {"0X1f", 31},
      {"%101", 5},
      {"&17", 15},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"$7FFFFFFF", 2147483647},
      {"2147483648", std::nullopt},
      {"$80000000", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"3.0", std::nullopt},
      {"1e3", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"%102", std::nullopt},
      {"&8", std::nullopt},
      {"$1G", std::nullopt},
      {"12a", std::nullopt},
      {"1F", std::nullopt},
  };
  for (const CountCase &c : cases) EXPECT_EQ(ParseCount(c.text), c.expected) << '"' << c.text << '"';
}

struct ControlCase {
  const char *text;
  char separator;
  std::optional<double> expected;
};

TEST(ParseControlReal, TrimsAndTakesTheUsersSeparator) {
  // With a comma as separator a period is taken too, but with a period a comma is refused. Only
  // one may appear in a number, so 1.5,0 fails. Blanks, tabs and line ends are dropped at the ends
  // only, which is why 1 000 is refused.
  const ControlCase cases[] = {
      {"  2,5 ", ',', 2.5},
      {"2.5", ',', 2.5},
      {"\t100\n", '.', 100.0},
      {"1,5e2", ',', 150.0},
      {"1,5,0", ',', std::nullopt},
      {"1.5,0", ',', std::nullopt},
      {"2,5", '.', std::nullopt},
      {"", '.', std::nullopt},
      {"   ", ',', std::nullopt},
      {"1 000", '.', std::nullopt},
  };
  for (const ControlCase &c : cases)
    EXPECT_EQ(ParseControlReal(c.text, c.separator), c.expected) << '"' << c.text << "\" with " << c.separator;
}

}  // namespace
}  // namespace orvika
