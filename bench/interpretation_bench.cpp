// The interpretation window as the student steps: what one teaching step
// costs with the window open and without it, and the window's own redraw
// after the step (rebuilding its models and painting its panels), for a
// 100-point sounding. The redraw must stay well within a 60 Hz frame. And
// the longest the window's event loop waits while the model ensemble runs
// in the background (its progress, then its result drawn): the window must
// answer within a frame throughout. And what the best possible fit (D+) adds
// to the background computation of a 40-period sounding with phases beside
// the smooth model alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include "bench/ratioreporter.h"
#include "core/method/inversion.h"
#include "core/method/response.h"
#include "views/interpretationmethods.h"
#include "mainwindow/interpretationwindow.h"
#include "mainwindow/unit1.h"
#include "tests/fixtures.h"

namespace {

constexpr int Points = 100;
constexpr double FrameMs = 1000.0 / 60.0;
double LongestStallMs = 0.0;
double LongestBusyMs = 0.0;

// CPU time of the calling thread, ms: what the window's thread itself spent,
// apart from the time the system gave to other threads.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void Invoke(TForm1 &form, const char *handler) { QMetaObject::invokeMethod(&form, handler); }

// The teaching window after "Agree" and a start on a smooth 100-point
// sounding from 1e-4 s to 1e4 s; the interpretation window open when asked.
class TSteppingWindow {
 public:
  explicit TSteppingWindow(bool interpret)
      : FPath((std::filesystem::temp_directory_path() / "orvika_interpretation_bench.txt").string()) {
    const auto logT = [](int i) { return -4.0 + 8.0 * (i - 1) / (Points - 1); };
    std::ofstream(FPath, std::ios::binary) << orvika::fixtures::SoundingFileText(orvika::fixtures::SoundingOf(
        Points, [&](int i) { return std::pow(10.0, logT(i)); },
        [&](int i) { return 100.0 * std::pow(10.0, 0.3 * std::sin(logT(i))); }));
    Form.show();
    Invoke(Form, "Button6Click");
    QMetaObject::invokeMethod(&Form, "FileNameEdit1AcceptFileName", Q_ARG(QString, QString::fromStdString(FPath)));
    if (interpret) Invoke(Form, "OpenInterpretationWindow");
    Restart();
  }
  ~TSteppingWindow() { std::remove(FPath.c_str()); }
  TSteppingWindow(const TSteppingWindow &) = delete;
  TSteppingWindow &operator=(const TSteppingWindow &) = delete;

  void Restart() {
    Invoke(Form, "Button3Click");
    Repaint();
  }
  void Repaint() {
    Form.repaint();
    if (TInterpretationWindow *w = Form.InterpretationWindow()) w->repaint();
  }
  bool Ready() { return Form.Workspace().SubsetCount == Points && Form.Workspace().StepReady; }

  TForm1 Form;

