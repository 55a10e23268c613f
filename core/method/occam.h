// Conventions: docs/methods/smooth-model.md
// The smooth model (Occam's inversion): the smoothest layered model, on a
// fixed mesh, that fits the data to a target misfit, or the model of least
// misfit when the target cannot be met. Each iteration linearises the
// response about the current model (exact sensitivities), then searches the
// Lagrange multiplier of the roughness; see docs/methods/smooth-model.md.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>
#include "core/base/refusal.h"
#include "core/method/mtdata.h"
#include "core/method/occammesh.h"
#include "core/method/occamsearch.h"
#include "core/method/response.h"
#include "core/method/smoothsystem.h"

namespace orvika {

inline constexpr double DefaultOccamTarget = 1.0;
inline constexpr std::int32_t DefaultOccamIterations = 30;
inline constexpr std::int32_t MaxOccamIterations = 1000;
// The largest target the front ends take: far above any misfit a sounding
// has, so that a typing slip is refused rather than fitted by the start.
inline constexpr double MaxOccamTarget = 1e6;
// A target that cannot be met is reported with this multiple of the least
// misfit reached as the one to try.
inline constexpr double SuggestedTargetFactor = 1.05;

struct TOccamSettings {
  std::int32_t Layers = DefaultOccamLayers;
  double Target = DefaultOccamTarget;  // RMS
  TDataUse Use = TDataUse::Both;
  TErrorFloors Floors;
  std::int32_t MaxIterations = DefaultOccamIterations;
  TRoughnessOrder Order = TRoughnessOrder::First;
  // Off unless asked for: a smallness term towards a reference half-space
  // (the depth of investigation's two runs, docs/methods/doi.md). With it
  // on, the model kept is the one of least ModelNorm among those meeting
  // the target; Roughness stays |R m|^2 alone.
  TReferenceModel Reference;
};

enum class TOccamOutcome {
  TargetMet,
  TargetNotMet,  // the model of least misfit; LeastRms and SuggestedTarget say more
  NoData,        // no point, or none the chosen data use can fit
  BadData,       // a period or rho_a outside the domain of validity
  BadSettings,
  Cancelled      // stopped on request: no model
};

// One multiplier the search tried: the model it gives, measured.
struct TOccamTrial {
  double Multiplier = 0.0;
  double Rms = 0.0;        // +infinity where the model left the domain of validity
  double Roughness = 0.0;  // of that model
};

struct TOccamIteration {
  double Multiplier = 0.0;
  double Roughness = 0.0;
  TMisfit Misfit;
  double StepFraction = 1.0;  // below 1 when the step was shortened to lower the misfit
  std::vector<TOccamTrial> Trials;  // the multiplier search, in the order tried
};

struct TOccamResult {
  TOccamOutcome Outcome = TOccamOutcome::NoData;
  TRefusal Refusal;                 // with NoData, BadData, BadSettings: why
  TDataUse Used = TDataUse::Both;   // Rho when Both was asked of a sounding without phases
  bool PhasesAbsent = false;        // ... and that happened
  std::size_t PointCount = 0;
  std::size_t PointsWithoutPhase = 0;
  TOccamMesh Mesh;
  std::vector<double> Resistivity;  // ohm.m, one per layer of the mesh
  TResponse Response;               // of the model, at the data's periods
  TMisfit Start;                    // of the starting half-space
  TMisfit Misfit;
  double Roughness = 0.0;
  double Multiplier = 0.0;          // of the iteration kept
  // The iteration whose model is the result (1-based; 0: the start): the
  // smoothest that meets the target, else the one of least misfit.
  std::size_t KeptIteration = 0;
  std::vector<TOccamIteration> Iterations;
  double LeastRms = 0.0;            // the least RMS any iteration reached
  double SuggestedTarget = 0.0;     // SuggestedTargetFactor x LeastRms, when the target was not met
};

// Fits the data (all points of data; periods and rho_a within the domain of
// validity). Deterministic. cancel is looked at before each iteration and
// each multiplier tried: once set, the run ends as Cancelled within one
// linearisation.
TOccamResult RunOccam(const TMtData &data, const TOccamSettings &settings, const std::atomic<bool> *cancel = nullptr);

// One line on the outcome: the target met, or not with the least RMS and
// the target to try; empty for the refusals (Refusal has them).
std::string OccamOutcomeText(const TOccamResult &result);
// What the fit left out of the data asked for: "the sounding has no
// phases: apparent resistivity alone is fitted", or how many points lack a
// phase when phases are fitted; else empty.
std::string OccamDataNote(const TOccamResult &result);

}  // namespace orvika
