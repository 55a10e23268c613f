#include "core/method/inversion.h"

#include <algorithm>
#include <cmath>

#include "core/method/depthorder.h"
#include "core/method/depthrule.h"
#include "core/method/domain.h"
#include "core/base/mathutil.h"
#include "core/method/forwardengine.h"

namespace orvika {

namespace {


// Length of an array used at 1..count, with element 0 extra: 30 points need 31 elements. A
// negative count is taken as 0.
std::size_t Sized(std::int32_t count) { return static_cast<std::size_t>(std::max(count, 0)) + 1; }

// Points of the loaded sounding that the arrays really hold.
std::int32_t StoredSoundingCount(const TWorkspace &ws) {
  return HeldCount(ws.SoundingCount, ws.SoundingPeriod, ws.SoundingRhoApp, ws.PointIncluded);
}

bool IsIncluded(const TWorkspace &ws, std::int32_t i) { return ws.PointIncluded[i] == 1; }

// The step length has no range here, it must only be finite. Whether RhoMin lies below RhoMax is
// tested later, in StartRefusal.
bool SettingsUsable(const TStartSettings &settings) {
  return InDomain(settings.InitialRho, ModelRhoRange) && InDomain(settings.RhoMin, ModelRhoRange) &&
         InDomain(settings.RhoMax, ModelRhoRange) && std::isfinite(settings.StepLength);
}

bool AllFinite(const DArray &a, std::int32_t count) {
  for (std::int32_t i = 1; i <= count; ++i)
    if (!std::isfinite(a[i])) return false;
  return true;
}

// What a step changes, kept so that a step that fails can be undone.
struct TStepState {
  DArray ModelLogRho, ModelRho, CalcRhoApp, LogCalcRhoApp, LogResidual, ModelPlotDepthKm, ModelPlotRho;
  double Rms, FirstRms, StepLength;
  std::int32_t IterationCount;

  explicit TStepState(const TWorkspace &ws)
      : ModelLogRho(ws.ModelLogRho), ModelRho(ws.ModelRho), CalcRhoApp(ws.CalcRhoApp),
        LogCalcRhoApp(ws.LogCalcRhoApp), LogResidual(ws.LogResidual), ModelPlotDepthKm(ws.ModelPlotDepthKm),
        ModelPlotRho(ws.ModelPlotRho), Rms(ws.Rms), FirstRms(ws.FirstRms), StepLength(ws.StepLength),
        IterationCount(ws.IterationCount) {}

