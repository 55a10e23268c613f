// orvika-cli survey: every station of a survey inverted as `invert` would
// invert it alone, on several threads, into one table and a section.
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include "cli/options.h"
#include "cli/stationoptions.h"
#include "core/formats/atomicfile.h"
#include "core/method/example.h"
#include "core/base/numtext.h"
#include "core/batch/stationinversion.h"
#include "core/batch/surveycsv.h"
#include "core/batch/surveyinput.h"
#include "core/batch/surveyrun.h"
#include "views/section.h"

namespace orvika::cli {

namespace {

constexpr int ExitSomeRefused = 3;   // the rest of the survey is written
constexpr int ExitInterrupted = 130;
constexpr std::int32_t MaxJobs = 1024;

// What one station's run of the shared pipeline gives the table.
std::optional<TStationResult> InvertSurveyStation(const TStationInput &in, const TStationSettings &settings,
                                                  const std::atomic<bool> &cancel) {
  TWorkspace ws;
  const TStationRun run = InvertStationFile(in.Path, settings, ws, &cancel);
  if (run.Cancelled) return std::nullopt;
  return StationResultOf(in, run, ws);
}

bool IsSectionPath(const std::string &path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".png" || ext == ".svg" || ext == ".pdf";
}

// The section is drawn off screen; Qt starts only when one is asked for.
std::string WriteSection(const std::vector<TStationResult> &results, const std::string &path) {
  std::unique_ptr<QGuiApplication> app;  // gone again before the program's own exit
  if (!QCoreApplication::instance()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "orvika-cli";
    static char *argv[] = {name, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  return views::WriteSectionPicture(views::SectionFromResults(results), path);
}

// The progress line on a terminal, redrawn in place.
class TProgress {
 public:
  TProgress(std::ostream &err, bool on) : Err(err), On(on) {}
  void Draw(std::size_t done, std::size_t total) {
    if (!On) return;
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    if (!Throttle.ShouldDraw(now, done == total)) return;
    const std::string line = ProgressLine(done, total, now);
    Err << '\r' << line << std::flush;
    Width = std::max(Width, line.size());
  }
  void Clear() {
    if (On && Width) Err << '\r' << std::string(Width, ' ') << '\r' << std::flush;
  }

 private:
  std::ostream &Err;
  bool On;
  std::size_t Width = 0;
  TProgressThrottle Throttle;
  std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
};

}  // namespace

int RunSurvey(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
  std::string error;
  auto o = SplitOptions(args, error);
  if (!o) return UsageError(err, error);

  TStationSettings settings;
  settings.StepLength = DefaultStepLength;
  settings.RhoMin = DefaultRhoMin;
  settings.RhoMax = DefaultRhoMax;
  settings.Engine = TForwardEngine::Fast;
  if (auto e = ReadStationSettings(*o, true, settings)) return UsageError(err, *e);
  // Settings that would refuse every station are bad options, not refusals.
  for (const double v : {settings.RhoMin, settings.RhoMax, settings.InitialRho.value_or(1.0)})
    if (!(LabelRounded(v) > 0.0))
      return UsageError(err, "The initial model and the limits must be positive numbers (after rounding to whole ohm.m)");

  int jobs = DefaultJobs();
  if (const auto it = o->Values.find("--jobs"); it != o->Values.end()) {
    const auto n = ParseCount(it->second);
    if (!n || *n < 1 || *n > MaxJobs) return UsageError(err, "--jobs: give a whole number from 1 to 1024");
    jobs = *n;
  }
  TShard shard;
  if (const auto it = o->Values.find("--shard"); it != o->Values.end()) {
    const TShardParse p = ParseShard(it->second);
    if (!p.Shard) return UsageError(err, "--shard: " + p.Error);
    shard = *p.Shard;
  }
  const auto section = o->Values.find("--section");
  if (section != o->Values.end() && !IsSectionPath(section->second))
    return UsageError(err, "--section: give a .png, .svg or .pdf file");
  if (o->Positional.empty()) return UsageError(err, "survey needs at least one INPUT (a file or a folder)");
  const std::vector<TStationInput> all = ExpandSurveyInputs(o->Positional);
  if (all.empty()) return UsageError(err, "no .mtx or .edi files in the INPUT given");
  const std::vector<TStationInput> stations = SelectShard(all, shard);

  // The table goes out row by row as stations finish in input order.
  std::unique_ptr<TAtomicFile> file;
  if (const auto it = o->Values.find("--out"); it != o->Values.end()) {
    file = std::make_unique<TAtomicFile>(it->second);
    if (!file->Error().empty()) return Fail(err, {ExitCannotOpen, "cannot write " + it->second + ": " + file->Error()});
  }
  auto write = [&](const std::string &text) {
    if (file)
      file->Append(text);
    else
      out << text << std::flush;
  };
  write(SurveyCsvHeader());

  const bool keepModels = section != o->Values.end();
  std::vector<TStationResult> kept;  // only for the section: names, RMS and models
  std::size_t done = 0, refused = 0;
  auto sink = [&](std::size_t, TStationResult &&r) {
    write(SurveyCsvRows(r));
    (r.Status == TStationStatus::Done ? done : refused) += 1;
    if (keepModels && r.Status == TStationStatus::Done) kept.push_back(std::move(r));
  };
  TProgress progress(err, isatty(STDERR_FILENO) && !o->Values.count("--quiet"));
  TInterruptGuard guard;
  const TStationFunction station = [&settings](const TStationInput &in, const std::atomic<bool> &cancel) {
    return InvertSurveyStation(in, settings, cancel);
  };
  const TSurveyRun run = RunSurvey(
      stations, station, jobs, guard.Flag(), [&](std::size_t d, std::size_t t) { progress.Draw(d, t); }, sink);
  progress.Clear();

  if (file) {
    if (const std::string problem = file->Commit(); !problem.empty())
      return Fail(err, {ExitCannotOpen, "cannot write " + o->Values["--out"] + ": " + problem});
  }
  const bool interrupted = run.Cancelled || guard.Flag().load();
  err << "orvika-cli: survey: " << done << " done, " << refused << " refused";
  if (interrupted) err << ", " << stations.size() - done - refused << " not finished (interrupted)";
  err << " of " << stations.size() << " stations\n";
  if (keepModels && !kept.empty()) {
    if (const std::string problem = WriteSection(kept, section->second); !problem.empty())
      return Fail(err, {ExitPicture, problem});
  }
  if (interrupted) return ExitInterrupted;
  return refused ? ExitSomeRefused : ExitOk;
}

}  // namespace orvika::cli
