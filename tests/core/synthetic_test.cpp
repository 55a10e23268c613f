#include "core/method/synthetic.h"

#include <gtest/gtest.h>

#include "core/base/mathutil.h"
#include "core/base/numtext.h"

namespace orvika {
namespace {

const DArray StartRho = {0, 100, 10, 300};
const DArray StartH = {0, 500, 500, 99999};

// Eight decades of five steps and both end points make 8 x 5 + 1 = 41 periods, and index 6 lies
// one decade after index 1. The ends and that decade are compared exactly, not within a tolerance.
TEST(ComputeSyntheticSounding, FivePerDecadeOverEightDecades) {
  const TSyntheticSounding s = ComputeSyntheticSounding(StartRho, StartH, 3, 5);
  ASSERT_EQ(s.Count, 41);
  EXPECT_EQ(s.Period[1], 1e-4);
  EXPECT_EQ(s.Period[41], 1e4);
  EXPECT_EQ(s.Period[6], 1e-3);
  // The step 1/5 is stored as a double, so the exponents are not all exact.
  const double step = 0.2;
  // The exponent is worked out in long double and rounded once by the cast; for i = 2 it is 1 x
  // 0.2 - 4, about -3.8. Rounding after each operation could change the last bit, and this
  // comparison is exact.
  for (int i = 1; i <= 41; ++i) EXPECT_EQ(s.Period[i], Power10(static_cast<double>((i - 1) * static_cast<long double>(step) - 4.0L))) << i;
  const auto line = [&](int i) { return FormatFloat("%8.3e", s.Period[i]) + " " + FormatFloat("%8.3e", s.AppRho[i]) + " "; };
  EXPECT_EQ(line(1), "1.00E-004 1.00E+002 ");
  EXPECT_EQ(line(41), "1.00E+004 2.90E+002 ");
  const struct {
    int index;
    const char *rho;
  } decades[] = {{6, "9.96E+001"},  {11, "1.12E+002"}, {16, "3.59E+001"}, {21, "3.39E+001"},
                 {26, "1.11E+002"}, {31, "2.12E+002"}, {36, "2.68E+002"}};
  // The indices are five apart, so each entry is one decade after the one before: index 6 is 1e-3
  // s and index 36 is 1e3 s.
  for (const auto &d : decades) EXPECT_EQ(FormatFloat("%8.3e", s.AppRho[d.index]), d.rho) << d.index;
}

TEST(ComputeSyntheticSounding, TenPerDecadeAndTheBottomThicknessUnused) {
  const TSyntheticSounding s = ComputeSyntheticSounding(StartRho, StartH, 3, 10);
  ASSERT_EQ(s.Count, 81);
  EXPECT_EQ(s.Period[81], 1e4);
  // Only the bottom thickness differs, 1000 instead of 99999. The curves must be equal to the last
  // bit, so the value may not enter the calculation at all.
  const TSyntheticSounding other = ComputeSyntheticSounding(StartRho, {0, 500, 500, 1000}, 3, 10);
  EXPECT_EQ(other.AppRho, s.AppRho);
  EXPECT_EQ(other.Phase, s.Phase);
  ASSERT_EQ(s.Phase.size(), s.AppRho.size());
}

TEST(ComputeSyntheticSounding, NoPeriodsForAnImpossibleDensity) {
  // Zero periods per decade here and zero layers below both give an empty sounding.
  EXPECT_EQ(ComputeSyntheticSounding(StartRho, StartH, 3, 0).Count, 0);
  EXPECT_EQ(ComputeSyntheticSounding(StartRho, StartH, 0, 5).Count, 0);
}

struct GridCase {
  const char *what;
  std::vector<std::string> rho;  // index 0 unused
  std::vector<std::string> h;
  int layers;
  char separator;
  const char *message;  // empty when the grid reads
};

TEST(ReadForwardModel, ReadsRowByRowAndNamesTheFirstBadCell) {
  const GridCase cases[] = {
      {"start-up grid", {"", "100", "10", "300"}, {"", "500", "500", "99999"}, 3, '.', ""},
      {"comma separator and blanks", {"", " 100,5 ", "1e1", "300"}, {"", "500", "0,5", "x"}, 3, ',', " Error reading thickness at row : 3"},
      {"period accepted with a comma locale", {"", "100.5", "10", "300"}, {"", "500", "500", "1"}, 3, ',', ""},
      {"empty cell", {"", "100", "10", "300", ""}, {"", "500", "500", "99999", ""}, 4, '.', " Error reading rho at row : 4"},
      {"row missing from the texts", {"", "100", "10", "300"}, {"", "500", "500", "99999"}, 4, '.', " Error reading rho at row : 4"},
      {"rho before thickness", {"", "100", "ten", "300"}, {"", "500", "five", "99999"}, 3, '.', " Error reading rho at row : 2"},
      {"thickness text", {"", "100", "10", "300"}, {"", "500m", "500", "99999"}, 3, '.', " Error reading thickness at row : 1"},
      {"zero resistivity", {"", "100", "0", "300"}, {"", "500", "500", "99999"}, 3, '.', " Resistivity must be positive at row : 2"},
      {"negative resistivity", {"", "-100", "10", "300"}, {"", "500", "500", "99999"}, 3, '.', " Resistivity must be positive at row : 1"},
      {"negative thickness", {"", "100", "10", "300"}, {"", "500", "-1", "99999"}, 3, '.', " Thickness must not be negative at row : 2"},
      {"negative bottom thickness is free", {"", "100", "10", "300"}, {"", "500", "0", "-5"}, 3, '.', ""},
      {"no layers is no model", {""}, {""}, 0, '.', " The model needs at least one layer"},
  };
  for (const GridCase &c : cases) {
    const TForwardModelRead read = ReadForwardModel(c.rho, c.h, c.layers, c.separator);
    EXPECT_EQ(read.Refusal.Reason, c.message) << c.what;
    EXPECT_EQ(!read.Refusal, std::string(c.message).empty()) << c.what;
  }
}

TEST(ReadForwardModel, ValuesLandAtTheirRows) {
  const TForwardModelRead read = ReadForwardModel({"", "100,5", "10", "300"}, {"", "500", "0,25", "99999"}, 3, ',');
  ASSERT_FALSE(read.Refusal);
  EXPECT_EQ(read.Rho, (DArray{0, 100.5, 10, 300}));
  EXPECT_EQ(read.Thickness, (DArray{0, 500, 0.25, 99999}));
}

}  // namespace
}  // namespace orvika
