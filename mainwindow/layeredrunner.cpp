#include "mainwindow/layeredrunner.h"

#include "mainwindow/backgroundrun.h"
#include "views/interpretationlayeredtable.h"

TLayeredRunner::TLayeredRunner(QObject *parent) : QObject(parent) {}

TLayeredRunner::~TLayeredRunner() {
  if (FCancel) FCancel->store(true);
  WaitForBackground(FRunning);
}

bool TLayeredRunner::Same(const TAsk &a, const TAsk &b) {
  return orvika::SamePoints(a.Data, b.Data) && orvika::views::SameLayeredSettings(a.Settings, b.Settings);
}

void TLayeredRunner::Request(const orvika::TMtData &data, const orvika::TLayeredSettings &settings) {
  TAsk ask{data, settings};
  if (FAsked && Same(*FAsked, ask)) return;
  FAsked = ask;
  FResult.reset();
  FStopped = false;
  if (FRunning) {
    // The run under way is for another request: it ends within an iteration.
    FCancel->store(true);
    FWaiting = std::move(ask);
  } else {
    Start(ask);
  }
}

void TLayeredRunner::Drop() {
  if (FRunning) FCancel->store(true);
  FAsked.reset();
  FWaiting.reset();
  FResult.reset();
  FStopped = false;
}

void TLayeredRunner::Stop() {
  if (!FRunning || !FAsked) return;
  FCancel->store(true);
  FWaiting.reset();
  // Only a run of the request standing gives the stopped result; one that
  // was ending for an older request leaves nothing to wait for.
  if (FRunningAsk && Same(*FRunningAsk, *FAsked)) {
    FStopped = true;
  } else {
    orvika::TLayeredResult stopped;
    stopped.Cancelled = true;
    FResult = std::move(stopped);
    FResultData = FAsked->Data;
    FResultSettings = FAsked->Settings;
  }
}

void TLayeredRunner::Start(const TAsk &ask) {
  FCancel = std::make_shared<std::atomic<bool>>(false);
  FRunningAsk = ask;
  FRunning = RunInBackground<orvika::TLayeredResult>(
      this,
      [data = ask.Data, settings = ask.Settings, cancel = FCancel] {
        return orvika::FitLayered(data, settings, cancel.get());
      },
      [this](orvika::TLayeredResult result) { Finished(std::move(result)); });
}

void TLayeredRunner::Finished(orvika::TLayeredResult result) {
  FRunning = nullptr;
  const TAsk ran = std::move(*FRunningAsk);
  FRunningAsk.reset();
  if (FWaiting) {
    const TAsk next = std::move(*FWaiting);
    FWaiting.reset();
    Start(next);
    return;
  }
  if (!FAsked || !Same(ran, *FAsked) || FResult) return;
  // A run cancelled for anything but a stop was for a request gone.
  if (result.Cancelled && !FStopped) return;
  FStopped = false;
  FResult = std::move(result);
  FResultData = ran.Data;
  FResultSettings = ran.Settings;
  emit Ready();
}
