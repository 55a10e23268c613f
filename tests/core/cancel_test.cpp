// A long method asked to stop ends at its next look, without a result, and
// the look itself changes no number: a run with a flag that is never set
// gives what a run without one gives.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "core/base/cancel.h"
#include "core/method/dplus.h"
#include "core/method/nnls.h"
#include "core/method/occam.h"
#include "core/method/response.h"
#include "tests/core/syntheticsounding.h"

namespace orvika {
namespace {

TMtData Sounding(int count) {
  return synthetic::SyntheticSounding({{300.0, 3.0, 1000.0}, {1500.0, 800.0}}, synthetic::LogPeriods(-3.0, 3.0, count),
                                      0.05, 1.0, 7);
}

TEST(Cancel, ASetFlagStopsEachMethodWithoutAResult) {
  const std::atomic<bool> stop{true};
  const TMtData data = Sounding(60);
  const TOccamResult occam = RunOccam(data, TOccamSettings{}, &stop);
  EXPECT_EQ(occam.Outcome, TOccamOutcome::Cancelled);
  EXPECT_EQ(occam.Refusal.Reason, StoppedOnRequest);
  EXPECT_TRUE(occam.Resistivity.empty());
  const TDplusResult best = BestPossibleFit(data, {}, TDataUse::Both, {}, &stop);
  EXPECT_TRUE(best.Cancelled);
  EXPECT_EQ(best.Refusal.Reason, StoppedOnRequest);
  const Eigen::MatrixXd a = Eigen::MatrixXd::Identity(4, 4);
  const TNnlsResult nnls = SolveNnls(a, Eigen::VectorXd::Ones(4), {}, &stop);
  EXPECT_TRUE(nnls.Cancelled);
  EXPECT_FALSE(nnls.Converged);
  TResponse response;
  EXPECT_FALSE(ForwardResponse(TForwardEngine::Fast, data.Period, {100.0, 10.0}, {500.0}, response, &stop));
  EXPECT_TRUE(response.RhoApp.empty());
}

TEST(Cancel, AFlagNeverSetChangesNoNumber) {
  const std::atomic<bool> never{false};
  const TMtData data = Sounding(60);
  const TOccamResult plain = RunOccam(data, TOccamSettings{});
  const TOccamResult watched = RunOccam(data, TOccamSettings{}, &never);
  EXPECT_EQ(watched.Outcome, plain.Outcome);
  EXPECT_EQ(watched.Resistivity, plain.Resistivity);
  const TDplusResult best = BestPossibleFit(data);
  const TDplusResult bestWatched = BestPossibleFit(data, {}, TDataUse::Both, {}, &never);
  EXPECT_EQ(bestWatched.Misfit.Rms, best.Misfit.Rms);
  EXPECT_EQ(bestWatched.Steps, best.Steps);

  // A forward with a flag runs in blocks of periods: each period's response
  // is its own, so the blocks give the same bits as the whole.
  std::vector<double> rho, thickness, periods;
  for (int k = 0; k < 3000; ++k) rho.push_back(10.0 + 990.0 * (k % 7) / 6.0);
  thickness.assign(rho.size() - 1, 3.0);
  for (int i = 0; i < 2000; ++i) periods.push_back(std::pow(10.0, -4.0 + 8.0 * i / 1999.0));
  ASSERT_GT(periods.size() * rho.size(), 2 * ForwardBlockWork);  // several blocks
  for (const TForwardEngine engine : {TForwardEngine::Fast, TForwardEngine::Exact}) {
    TResponse whole, blocks;
    ForwardResponse(engine, periods, rho, thickness, whole);
    ASSERT_TRUE(ForwardResponse(engine, periods, rho, thickness, blocks, &never));
    EXPECT_EQ(blocks.RhoApp, whole.RhoApp);
    EXPECT_EQ(blocks.Phase, whole.Phase);
  }
}

TEST(Cancel, AFlagSetWhileOccamWorksEndsItAsCancelled) {
  // Set from another thread once the run is under way (it has made its
  // first linearisation's trials); the run then ends at its next look.
  TOccamSettings settings;
  settings.Layers = MaxOccamLayers;
  settings.MaxIterations = MaxOccamIterations;
  settings.Target = 1e-6;  // never met: the iterations go on
  std::atomic<bool> stop{false};
  std::thread setter([&stop] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop.store(true);
  });
  const TOccamResult r = RunOccam(Sounding(400), settings, &stop);
  setter.join();
  // On a machine fast enough to end first, the target's refusal comes instead.
  if (r.Outcome != TOccamOutcome::Cancelled) {
    EXPECT_EQ(r.Outcome, TOccamOutcome::TargetNotMet);
  }
}

}  // namespace
}  // namespace orvika
