#include "mainwindow/methodsrunner.h"

#include <QtConcurrent/QtConcurrentRun>

TMethodsRunner::TMethodsRunner(QObject *parent) : QObject(parent) {
  connect(&FWatcher, &QFutureWatcherBase::finished, this, &TMethodsRunner::Finished);
}

TMethodsRunner::~TMethodsRunner() {
  FWatcher.disconnect();
  FWatcher.waitForFinished();
}

void TMethodsRunner::Request(const orvika::TMtData &data) {
  if (FAsked && orvika::SamePoints(*FAsked, data)) return;
  FAsked = data;
  FResults.reset();
  if (FWatcher.isRunning())
    FWaiting = data;
  else
    Start(data);
}

void TMethodsRunner::Start(const orvika::TMtData &data) {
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
  if (!FAsked || !orvika::SamePoints(results.Data, *FAsked)) return;
  FResults = std::move(results);
  emit Ready();
}
