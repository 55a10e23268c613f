// Conventions: docs/methods/interpretation-window.md
// Computes the window's slower models on a worker thread so the window
// never waits: a request for new points supersedes an older one, whose
// result is dropped when it comes; asking again for the points last asked
// for starts nothing.
#pragma once
#include <QFutureWatcher>
#include <QObject>
#include <optional>
#include <string>
#include <vector>
#include "views/interpretationmethods.h"

class TMethodsRunner : public QObject {
  Q_OBJECT
 public:
  // keys: the models to compute (views/interpretationmethods.h), every one when empty.
  explicit TMethodsRunner(QObject *parent = nullptr, std::vector<std::string> keys = {});
  // Waits for a computation under way: it reads nothing of the window's, but
  // it must not outlive the program's thread pool.
  ~TMethodsRunner() override;

  void Request(const orvika::TMtData &data);
  // The results for the points last asked for; none while they are computed.
  const std::optional<orvika::views::TMethodResults> &Results() const { return FResults; }

 signals:
  // The results for the points last asked for have come.
  void Ready();

 private:
  void Start(const orvika::TMtData &data);
  void Finished(orvika::views::TMethodResults results);

  std::vector<std::string> FKeys;
  QFutureWatcher<orvika::views::TMethodResults> *FRunning = nullptr;  // the computation under way
  std::optional<orvika::TMtData> FAsked;    // the points last asked for
  std::optional<orvika::TMtData> FWaiting;  // to start once the running one ends
  std::optional<orvika::views::TMethodResults> FResults;
};
