#include "core/batch/surveystation.h"

#include <filesystem>
#include <iterator>
#include <mutex>
#include <system_error>

#include "core/method/bound.h"
#include "core/method/defaults.h"

namespace orvika {

namespace {

// A large file's bytes, its parse and its points take many times its size
// on disk at once: one station of a large file at a time keeps a survey's
// memory that of one such station, whatever its threads; the small ones,
// every real sounding, run side by side as before.
std::unique_lock<std::mutex> LargeFileTurn(const std::string &path) {
  static std::mutex large;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size < LargeStationFileBytes) return {};
  return std::unique_lock<std::mutex>(large);
}

std::optional<TStationResult> TeachingStation(const TStationInput &in, const TStationSettings &settings,
                                              const TSurveyMethod &method, const TStationWords &words,
                                              const std::atomic<bool> &cancel) {
  TWorkspace ws;
  const TStationRun run = InvertStationFile(in.Path, settings, ws, &cancel);
  if (run.Cancelled) return std::nullopt;
  TStationResult result = StationResultOf(in, run, ws);
  if (run.Failure != TStationFailure::None) result.Refusal = Refuse(StationFailureMessage(run, words));
  if (method.Bound && !result.Refusal) result.Bound = WorkspaceBound(ws);
  return result;
}

std::optional<TStationResult> OccamStation(const TStationInput &in, const TStationSettings &intake,
                                           const TSurveyMethod &method, const TStationWords &words,
                                           const std::atomic<bool> &cancel) {
  TWorkspace ws;
  const TOccamStationRun run = OccamStationFile(in.Path, intake, method.OccamSettings, ws, &cancel);
  if (run.Intake.Cancelled) return std::nullopt;
  TStationResult result = OccamStationResultOf(in, run);
  if (run.Intake.Failure != TStationFailure::None) result.Refusal = Refuse(StationFailureMessage(run.Intake, words));
  if (method.Bound && !result.Refusal)
    result.Bound = CompareResponseWithBound(run.Data, run.Result.Response, method.OccamSettings.Floors);
  return result;
}

std::optional<TStationResult> EnsembleStation(const TStationInput &in, const TStationSettings &intake,
                                              const TSurveyMethod &method, const TStationWords &words,
                                              const std::atomic<bool> &cancel) {
  TWorkspace ws;
  const TEnsembleStationRun run = EnsembleStationSource(ReadSoundingSource(in.Path, intake.Tf), in.Path, intake,
                                                        method.EnsembleOptions, ws, &cancel);
  if (run.Intake.Cancelled) return std::nullopt;
  TStationResult result = EnsembleStationResultOf(in, run);
  if (run.Intake.Failure != TStationFailure::None) result.Refusal = Refuse(StationFailureMessage(run.Intake, words));
  return result;
}

std::optional<TStationResult> LayeredStation(const TStationInput &in, const TStationSettings &intake,
                                             const TSurveyMethod &method, const TStationWords &words,
                                             const std::atomic<bool> &cancel) {
  TWorkspace ws;
  const TLayeredStationRun run = LayeredStationFile(in.Path, intake, method.LayeredSettings, ws, &cancel);
  if (run.Intake.Cancelled) return std::nullopt;
  TStationResult result = LayeredStationResultOf(in, run);
  if (run.Intake.Failure != TStationFailure::None) result.Refusal = Refuse(StationFailureMessage(run.Intake, words));
  if (method.Bound && !result.Refusal)
    result.Bound = CompareResponseWithBound(run.Data, run.Result.Response, method.LayeredSettings.Floors);
  return result;
}

constexpr const char *MethodNames[] = {"teaching", "occam", "ensemble", "layers"};

}  // namespace

std::optional<TSurveyMethodKind> SurveyMethodFromName(std::string_view name) {
  for (int k = 0; k < static_cast<int>(std::size(MethodNames)); ++k)
    if (name == MethodNames[k]) return static_cast<TSurveyMethodKind>(k);
  return std::nullopt;
}

std::int32_t SurveyPointCeiling(TSurveyMethodKind kind) {
  switch (kind) {
    case TSurveyMethodKind::Occam: return OccamPointCeiling;
    case TSurveyMethodKind::Ensemble: return EnsemblePointCeiling;
    case TSurveyMethodKind::Layers: return LayeredPointCeiling;
    case TSurveyMethodKind::Teaching: break;
  }
  return InvertPointCeiling;
}

const char *SurveyMethodName(TSurveyMethodKind kind) { return MethodNames[static_cast<int>(kind)]; }

std::optional<TStationResult> SurveyStation(const TStationInput &in, const TStationSettings &settings,
                                            const TSurveyMethod &method, const TStationWords &words,
                                            const std::atomic<bool> &cancel) {
  const std::unique_lock<std::mutex> turn = LargeFileTurn(in.Path);
  switch (method.Kind) {
    case TSurveyMethodKind::Occam: return OccamStation(in, settings, method, words, cancel);
    case TSurveyMethodKind::Ensemble: return EnsembleStation(in, settings, method, words, cancel);
    case TSurveyMethodKind::Layers: return LayeredStation(in, settings, method, words, cancel);
    case TSurveyMethodKind::Teaching: break;
  }
  return TeachingStation(in, settings, method, words, cancel);
}

}  // namespace orvika
