#include "core/method/domain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/method/inversion.h"
#include "core/formats/listings.h"
#include "core/base/mathutil.h"
#include "core/formats/soundingfile.h"
#include "core/method/synthetic.h"
#include "core/method/texts.h"

namespace orvika {
namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(Domain, BoundsBelongToTheRangeAndNothingNonFiniteDoes) {
  struct TCase {
    double Value;
    const TDomainRange *Range;
    bool Inside;
  };
  // Both ends belong to a range: 1e-8 and 1e8 pass as periods, 9.9e-9 and 1.01e8 do not. Zero is a
  // valid thickness but not a valid period, and the error range takes even large negative values,
  // though not NaN.
  const TCase cases[] = {
      {1e-8, &PeriodRange, true},       {1e8, &PeriodRange, true},
      {9.9e-9, &PeriodRange, false},    {1.01e8, &PeriodRange, false},
      {1e-300, &PeriodRange, false},    {0.0, &PeriodRange, false},
      {Inf, &ApparentRhoRange, false},  {NaN, &ApparentRhoRange, false},
      {1e12, &ApparentRhoRange, true},  {1.7e308, &ApparentRhoRange, false},
      {1e13, &ModelRhoRange, true},     {4.9e-324, &ModelRhoRange, false},
      {0.0, &ThicknessRange, true},     {-1.0, &ThicknessRange, false},
      {1e9, &ThicknessRange, true},     {-1e12, &ErrorRange, true},
      {NaN, &ErrorRange, false},
  };
  for (const TCase &c : cases) EXPECT_EQ(InDomain(c.Value, *c.Range), c.Inside) << c.Value << " " << c.Range->Name;
}

TEST(Domain, RangesHoldEveryRealSoundingWithMargin) {
  EXPECT_LE(PeriodRange.Low, 1e-6 / 100);
  EXPECT_GE(PeriodRange.High, 1e6 * 100);
  EXPECT_LE(ApparentRhoRange.Low, 1e-4 / 100);
  EXPECT_GE(ApparentRhoRange.High, 1e8 * 100);
  // The initial resistivity a sounding gives lies up to 0.3 decades beyond its data.
  EXPECT_LT(ModelRhoRange.Low, ApparentRhoRange.Low / 2);
  // 0.3 decades is a factor of 10^0.3, about 1.995, so a factor of 2 on either side covers it.
  EXPECT_GT(ModelRhoRange.High, ApparentRhoRange.High * 2);
}

TEST(Domain, MessagesNameTheValueAndTheRange) {
  EXPECT_EQ(OutsideDomain(1e-300, PeriodRange).Reason, "the period 1E-300 is outside the range from 1E-8 to 1E8 s");
  EXPECT_EQ(OutsideDomain(4.9e-324, ModelRhoRange).Reason,
            "the resistivity 5E-324 is outside the range from 1E-9 to 1E13 ohm.m");
  EXPECT_EQ(OutsideDomain(-2.5, ThicknessRange).Reason, "the thickness -2.5 is outside the range from 0 to 1E9 m");
  EXPECT_EQ(OutsideDomain(Inf, ApparentRhoRange).Reason,
            "the apparent resistivity infinity is outside the range from 1E-8 to 1E12 ohm.m");
  EXPECT_FALSE(OutsideDomain(1.0, PeriodRange));
  // The settings' message states the same range the check uses.
  EXPECT_NE(std::string(texts::NonPositiveSettings).find(DomainRangeText(ModelRhoRange)), std::string::npos);
}

// Equal limits are refused too, as they leave no interval between them, and so is a NaN limit.
TEST(Domain, LimitsMustBeOrdered) {
  EXPECT_TRUE(LimitsOrdered(10, 1000));
  EXPECT_FALSE(LimitsOrdered(1000, 10));
  EXPECT_FALSE(LimitsOrdered(10, 10));
  EXPECT_FALSE(LimitsOrdered(NaN, 10));
}

// A workspace holding six points from 0.01 to 1000 s with these resistivities.
TWorkspace SixPoints(const DArray &rho) {
  // Takes exactly six resistivities, without the filler for slot 0, which is added here. The
  // errors are all 0, so every point starts included.
  TSoundingData data;
  data.Count = 6;
  data.Period = {0, 0.01, 0.1, 1, 10, 100, 1000};
  data.RhoApp = DArray{0};
  data.RhoApp.insert(data.RhoApp.end(), rho.begin(), rho.end());
  data.Error = DArray(7, 0.0);
  TWorkspace ws;
  InstallSounding(ws, data);
  return ws;
}

TEST(Domain, StartRefusesLimitsOutOfOrderAndSettingsOutsideWithoutChange) {
  TWorkspace ws = SixPoints({100, 100, 100, 100, 100, 100});
  const TWorkspace before = ws;
  // Each refusal has its own cause: limits swapped, an upper limit of 1e14 above the range's 1e13,
  // and an initial resistivity of 1e-10 below its 1e-9. The comparison at the end covers all three
  // calls together.
  EXPECT_EQ(StartInversion(ws, {0.5, 1000, 10, 388}).Outcome, TStartOutcome::LimitsOutOfOrder);
  EXPECT_EQ(StartInversion(ws, {0.5, 10, 1e14, 388}).Outcome, TStartOutcome::NonPositiveSettings);
  EXPECT_EQ(StartInversion(ws, {0.5, 10, 1000, 1e-10}).Outcome, TStartOutcome::NonPositiveSettings);
  EXPECT_EQ(ws, before);
}

TEST(LastGuard, AStepThatTurnsNonFiniteIsUndone) {
  TWorkspace ws = SixPoints({100, 50, 30, 60, 200, 400});
  ASSERT_EQ(StartInversion(ws, {0.5, 10, 1000, 388}).Outcome, TStartOutcome::Ready);
  // One good step comes first, so that the failing step has a computed model and misfit to
  // restore, not just the state left by the start.
  ASSERT_EQ(InversionStep(ws, 0.5), TStepOutcome::Done);
  // A value no entry lets in, as a fault elsewhere might leave it.
  ws.ObsRhoApp[3] = 0.0;
  // Copied after the zero is planted, since the undone step must bring back the workspace as it
  // was just before the call, planted value included.
  const TWorkspace before = ws;
  EXPECT_EQ(InversionStep(ws, 0.5), TStepOutcome::NotFinite);
  EXPECT_EQ(ws, before);
  EXPECT_STREQ(texts::StepOutcomeText(TStepOutcome::NotFinite), texts::StepNotFinite);
  // Success has no message, so callers must be ready for a null pointer.
  EXPECT_EQ(texts::StepOutcomeText(TStepOutcome::Done), nullptr);
}

// ---- Inside the domain every computed value is finite. ----

bool Finite(const DArray &a) {
  // An empty array passes.
  for (double v : a)
    if (!std::isfinite(v)) return false;
  return true;
}

bool TextsFinite(const std::vector<std::string> &lines) {
  for (const std::string &l : lines) {
    std::string upper = l;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char can hold for bytes outside ASCII.
    for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Matches the letters anywhere in a line, so an ordinary word containing "inf" or "nan" would
    // fail the check as well.
    if (upper.find("NAN") != std::string::npos || upper.find("INF") != std::string::npos) return false;
  }
  return true;
}

// withResponse: a NotInvertible model has layers of negative thickness; its
// response may overflow and is then neither stepped nor drawn.
void ExpectWorkspaceFinite(const TWorkspace &ws, const std::string &where, bool withResponse) {
  // The list holds pointers so that the arrays are not copied into it.
  for (const DArray *a : {&ws.SoundingPeriod, &ws.SoundingLogPeriod, &ws.SoundingRhoApp, &ws.SoundingLogRhoApp,
                          &ws.Period, &ws.ObsRhoApp, &ws.LogPeriod, &ws.LogObsRhoApp, &ws.Slope, &ws.ModelLogRho,
                          &ws.ModelRho, &ws.Depth, &ws.Thickness, &ws.LogResidual, &ws.ModelPlotDepthKm,
                          &ws.ModelPlotRho})
    EXPECT_TRUE(Finite(*a)) << where;
  if (withResponse) {
    EXPECT_TRUE(Finite(ws.CalcRhoApp) && Finite(ws.LogCalcRhoApp)) << where;
  }
  EXPECT_TRUE(std::isfinite(ws.Rms) && std::isfinite(ws.FirstRms) && std::isfinite(ws.InitialRho)) << where;
  // The texts are checked besides the arrays because a value derived while printing could turn
  // non-finite although the stored ones are finite.
  EXPECT_TRUE(TextsFinite(ModelTable(ws, '.'))) << where;
  EXPECT_TRUE(TextsFinite(SoundingListing(ws, ','))) << where;
  EXPECT_TRUE(TextsFinite({RmsLine(ws.Rms, '.')})) << where;
}

// n points with log-spaced periods from tLow to tHigh and resistivities from rho(i).
template <typename Rho>
TSoundingData Sounding(std::int32_t n, double tLow, double tHigh, Rho rho) {
  TSoundingData d;
  d.Count = n;
  d.Period.assign(static_cast<std::size_t>(n) + 1, 0.0);
  d.RhoApp.assign(static_cast<std::size_t>(n) + 1, 0.0);
  d.Error.assign(static_cast<std::size_t>(n) + 1, 0.0);
  const double a = std::log10(tLow);
  const double b = std::log10(tHigh);
  for (std::int32_t i = 1; i <= n; ++i) {
    // A single point would divide 0 by 0 here and get a NaN period, so it is placed at tLow
    // instead.
    const double f = n == 1 ? 0.0 : static_cast<double>(i - 1) / (n - 1);
    // Going through log10 and back can round a hair past an end of the range, and such a period
    // would be outside the domain, hence the clamp.
    d.Period[i] = std::min(tHigh, std::max(tLow, std::pow(10.0, a + (b - a) * f)));
    d.RhoApp[i] = rho(i, f);
  }
  return d;
}

// Rho is a plain function pointer, so the lambdas given to it cannot capture. It gets the point
// number, counted from 1, and the point's fraction of the way through the logarithmic period span.
struct TCorner {
  const char *Name;
  double TLow, THigh;
  double (*Rho)(std::int32_t, double);
};

const double RLo = ApparentRhoRange.Low;
const double RHi = ApparentRhoRange.High;
// The rising case climbs 20 decades, from 1e-8 at the first point to 1e12 at the last, and min
// removes any rounding above the top.
const TCorner Corners[] = {
    {"short periods, low rho", PeriodRange.Low, PeriodRange.Low * 10, [](std::int32_t, double) { return RLo; }},
    {"short periods, high rho", PeriodRange.Low, PeriodRange.Low * 10, [](std::int32_t, double) { return RHi; }},
    {"long periods, low rho", PeriodRange.High / 10, PeriodRange.High, [](std::int32_t, double) { return RLo; }},
    {"long periods, high rho", PeriodRange.High / 10, PeriodRange.High, [](std::int32_t, double) { return RHi; }},
    {"all periods, rho rising", PeriodRange.Low, PeriodRange.High,
     [](std::int32_t, double f) { return std::min(RHi, std::pow(10.0, std::log10(RLo) + 20 * f)); }},
    {"all periods, rho alternating", PeriodRange.Low, PeriodRange.High,
     [](std::int32_t i, double) { return i % 2 ? RLo : RHi; }},
};

struct TSettingsCorner {
  const char *Name;
  TStartSettings Settings;
  bool FromFile;  // the initial resistivity the sounding gives
};

// The order matters: a sweep with fewer settings takes them from the front, so the widest limits
// must stay first. The 0 in the first entry is replaced by the sounding's own initial resistivity
// before the start. In the last entry the initial 1.0 lies far above its limits of 1e-9 and 2e-9,
// and the start is still expected to draw a model.
const TSettingsCorner SettingsCorners[] = {
    {"widest limits, file's initial", {1.0, ModelRhoRange.Low, ModelRhoRange.High, 0}, true},
    {"lowest initial", {0.1, ModelRhoRange.Low, ModelRhoRange.High, ModelRhoRange.Low}, false},
    {"highest initial, narrow high limits",
     {1.0, ModelRhoRange.High / 2, ModelRhoRange.High, ModelRhoRange.High},
     false},
    {"narrow low limits", {0.5, ModelRhoRange.Low, ModelRhoRange.Low * 2, 1.0}, false},
};

// The corners of the data times the first settingsCount corners of the settings.
void Sweep(TForwardEngine engine, std::int32_t n, int steps, std::size_t settingsCount = std::size(SettingsCorners)) {
  // Every pairing gets its own workspace, so no state carries over from one to the next; the full
  // sweep makes 6 * 4 = 24 of them.
  for (const TCorner &c : Corners) {
    for (std::size_t si = 0; si < settingsCount; ++si) {
      const TSettingsCorner &s = SettingsCorners[si];
      const std::string where = std::string(c.Name) + " / " + s.Name + " / n " + std::to_string(n) +
                                (engine == TForwardEngine::Fast ? " fast" : " exact");
      TWorkspace ws;
      ws.Engine = engine;
      InstallSounding(ws, Sounding(n, c.TLow, c.THigh, c.Rho));
      EXPECT_TRUE(InDomain(ws.InitialRho, ModelRhoRange)) << where;
      TStartSettings settings = s.Settings;
      if (s.FromFile) settings.InitialRho = ws.InitialRho;
      const TStartResult result = StartInversion(ws, settings);
      const TStartOutcome start = result.Outcome;
      if (n < MinSubsetCount) {
        EXPECT_EQ(start, TStartOutcome::SubsetTooSmall) << where;
      } else {
        // A start may be refused for the depth order and still pass here, as long as it drew a
        // model. Only a ready one must also have a finite response.
        EXPECT_TRUE(StartDrewModel(start)) << where << " outcome " << static_cast<int>(start);
      }
      if (start == TStartOutcome::Ready) {
        EXPECT_TRUE(result.ResponseFinite) << where;
      }
      ExpectWorkspaceFinite(ws, where + " after start", result.ResponseFinite);
      if (start != TStartOutcome::Ready) continue;
      // A failed ASSERT returns from Sweep only. The remaining corners of this call are skipped,
      // but the calling test goes on with its next engine or size.
      for (int k = 0; k < steps; ++k) ASSERT_EQ(InversionStep(ws, settings.StepLength), TStepOutcome::Done) << where;
      ExpectWorkspaceFinite(ws, where + " after the steps", true);
    }
  }
}

TEST(DomainCorners, StartAndFiftyStepsStayFiniteBothEngines) {
  // The sizes are one point, which must be refused as too small, the smallest that can start, and
  // an ordinary 40. Even the refused workspace has to hold finite values.
  for (TForwardEngine engine : {TForwardEngine::Exact, TForwardEngine::Fast})
    for (std::int32_t n : {1, MinSubsetCount, 40}) Sweep(engine, n, MaxIterations);
}

TEST(DomainCorners, TheWindowsLargestSoundingStaysFinite) {
  // The exact engine costs most of a second a step here: the start and one
  // step at the widest limits show its arithmetic; the fast engine, whose
  // steps are cheap, makes all fifty at the two widest settings.
  Sweep(TForwardEngine::Exact, texts::WindowPointCeiling, 1, 1);
  Sweep(TForwardEngine::Fast, texts::WindowPointCeiling, MaxIterations, 2);
}

TEST(DomainCorners, ForwardToolStaysFiniteAtTheCorners) {
  const double lo = ModelRhoRange.Low;
  const double hi = ModelRhoRange.High;
  const double thin = ThicknessRange.Low;
  const double thick = ThicknessRange.High;
  for (std::int32_t layers : {MinForwardLayers, MaxForwardLayers}) {
    // The first two pairs make a uniform earth at either end of the range, the other two alternate
    // between the ends with the greatest possible contrast, starting from each side.
    for (const auto &[rhoA, rhoB] : {std::pair{lo, lo}, std::pair{hi, hi}, std::pair{lo, hi}, std::pair{hi, lo}}) {
      // The thinnest layer is 0 m thick, which the range allows, so the computation must cope with
      // layers that take up no depth.
      for (const double h : {thin, 1e-3, 1.0, thick}) {
        DArray rho(static_cast<std::size_t>(layers) + 1, 0.0);
        DArray thickness(static_cast<std::size_t>(layers) + 1, 0.0);
        for (std::int32_t k = 1; k <= layers; ++k) {
          rho[k] = k % 2 ? rhoA : rhoB;
          thickness[k] = h;
        }
        for (std::int32_t perDecade : {MinPerDecade, MaxPerDecade}) {
          const TSyntheticSounding s = ComputeSyntheticSounding(rho, thickness, layers, perDecade);
          const std::string where = std::to_string(layers) + " layers, rho " + std::to_string(rhoA) + "/" +
                                    std::to_string(rhoB) + ", h " + std::to_string(h);
          // Without this, an empty result would pass unnoticed, since the loop below would check
          // nothing.
          ASSERT_GT(s.Count, 0);
          for (std::int32_t i = 1; i <= s.Count; ++i)
            EXPECT_TRUE(std::isfinite(s.AppRho[i]) && s.AppRho[i] > 0.0) << where << " period " << i;
          EXPECT_TRUE(TextsFinite(ForwardResultLines(s, ','))) << where;
        }
      }
    }
  }
}

}  // namespace
}  // namespace orvika
