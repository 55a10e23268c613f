// The compiled half of the orvika Python package: thin calls into core with
// numpy arrays in and out. Argument defaults and result objects live in
// orvika/__init__.py; everything numeric happens here, with the GIL
// released while core works.
#include "python/bindings.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/base/arrays.h"
#include "core/batch/stationcheck.h"
#include "core/batch/stationinversion.h"
#include "core/batch/surveyinput.h"
#include "core/batch/surveycsv.h"
#include "core/batch/surveyrun.h"
#include "core/batch/surveystation.h"
#include "core/formats/exportjson.h"
#include "core/formats/intake.h"
#include "core/formats/soundingsource.h"
#include "core/method/domain.h"
#include "core/base/numtext.h"
#include "core/method/defaults.h"
#include "core/method/bound.h"
#include "core/method/layered.h"
#include "core/method/mtdata.h"
#include "core/method/occam.h"
#include "core/method/response.h"
#include "core/method/settingtexts.h"
#include "core/method/viewrules.h"

namespace orvika::python {

namespace {

py::dict DataDict(const TSoundingData &d) {
  std::vector<double> period, rho, error, phase, phaseError;
  for (std::int32_t i = 1; i <= d.Count; ++i) {
    period.push_back(d.Period[i]);
    rho.push_back(d.RhoApp[i]);
    error.push_back(d.Error[i]);
    phase.push_back(AtOrNaN(d.Phase, i));
    phaseError.push_back(AtOrNaN(d.PhaseError, i));
  }
  py::dict out;
  out["period"] = ToNumpy(period);
  out["rho_a"] = ToNumpy(rho);
  out["error"] = ToNumpy(error);
  out["phase"] = ToNumpy(phase);
  out["phase_error"] = ToNumpy(phaseError);
  return out;
}

py::dict Read(const std::string &path, const std::string &mode, double errorFloor, double staticShift,
              const std::string &rotate) {
  const TTfOptions options = TfOptionsOf(mode, errorFloor, staticShift, rotate);
  TSoundingSource source;
  {
    py::gil_scoped_release release;
    source = ReadSoundingSource(path, options);
  }
  // A transfer-function file gives the numbers of the sounding file it
  // converts to, the ones orvika-cli inverts.
  const bool edi = source.Kind == TSoundingKind::TransferFunction;
  const TReadResult read = edi ? TfReadResult(source.Import) : source.Read;
  if (read.Status == TReadStatus::CannotOpen) {
    PyErr_SetString(PyExc_OSError, ("cannot open " + path + ": " + read.Refusal.Reason).c_str());
    throw py::error_already_set();
  }
  if (read.Status != TReadStatus::Ok) throw py::value_error("Unable to read file: " + read.Refusal.Reason);
  py::dict out = DataDict(read.Data);
  out["kind"] = edi ? "transfer_function" : "sounding";
  out["station"] = edi ? py::cast(source.Import.Station) : py::none();
  out["latitude"] = edi && source.Import.Latitude ? py::cast(*source.Import.Latitude) : py::none();
  out["longitude"] = edi && source.Import.Longitude ? py::cast(*source.Import.Longitude) : py::none();
  out["elevation"] = edi && source.Import.Elevation ? py::cast(*source.Import.Elevation) : py::none();
  out["report"] = edi ? TfReportLines(source.Import) : std::vector<std::string>{};
  // Each point's verdict, which the dimensionality rule (exclude_non_1d)
  // takes from the Sounding where orvika-cli takes it from the file.
  if (edi) {
    const std::vector<TVerdict> verdicts = PointVerdicts(source);
    std::vector<std::string> names;
    for (std::size_t k = 1; k < verdicts.size(); ++k) names.emplace_back(VerdictName(verdicts[k]));
    out["verdict"] = names;
  } else {
    out["verdict"] = py::none();
  }
  return out;
}

void CheckSounding(const TArray &period, const TArray &rho, const TArray &error, const TArray &phase,
                   const TArray &phaseError) {
  // The converted sounding is dropped; the call matters for the ValueError it raises on bad input.
  SoundingData(period, rho, error, phase, phaseError);
}

// Point k of the sounding starts included when its error is below the limit.
py::array_t<bool> IncludedByError(const TArray &error, double limit) {
  const auto e = ToVector(error, "error");
  py::array_t<bool> out(static_cast<py::ssize_t>(e.size()));
  // The comparison is strict: with a limit of 0.3 an error of 0.3 gives False, and so does NaN.
  for (std::size_t i = 0; i < e.size(); ++i) out.mutable_data()[i] = e[i] < limit;
  return out;
}

py::tuple Forward(const TArray &rho, const TArray &thickness, const TArray &period, const std::string &engine) {
  const auto r = ToVector(rho, "rho"), t = ToVector(thickness, "thickness"), p = ToVector(period, "period");
  const TForwardEngine e = EngineOf(engine);
  if (r.empty()) throw py::value_error("a model needs at least one layer");
  if (t.size() + 1 != r.size() && t.size() != r.size())
    throw py::value_error("thickness needs one value per layer above the half-space (" + std::to_string(r.size() - 1) +
                          "), got " + std::to_string(t.size()));
  CheckAll(r, ModelRhoRange);
  CheckAll(p, PeriodRange);
  const std::vector<double> above(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(r.size() - 1));
  CheckAll(above, ThicknessRange);
  TResponse out;
  RunInterruptible([&](const std::atomic<bool> &cancel) { ForwardResponse(e, p, r, above, out, &cancel); });
  return py::make_tuple(ToNumpy(out.RhoApp), ToNumpy(out.Phase));
}

}  // namespace

namespace {

// The kind of file a Sounding was read from ("sounding" for arrays).
TSoundingKind KindOf(const py::dict &k) {
  return k["kind"].cast<std::string>() == "transfer_function" ? TSoundingKind::TransferFunction
                                                              : TSoundingKind::SoundingFile;
}

}  // namespace

TStationSettings StationSettings(const py::dict &k) {
  TStationSettings s;
  s.Steps = static_cast<std::int32_t>(WholeKeyword(k, "steps", 0, MaxIterations));
  s.RhoMin = k["rho_min"].cast<double>();
  s.RhoMax = k["rho_max"].cast<double>();
  const std::string from = k["limits_from"].cast<std::string>();
  s.Limits = from == "data" ? TLimitsSource::Data : from == "options" ? TLimitsSource::Options : TLimitsSource::Default;
  s.StepLength = k["step_length"].cast<double>();
  s.ErrorLimit = k["max_error"].cast<double>();
  if (!k["initial_rho"].is_none()) s.InitialRho = k["initial_rho"].cast<double>();
  s.Exclude = k["exclude"].cast<std::vector<std::int32_t>>();
  s.Include = k["include"].cast<std::vector<std::int32_t>>();
  // orvika-cli's one check of these settings, in the keywords' names; both
  // limits come as the one keyword limits.
  if (auto refusal = CheckStationSettings(s))
    throw py::value_error(StationSettingText(
        refusal, {"steps", "step_length", "initial_rho", "limits", "limits", "limits", "max_error"}));
  s.Engine = EngineOf(k["engine"].cast<std::string>());
  // auto_exclude None is orvika-cli's absent option: the default of the
  // file's kind. Arrays install as a sounding file's, so the kind they were
  // read from (where a call gives it) decides here, as it does the limits.
  const py::object breakers = k["auto_exclude"];
  s.Breakers = breakers.is_none()          ? TBreakersChoice::Default
               : breakers.cast<bool>()     ? TBreakersChoice::LeaveOut
                                           : TBreakersChoice::Keep;
  if (k.contains("kind")) s.Breakers = BreakersFor(s.Breakers, KindOf(k));
  s.Tf = TfOptionsOf(k["mode"].cast<std::string>(), k["error_floor"].cast<double>(),
                     k.contains("static_shift") ? k["static_shift"].cast<double>() : 1.0,
                     k.contains("rotate") ? k["rotate"].cast<std::string>() : std::string());
  s.ExcludeNonOneD = k.contains("exclude_non_1d") && k["exclude_non_1d"].cast<bool>();
  // The verdicts of the file the arrays were read from (1-based, as the
  // intake takes them); a survey's files bring their own.
  if (k.contains("verdicts") && !k["verdicts"].is_none()) {
    s.Verdicts.assign(1, TVerdict::Undefined);
    for (const auto &name : k["verdicts"].cast<std::vector<std::string>>()) s.Verdicts.push_back(VerdictOf(name));
  }
  return s;
}

namespace {

// The point lists and remedies named by the keywords.
constexpr TStationWords Words{"exclude", "include", "auto_exclude=True leaves them out", "max_error raises the limit",
                              "include takes points back"};

}  // namespace

std::string FailureText(const TStationRun &run) { return StationFailureMessage(run, Words); }

TSoundingSource ArraySource(const TArray &period, const TArray &rho, const TArray &error, const TArray &phase,
                            const TArray &phaseError, double staticShift) {
  TSoundingSource src;
  src.Kind = TSoundingKind::SoundingFile;
  src.Read.Status = TReadStatus::Ok;
  src.Read.Data = SoundingData(period, rho, error, phase, phaseError);
  ApplyStaticShift(src, staticShift);
  return src;
}

namespace {

// The inversion JSON document of orvika-cli invert --json for the sounding.
std::string Invert(const TArray &period, const TArray &rho, const TArray &error, const TArray &phase,
                   const TArray &phaseError, const std::string &source, const py::dict &settings) {
  TStationSettings s = StationSettings(settings);
  // The arrays install as a sounding file's; the limits follow the kind of
  // file they were read from, as orvika-cli's do.
  s.Limits = LimitsSourceFor(s.Limits, KindOf(settings));
  const bool withBound = settings["bound"].cast<bool>();
  TSoundingSource src = ArraySource(period, rho, error, phase, phaseError, s.Tf.StaticShift);
  TWorkspace ws;
  TStationRun run;
  std::string json;
  // Nothing of Python in the work: every keyword is a C++ value by now
  // (reading the dict without the GIL corrupts the heap once other threads
  // call in).
  RunInterruptible([&](const std::atomic<bool> &cancel) {
    run = InvertStationSource(std::move(src), source, s, ws, &cancel);
    if (run.Failure == TStationFailure::None) {
      TInversionRun doc;
      doc.Source = source;
      doc.Settings = run.Applied;
      doc.StepsRequested = s.Steps;
      doc.RmsPerStep = run.Rms;
      doc.LimitsFrom = LimitsSourceName(run.LimitsFrom);
      doc.AutoExcluded = AutoExcludedNumbers(run);
      for (const TNonOneDPoint &p : run.NonOneDExcluded) doc.NonOneDExcluded.push_back(p.Number);
      doc.StaticShift = s.Tf.StaticShift;
      std::optional<TModelBound> bound;
      if (withBound) bound = WorkspaceBound(ws);
      doc.Bound = bound ? &*bound : nullptr;
      json = InversionJson(ws, doc);
    }
  });
  if (run.Failure != TStationFailure::None) throw py::value_error(FailureText(run));
  return json;
}

// A survey's row, the columns of orvika-cli survey's table (the layers as
// arrays): with the band an ensemble's percentiles, with the bound its three
// columns, None where a station has no bound.
py::dict StationDict(const TStationResult &r, const TSurveyColumns &columns) {
  py::dict d;
  d["station"] = r.Name;
  d["file"] = r.File;
  d["latitude"] = r.Position ? py::cast(r.Position->Latitude) : py::none();
  d["longitude"] = r.Position ? py::cast(r.Position->Longitude) : py::none();
  d["points_used"] = r.PointsUsed;
  d["excluded_by_error"] = r.ExcludedByError;
  d["excluded_automatically"] = r.ExcludedAutomatically;
  d["steps"] = r.Steps;
  const bool rms = !r.Refusal && r.Steps > 0;
  d["first_rms"] = rms ? py::cast(r.FirstRms) : py::none();
  d["final_rms"] = rms ? py::cast(r.FinalRms) : py::none();
  d["status"] = std::string(StatusText(r));
  d["reason"] = r.Refusal.Reason;
  if (columns.Dimensionality) {
    // The table's dimensionality columns; None for a sounding file.
    const auto number = [](double v) { return std::isfinite(v) ? py::cast(v) : py::none(); };
    const bool dim = r.Dimensionality.has_value();
    d["strike_deg"] = dim ? number(r.Dimensionality->StrikeDeg) : py::none();
    d["one_d_share"] = dim ? number(r.Dimensionality->OneDShare()) : py::none();
    d["worst_verdict"] = dim ? py::cast(std::string(VerdictName(r.Dimensionality->Worst))) : py::none();
    d["max_abs_beta_deg"] = dim ? number(r.Dimensionality->MaxAbsBetaDeg) : py::none();
  }
  std::vector<double> top, res;
  for (const auto &layer : r.Layers) {
    top.push_back(layer.TopM);
    res.push_back(layer.RhoOhmM);
  }
  d["top_m"] = ToNumpy(top);
  d["rho_ohm_m"] = ToNumpy(res);
  d["rho_min_ohm_m"] = r.Limits ? py::cast(r.Limits->RhoMin) : py::none();
  d["rho_max_ohm_m"] = r.Limits ? py::cast(r.Limits->RhoMax) : py::none();
  d["limits_from"] = r.Limits ? py::cast(r.Limits->From) : py::none();
  if (columns.Band) {
    d["rho_p5_ohm_m"] = ToNumpy(r.LowOhmM);
    d["rho_p95_ohm_m"] = ToNumpy(r.HighOhmM);
  }
  if (columns.Layered) {
    // Each column one value per row of top_m: numbers as arrays (NaN where
    // a layer lacks one), resolved and fixed as lists of texts.
    constexpr std::size_t numbers = std::tuple_size_v<decltype(TLayeredValues::Numbers)>;
    std::vector<std::vector<double>> values(numbers);
    std::vector<std::string> resolved, fixed;
    for (const TLayerEstimate &e : r.Estimates) {
      const TLayeredValues v = LayeredValuesOf(e);
      for (std::size_t k = 0; k < numbers; ++k) values[k].push_back(v.Numbers[k]);
      resolved.emplace_back(v.Resolved);
      fixed.emplace_back(v.Fixed);
    }
    for (std::size_t k = 0; k < numbers; ++k) d[py::str(std::string(LayeredColumns[k]))] = ToNumpy(values[k]);
    d[py::str(std::string(LayeredColumns[numbers]))] = resolved;
    d[py::str(std::string(LayeredColumns[numbers + 1]))] = fixed;
  }
  if (columns.Bound) {
    const bool has = !r.Refusal && r.Bound && !r.Bound->Refusal;
    d["best_rms"] = has ? py::cast(r.Bound->BestRms) : py::none();
    d["model_rms"] = has ? py::cast(r.Bound->ModelRms) : py::none();
    d["rms_over_best"] = has ? py::cast(r.Bound->Ratio) : py::none();
  }
  // The table's last column with survey --doi: the depth of investigation
  // of the station's model, as its method's own --json gives it; None for a
  // refused station.
  if (columns.Doi) d["doi_m"] = !r.Refusal && std::isfinite(r.DoiM) ? py::cast(r.DoiM) : py::none();
  return d;
}

// Every station of the inputs (files and folders) on jobs threads, in input
// order, as orvika-cli survey runs them; shard "I/N" or empty for all.
py::list Survey(const std::vector<std::string> &paths, const std::string &shard, const py::dict &settings,
                const std::string &method, const py::dict &occam, const py::dict &ensemble, const py::dict &layered,
                bool bound, bool dimensionality, bool doi) {
  TStationSettings s = StationSettings(settings);
  const int jobs = static_cast<int>(WholeKeyword(settings, "jobs", 1, MaxSurveyJobs));
  const auto kind = SurveyMethodFromName(method);
  if (!kind) throw py::value_error("method: give teaching, occam, ensemble or layers");
  // orvika-cli survey's ceiling of a station's points for the method.
  s.MaxPoints = SurveyPointCeiling(*kind);
  TSurveyMethod m;
  m.Kind = *kind;
  // The two read layers each its own way (a count, or also "auto").
  if (m.Kind == TSurveyMethodKind::Layers)
    m.LayeredSettings = LayeredSettings(layered);
  else
    m.OccamSettings = OccamSettings(occam);
  const bool band = m.Kind == TSurveyMethodKind::Ensemble;
  if (band) {
    // jobs runs stations side by side: each station's chains run one after another.
    m.EnsembleOptions = EnsembleOptionsOf(ensemble);
    m.EnsembleOptions.Jobs = 1;
  }
  // The bound measures one model; an ensemble has thousands.
  if (bound && band) throw py::value_error("bound does not apply to method=\"ensemble\"");
  m.Bound = bound;
  TShard part;
  if (!shard.empty()) {
    const TShardParse p = ParseShard(shard);
    if (!p.Shard) throw py::value_error("shard: " + p.Refusal.Reason);
    part = *p.Shard;
  }
  std::vector<TStationResult> results;
  std::vector<TStationInput> stations;
  bool none = false;
  RunInterruptible([&](const std::atomic<bool> &cancel) {
    // As orvika-cli survey: nothing to invert is a refusal, an empty shard
    // of a survey is not.
    const std::vector<TStationInput> all = ExpandSurveyInputs(paths);
    none = all.empty();
    stations = SelectShard(all, part);
    const TStationFunction station = [&s, &m](const TStationInput &in, const std::atomic<bool> &stop) {
      return SurveyStation(in, s, m, Words, stop);
    };
    if (!stations.empty()) results = FinishedResults(RunSurvey(stations, station, jobs, cancel));
  });
  if (none) throw py::value_error(NoStationFilesText("the paths"));
  py::list out;
  for (const auto &r : results) out.append(StationDict(r, {.Band = band,
                                     .Bound = bound,
                                     .Layered = m.Kind == TSurveyMethodKind::Layers,
                                     .Dimensionality = dimensionality,
                                     .Doi = doi}));
  return out;
}

}  // namespace

}  // namespace orvika::python

