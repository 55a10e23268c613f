// The teaching loop as the student feels it: "Invert, five steps" on the
// example through the window, with every view redrawn, and one step of the
// core on a long (200-point) sounding; and a very long file opened by
// mistake, loaded and edited in the window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <memory>
#include "tests/fixtures.h"
#include "core/method/inversion.h"
#include "core/formats/soundingfile.h"
#include "mainwindow/unit1.h"

namespace {

void Invoke(TForm1 &form, const char *handler) { QMetaObject::invokeMethod(&form, handler); }

void BM_FiveStepsWithRedraw(benchmark::State &state) {
  TForm1 form;
  form.show();
  Invoke(form, "Button6Click");
  for (auto _ : state) {
    state.PauseTiming();
    Invoke(form, "Button3Click");
    form.repaint();
    state.ResumeTiming();
    Invoke(form, "Button8Click");
    form.repaint();  // paints every visible view, synchronously
  }
  if (form.Workspace().IterationCount != orvika::StepsPerFivePress)
    state.SkipWithError("five steps were not made");
}
BENCHMARK(BM_FiveStepsWithRedraw)->Unit(benchmark::kMillisecond);

// A smooth curve of our own, 200 points from 1e-4 s to 1e4 s, between about
// 50 and 200 ohm.m.
orvika::TSoundingData LongSounding(int points) {
  const auto logT = [points](int i) { return -4.0 + 8.0 * (i - 1) / (points - 1); };
  return orvika::fixtures::SoundingOf(
      points, [&](int i) { return std::pow(10.0, logT(i)); },
      [&](int i) { return 100.0 * std::pow(10.0, 0.3 * std::sin(logT(i))); });
}

void BM_OneStep200Points(benchmark::State &state) {
  orvika::TWorkspace ws;
  orvika::InstallSounding(ws, LongSounding(200));
  orvika::TStartSettings settings;
  settings.InitialRho = 100.0;
  if (orvika::StartInversion(ws, settings).Outcome != orvika::TStartOutcome::Ready) {
    state.SkipWithError("the long sounding does not start");
    return;
  }
  for (auto _ : state) {
    ws.IterationCount = 0;
    benchmark::DoNotOptimize(orvika::InversionStep(ws, settings.StepLength));
  }
}
BENCHMARK(BM_OneStep200Points)->Unit(benchmark::kMillisecond);

// A window that has agreed to the notice, and a sounding file of a given
// length written for it (removed again at the end).
class TLongFileWindow {
 public:
  explicit TLongFileWindow(int points)
      : FPoints(points),
        FPath((std::filesystem::temp_directory_path() / ("orvika_window_bench_" + std::to_string(points) + ".txt"))
                  .string()) {
    std::ofstream(FPath, std::ios::binary) << orvika::fixtures::SoundingFileText(LongSounding(points));
    Form.show();
    Invoke(Form, "Button6Click");
  }
  ~TLongFileWindow() { std::remove(FPath.c_str()); }
  TLongFileWindow(const TLongFileWindow &) = delete;
  TLongFileWindow &operator=(const TLongFileWindow &) = delete;

  void Load() {
    QMetaObject::invokeMethod(&Form, "FileNameEdit1AcceptFileName", Q_ARG(QString, QString::fromStdString(FPath)));
  }
  // Runs the event loop until the listing is whole; the longest turn, in ms.
  qint64 Settle() {
    const auto *memo1 = Form.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    qint64 longest = 0;
    QElapsedTimer turn;
    while (memo1->blockCount() < FPoints + 1) {
      turn.start();
      QCoreApplication::processEvents();
      longest = std::max(longest, turn.elapsed());
    }
    return longest;
  }
  bool Loaded() { return Form.Workspace().SoundingCount == FPoints; }

  TForm1 Form;

 private:
  const int FPoints;
  const std::string FPath;
};

// A file of raw samples opened by mistake: loading it into the window with
// every view drawn, then the refused Start/Restart. Must stay within a
// second or two, so that the window never seems frozen. The time is the
// second load, over a window still showing the first: what the handler holds
// the window for, then the longest turn of the event loop while the listing
// fills in behind (stall_ms) and when it is whole (listing_ms).
void BM_LoadAndDrawPoints(benchmark::State &state) {
  TLongFileWindow window(static_cast<int>(state.range(0)));
  const auto load = [&] {
    window.Load();
    window.Form.repaint();
    Invoke(window.Form, "Button3Click");
    window.Form.repaint();
  };
  load();
  window.Settle();
  double stall = 0;
  double listing = 0;
  for (auto _ : state) {
    load();
    state.PauseTiming();
    QElapsedTimer whole;
    whole.start();
    stall = static_cast<double>(window.Settle());
    listing = static_cast<double>(whole.elapsed());
    state.ResumeTiming();
  }
  state.counters["stall_ms"] = stall;
  state.counters["listing_ms"] = listing;
  if (!window.Loaded()) state.SkipWithError("the file was not loaded");
}
BENCHMARK(BM_LoadAndDrawPoints)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Excluding a point of such a file at the cursor, and the window's repaint
// after it: one click of the "Exclude" button.
void BM_ExcludeInLongSounding(benchmark::State &state) {
  TLongFileWindow window(static_cast<int>(state.range(0)));
  window.Load();
  window.Settle();
  for (auto _ : state) {
    Invoke(window.Form, "Button5Click");
    window.Form.repaint();
    QCoreApplication::processEvents();
  }
  if (!window.Loaded()) state.SkipWithError("the file was not loaded");
}
BENCHMARK(BM_ExcludeInLongSounding)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
