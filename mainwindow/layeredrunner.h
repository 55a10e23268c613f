// Conventions: docs/methods/interpretation-window.md
// Fits the interpretation window's layered model on a worker thread: the
// fit with its equivalence searches takes from milliseconds to seconds, so
// the window never waits. A request for other points cancels the run under
// way (the fit looks at the flag before every iteration of every fit and
// search) and starts the new one once it has ended; asking again for the
// points last asked for starts nothing; a result for points no longer asked
// for is dropped.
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

  void Request(const orvika::TMtData &data);
  // Cancels a run under way and forgets the points and any result: the
  // next Request starts afresh.
  void Drop();
  bool Running() const { return FRunning != nullptr; }
  // Points are asked for and their result has not come (false after a drop).
  bool Pending() const { return FAsked && !FResult; }
  // The result for the points last asked for; none while it is computed.
  const std::optional<orvika::TLayeredResult> &Result() const { return FResult; }
  // The points of that result.
  const orvika::TMtData &ResultData() const { return FResultData; }

 signals:
  // The result for the points last asked for has come.
  void Ready();

 private:
  void Start(const orvika::TMtData &data);
  void Finished(orvika::TLayeredResult result);

  QFutureWatcher<orvika::TLayeredResult> *FRunning = nullptr;  // the run under way, its own watcher
  std::shared_ptr<std::atomic<bool>> FCancel;                   // its cancel flag
  orvika::TMtData FRunningData;                                 // its points
  std::optional<orvika::TMtData> FAsked;       // the points last asked for
  std::optional<orvika::TMtData> FWaiting;     // to start once the running one ends
  std::optional<orvika::TLayeredResult> FResult;
  orvika::TMtData FResultData;
};
