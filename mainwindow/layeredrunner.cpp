#include "mainwindow/layeredrunner.h"

#include <QtConcurrent/QtConcurrentRun>

#include "views/interpretationlayered.h"

TLayeredRunner::TLayeredRunner(QObject *parent) : QObject(parent) {
  connect(&FWatcher, &QFutureWatcherBase::finished, this, &TLayeredRunner::Finished);
}

TLayeredRunner::~TLayeredRunner() {
  FWatcher.disconnect();
  if (FCancel) FCancel->store(true);
  FWatcher.waitForFinished();
}

void TLayeredRunner::Request(const orvika::TMtData &data) {
  if (FAsked && orvika::SamePoints(*FAsked, data)) return;
  FAsked = data;
  FResult.reset();
  if (FWatcher.isRunning()) {
    // The run under way is for other points: it ends within an iteration.
    FCancel->store(true);
    FWaiting = data;
  } else {
    Start(data);
  }
}

void TLayeredRunner::Drop() {
  if (FWatcher.isRunning()) FCancel->store(true);
  FAsked.reset();
  FWaiting.reset();
  FResult.reset();
}

void TLayeredRunner::Start(const orvika::TMtData &data) {
  FCancel = std::make_shared<std::atomic<bool>>(false);
  FRunning = data;
  FWatcher.setFuture(QtConcurrent::run([data, cancel = FCancel] {
    return orvika::FitLayered(data, orvika::views::WindowLayeredSettings(), cancel.get());
  }));
}

void TLayeredRunner::Finished() {
  if (FWaiting) {
    const orvika::TMtData next = std::move(*FWaiting);
    FWaiting.reset();
    Start(next);
    return;
  }
  orvika::TLayeredResult result = FWatcher.result();
  if (!FAsked || !orvika::SamePoints(FRunning, *FAsked) || result.Cancelled) return;
  FResult = std::move(result);
  FResultData = FRunning;
  emit Ready();
}
