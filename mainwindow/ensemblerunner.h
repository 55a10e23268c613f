// Conventions: docs/methods/interpretation-window.md
// Runs the model ensemble of the interpretation window on a worker thread,
// only when asked: a run can be stopped (through the chains' cancel flag)
// or dropped (stopped, its result forgotten: the points it belongs to are
// no longer the included ones). One run at a time; while it runs, a timer
// on the window's thread reads its progress, so the chains never wait on
// the window and the window never waits on the chains, except in the
// destructor for a run under way (stopped first, it ends within an
// iteration).
#pragma once
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include "core/method/ensemble.h"

class TEnsembleRunner : public QObject {
  Q_OBJECT
 public:
  explicit TEnsembleRunner(QObject *parent = nullptr);
  ~TEnsembleRunner() override;

  // Starts a run on data; false (nothing started) while one is running.
  // After a drop it starts as soon as the dropped run has ended.
  bool Start(const orvika::TMtData &data, const orvika::TEnsembleOptions &options);
  // Asks a run under way to end; its result (the models kept so far) comes as usual.
  void Stop();
  // Stops a run under way and forgets it and any result: Finished will not come for it.
  void Drop();

  bool Running() const { return FRun != nullptr; }
  // The share of the iterations done, 0..1, of the run under way (of its
  // current round when until converged).
  double Progress() const;
  // The worst R-hat of the last round ended and its iterations per chain;
  // NaN and 0 before the first round has ended.
  double RoundRhat() const;
  std::int64_t RoundIterations() const;
  // The last finished run's result, the points and the settings it ran on.
  const std::optional<orvika::TEnsembleResult> &Result() const { return FResult; }
  const orvika::TMtData &ResultData() const { return FResultData; }
  const orvika::TEnsembleOptions &ResultOptions() const { return FResultOptions; }

 signals:
  void ProgressChanged(double fraction);
  // A run ended (finished or stopped): Running() is false and Result() holds it.
  void Finished();

 private:
  // What the worker shares with the window: the run outlives neither.
  struct TRunState {
    std::atomic<bool> Cancel{false};
    std::atomic<std::int64_t> Done{0};
    std::atomic<std::int64_t> Total{0};
    std::atomic<double> Rhat{NAN};
    std::atomic<std::int64_t> RoundIterations{0};
    orvika::TMtData Data;
    orvika::TEnsembleOptions Options;
  };
  void Launch();
  void Ended(orvika::TEnsembleResult result);

  QFutureWatcher<orvika::TEnsembleResult> *FWatcher = nullptr;  // the run on the worker's
  QTimer FProgressTimer;
  std::shared_ptr<TRunState> FRun;       // the run asked for, or null
  std::shared_ptr<TRunState> FLaunched;  // the run on the worker (FRun, or a dropped one ending)
  std::optional<orvika::TEnsembleResult> FResult;
  orvika::TMtData FResultData;
  orvika::TEnsembleOptions FResultOptions;
};