 private:
  const std::string FPath;
};

// One "Invert, one step" with everything it redraws.
void StepWithRedraw(benchmark::State &state, bool interpret) {
  TSteppingWindow window(interpret);
  if (!window.Ready()) {
    state.SkipWithError("the sounding did not start");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    window.Restart();
    state.ResumeTiming();
    Invoke(window.Form, "Button2Click");
    window.Repaint();
  }
}
void BM_StepWithoutInterpretation(benchmark::State &state) { StepWithRedraw(state, false); }
void BM_StepWithInterpretation(benchmark::State &state) { StepWithRedraw(state, true); }
BENCHMARK(BM_StepWithoutInterpretation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepWithInterpretation)->Unit(benchmark::kMillisecond);

// The interpretation window's part alone: its models rebuilt from the
// stepped workspace and its panels and table painted.
void BM_InterpretationRedraw(benchmark::State &state) {
  TSteppingWindow window(true);
  Invoke(window.Form, "Button2Click");
  TInterpretationWindow *w = window.Form.InterpretationWindow();
  if (!w || w->Models().empty()) {
    state.SkipWithError("no teaching model to draw");
    return;
  }
  for (auto _ : state) {
    w->Refresh();
    w->repaint();
  }
}
BENCHMARK(BM_InterpretationRedraw)->Unit(benchmark::kMillisecond);

// Of which the models alone: the teaching model's response at the data's
// periods and along its curves, and the transform.
void BM_InterpretationModels(benchmark::State &state) {
  TSteppingWindow window(false);
  Invoke(window.Form, "Button2Click");
  for (auto _ : state) benchmark::DoNotOptimize(orvika::views::StandardModels(window.Form.Workspace()));
}
BENCHMARK(BM_InterpretationModels)->Unit(benchmark::kMillisecond);

// A buried conductor between resistors, 40 periods over six decades, 5 %
// errors and the matching phase errors.
orvika::TMtData FortyPeriods() {
  orvika::TMtData d;
  for (int i = 0; i < 40; ++i) d.Period.push_back(std::pow(10.0, -3.0 + 6.0 * i / 39.0));
  orvika::TResponse r;
  orvika::ForwardResponse(orvika::TForwardEngine::Fast, d.Period, {300.0, 3.0, 1000.0}, {1500.0, 800.0}, r);
  d.RhoApp = r.RhoApp;
  d.Phase = r.Phase;
  d.RhoError.assign(d.Period.size(), 0.05);
  d.PhaseError.assign(d.Period.size(), orvika::PhaseFloorFor(0.05));
  return d;
}

void BM_BackgroundSmoothAlone(benchmark::State &state) {
  const orvika::TMtData data = FortyPeriods();
  for (auto _ : state) benchmark::DoNotOptimize(orvika::views::ComputeMethods(data, {orvika::views::SmoothModelKey}));
}
BENCHMARK(BM_BackgroundSmoothAlone)->Unit(benchmark::kMillisecond);

void BM_BackgroundWithBestFit(benchmark::State &state) {
  const orvika::TMtData data = FortyPeriods();
  for (auto _ : state) benchmark::DoNotOptimize(orvika::views::ComputeMethods(data));
}
BENCHMARK(BM_BackgroundWithBestFit)->Unit(benchmark::kMillisecond);

// One ensemble run of the window's first settings (100,000 iterations per
// chain), from the click on "Run ensemble" until its result is drawn; a
// timer due every millisecond finds the longest gap in the event loop, and
// the most CPU the window's thread spent in one gap (on a loaded machine
// the gap is mostly the other threads' turn).
void BM_EnsembleInTheWindow(benchmark::State &state) {
  TSteppingWindow window(true);
  TInterpretationWindow *w = window.Form.InterpretationWindow();
  auto *run = w ? w->findChild<QPushButton *>(QStringLiteral("EnsembleRun")) : nullptr;
  if (!run) {
    state.SkipWithError("no ensemble to run");
    return;
  }
  w->resize(orvika::views::InterpretationPictureSize());
  // One run of the first settings: the rounds until converged would time the chains, not the window.
  if (auto *rounds = w->findChild<QCheckBox *>(QStringLiteral("EnsembleUntilConverged"))) rounds->setChecked(false);
  // The smooth model of the points first: its arrival is not the ensemble's.
  while (w->Computing()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  QApplication::processEvents();
  for (auto _ : state) {
    QEventLoop loop;
    QElapsedTimer clock;
    QTimer tick;
    tick.setInterval(1);
    qint64 last = 0;
    double lastCpu = ThreadCpuMs();
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      const double cpu = ThreadCpuMs();
      LongestStallMs = std::max(LongestStallMs, static_cast<double>(now - last) / 1e6);
      LongestBusyMs = std::max(LongestBusyMs, cpu - lastCpu);
      last = now;
      lastCpu = cpu;
      if (!w->EnsembleRunning()) loop.quit();
    });
    run->click();
    clock.start();
    lastCpu = ThreadCpuMs();
    tick.start();
    loop.exec();
  }
  state.counters["longest_stall_ms"] = LongestStallMs;
  state.counters["longest_busy_ms"] = LongestBusyMs;
}
BENCHMARK(BM_EnsembleInTheWindow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("OrvikaBench"));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double redraw = reporter.Time("BM_InterpretationRedraw");
  const double with = reporter.Time("BM_StepWithInterpretation");
  const double without = reporter.Time("BM_StepWithoutInterpretation");
  if (redraw > 0) std::printf("interpretation redraw / one 60 Hz frame: %.3f\n", redraw / FrameMs);
  if (with > 0 && without > 0) std::printf("step with the window / without: %.2f\n", with / without);
  const double smooth = reporter.Time("BM_BackgroundSmoothAlone");
  const double withBest = reporter.Time("BM_BackgroundWithBestFit");
  if (smooth > 0 && withBest > 0)
    std::printf("background models with the best possible fit / the smooth model alone: %.3f\n", withBest / smooth);
  if (LongestStallMs > 0)
    std::printf("longest event-loop stall during an ensemble run / one 60 Hz frame: %.3f (of it the window's own CPU: %.3f)\n",
                LongestStallMs / FrameMs, LongestBusyMs / FrameMs);
  benchmark::Shutdown();
  return 0;
}
