#include "core/method/doi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/method/ensemble.h"
#include "core/method/layered.h"
#include "core/method/resolution.h"
#include "tests/core/syntheticsounding.h"

namespace orvika {
namespace {

using synthetic::LogPeriods;
using synthetic::SyntheticSounding;

// 100 ohm.m down to 2 km over a conductive half-space of 1 ohm.m.
const TLayeredModel ConductorAt2Km{{100.0, 1.0}, {2000.0}};

struct TDoiCase {
  const char *Name;
  double LastLogPeriod;
  bool Below2Km;
};

class SmoothDoi : public ::testing::TestWithParam<TDoiCase> {};

TEST_P(SmoothDoi, SeesTheConductorOnlyWithLongPeriods) {
  const TDoiCase &c = GetParam();
  const int count = static_cast<int>(std::lround(4.0 * (c.LastLogPeriod + 4.0))) + 1;
  const TMtData data = SyntheticSounding(ConductorAt2Km, LogPeriods(-4.0, c.LastLogPeriod, count), 0.05, 1.0, 3);
  TOccamSettings s;
  s.Layers = 30;
  const TOccamResult r = RunOccam(data, s);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  const TSmoothDoi doi = DoiSmoothModel(data, s, r);
  ASSERT_FALSE(doi.Refusal) << doi.Refusal.Reason;
  if (c.Below2Km)
    EXPECT_GT(doi.DepthM, 2000.0);
  else
    EXPECT_LT(doi.DepthM, 2000.0);
}

INSTANTIATE_TEST_SUITE_P(Soundings, SmoothDoi,
                         ::testing::Values(TDoiCase{"To1000s", 3.0, true}, TDoiCase{"CutAt0p01s", -2.0, false}),
                         [](const ::testing::TestParamInfo<TDoiCase> &i) { return std::string(i.param.Name); });

}  // namespace
}  // namespace orvika
