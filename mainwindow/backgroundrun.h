// One computation on the program's thread pool, watched by a watcher made
// for it alone. A watcher given the next run from inside its own finished
// signal can miss that run's end (seen on two loaded cores: the window then
// waited forever), so no watcher is ever given a second future.
#pragma once
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

// The pool the window's computations run on, not Qt's global pool: Qt's
// raster painting splits its work over the global pool and waits for it,
// so a long run there froze the window's painting until it ended (on one
// core, for the whole ensemble). One thread for each kind of run (the
// smooth model with D+, the layered model, the shifted smooth model, the
// ensemble), so that none waits behind another.
QThreadPool *BackgroundPool();

// Runs task() in the background; done(result) comes on owner's thread when
// it ends, unless the watcher (owned by owner) was disconnected first. The
// watcher deletes itself after done.
template <typename T, typename Task, typename Done>
QFutureWatcher<T> *RunInBackground(QObject *owner, Task task, Done done) {
  auto *watcher = new QFutureWatcher<T>(owner);
  QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [watcher, done = std::move(done)] {
    watcher->deleteLater();
    done(watcher->result());
  });
  watcher->setFuture(QtConcurrent::run(BackgroundPool(), std::move(task)));
  return watcher;
}

// Forgets a run's end and waits for its work to stop (a destructor's last
// step: the work must not outlive the thread pool).
template <typename T>
void WaitForBackground(QFutureWatcher<T> *watcher) {
  if (watcher == nullptr) return;
  watcher->disconnect();
  watcher->waitForFinished();
}
