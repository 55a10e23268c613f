#include "core/batch/surveystation.h"

#include "core/method/bound.h"

namespace orvika {

namespace {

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

constexpr const char *MethodNames[] = {"teaching", "occam", "ensemble"};

}  // namespace

std::optional<TSurveyMethodKind> SurveyMethodFromName(std::string_view name) {
  for (int k = 0; k < 3; ++k)
    if (name == MethodNames[k]) return static_cast<TSurveyMethodKind>(k);
  return std::nullopt;
}

const char *SurveyMethodName(TSurveyMethodKind kind) { return MethodNames[static_cast<int>(kind)]; }

std::optional<TStationResult> SurveyStation(const TStationInput &in, const TStationSettings &settings,
                                            const TSurveyMethod &method, const TStationWords &words,
                                            const std::atomic<bool> &cancel) {
  switch (method.Kind) {
    case TSurveyMethodKind::Occam: return OccamStation(in, settings, method, words, cancel);
    case TSurveyMethodKind::Ensemble: return EnsembleStation(in, settings, method, words, cancel);
    case TSurveyMethodKind::Teaching: break;
  }
  return TeachingStation(in, settings, method, words, cancel);
}

}  // namespace orvika
