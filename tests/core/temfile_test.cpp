#include "core/formats/temfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace orvika {
namespace {

std::string Fixture(const std::string &name) { return std::string(ORVIKA_TEST_DATA_DIR) + "/tem/" + name; }

TEST(TemFile, ReadsTheHandWrittenSoundingInItsUnits) {
  const TTemRead r = ReadTemSounding(Fixture("good.tem"));
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  const TTemSounding &s = r.Sounding;
  EXPECT_TRUE(s.SquareLoop);
  EXPECT_EQ(s.LoopSize, 100.0);
  EXPECT_NEAR(s.EquivalentRadius(), 56.418958354775628, 1e-12);  // 100 / sqrt(pi)
  EXPECT_EQ(s.ReceiverMoment, 31.4);
  ASSERT_EQ(s.Times.size(), 4u);
  EXPECT_EQ(s.Times[2], 1.0e-4);
  EXPECT_DOUBLE_EQ(s.DBdt[0], -2.5e-5);  // nV -> V
  EXPECT_DOUBLE_EQ(s.Errors[3], 1.3e-9);
}

struct TRefusedCase {
  std::string Name;
  std::string File;
  std::string Reason;  // a part of the reason
};

class TemFileRefuses : public testing::TestWithParam<TRefusedCase> {};

TEST_P(TemFileRefuses, WithItsReason) {
  const TTemRead r = ReadTemSounding(Fixture(GetParam().File));
  ASSERT_TRUE(r.Refusal);
  EXPECT_NE(r.Refusal.Reason.find(GetParam().Reason), std::string::npos) << r.Refusal.Reason;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, TemFileRefuses,
    testing::Values(TRefusedCase{"NegativeTime", "negative-time.tem", "Line 10: a gate's time must be positive"},
                    TRefusedCase{"DecreasingGates", "decreasing-gates.tem", "Line 11: the gates' times must increase"},
                    TRefusedCase{"ZeroLoop", "zero-loop.tem", "Line 3: the loop's size must be a positive"},
                    TRefusedCase{"FewerGatesThanCounted", "fewer-gates.tem", "the header states 5 gates, the file holds 4"},
                    TRefusedCase{"MoreGatesThanCounted", "more-gates.tem", "Line 12: more gates than the header's count of 3"},
                    TRefusedCase{"NoFile", "absent.tem", ""}),
    [](const testing::TestParamInfo<TRefusedCase> &p) { return p.param.Name; });

TEST(TemFile, RefusesBrokenHeaders) {
  const std::string gate = "gates 1\n1e-3 -1e-9 1e-10\n";
  const struct {
    std::string Text, Reason;
  } cases[] = {
      {"loop-radius 50\n", "not a TEM sounding"},
      {"ORVIKA-TEM 1\nloop-radius 50\nloop-side 50\n", "a second loop"},
      {"ORVIKA-TEM 1\nloop-radius -5\n", "positive number of metres"},
      {"ORVIKA-TEM 1\nloop-radius nan\n", "positive number of metres"},
      {"ORVIKA-TEM 1\nreceiver-moment 1\nunits V/(A m^2)\n" + gate, "no loop"},
      {"ORVIKA-TEM 1\nloop-radius 5\nunits V/(A m^2)\n" + gate, "no receiver-moment"},
      {"ORVIKA-TEM 1\nloop-radius 5\nreceiver-moment 1\n" + gate, "no units"},
      {"ORVIKA-TEM 1\nloop-radius 5\nunits V/m\n", "unknown units"},
      {"ORVIKA-TEM 1\nloop-radius 5\ncolour red\n", "unknown header line"},
      {"ORVIKA-TEM 1\nloop-radius 5\ngates 999999999\n", "a count from 1 to 100000"},
      {"ORVIKA-TEM 1\nloop-radius 5\n", "without a \"gates\" line"},
      {"ORVIKA-TEM 1\nloop-radius 5\nreceiver-moment 1\nunits V/(A m^2)\ngates 1\n1e-3 -1e-9 0\n", "error must be positive"},
      {"ORVIKA-TEM 1\nloop-radius 5\nreceiver-moment 1\nunits V/(A m^2)\ngates 1\n1e-3 -1e-9\n", "three numbers"},
  };
  for (const auto &c : cases) {
    const TTemRead r = ParseTemSounding(c.Text);
    ASSERT_TRUE(r.Refusal) << c.Text;
    EXPECT_NE(r.Refusal.Reason.find(c.Reason), std::string::npos) << r.Refusal.Reason;
  }
}

TEST(TemFile, WrittenTextReadsBackToTheSameNumbers) {
  TTemSounding s;
  s.LoopSize = 37.5;
  s.ReceiverMoment = 100.0 / 3.0;
  s.Times = {1e-5, 2.2e-5, 1.0 / 3.0};
  s.DBdt = {-1.0 / 7.0, -2.0e-9 / 3.0, 3.1e-12};
  s.Errors = {0.1, 1.0 / 11.0, 2e-13};
  const TTemRead r = ParseTemSounding(FormatTemSounding(s, "two lines\nof comment"));
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  EXPECT_FALSE(r.Sounding.SquareLoop);
  EXPECT_EQ(r.Sounding.LoopSize, s.LoopSize);
  EXPECT_EQ(r.Sounding.ReceiverMoment, s.ReceiverMoment);
  EXPECT_EQ(r.Sounding.Times, s.Times);
  EXPECT_EQ(r.Sounding.DBdt, s.DBdt);
  EXPECT_EQ(r.Sounding.Errors, s.Errors);
}

}  // namespace
}  // namespace orvika
