// The text-safety rules as functions: what a terminal, a picture and a
// spreadsheet get of a name or a fragment of a file.
#include <gtest/gtest.h>

#include <string>
#include "core/base/safetext.h"
#include "core/batch/surveycsv.h"

namespace {

using namespace orvika;

struct TCase {
  const char *Name;
  std::string In;
  std::string Out;
};

std::string CaseName(const ::testing::TestParamInfo<TCase> &c) { return c.param.Name; }

class VisibleTextCases : public ::testing::TestWithParam<TCase> {};

TEST_P(VisibleTextCases, ShowsControlsAndStrayBytes) { EXPECT_EQ(VisibleText(GetParam().In), GetParam().Out); }

const std::string Utf8 = "\xCF\x81" "a \xE2\x80\x93 \xF0\x9F\x98\x80";

INSTANTIATE_TEST_SUITE_P(
    SafeText, VisibleTextCases,
    ::testing::Values(TCase{"plain", "station 41", "station 41"}, TCase{"utf8_kept", Utf8, Utf8},
                      TCase{"backslash_kept", "a\\b", "a\\b"},
                      TCase{"bell_and_colour", "a\x07" "b\x1b[31mred", "a\\x07b\\x1b[31mred"},
                      TCase{"line_ends_and_tab", "a\nb\rc\td", "a\\x0ab\\x0dc\\x09d"},
                      TCase{"nul_and_del", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
                      // C1 controls in UTF-8: U+009B is a terminal's CSI, U+0085 a line end.
                      TCase{"c1_controls", "a\xC2\x9B" "31m\xC2\x85", "a\\x9b31m\\x85"},
                      TCase{"nbsp_kept", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
                      TCase{"stray_byte", "bad\xFFname", "bad\\xffname"},
                      TCase{"cut_sequence", "end\xCF", "end\\xcf"},
                      TCase{"overlong", "\xC0\xAF", "\\xc0\\xaf"},
                      TCase{"surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
                      TCase{"above_u10ffff", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"}),
    CaseName);

TEST(SafeText, EscapeInvalidUtf8KeepsControlsForTheirOwnRule) {
  EXPECT_EQ(EscapeInvalidUtf8("a\x07" "b\xFF" + Utf8), "a\x07" "b\\xff" + Utf8);
  EXPECT_EQ(Utf8SequenceLength(Utf8, 0), 2u);
  EXPECT_EQ(Utf8SequenceLength("\xF0\x9F\x98", 0), 0u);
  EXPECT_EQ(Utf8SequenceLength("a", 1), 0u);
}

TEST(SafeText, QuotedFragmentIsCutAndVisible) {
  EXPECT_EQ(QuotedFragment("12x"), "\"12x\"");
  EXPECT_EQ(QuotedFragment("root:x:0:0:root:/root:/bin/bash", 8), "\"root:x:0...\"");
  EXPECT_EQ(QuotedFragment("\x1b[2J", 24), "\"\\x1b[2J\"");
}

class SpreadsheetCases : public ::testing::TestWithParam<TCase> {};

// The cell as it lands in the CSV text: a formula's text led by a quote
// and the cell quoted, other text quoted only when CSV needs it.
TEST_P(SpreadsheetCases, FormulasAreQuotedAsOwaspAdvises) { EXPECT_EQ(CsvField(GetParam().In), GetParam().Out); }

INSTANTIATE_TEST_SUITE_P(
    SafeText, SpreadsheetCases,
    ::testing::Values(TCase{"plain", "s41", "s41"}, TCase{"empty", "", ""},
                      TCase{"hyperlink", "=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
                      TCase{"plus", "+1+1", "\"'+1+1\""}, TCase{"minus", "-2+3", "\"'-2+3\""},
                      TCase{"at", "@SUM(A1)", "\"'@SUM(A1)\""}, TCase{"tab", "\t=1", "\"'\t=1\""},
                      TCase{"carriage_return", "\r=1", "\"'\r=1\""},
                      TCase{"equals_inside_kept", "a=b", "a=b"},
                      TCase{"comma_quoted", "a,b", "\"a,b\""},
                      TCase{"stray_byte", "bad\xFFname", "bad\\xffname"}),
    CaseName);

TEST(SafeText, LooksLikeFormulaOnlyByTheFirstCharacter) {
  for (const char *text : {"=1", "+1", "-1", "@a", "\t", "\r"}) EXPECT_TRUE(LooksLikeFormula(text)) << text;
  for (const char *text : {"", "1", "a-1", " =1", "'=1"}) EXPECT_FALSE(LooksLikeFormula(text)) << text;
}

}  // namespace
