#include "mainwindow/methodsrunner.h"

#include <utility>

#include "mainwindow/backgroundrun.h"

TMethodsRunner::TMethodsRunner(QObject *parent, std::vector<std::string> keys)
    : QObject(parent), FKeys(std::move(keys)) {}

TMethodsRunner::~TMethodsRunner() { WaitForBackground(FRunning); }

void TMethodsRunner::Request(const orvika::TMtData &data) {
  if (FAsked && orvika::SamePoints(*FAsked, data)) return;
  FAsked = data;
  FResults.reset();
  if (FRunning)
    FWaiting = data;
  else
    Start(data);
}

void TMethodsRunner::Start(const orvika::TMtData &data) {
  FRunning = RunInBackground<orvika::views::TMethodResults>(
      this, [data, keys = FKeys] { return orvika::views::ComputeMethods(data, keys); },
      [this](orvika::views::TMethodResults results) { Finished(std::move(results)); });
}

void TMethodsRunner::Finished(orvika::views::TMethodResults results) {
  FRunning = nullptr;
  if (FWaiting) {
    // What just ended was asked for before the latest request: dropped.
    const orvika::TMtData next = std::move(*FWaiting);
    FWaiting.reset();
    Start(next);
    return;
  }
  if (!FAsked || !orvika::SamePoints(results.Data, *FAsked)) return;
  FResults = std::move(results);
  emit Ready();
}
