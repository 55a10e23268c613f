// orvika-cli survey: every station of a survey inverted as `invert` would
// invert it alone, on several threads, into one table and a section.
#include <QGuiApplication>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <ostream>
#include "cli/ensembleoptions.h"
#include "cli/interrupt.h"
#include "cli/layeredoptions.h"
#include "cli/occamoptions.h"
#include "cli/options.h"
#include "cli/progress.h"
#include "cli/shiftoptions.h"
#include "cli/stationoptions.h"
#include "cli/surveyprogress.h"
#include "core/formats/export.h"
#include "core/formats/atomicfile.h"
#include "core/method/example.h"
#include "core/base/numtext.h"
#include "core/batch/stationinversion.h"
#include "core/batch/surveycsv.h"
#include "core/batch/surveyinput.h"
#include "core/batch/surveyrun.h"
#include "core/batch/surveyshift.h"
#include "core/batch/surveystation.h"
#include "core/method/settingtexts.h"
#include "views/section.h"

namespace orvika::cli {

namespace {

constexpr int ExitSomeRefused = 3;   // the rest of the survey is written

// The options of one method given with another: refused, so that nothing
// asked for is silently ignored. An option two methods share (--layers of
// the smooth and the layered model) names both.
std::optional<std::string> ForeignOption(const TOptions &o, TSurveyMethodKind method) {
  const std::pair<TSurveyMethodKind, std::set<std::string>> owners[] = {
      {TSurveyMethodKind::Teaching, TeachingOnlyOptionNames()},
      {TSurveyMethodKind::Occam, OccamOptionNames()},
      {TSurveyMethodKind::Ensemble, EnsembleOptionNames()},
      {TSurveyMethodKind::Layers, LayeredOptionNames()}};
  for (const auto &[name, value] : o.Values) {
    std::string methods;
    bool own = false;
    for (const auto &[owner, options] : owners) {
      if (!options.count(name)) continue;
      own = own || owner == method;
      methods += (methods.empty() ? "" : " or ") + std::string(SurveyMethodName(owner));
    }
    if (!own && !methods.empty()) return name + " applies to --method " + methods + " only";
  }
  return std::nullopt;
}

bool IsSectionPath(const std::string &path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".png" || ext == ".svg" || ext == ".pdf";
}

// The section is drawn off screen; Qt starts only when one is asked for.
std::string WriteSection(const std::vector<TStationResult> &results, const views::TSectionOptions &options,
                         const std::string &path) {
  std::unique_ptr<QGuiApplication> app;  // gone again before the program's own exit
  if (!QCoreApplication::instance()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "orvika-cli";
    static char *argv[] = {name, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  return views::WriteSectionPicture(views::SectionFromResults(results, options), path);
}

// What the options ask of a run.
struct TSurveyPlan {
  TStationSettings Settings;
  TSurveyMethod Method;  // --method, the smooth model's and the ensemble's options, --bound
  int Jobs = 1;
  std::vector<TStationInput> Stations;  // this shard's, in input order
  std::string OutPath;                  // empty: standard output
  std::string SectionPath;              // empty: no section
  views::TSectionOptions Section;       // --depth-max, --log-depth
  bool Progress = false;
  // --static-shift neighbours: each station's factor from the others
  // (every station of the survey, not only this shard's), applied.
  bool Neighbours = false;
  TNeighbourShiftSettings Shift;
  std::vector<TStationInput> All;
  bool Dimensionality = false;  // --dimensionality: the tensor's columns
  bool Doi = false;             // --doi: each station's depth of investigation, last
};

// The CSV's note where each station took its own factor.
constexpr const char *NeighbourShiftNote =
    "# static shift: each station's rho_a times its static_shift column (from its neighbours), the phase untouched\n";

// Reads the options into plan; the reason when one is unusable.
std::optional<std::string> ReadSurveyPlan(const TOptions &o, std::ostream &err, TSurveyPlan &plan) {
  if (const auto it = o.Values.find("--method"); it != o.Values.end()) {
    const auto method = SurveyMethodFromName(it->second);
    if (!method) return "--method: give teaching, occam, ensemble or layers";
    plan.Method.Kind = *method;
  }
  if (auto e = ForeignOption(o, plan.Method.Kind)) return e;
  // The two read --layers each its own way (a count, or also auto).
  if (plan.Method.Kind == TSurveyMethodKind::Layers) {
    if (auto e = ReadLayeredSettings(o, plan.Method.LayeredSettings)) return e;
  } else if (auto e = ReadOccamSettings(o, plan.Method.OccamSettings)) {
    return e;
  }
  if (plan.Method.Kind == TSurveyMethodKind::Ensemble) {
    // --jobs runs stations side by side: each station's chains run one after another.
    TOptions chains = o;
    chains.Values.erase("--jobs");
    if (auto e = ReadEnsembleOptions(chains, plan.Method.EnsembleOptions)) return e;
    plan.Method.EnsembleOptions.Jobs = 1;
  }
  TStationSettings &settings = plan.Settings;
  settings.StepLength = DefaultStepLength;
  settings.RhoMin = DefaultRhoMin;
  settings.RhoMax = DefaultRhoMax;
  settings.Engine = TForwardEngine::Fast;
  settings.Limits = TLimitsSource::Data;
  if (plan.Method.Kind != TSurveyMethodKind::Teaching) settings.ErrorLimit = WeightedMethodErrorLimit;
  settings.MaxPoints = SurveyPointCeiling(plan.Method.Kind);
  // "neighbours" is no factor: the station options read the rest.
  TOptions stationOptions = o;
  if (const auto it = o.Values.find("--static-shift"); it != o.Values.end() && it->second == "neighbours") {
    plan.Neighbours = true;
    stationOptions.Values.erase("--static-shift");
    if (auto e = ReadNeighbourShiftSettings(o, plan.Shift)) return e;
  } else if (HasNeighbourShiftOptions(o)) {
    return std::string("--radius, --band and --tolerance apply to --static-shift neighbours only");
  }
  if (auto e = ReadStationSettings(stationOptions, true, settings)) return e;
  // Settings that would refuse every station are bad options, not refusals.
  for (const double v : {settings.RhoMin, settings.RhoMax, settings.InitialRho.value_or(1.0)})
    if (!(LabelRounded(v) > 0.0))
      return "The initial model and the limits must be positive numbers (after rounding to whole ohm.m)";

  plan.Jobs = DefaultJobs();
  if (const auto it = o.Values.find("--jobs"); it != o.Values.end()) {
    const auto n = ParseCount(it->second);
    if (!n || *n < 1 || *n > MaxSurveyJobs) return WholeNumberRangeText("--jobs", 1, MaxSurveyJobs);
    plan.Jobs = *n;
  }
  TShard shard;
  if (const auto it = o.Values.find("--shard"); it != o.Values.end()) {
    const TShardParse p = ParseShard(it->second);
    if (!p.Shard) return "--shard: " + p.Refusal.Reason;
    shard = *p.Shard;
  }
  if (const auto it = o.Values.find("--section"); it != o.Values.end()) {
    if (!IsSectionPath(it->second)) return "--section: give a .png, .svg or .pdf file";
    plan.SectionPath = it->second;
  }
  for (const char *name : {"--depth-max", "--log-depth"})
    if (o.Values.count(name) && plan.SectionPath.empty()) return std::string(name) + " draws the section: give --section FILE too";
  std::string error;
  if (const auto v = NumberOption(o, "--depth-max", error)) {
    if (const std::string problem = views::SectionDepthMaxProblem(*v); !problem.empty()) return "--depth-max: " + problem;
    plan.Section.DepthMaxM = *v;
  }
  if (!error.empty()) return error;
  plan.Section.LogDepth = o.Values.count("--log-depth") > 0;
  if (const auto it = o.Values.find("--out"); it != o.Values.end()) plan.OutPath = it->second;
  if (o.Positional.empty()) return "survey needs at least one INPUT (a file or a folder)";
  const std::vector<TStationInput> all = ExpandSurveyInputs(o.Positional);
  if (all.empty()) return NoStationFilesText("the INPUT");
  plan.Stations = SelectShard(all, shard);
  if (plan.Neighbours) plan.All = all;
  plan.Progress = IsTerminal(err) && !o.Values.count("--quiet");
  plan.Method.Bound = o.Values.count("--bound") > 0;
  plan.Dimensionality = o.Values.count("--dimensionality") > 0;
  plan.Doi = o.Values.count("--doi") > 0;
  // The bound measures one model; an ensemble has thousands.
  if (plan.Method.Bound && plan.Method.Kind == TSurveyMethodKind::Ensemble)
    return "--bound does not apply to --method ensemble";
  return std::nullopt;
}

// The table as it goes out, row by row as stations finish in input order,
// and what the summary and the section need of it.
class TSurveyTable {
 public:
  TSurveyTable(std::ostream &out, TAtomicFile *file, bool keepModels, const TSurveyColumns &columns,
               double staticShift)
      : Out(out), File(file), KeepModels(keepModels), Columns(columns) {
    const std::string header = SurveyCsvHeader(columns);
    Write(columns.Shift ? NeighbourShiftNote + header : WithStaticShiftNote(header, staticShift));
  }
  void Add(TStationResult &&r) {
    Write(SurveyCsvRows(r, Columns));
    (!r.Refusal ? Done : Refused) += 1;
    // A refused station keeps its place too: the section marks it.
    if (KeepModels) Kept.push_back(std::move(r));
  }
  std::size_t Done = 0, Refused = 0;
  std::vector<TStationResult> Kept;  // only for the section: names, RMS and models, refusals

 private:
  void Write(const std::string &text) {
    if (File)
      File->Append(text);
    else
      Out << text << std::flush;
  }
  std::ostream &Out;
  TAtomicFile *File;
  bool KeepModels;
  TSurveyColumns Columns;
};

// Inverts the plan's stations into the table; true when Ctrl-C stopped it.
bool InvertStations(const TSurveyPlan &plan, TSurveyTable &table, std::ostream &err) {
  TSurveyProgress progress(err, plan.Progress);
  TInterruptGuard guard;
  std::map<std::string, TStationShift> shifts;  // by path
  if (plan.Neighbours) {
    const std::vector<TStationShift> found = NeighbourShiftsOf(plan.All, plan.Stations, plan.Settings.Tf, plan.Shift, guard.Flag());
    if (found.size() != plan.Stations.size()) return true;
    for (std::size_t i = 0; i < found.size(); ++i) shifts.emplace(plan.Stations[i].Path, found[i]);
  }
  const TStationFunction station = [&plan, &shifts](const TStationInput &in, const std::atomic<bool> &cancel) {
    const auto shift = shifts.find(in.Path);
    if (shift == shifts.end()) return SurveyStation(in, plan.Settings, plan.Method, StationWords(), cancel);
    TStationSettings settings = plan.Settings;
    settings.Tf.StaticShift = shift->second.Factor;
    std::optional<TStationResult> r = SurveyStation(in, settings, plan.Method, StationWords(), cancel);
    if (r) r->Shift = shift->second;
    return r;
  };
  const TSurveyRun run = orvika::RunSurvey(
      plan.Stations, station, plan.Jobs, guard.Flag(), [&](std::size_t d, std::size_t t) { progress.Draw(d, t); },
      [&table](std::size_t, TStationResult &&r) { table.Add(std::move(r)); });
  progress.Clear();
  return run.Cancelled || guard.Flag().load();
}

// "orvika-cli: survey: 3 done, 1 refused of 4 stations"
void ReportSurvey(const TSurveyTable &table, std::size_t stations, bool interrupted, std::ostream &err) {
  err << "orvika-cli: survey: " << table.Done << " done, " << table.Refused << " refused";
  if (interrupted) err << ", " << stations - table.Done - table.Refused << " not finished (interrupted)";
  err << " of " << stations << " stations\n";
}

}  // namespace

int RunSurvey(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
  std::string error;
  auto o = SplitOptions(args, error);
  if (!o) return UsageError(err, error);
  TSurveyPlan plan;
  if (auto e = ReadSurveyPlan(*o, err, plan)) return UsageError(err, *e);

  std::unique_ptr<TAtomicFile> file;
  if (!plan.OutPath.empty()) {
    file = std::make_unique<TAtomicFile>(plan.OutPath);
    if (file->Error()) return Fail(err, {ExitCannotOpen, "cannot write " + plan.OutPath + ": " + file->Error().Reason});
  }
  TSurveyColumns columns;
  columns.Band = plan.Method.Kind == TSurveyMethodKind::Ensemble;
  columns.Bound = plan.Method.Bound;
  columns.Layered = plan.Method.Kind == TSurveyMethodKind::Layers;
  columns.Shift = plan.Neighbours;
  columns.Dimensionality = plan.Dimensionality;
  columns.Doi = plan.Doi;
  TSurveyTable table(out, file.get(), !plan.SectionPath.empty(), columns, plan.Settings.Tf.StaticShift);
  const bool interrupted = InvertStations(plan, table, err);
  if (file) {
    if (const TRefusal refusal = file->Commit())
      return Fail(err, {ExitCannotOpen, "cannot write " + plan.OutPath + ": " + refusal.Reason});
  }
  ReportSurvey(table, plan.Stations.size(), interrupted, err);
  if (!plan.SectionPath.empty() && table.Done > 0) {
    if (const std::string problem = WriteSection(table.Kept, plan.Section, plan.SectionPath); !problem.empty())
      return Fail(err, {ExitPicture, problem});
  }
  if (interrupted) return ExitInterrupted;
  return table.Refused ? ExitSomeRefused : ExitOk;
}

}  // namespace orvika::cli
