#include "web/wasm/session.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/base/arrays.h"
#include "core/base/mathutil.h"
#include "core/batch/stationcheck.h"
#include "core/batch/stationinversion.h"
#include "core/formats/export.h"
#include "core/formats/exportjson.h"
#include "core/formats/filebytes.h"
#include "core/method/penetration.h"
#include "core/formats/intake.h"
#include "core/formats/jsonwriter.h"
#include "core/formats/layeredexport.h"
#include "core/formats/listings.h"
#include "core/formats/soundingsource.h"
#include "core/formats/textlines.h"
#include "core/formats/tfimport.h"
#include "core/method/bound.h"
#include "core/method/datalimits.h"
#include "core/method/domain.h"
#include "core/method/example.h"
#include "core/method/layered.h"
#include "core/method/mtdata.h"
#include "core/method/occam.h"
#include "core/method/response.h"
#include "core/method/texts.h"
#include "core/method/viewrules.h"

namespace orvika::web {

namespace {

// The page inverts on the fast engine: double precision in closed form,
// within 1e-12 of the exact one, and a step of a 60-point sounding well
// inside a frame.
constexpr TForwardEngine PageEngine = TForwardEngine::Fast;

// How the page names, in a refusal, what the student can do.
const TStationWords PageWords = {
    "excluded points", "included points",
    "click those points to exclude them, then press Start/Restart",
    "raise the error limit (Exclude points with error from)",
    "click excluded points to take them in, then press Start/Restart"};
// After the points the depth order left out, what takes one back.
constexpr const char *PageTakeBackHint = "a click on a ringed point takes it back in";
constexpr const char *PageErrorFloorRange = "error floor: give a relative error from 0 to 1";
// The factor's field, named as the page names it before orvika-cli's reason.
constexpr const char *PageStaticShiftName = "static factor: ";

// The page's own limits in its refusals, naming where more is read.
constexpr const char *PageFileTooLarge = "larger than 4 MiB, more than the page loads: use orvika-cli";
constexpr const char *PageHolder = "the page's";

// A refused file's message, as the window's notice and orvika-cli give it.
std::string UnableToRead(const std::string &reason) { return std::string(texts::UnableToReadFile) + ": " + reason; }

// The periods the page draws a curve at: the window's rule over every
// point of the sounding, excluded ones too, since the page draws them all.
std::vector<double> CurvePeriods(const TWorkspace &ws) {
  const std::int32_t n = HeldCount(ws.SoundingCount, ws.SoundingPeriod);
  return DrawnPeriods(std::vector<double>(ws.SoundingPeriod.begin() + 1, ws.SoundingPeriod.begin() + 1 + n));
}

std::string CurveJson(const std::vector<double> &periods, const TResponse &r) {
  if (r.RhoApp.size() != periods.size()) return "null";
  return JsonObject({JsonMember("period", JsonArray(periods)), JsonMember("rho", JsonArray(r.RhoApp)),
                     JsonMember("phase", JsonArray(r.Phase))});
}

// ["text", ...]
std::string JsonTextArray(const std::vector<std::string> &texts) {
  std::string s = "[";
  for (const std::string &t : texts) s += (s.size() > 1 ? ", " : "") + JsonString(t);
  return s + "]";
}

std::string Refusal(const std::string &message, const std::vector<std::string> &report = {}) {
  return JsonObject({JsonFlagMember("ok", false), JsonTextMember("message", message),
                     JsonMember("report", JsonTextArray(report))});
}

// A refused start's model is not the student's to read (its thicknesses
// may be negative): the page shows none, as after a load.
void DropModel(TWorkspace &ws) {
  ws.SubsetCount = 0;
  ws.LayerCount = 0;
  ws.StepReady = false;
}

// A model's RMS beside the best possible one (orvika-cli invert --bound's
// figures): {"ok", "message", "best_rms", "model_rms", "ratio", "note"}.
std::string BoundJson(const TModelBound &b) {
  if (b.Refusal) return JsonObject({JsonFlagMember("ok", false), JsonTextMember("message", b.Refusal.Reason)});
  return JsonObject(
      {JsonFlagMember("ok", true), JsonTextMember("message", ""), JsonNumberMember("best_rms", b.BestRms),
       JsonNumberMember("model_rms", b.ModelRms), JsonNumberMember("ratio", b.Ratio),
       JsonTextMember("note", b.BestRms > texts::NotOneDimensionalRms ? texts::NotOneDimensionalText : "")});
}

// The window's and orvika-cli's text tables (core/formats/listings.h),
// with the values behind each model row: {"rms": [line], "model": [{"text":
// [rho, depth, thickness], "value": [...]}]}. The half-space's depth and
// thickness are the depth rule's, as the tables show them.
std::string TablesJson(const TWorkspace &ws, const std::vector<double> &rms) {
  std::string lines = "[";
  for (std::size_t i = 0; i < rms.size(); ++i) lines += (i ? ", " : "") + JsonString(RmsLine(rms[i], '.'));
  lines += "]";
  const std::vector<std::string> table = ModelTable(ws, '.');
  std::string rows = "[";
  for (std::size_t k = 0; k < table.size(); ++k) {
    const std::size_t layer = k + 1;
    std::string cells = "[";
    for (const std::string_view cell : Words(table[k])) cells += (cells.size() > 1 ? ", " : "") + JsonString(cell);
    cells += "]";
    rows += std::string(k ? ", " : "") +
            JsonObject({JsonMember("text", cells),
                        JsonMember("value", JsonArray({AtOrNaN(ws.ModelRho, layer), AtOrNaN(ws.Depth, layer),
                                                       AtOrNaN(ws.Thickness, layer)}))});
  }
  rows += "]";
  return JsonObject({JsonMember("rms", lines), JsonMember("model", rows)});
}

}  // namespace

TLoadChoice DefaultLoadChoice() {
  const TIntakeChoices nothing;
  return {std::string(TfModeName(nothing.Tf.Mode)), nothing.Tf.ErrorFloor, nothing.ErrorLimit, nothing.Tf.StaticShift};
}

std::string PageTexts() {
  const TLoadChoice d = DefaultLoadChoice();
  // Every mode the program reads, from the one list orvika-cli's --mode and
  // the import dialog take theirs from, so that a new mode reaches the page
  // without a copy in its script.
  std::string modes = "[";
  for (const TTfMode m : AllTfModes)
    modes += std::string(modes.size() > 1 ? ", " : "") +
             JsonObject({JsonTextMember("name", std::string(TfModeName(m))),
                         JsonTextMember("title", std::string(TfModeTitle(m)))});
  modes += "]";
  return JsonObject({JsonTextMember("press_start", texts::PressStart),
                     JsonTextMember("example_loaded", texts::ExampleLoaded),
                     JsonTextMember("unable_to_read", texts::UnableToReadFile),
                     JsonMember("modes", modes), JsonTextMember("mode", d.Mode),
                     JsonNumberMember("error_floor", d.ErrorFloor), JsonNumberMember("error_limit", d.ErrorLimit),
                     JsonNumberMember("error_floor_max", TfErrorFloorMax),
                     JsonNumberMember("static_shift", d.StaticShift),
                     JsonNumberMember("static_shift_min", StaticShiftMin),
                     JsonNumberMember("static_shift_max", StaticShiftMax),
                     JsonTextMember("static_shift_unseen", std::string(texts::StaticShiftInvarianceText) + ".")});
}

std::string SizeRefusal(double bytes) {
  return bytes > PageMaxFileBytes ? Refusal(UnableToRead(PageFileTooLarge)) : std::string();
}

std::string Forward(const std::vector<double> &periods, const std::vector<double> &resistivities,
                    const std::vector<double> &thicknesses) {
  if (resistivities.empty() || thicknesses.size() + 1 != resistivities.size())
    return Refusal("a model needs one thickness fewer than resistivities");
  for (const auto &[values, range] : {std::pair{&periods, &PeriodRange}, std::pair{&resistivities, &ModelRhoRange},
                                      std::pair{&thicknesses, &ThicknessRange}})
    for (double v : *values)
      if (const TRefusal why = OutsideDomain(v, *range)) return Refusal(why.Reason);
  TResponse r;
  ForwardResponse(PageEngine, periods, resistivities, thicknesses, r);
  return JsonObject({JsonFlagMember("ok", true), JsonTextMember("message", ""), JsonMember("rho", JsonArray(r.RhoApp)),
                     JsonMember("phase", JsonArray(r.Phase))});
}

TWebSession::TWebSession() { LoadExample(); }

std::string TWebSession::LoadExample() {
  TWorkspace ws;
  LoadExampleAndStart(ws);
  // The example's start is the window's; the page then starts it again on
  // its own engine, so every number it shows is the fast engine's.
  ws.Engine = PageEngine;
  Applied = {DefaultInitialRho, DefaultRhoMin, DefaultRhoMax, DefaultStepLength};
  StartInversion(ws, {Applied.StepLength, Applied.RhoMin, Applied.RhoMax, Applied.InitialRho});
  Ws = std::move(ws);
  ++Generation;
  Source = "example";
  ErrorLimit = IncludeErrorLimit;
  StaticShift = 1.0;
  Rms.clear();
  return JsonObject({JsonTextMember("message", texts::ExampleLoaded)});
}

std::string TWebSession::LoadFile(const std::string &name, const std::string &bytes, const TLoadChoice &choice) {
  if (static_cast<double>(bytes.size()) > PageMaxFileBytes) return Refusal(UnableToRead(PageFileTooLarge));
  // The read's choices are orvika-cli invert's options, checked as it checks them.
  TStationSettings s;
  const std::optional<TTfMode> mode = ParseTfMode(choice.Mode);
  if (!mode) return Refusal("mode: " + TfModeChoicesText());
  if (!TfErrorFloorInRange(choice.ErrorFloor)) return Refusal(PageErrorFloorRange);
  if (!StaticShiftInRange(choice.StaticShift)) return Refusal(PageStaticShiftName + StaticShiftRangeText());
  s.Tf = {*mode, choice.ErrorFloor};
  s.Tf.StaticShift = choice.StaticShift;
  s.ErrorLimit = choice.ErrorLimit;
  s.Engine = PageEngine;
  s.Steps = 0;
  if (const TStationSettingRefusal why = CheckStationSettings(s))
    return Refusal(StationSettingText(why, {"steps", "step length", "Initial model", "min", "max", nullptr,
                                            "Exclude points with error from"}));
  const TSoundingSource source = ParseSoundingSource(bytes, FileStem(name), s.Tf, name);
  const bool field = source.Kind == TSoundingKind::TransferFunction;
  // What orvika-cli prints on stderr for the file, its refusal's too.
  std::vector<std::string> report = field ? TfReportLines(source.Import) : std::vector<std::string>{};
  const TReadResult read = IntakeRead(source);
  if (read.Status != TReadStatus::Ok) return Refusal(UnableToRead(read.Refusal.Reason), report);
  if (read.Data.Count > texts::WindowPointCeiling)
    return Refusal(UnableToRead(texts::TooManyPointsText(read.Data.Count, texts::WindowPointCeiling, PageHolder)),
                   report);
  // The intake orvika-cli invert makes (a transfer-function file's points
  // that break the depth order left out, as the window's import dialog
  // leaves them by default; a sounding file's kept), and its start on a
  // copy, whose refusal is the reason the page gives at once: the one
  // orvika-cli gives for the same file and choices.
  TWorkspace ws;
  ws.Engine = PageEngine;
  const TStationRun load = LoadStationSource(source, name, s, ws);
  if (load.Failure != TStationFailure::None) return Refusal(StationFailureMessage(load, PageWords), report);
  TWorkspace trial;
  trial.Engine = PageEngine;
  const TStationRun tried = InvertStationSource(source, name, s, trial);
  Ws = std::move(ws);
  ++Generation;
  Source = name;
  ErrorLimit = s.ErrorLimit;
  StaticShift = s.Tf.StaticShift;
  Rms.clear();
  std::vector<std::int32_t> left;
  for (const TAutoExcludedPoint &p : load.AutoExcluded) {
    left.push_back(p.Number);
    report.push_back(AutoExcludedLine(p));
  }
  if (!left.empty()) report.emplace_back(PageTakeBackHint);
  std::vector<std::string> warnings;
  if (field) warnings = source.Import.Report.Warnings;
  const std::string station = field ? source.Import.Station : FileStem(name);
  // Field data take their limits from the data, as the window's import
  // dialog and orvika-cli invert give them by default; a sounding file
  // keeps the limits typed.
  std::optional<TWindowDataLimits> limits;
  if (LimitsSourceFor(TLimitsSource::Default, source.Kind) == TLimitsSource::Data) limits = WindowLimitsFromData(Ws);
  const std::string message =
      tried.Failure == TStationFailure::None ? std::string(texts::PressStart) : StationFailureMessage(tried, PageWords);
  return JsonObject({JsonFlagMember("ok", true), JsonTextMember("message", message),
                     JsonTextMember("station", station), JsonTextMember("format", source.Format),
                     JsonTextMember("kind", field ? "transfer function" : "sounding file"),
                     JsonNumberMember("initial_rho", limits ? limits->InitialRho : Ws.InitialRho),
                     JsonNumberMember("rho_min", limits ? limits->Sliders.RhoMin : NAN),
                     JsonNumberMember("rho_max", limits ? limits->Sliders.RhoMax : NAN),
                     JsonMember("warnings", JsonTextArray(warnings)), JsonMember("auto_excluded", JsonArray(left)),
                     JsonMember("report", JsonTextArray(report))});
}

std::string TWebSession::Start(const TStartChoice &choice) {
  std::int32_t included = 0;
  for (std::int32_t i = 1; i <= Ws.SoundingCount; ++i) included += Ws.PointIncluded[i] == 1;
  if (included > texts::WindowPointCeiling)
    return Refusal(texts::TooManyPointsText(included, texts::WindowPointCeiling, PageHolder));
  TStationSettings s;
  s.Steps = 0;
  s.InitialRho = choice.InitialRho;
  s.RhoMin = choice.RhoMin;
  s.RhoMax = choice.RhoMax;
  s.StepLength = choice.StepLength;
  s.Engine = PageEngine;
  s.ErrorLimit = ErrorLimit;
  const TStationRun run = InvertLoadedStation(Ws, s);
  Rms.clear();
  Applied = {run.Applied.InitialRho, run.Applied.RhoMin, run.Applied.RhoMax, run.Applied.StepLength};
  if (run.Failure != TStationFailure::None) {
    DropModel(Ws);
    return Refusal(StationFailureMessage(run, PageWords));
  }
  return JsonObject({JsonFlagMember("ok", true), JsonTextMember("message", "")});
}

std::string TWebSession::Steps(std::int32_t count) {
  std::int32_t made = 0;
  std::string message;
  for (; made < count; ++made) {
    const TStepOutcome outcome = InversionStep(Ws, Applied.StepLength);
    if (outcome != TStepOutcome::Done) {
      message = texts::StepOutcomeText(outcome);
      break;
    }
    Rms.push_back(Ws.Rms);
  }
  return JsonObject({JsonMember("made", std::to_string(made)), JsonTextMember("message", message)});
}

std::string TWebSession::TogglePoint(std::int32_t number) {
  if (number < 1 || number > Ws.SoundingCount) return Refusal("");
  Ws.PointIncluded[number] = Ws.PointIncluded[number] == 1 ? 0 : 1;
  // As in the window: the model belongs to the points of its start, so
  // stepping waits for Start/Restart.
  Ws.StepReady = false;
  return JsonObject({JsonFlagMember("ok", true), JsonTextMember("message", texts::PressStart)});
}

std::string TWebSession::State() const {
  TInversionRun run;
  run.Source = Source;
  run.Settings = {Applied.StepLength, Applied.RhoMin, Applied.RhoMax, Applied.InitialRho};
  run.StepsRequested = static_cast<std::int32_t>(Rms.size());
  run.RmsPerStep = Rms;
  run.StaticShift = StaticShift;
  const std::vector<double> periods = CurvePeriods(Ws);
  run.Extras = {{"ready", Ws.StepReady ? "true" : "false"},
                {"initial_rho", JsonNumberOrNull(Ws.InitialRho)},
                {"curve", CurveJson(periods, WorkspaceModelResponse(Ws, periods))},
                {"tables", TablesJson(Ws, Rms)},
                {"rms_note", JsonString(texts::RmsRiseNote(Rms))},
                {"bound", BoundJson(ModelBound())},
                // The depth the model chart fades below until the document
                // carries the teaching model's own depth of investigation.
                {"penetration_m", JsonNumberOrNull(PenetrationDepthM(IncludedMtData(Ws)))}};
  return InversionJson(Ws, run);
}

std::string TWebSession::Smooth() const {
  const TOccamResult r = RunOccam(IncludedMtData(Ws), TOccamSettings{});
  if (r.Resistivity.empty()) return Refusal(r.Refusal.Reason);
  std::vector<double> tops(r.Mesh.TopDepth.begin(), r.Mesh.TopDepth.end());
  const std::vector<double> periods = CurvePeriods(Ws);
  TResponse curve;
  ForwardResponse(PageEngine, periods, r.Resistivity, r.Mesh.Thickness, curve);
  return JsonObject(
      {JsonFlagMember("ok", true), JsonTextMember("message", OccamOutcomeText(r)),
       JsonTextMember("note", OccamDataNote(r)), JsonNumberMember("rms", r.Misfit.Rms),
       JsonMember("top_depth", JsonArray(tops)), JsonMember("resistivity", JsonArray(r.Resistivity)),
       JsonMember("curve", CurveJson(periods, curve)),
       JsonMember("penetration_m", JsonNumberOrNull(PenetrationDepthM(IncludedMtData(Ws)))),
       JsonMember("bound", BoundJson(CompareResponseWithBound(IncludedMtData(Ws), r.Response, BestFit())))});
}

std::string TWebSession::Layered() const {
  const TMtData data = IncludedMtData(Ws);
  const TLayeredSettings settings;  // orvika-cli layers' defaults: auto, every limit
  const TLayeredResult r = FitLayered(data, settings);
  if (r.Refusal || r.Model.Rho.empty()) return Refusal(r.Refusal.Reason);
  std::vector<double> tops{0.0};
  for (const double h : r.Model.Thickness) tops.push_back(tops.back() + h);
  tops.resize(r.Model.Rho.size());
  const TLayeredEnvelope envelope = LayeredEnvelope(r);
  const std::vector<double> periods = CurvePeriods(Ws);
  TResponse curve;
  ForwardResponse(PageEngine, periods, r.Model.Rho, r.Model.Thickness, curve);
  return JsonObject(
      {JsonFlagMember("ok", true), JsonTextMember("message", LayeredSummaryText(r)),
       JsonNumberMember("rms", r.Misfit.Rms), JsonMember("top_depth", JsonArray(tops)),
       JsonMember("resistivity", JsonArray(r.Model.Rho)),
       JsonMember("envelope", JsonObject({JsonMember("top", JsonArray(envelope.Top)),
                                          JsonMember("low", JsonArray(envelope.Low)),
                                          JsonMember("high", JsonArray(envelope.High))})),
       JsonMember("curve", CurveJson(periods, curve)),
       JsonMember("fit", LayeredJson(Ws, {Source, settings, &data, &r, StaticShift}))});
}

const TBound &TWebSession::BestFit() const {
  if (BoundGeneration != Generation || BoundIncluded != Ws.PointIncluded) {
    Bound = BestPossibleMisfit(IncludedMtData(Ws));
    BoundGeneration = Generation;
    BoundIncluded = Ws.PointIncluded;
  }
  return Bound;
}

TModelBound TWebSession::ModelBound() const {
  const TMtData data = IncludedMtData(Ws);
  return CompareResponseWithBound(data, WorkspaceModelResponse(Ws, data.Period), BestFit());
}

std::string TWebSession::DataCsv() const { return NotedCsv(orvika::DataCsv(Ws)); }
std::string TWebSession::ModelCsv() const { return NotedCsv(orvika::ModelCsv(Ws)); }
std::string TWebSession::RmsCsv() const { return NotedCsv(orvika::RmsCsv(Rms)); }
std::string TWebSession::NotedCsv(const std::string &csv) const { return WithStaticShiftNote(csv, StaticShift); }

}  // namespace orvika::web
