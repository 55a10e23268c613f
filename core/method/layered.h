// Conventions: docs/methods/layered-model.md
// The layered model: a few layers whose resistivities and thicknesses are
// both free, fitted to rho_a and phase in the misfit every fitting method
// shares (mtdata.h) by Levenberg-Marquardt on log10 rho and log10 h, any of
// them fixed at a stated value; `auto` takes the least number of layers
// that fits. Beside the model: the covariance at the solution and the
// nonlinear equivalence limits of every parameter, and of each layer's
// conductance S = h / rho and transverse resistance T = h rho, among the
// models whose RMS is within a margin of the best.
#pragma once
#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "core/base/refusal.h"
#include "core/method/mtdata.h"
#include "core/method/response.h"

namespace orvika {

// The most layers a fit takes (half-space included), and `auto` tries.
inline constexpr std::size_t MaxLayeredLayers = 8;
inline constexpr double DefaultLayeredTarget = 1.0;  // RMS at which `auto` stops
// The largest target the front ends take: far above any misfit a sounding
// has, so a typing slip is refused rather than met by one layer.
inline constexpr double MaxLayeredTarget = 1e6;
// The equivalence margin: models whose RMS is at most (1 + margin) times
// the best's count as fitting as well (Fischer & Le Quang 1982).
inline constexpr double DefaultEquivalenceMargin = 0.1;
inline constexpr double MaxEquivalenceMargin = 10.0;
// One more layer pays when its F statistic exceeds the critical value at
// this level of significance.
inline constexpr double LayerFTestLevel = 0.05;
// A quantity counts as resolved when its greatest and least values within
// the margin differ by at most this factor.
inline constexpr double ResolvedFactor = 2.0;
// The box every parameter stays in (log10 of ohm.m and of m): wide enough
// for any sounding, and a bound for the equivalence searches, which run
// along a trade-off to its end.
inline constexpr double LayeredLogRhoLow = -3.0;
inline constexpr double LayeredLogRhoHigh = 6.0;
inline constexpr double LayeredLogHLow = -1.0;
inline constexpr double LayeredLogHHigh = 6.0;

enum class TLayerQuantity { Rho, Thickness };

// A value held fixed: layer 0 is the top one, the half-space the last.
struct TLayerFix {
  TLayerQuantity Quantity = TLayerQuantity::Rho;
  std::size_t Layer = 0;
  double Value = 0.0;  // ohm.m or m, > 0
};

// The fixed value a name gives, "rho2" (layer 2's resistivity) or "h1"
// (layer 1's thickness), layers counted from 1 at the top; nothing for any
// other name. The value is checked by LayeredSettingsRefusal.
std::optional<TLayerFix> LayerFixNamed(std::string_view name, double value);

struct TLayeredSettings {
  std::size_t Layers = 0;  // 0: auto, the least number that fits
  TDataUse Use = TDataUse::Both;
  TErrorFloors Floors;
  double Target = DefaultLayeredTarget;
  std::vector<TLayerFix> Fixed;
  double Margin = DefaultEquivalenceMargin;
  bool Limits = true;  // the equivalence searches (the slow part)
};

// What the limits say a layer's data resolve.
// HOnly is a thin resistor's: across a layer thin beside its skin depth the
// impedance moves as Z -> (Z + i omega mu0 h) / (1 + S Z), so the data see
// its thickness and its conductance, and a resistor's conductance is too
// small to see; its transverse resistance (what a DC sounding resolves)
// stays open.
enum class TLayerResolution { RhoAndH, SOnly, TOnly, HOnly, Poorly };
// "rho and h", "S only", "T only", "h only", "poorly".
std::string_view LayerResolutionName(TLayerResolution r);

// A least and a greatest value (ohm.m, m, S or ohm.m^2).
struct TRange {
  double Min = 0.0;
  double Max = 0.0;
};

struct TLayerEstimate {
  double Rho = 0.0;        // ohm.m
  double Thickness = 0.0;  // m; NaN for the half-space, as everything of h, S and T below
  bool RhoFixed = false;
  bool ThicknessFixed = false;
  double Log10RhoSd = 0.0;  // 0 where fixed
  double Log10HSd = 0.0;
  TRange RhoLimits;
  TRange HLimits;
  double Conductance = 0.0;  // S = h / rho
  TRange SLimits;
  double Resistance = 0.0;  // T = h rho, ohm.m^2
  TRange TLimits;
  // For the half-space, which has no thickness, RhoAndH when its
  // resistivity is resolved and Poorly when not.
  TLayerResolution Resolved = TLayerResolution::Poorly;
};

struct TLayeredResult {
  TRefusal Refusal;
  bool Cancelled = false;  // stopped on request: no model
  TLayeredModel Model;
  TResponse Response;  // at the data's periods
  TMisfit Misfit;
  std::size_t Iterations = 0;  // of the final fit
  // The misfit of the best fit of each number of layers tried, by count
  // (element 0: one layer); `auto` stops where its rule says.
  std::vector<TMisfit> Tried;
  // Parameters in the order log10 rho_0 .. rho_{N-1}, log10 h_0 .. h_{N-2};
  // row-major P x P in log10 units; rows and columns of fixed ones are 0.
  std::size_t ParameterCount = 0;
  std::vector<double> Covariance;
  std::vector<double> Correlation;  // 1 on the diagonal of a free parameter
  std::vector<TLayerEstimate> Layers;
  double LimitRms = 0.0;  // (1 + margin) times the best RMS: what the limits bound
  // The models at the ends of every equivalence search, each with an RMS
  // within the margin: the envelope a picture draws around the model.
  std::vector<TLayeredModel> Equivalent;
};

// The settings alone: a number of layers outside 0..MaxLayeredLayers, a
// fixed value of a layer the model does not have (or a half-space's
// thickness, or fixed twice), a value not positive or outside the box, a
// margin outside (0, MaxEquivalenceMargin], a target not positive.
TRefusal LayeredSettingsRefusal(const TLayeredSettings &settings);

// The fit of the data's included points. Refused: no data or too few for
// the free parameters, a number of layers outside 1..MaxLayeredLayers, a
// fixed value of a layer the model does not have (or a half-space's
// thickness), a value not positive, a margin outside 0..MaxEquivalenceMargin.
// cancel is looked at before every iteration of every fit: once set, the
// run ends as Cancelled within one iteration.
TLayeredResult FitLayered(const TMtData &data, const TLayeredSettings &settings,
                          const std::atomic<bool> *cancel = nullptr);

// The least and greatest resistivity at each depth among the model and its
// equivalent models: intervals between every interface any of them has,
// Top[i] (m) to Top[i + 1], the last reaching down without end.
struct TLayeredEnvelope {
  std::vector<double> Top;
  std::vector<double> Low;   // ohm.m
  std::vector<double> High;  // ohm.m
  std::vector<double> Rho;   // ohm.m, the model's own (one layer on each interval)
};
TLayeredEnvelope LayeredEnvelope(const TLayeredResult &result);

// The model in one line, as the window's row and the page say it: "3
// layers, RMS 0.252; resolved: 1 rho and h, 2 S only, half-space rho
// (limits: RMS up to 0.277)"; the half-space has only its resistivity,
// "rho" when resolved, else "poorly".
std::string LayeredSummaryText(const TLayeredResult &result);

// The critical value of F(2, dof) at the level: F(2, d) has the survival
// function (1 + 2 f / d)^(-d / 2), so f = (d / 2) (level^(-2 / d) - 1).
double FCritical2(double dof, double level);

}  // namespace orvika