  // Moves the saved arrays out, so one snapshot can be restored once. A field that InversionStep
  // newly changes must be added to the members, the constructor and here, or a failed step would
  // leave it altered.
  void Restore(TWorkspace &ws) {
    ws.ModelLogRho = std::move(ModelLogRho);
    ws.ModelRho = std::move(ModelRho);
    ws.CalcRhoApp = std::move(CalcRhoApp);
    ws.LogCalcRhoApp = std::move(LogCalcRhoApp);
    ws.LogResidual = std::move(LogResidual);
    ws.ModelPlotDepthKm = std::move(ModelPlotDepthKm);
    ws.ModelPlotRho = std::move(ModelPlotRho);
    ws.Rms = Rms;
    ws.FirstRms = FirstRms;
    ws.StepLength = StepLength;
    ws.IterationCount = IterationCount;
  }
};

// Everything a step reads must belong to the model of the last start.
bool ReadyToStep(const TWorkspace &ws) {
  const std::int32_t m = ws.SubsetCount;
  const std::int32_t l = ws.LayerCount;
  if (!ws.StepReady || l < 1 || l != m) return false;
  const std::size_t need = Sized(l);
  // Depth must match the layer count exactly, while the others may be longer: MTForward, for one,
  // leaves CalcRhoApp with m + 2 elements. LogResidual and LogCalcRhoApp are not tested because
  // InversionStep enlarges them itself.
  return ws.Depth.size() == need && ws.Thickness.size() >= need && ws.ModelRho.size() >= need &&
         ws.ModelLogRho.size() >= need && ws.Period.size() >= need && ws.ObsRhoApp.size() >= need &&
         ws.LogObsRhoApp.size() >= need && ws.CalcRhoApp.size() >= need;
}

}  // namespace

bool StartDrewModel(TStartOutcome outcome) {
  return outcome == TStartOutcome::Ready || outcome == TStartOutcome::NotInvertible;
}

namespace {

// Why a start cannot begin on these points and settings, checked in this
// order; Ready when it can. `m` becomes the count of included points.
TStartOutcome StartRefusal(const TWorkspace &ws, const TStartSettings &settings, std::int32_t stored,
                           std::int32_t &m) {
  m = 0;
  // Bad data is only noted, since the count has to be complete before it is judged: four included
  // points, one with period 0, give SubsetTooSmall and not NonPositiveData. Values of excluded
  // points are not looked at.
  bool dataUsable = true;
  for (std::int32_t i = 1; i <= stored; ++i) {
    if (!IsIncluded(ws, i)) continue;
    ++m;
    dataUsable = dataUsable && InDomain(ws.SoundingPeriod[i], PeriodRange) &&
                 InDomain(ws.SoundingRhoApp[i], ApparentRhoRange);
  }
  if (m < MinSubsetCount) return TStartOutcome::SubsetTooSmall;
  if (!dataUsable) return TStartOutcome::NonPositiveData;
  if (!SettingsUsable(settings)) return TStartOutcome::NonPositiveSettings;
  if (!LimitsOrdered(settings.RhoMin, settings.RhoMax)) return TStartOutcome::LimitsOutOfOrder;
  return TStartOutcome::Ready;
}

// The included points as the subset, m of them, with their logs and slopes.
TSlopeRange TakeSubset(TWorkspace &ws, std::int32_t stored, std::int32_t m) {
  ws.SubsetCount = m;
  ws.LayerCount = m;
  const std::size_t size = Sized(m);
  // Resizing to the exact length also shrinks arrays left from a larger subset; ReadyToStep relies
  // on this for Depth.
  for (DArray *a : {&ws.Period, &ws.ObsRhoApp, &ws.LogPeriod, &ws.LogObsRhoApp, &ws.CalcRhoApp,
                    &ws.LogCalcRhoApp, &ws.LogResidual, &ws.ModelRho, &ws.ModelLogRho, &ws.Thickness,
                    &ws.Depth})
    a->resize(size);
  // Two vertices per layer, at 1..2m.
  ws.ModelPlotDepthKm.resize(2 * size);
  ws.ModelPlotRho.resize(2 * size);
  ws.Slope.resize(static_cast<std::size_t>(m));

  // Closes the gaps left by excluded points: with only point 3 excluded, sounding point 4 becomes
  // subset point 3.
  std::int32_t j = 0;
  for (std::int32_t i = 1; i <= stored; ++i) {
    if (!IsIncluded(ws, i)) continue;
    ++j;
    ws.Period[j] = ws.SoundingPeriod[i];
    ws.ObsRhoApp[j] = ws.SoundingRhoApp[i];
  }
  for (j = 1; j <= m; ++j) {
    ws.LogPeriod[j] = Log10(ws.Period[j]);
    ws.LogObsRhoApp[j] = Log10(ws.ObsRhoApp[j]);
  }
  return ComputeSlopes(ws.LogPeriod, ws.LogObsRhoApp, m, ws.Slope);
}

// The uniform initial model, one layer per subset point down to its depth,
// and its response.
void StartUniformModel(TWorkspace &ws, double initialRho, std::int32_t m) {
  ws.InitialRho = initialRho;
  const double initialLogRho = Log10(ws.InitialRho);
  ws.Depth[0] = 0.0;
  for (std::int32_t k = 1; k <= m; ++k) {
    ws.ModelRho[k] = ws.InitialRho;
    ws.ModelLogRho[k] = initialLogRho;
    // Depths come from the observed data, not from the model, so steps change resistivities but
    // leave depths and thicknesses as they are here.
    ws.Depth[k] = LayerDepth(ws.ObsRhoApp[k], ws.Period[k]);
  }
  ws.Thickness[1] = ws.Depth[1];
  // Depths of 100 and 250 m give a second layer of 150 m. Where depths fall, the thickness is
  // negative; StartInversion then reports NotInvertible.
  for (std::int32_t k = 2; k <= m; ++k)
    ws.Thickness[k] = static_cast<double>(static_cast<long double>(ws.Depth[k]) - ws.Depth[k - 1]);

  MTForward(ws.Engine, ws.SubsetCount, ws.LayerCount, ws.CalcRhoApp, ws.Period, ws.ModelRho, ws.Thickness);
  for (std::int32_t j = 1; j <= m; ++j) ws.LogCalcRhoApp[j] = Log10(ws.CalcRhoApp[j]);
}

}  // namespace

TStartResult StartInversion(TWorkspace &ws, const TStartSettings &settings) {
  TStartResult result;
  const std::int32_t stored = StoredSoundingCount(ws);
  std::int32_t m = 0;
  result.Outcome = StartRefusal(ws, settings, stored, m);
  if (result.Outcome != TStartOutcome::Ready) return result;

  ws.IterationCount = 0;
  ws.FirstRms = 0.0;
  ws.StepRms.clear();
  ws.StepLength = settings.StepLength;
  ws.RhoMin = settings.RhoMin;
  ws.RhoMax = settings.RhoMax;
  result.Slopes = TakeSubset(ws, stored, m);
  StartUniformModel(ws, settings.InitialRho, m);

  // The last guard: the domain keeps the response finite, and should it
  // ever not be, nothing steps from it and nothing draws it.
  result.ResponseFinite = AllFinite(ws.LogCalcRhoApp, m);
  ws.StepReady = DepthsRiseStrictly(ws.Depth, m);
  if (ws.StepReady && !(result.ResponseFinite && AllFinite(ws.Thickness, m))) {
    ws.StepReady = false;
    result.Outcome = TStartOutcome::NonFiniteResponse;
    return result;
  }
  result.Outcome = ws.StepReady ? TStartOutcome::Ready : TStartOutcome::NotInvertible;
  if (!ws.StepReady) result.BreakingPoints = PointsBreakingDepthOrder(ws);
  return result;
}

TStepOutcome InversionStep(TWorkspace &ws, double stepLength) {
  if (!ReadyToStep(ws) || !std::isfinite(stepLength)) return TStepOutcome::NotReady;
  if (ws.IterationCount > MaxIterations - 1) return TStepOutcome::LimitReached;

  TStepState before(ws);
  ++ws.IterationCount;
  ws.StepLength = stepLength;
  const std::int32_t m = ws.SubsetCount;
  if (ws.LogResidual.size() < Sized(m)) ws.LogResidual.resize(Sized(m));
  if (ws.LogCalcRhoApp.size() < Sized(m)) ws.LogCalcRhoApp.resize(Sized(m));

  for (std::int32_t i = 1; i <= m; ++i) {
    ws.LogResidual[i] =
        static_cast<double>(static_cast<long double>(Log10(ws.CalcRhoApp[i])) - Log10(ws.ObsRhoApp[i]));
    ws.ModelLogRho[i] = static_cast<double>(static_cast<long double>(ws.ModelLogRho[i]) -
                                            static_cast<long double>(ws.StepLength) * ws.LogResidual[i]);
    double rho = Power10(ws.ModelLogRho[i]);
    if (rho > ws.RhoMax) rho = ws.RhoMax;
    if (rho < ws.RhoMin) rho = ws.RhoMin;
    ws.ModelRho[i] = rho;
  }

  MTForward(ws.Engine, m, ws.LayerCount, ws.CalcRhoApp, ws.Period, ws.ModelRho, ws.Thickness);

  double sum = 0.0;
  for (std::int32_t i = 1; i <= m; ++i) {
    ws.LogCalcRhoApp[i] = Log10(ws.CalcRhoApp[i]);
    const auto d = static_cast<double>(static_cast<long double>(ws.LogCalcRhoApp[i]) - ws.LogObsRhoApp[i]);
    sum = static_cast<double>(sum + static_cast<long double>(d) * d);
  }
  ws.Rms = static_cast<double>(std::sqrt(static_cast<long double>(sum) / m));
  if (ws.IterationCount == 1) ws.FirstRms = ws.Rms;

  BuildModelStaircase(ws);
  if (!std::isfinite(ws.Rms) || !AllFinite(ws.ModelLogRho, m) || !AllFinite(ws.LogCalcRhoApp, m)) {
    before.Restore(ws);
    return TStepOutcome::NotFinite;
  }
  ws.StepRms.push_back(ws.Rms);
  return TStepOutcome::Done;
}

std::int32_t BuildModelStaircase(TWorkspace &ws) {
  // Without an element 0 there is no surface depth to set in the next line.
  if (ws.Depth.empty()) return 0;
  ws.Depth[0] = 0.0;
  const std::int32_t count = HeldCount(ws.LayerCount, ws.Depth, ws.ModelRho);
  const std::size_t need = 2 * static_cast<std::size_t>(count) + 1;
  // The plot arrays only grow here, so elements beyond 2 * count may be left from a larger model;
  // callers should go by the returned count.
  if (ws.ModelPlotDepthKm.size() < need) ws.ModelPlotDepthKm.resize(need);
  if (ws.ModelPlotRho.size() < need) ws.ModelPlotRho.resize(need);
  // Layer k runs from vertex 2k - 1 (top) to 2k (bottom) at one resistivity. Depths 0, 500 and
  // 2000 m become 0, 0.5, 0.5 and 2 km, and the repeated depth draws the jump between layers.
  for (std::int32_t k = 1; k <= count; ++k) {
    ws.ModelPlotDepthKm[2 * k - 1] = static_cast<double>(ws.Depth[k - 1] / static_cast<long double>(MetresPerKm));
    ws.ModelPlotDepthKm[2 * k] = static_cast<double>(ws.Depth[k] / static_cast<long double>(MetresPerKm));
    ws.ModelPlotRho[2 * k - 1] = ws.ModelRho[k];
    ws.ModelPlotRho[2 * k] = ws.ModelRho[k];
  }
  return count;
}

}  // namespace orvika
