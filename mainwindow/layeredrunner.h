// Conventions: docs/methods/interpretation-window.md
// Fits the interpretation window's layered model on a worker thread: the
// fit with its equivalence searches takes from milliseconds to seconds, so
// the window never waits. A request for other points or other settings (a
// layer count, a value held fixed) cancels the run under way (the fit looks
// at the flag before every iteration of every fit and search) and starts
// the new one once it has ended; asking again for what was last asked for
// starts nothing; a result for a request no longer standing is dropped.
#pragma once
#include <QFutureWatcher>
#include <QObject>
#include <atomic>
#include <memory>
#include <optional>
#include "core/method/layered.h"
#include "core/method/mtdata.h"

class TLayeredRunner : public QObject {
  Q_OBJECT
 public:
  explicit TLayeredRunner(QObject *parent = nullptr);
  // Cancels a run under way and waits for it: it ends within one iteration.
  ~TLayeredRunner() override;

  void Request(const orvika::TMtData &data, const orvika::TLayeredSettings &settings);
  // Cancels a run under way and forgets the request and any result: the
  // next Request starts afresh.
  void Drop();
  // Cancels the run under way and keeps the request: its result, when it
  // comes, is the stopped one (Cancelled), until something else is asked.
  void Stop();
  bool Running() const { return FRunning != nullptr; }
  // A request stands and its result has not come (false after a drop).
  bool Pending() const { return FAsked && !FResult; }
  // The result of the request standing; none while it is computed.
  const std::optional<orvika::TLayeredResult> &Result() const { return FResult; }
  // The points and the settings of that result.
  const orvika::TMtData &ResultData() const { return FResultData; }
  const orvika::TLayeredSettings &ResultSettings() const { return FResultSettings; }

 signals:
  // The result of the request standing has come.
  void Ready();

 private:
  struct TAsk {
    orvika::TMtData Data;
    orvika::TLayeredSettings Settings;
  };
  static bool Same(const TAsk &a, const TAsk &b);
  void Start(const TAsk &ask);
  void Finished(orvika::TLayeredResult result);

  QFutureWatcher<orvika::TLayeredResult> *FRunning = nullptr;  // the run under way, its own watcher
  std::shared_ptr<std::atomic<bool>> FCancel;                   // its cancel flag
  std::optional<TAsk> FRunningAsk;                              // what it computes
  std::optional<TAsk> FAsked;                                   // the request standing
  std::optional<TAsk> FWaiting;                                 // to start once the running one ends
  bool FStopped = false;  // the run under way was stopped for the request standing
  std::optional<orvika::TLayeredResult> FResult;
  orvika::TMtData FResultData;
  orvika::TLayeredSettings FResultSettings;
};
