#include "mainwindow/backgroundrun.h"

namespace {

constexpr int RunKinds = 4;

}  // namespace

QThreadPool *BackgroundPool() {
  static QThreadPool *pool = [] {
    // Never destroyed: a run still under way at exit belongs to a window
    // whose destructor has waited for it.
    auto *p = new QThreadPool;
    p->setMaxThreadCount(RunKinds);
    return p;
  }();
  return pool;
}
