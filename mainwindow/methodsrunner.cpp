/*
 * Runs ComputeMethods on a worker, one computation at a time. Request starts it or parks the
 * points in FWaiting; Finished then starts the parked points, or stores the results and emits
 * Ready if they still match FAsked.
 */
#include "mainwindow/methodsrunner.h"

#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace {

// Bit for bit, a missing phase (NaN) equal to a missing phase.
bool Same(const std::vector<double> &a, const std::vector<double> &b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
  return true;
}

bool Same(const orvika::TMtData &a, const orvika::TMtData &b) {
  return Same(a.Period, b.Period) && Same(a.RhoApp, b.RhoApp) && Same(a.RhoError, b.RhoError) &&
         Same(a.Phase, b.Phase) && Same(a.PhaseError, b.PhaseError);
}

}  // namespace

TMethodsRunner::TMethodsRunner(QObject *parent) : QObject(parent) {
  connect(&FWatcher, &QFutureWatcherBase::finished, this, &TMethodsRunner::Finished);
}

TMethodsRunner::~TMethodsRunner() {
  // Disconnected before the wait, so Finished can no longer start another computation or emit
  // Ready during destruction.
  FWatcher.disconnect();
  FWatcher.waitForFinished();
}

void TMethodsRunner::Request(const orvika::TMtData &data) {
  if (FAsked && Same(*FAsked, data)) return;
  FAsked = data;
  // The old results belong to other points, so readers see none until Finished stores new ones.
  FResults.reset();
  if (FWatcher.isRunning())
    FWaiting = data;
  else
    Start(data);
}

void TMethodsRunner::Start(const orvika::TMtData &data) {
  // The lambda holds its own copy of the points, so the caller may change its data meanwhile.
  FWatcher.setFuture(QtConcurrent::run([data] { return orvika::views::ComputeMethods(data); }));
}

void TMethodsRunner::Finished() {
  if (FWaiting) {
    // What just ended was asked for before the latest request: dropped.
    const orvika::TMtData next = std::move(*FWaiting);
    FWaiting.reset();
    Start(next);
    return;
  }
  orvika::views::TMethodResults results = FWatcher.result();
  if (!FAsked || !Same(results.Data, *FAsked)) return;
  FResults = std::move(results);
  emit Ready();
}
