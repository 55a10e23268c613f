#include "mainwindow/layeredrunner.h"

#include "mainwindow/backgroundrun.h"
#include "views/interpretationlayered.h"

TLayeredRunner::TLayeredRunner(QObject *parent) : QObject(parent) {}

TLayeredRunner::~TLayeredRunner() {
  if (FCancel) FCancel->store(true);
  WaitForBackground(FRunning);
}

void TLayeredRunner::Request(const orvika::TMtData &data) {
  if (FAsked && orvika::SamePoints(*FAsked, data)) return;
  FAsked = data;
  FResult.reset();
  if (FRunning) {
    // The run under way is for other points: it ends within an iteration.
    FCancel->store(true);
    FWaiting = data;
  } else {
    Start(data);
  }
}

void TLayeredRunner::Drop() {
  if (FRunning) FCancel->store(true);
  FAsked.reset();
  FWaiting.reset();
  FResult.reset();
}

void TLayeredRunner::Start(const orvika::TMtData &data) {
  FCancel = std::make_shared<std::atomic<bool>>(false);
  FRunningData = data;
  FRunning = RunInBackground<orvika::TLayeredResult>(
      this,
      [data, cancel = FCancel] {
        return orvika::FitLayered(data, orvika::views::WindowLayeredSettings(), cancel.get());
      },
      [this](orvika::TLayeredResult result) { Finished(std::move(result)); });
}

void TLayeredRunner::Finished(orvika::TLayeredResult result) {
  FRunning = nullptr;
  if (FWaiting) {
    const orvika::TMtData next = std::move(*FWaiting);
    FWaiting.reset();
    Start(next);
    return;
  }
  if (!FAsked || !orvika::SamePoints(FRunningData, *FAsked) || result.Cancelled) return;
  FResult = std::move(result);
  FResultData = FRunningData;
  emit Ready();
}