using namespace orvika::python;

PYBIND11_MODULE(_orvika, m) {
  m.doc() = "The compiled core of the orvika package; use the functions of orvika itself.";
  m.def("read", &Read, py::arg("path"), py::arg("mode"), py::arg("error_floor"), py::arg("static_shift"),
        py::arg("rotate"));
  m.def("tensor", &Tensor, py::arg("path"), py::arg("rotate"));
  m.def("shift", &Shift);
  m.def("check_sounding", &CheckSounding);
  m.def("included_by_error", &IncludedByError);
  m.def("forward", &Forward, py::arg("rho"), py::arg("thickness"), py::arg("period"), py::arg("engine"));
  m.def("invert", &Invert);
  m.def("survey", &Survey);
  m.def("default_jobs", &orvika::DefaultJobs);
  m.def("ensemble", &Ensemble);
  m.def("occam", &Occam);
  m.def("dplus", &Dplus);
  m.def("layered", &Layered);
  m.attr("default_steps") = orvika::TStationSettings{}.Steps;
  m.attr("default_rho_min") = orvika::DefaultRhoMin;
  m.attr("default_rho_max") = orvika::DefaultRhoMax;
  m.attr("default_step_length") = orvika::DefaultStepLength;
  m.attr("default_occam_layers") = orvika::DefaultOccamLayers;
  m.attr("default_occam_target") = orvika::DefaultOccamTarget;
  m.attr("default_occam_iterations") = orvika::DefaultOccamIterations;
  m.attr("default_layered_margin") = orvika::DefaultEquivalenceMargin;
  m.attr("default_layered_target") = orvika::DefaultLayeredTarget;
  const orvika::TEnsembleOptions ensemble;
  m.attr("default_ensemble") = py::dict(py::arg("iterations") = ensemble.Iterations, py::arg("chains") = ensemble.Chains,
                                        py::arg("seed") = ensemble.Seed, py::arg("max_layers") = ensemble.MaxLayers,
                                        py::arg("thin") = ensemble.Thin, py::arg("budget") = ensemble.Budget,
                                        py::arg("until_converged") = ensemble.UntilConverged,
                                        py::arg("temperatures") = orvika::DefaultEnsembleTemperatures,
                                        py::arg("max_temperature") = ensemble.MaxTemperature);
  m.attr("default_error_limit") = orvika::IncludeErrorLimit;
  // orvika-cli's refusal of --mode and --error-floor for a sounding file, in the keywords' names.
  m.attr("tf_options_only") = orvika::TfOptionsOnlyText("mode", "error_floor", "rotate");
  m.attr("non_1d_needs_tensor") = orvika::NonOneDNeedsTensorText("exclude_non_1d");
  py::list modes;
  for (orvika::TTfMode mode : orvika::AllTfModes) modes.append(std::string(orvika::TfModeName(mode)));
  m.attr("tf_modes") = py::tuple(modes);
  m.attr("tf_mode_choices") = "mode: " + orvika::TfModeChoicesText();
  m.attr("default_error_floor") = orvika::DefaultTfErrorFloor;
  m.attr("default_rho_floor") = orvika::DefaultRhoFloor;
}
