#include "mainwindow/ensemblerunner.h"

#include <algorithm>

#include "mainwindow/backgroundrun.h"

namespace {

// Often enough for a smooth bar, rarely enough to cost the window nothing.
constexpr int ProgressIntervalMs = 50;

}  // namespace

TEnsembleRunner::TEnsembleRunner(QObject *parent) : QObject(parent) {
  FProgressTimer.setInterval(ProgressIntervalMs);
  connect(&FProgressTimer, &QTimer::timeout, this, [this] { emit ProgressChanged(Progress()); });
}

TEnsembleRunner::~TEnsembleRunner() {
  if (FLaunched) FLaunched->Cancel = true;
  WaitForBackground(FWatcher);
}

bool TEnsembleRunner::Start(const orvika::TMtData &data, const orvika::TEnsembleOptions &options) {
  if (FRun) return false;
  FRun = std::make_shared<TRunState>();
  FRun->Data = data;
  FRun->Options = options;
  FRun->Total = std::max<std::int64_t>(1, options.Iterations * std::max(1, options.Chains));
  FResult.reset();
  FProgressTimer.start();
  if (!FLaunched) Launch();
  return true;
}

void TEnsembleRunner::Launch() {
  FLaunched = FRun;
  std::shared_ptr<TRunState> run = FRun;
  const auto work = [run] {
    const auto progress = [run](std::int64_t done, std::int64_t total) {
      run->Total = std::max<std::int64_t>(1, total);
      // The threads report out of order: keep the largest.
      std::int64_t seen = run->Done.load();
      while (done > seen && !run->Done.compare_exchange_weak(seen, done)) {
      }
    };
    const auto round = [run](std::int64_t iterations, const orvika::TEnsembleConvergence &c) {
      run->Rhat = c.RhatMax;
      run->RoundIterations = iterations;
    };
    return orvika::RunEnsemble(run->Data, run->Options, &run->Cancel, progress, round);
  };
  FWatcher = RunInBackground<orvika::TEnsembleResult>(this, work,
                                                      [this](orvika::TEnsembleResult r) { Ended(std::move(r)); });
}

void TEnsembleRunner::Stop() {
  if (FRun) FRun->Cancel = true;
}

void TEnsembleRunner::Drop() {
  if (FRun) FRun->Cancel = true;
  FRun.reset();
  FResult.reset();
  FProgressTimer.stop();
}

double TEnsembleRunner::Progress() const {
  if (!FRun) return 0.0;
  return std::clamp(static_cast<double>(FRun->Done) / static_cast<double>(FRun->Total), 0.0, 1.0);
}

double TEnsembleRunner::RoundRhat() const { return FRun ? FRun->Rhat.load() : NAN; }

std::int64_t TEnsembleRunner::RoundIterations() const { return FRun ? FRun->RoundIterations.load() : 0; }

void TEnsembleRunner::Ended(orvika::TEnsembleResult result) {
  FWatcher = nullptr;
  const std::shared_ptr<TRunState> ended = std::move(FLaunched);
  FLaunched.reset();
  if (!FRun) return;  // dropped, nothing asked since
  if (ended != FRun) {
    Launch();  // the run asked for after a drop
    return;
  }
  FResult = std::move(result);
  FResultData = FRun->Data;
  FResultOptions = FRun->Options;
  FRun.reset();
  FProgressTimer.stop();
  emit Finished();
}
