#include "core/method/mtforward_fast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/method/example.h"
#include "core/method/forwardengine.h"
#include "core/method/inversion.h"
#include "core/method/mtforward.h"
#include "core/formats/soundingfile.h"

namespace orvika {
namespace {

// Names handed to MTForward1DFastOn, which returns false for a set it can't run; the table test
// then skips that set, so a machine without it still passes.
const char *const InstructionSets[] = {"baseline", "avx2", "avx512"};

// log10-spaced values from 10^first to 10^last, at indices 1..count.
DArray LogSpaced(int count, double first, double last) {
  DArray v(static_cast<std::size_t>(count) + 1, 0.0);
  // The step is (last - first) / (count - 1) decades: 101 values from -5 to 5 are 0.1 decade
  // apart, and index 51 is 10^0 = 1. The max keeps count = 1 from dividing by zero, giving just
  // 10^first.
  for (int i = 1; i <= count; ++i) v[i] = std::pow(10.0, first + (last - first) * (i - 1) / std::max(count - 1, 1));
  return v;
}

// A repeatable stream of numbers in [0, 1) for the irregular models.
class TSequence {
 public:
  explicit TSequence(std::uint64_t seed) : state_(seed) {}
  double Next() {
    // Unsigned arithmetic wraps modulo 2^64 by definition, so a seed gives the same stream on
    // every platform.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // Dropping 11 bits leaves 53, which a double holds exactly; times 2^-53 the largest result is
    // 1 - 2^-53, so 1 is never reached.
    return static_cast<double>(state_ >> 11) * 0x1p-53;
  }

 private:
  std::uint64_t state_;
};

struct TModelCase {
  std::string Name;
  DArray Rho;        // 1..L
  DArray Thickness;  // 1..L (L unused)
};

// log10 resistivities drawn in [lowLog, highLog], log10 thicknesses in [lowH, highH].
TModelCase Irregular(std::string name, int layers, double lowLog, double highLog, double lowH, double highH,
                     std::uint64_t seed) {
  TSequence random(seed);
  TModelCase c{std::move(name), DArray(layers + 1, 0.0), DArray(layers + 1, 0.0)};
  for (int k = 1; k <= layers; ++k) {
    // Each layer takes two draws, resistivity first. Swapping them or adding a draw changes every
    // model made from a given seed. With bounds -1 and 5, a draw of 0.5 gives 10^2 = 100 ohm.m.
    c.Rho[k] = std::pow(10.0, lowLog + (highLog - lowLog) * random.Next());
    c.Thickness[k] = std::pow(10.0, lowH + (highH - lowH) * random.Next());
  }
  return c;
}

// `layers` sheets of `thickness` alternating between 0.1 and 1e5 ohm.m: the
// hardest case for rounding, since every thin sheet of high contrast tempts
// the recursion into cancellation.
TModelCase AlternatingSheets(int layers, double thickness, bool resistiveFirst) {
  TModelCase c{std::to_string(layers) + " alternating sheets of " + std::to_string(thickness) + " m" +
                   (resistiveFirst ? ", resistive first" : ", conductive first"),
               DArray(layers + 1, 0.0), DArray(layers + 1, thickness)};
  // Odd layers are resistive when resistiveFirst is true and even layers when it is false, so
  // layer 1 gets 1e5 or 0.1 accordingly.
  for (int k = 1; k <= layers; ++k) c.Rho[k] = (k % 2 == 1) == resistiveFirst ? 1e5 : 0.1;
  return c;
}

std::vector<TModelCase> ModelTable() {
  std::vector<TModelCase> table = {
      {"default three layers", {0, 100, 10, 300}, {0, 500, 500, 99999}},
      {"resistive sheet, contrast 1e6, 1 m", {0, 1, 1e6, 1}, {0, 1, 1, 0}},
      {"conductive sheet, contrast 1e6, 1 m", {0, 1e6, 1, 1e6}, {0, 1, 1, 0}},
      {"conductor over resistor, 100 km", {0, 0.1, 1e5}, {0, 1e5, 0}},
      {"resistor over conductor, 100 km", {0, 1e5, 0.1}, {0, 1e5, 0}},
      // The top layer's attenuation underflows at short periods (also in
      // extended precision); deeper layers must then not matter at all.
      {"thick conductive cover", {0, 0.1, 1000, 1, 1e4}, {0, 1e5, 3000, 1e5, 0}},
      {"alternating 1e6 contrasts", {0, 0.1, 1e5, 0.1, 1e5, 0.1, 1e5, 0.1}, {0, 1, 10, 100, 1e3, 1e4, 1e5, 0}},
  };
  // Each irregular model has its own seed, so adding or removing one leaves the others as they
  // were.
  table.push_back(Irregular("10 layers, contrasts 1e6, 1 m to 100 km", 10, -1, 5, 0, 5, 11));
  table.push_back(Irregular("50 layers, contrasts 1e4, 10 m to 10 km", 50, 0, 4, 1, 4, 12));
  table.push_back(Irregular("200 layers, contrasts 1e6, 1 m to 100 km", 200, -1, 5, 0, 5, 13));
  table.push_back(Irregular("200 layers, contrasts 1e6, 1 m to 1 km", 200, -1, 5, 0, 3, 14));
  table.push_back(Irregular("200 layers, contrasts 1e2, 1 m to 100 m", 200, 1, 3, 0, 2, 15));
  for (const bool resistiveFirst : {true, false}) {
    table.push_back(AlternatingSheets(200, 1.0, resistiveFirst));
    table.push_back(AlternatingSheets(200, 10.0, resistiveFirst));
  }
  return table;
}

constexpr int PeriodCount = 101;
// Ten periods per decade from 1e-5 to 1e5 s, shared by every model of the table.
const DArray Periods = LogSpaced(PeriodCount, -5.0, 5.0);

TEST(MTForward1DFast, AgreesWithTheExactEngineOverTheModelTable) {
  for (const TModelCase &c : ModelTable()) {
    const int layers = static_cast<int>(c.Rho.size()) - 1;
    DArray exact;
    MTForward1D(PeriodCount, layers, exact, Periods, c.Rho, c.Thickness);
    for (const char *set : InstructionSets) {
      DArray fast;
      TFastForwardScratch scratch;
      // The refusal is checked before fast is read, since only a set that ran has results to
      // compare.
      if (!MTForward1DFastOn(set, PeriodCount, layers, fast, Periods, c.Rho, c.Thickness, scratch)) continue;
      for (int i = 1; i <= PeriodCount; ++i) {
        // A non-finite value ends the test here, naming the engine at fault, instead of showing up
        // as a puzzling ratio below.
        ASSERT_TRUE(std::isfinite(exact[i])) << c.Name << " period " << Periods[i];
        ASSERT_TRUE(std::isfinite(fast[i])) << c.Name << " on " << set << " period " << Periods[i];
        EXPECT_NEAR(fast[i] / exact[i], 1.0, 1e-12) << c.Name << " on " << set << " period " << Periods[i];
      }
    }
  }
}

// Both engines read arrays shorter than the counts as zero beyond their end
// (a layer without a thickness is 0 m thick), so they agree on them too.
TEST(MTForward1DFast, ReadsShortInputsAsZeroAsTheExactEngineDoes) {
  const DArray rho{0, 100, 10, 300};
  const DArray shortH{0, 500};
  const DArray periods{0, 0.01, 1, 100};
  DArray exact, explicitZero;
  MTForward1D(3, 3, exact, periods, rho, shortH);
  MTForward1D(3, 3, explicitZero, periods, rho, {0, 500, 0, 0});
  ASSERT_EQ(exact, explicitZero);
  for (const char *set : InstructionSets) {
    DArray fast;
    TFastForwardScratch scratch;
    if (!MTForward1DFastOn(set, 3, 3, fast, periods, rho, shortH, scratch)) continue;
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(fast[i] / exact[i], 1.0, 1e-12) << set << " period " << periods[i];
  }
}

TEST(MTForward1DFast, AnUnseenlyThickTopLayerGivesItsOwnResistivity) {
  // exp(-2 s h) of the top layer: about exp(-4e5) for 100 km of 0.1 ohm.m at
  // 1e-5 s (zero in any precision), below exp(-700) for 1 ohm.m, 40 km and
  // 1e-2 s, and nothing at all for an infinite thickness.
  struct Case {
    double rho;
    double thickness;
    double period;
  };
  const Case cases[] = {{0.1, 1e5, 1e-5}, {1.0, 4e4, 1e-2}, {1.0, 1e300, 1e5}, {50.0, INFINITY, 1e5}};
  for (const Case &c : cases) {
    DArray fast;
    TFastForwardScratch scratch;
    // The layers below, 1e6 and 1 ohm.m, differ strongly from the top one, so any echo that
    // survived the attenuation would move the result. The tolerance of 1e-15 allows only a few
    // units in the last place, and a NaN from the infinite thickness would fail as well.
    MTForward1DFast(1, 3, fast, {0, c.period}, {0, c.rho, 1e6, 1}, {0, c.thickness, 1e5, 0}, scratch);
    EXPECT_NEAR(fast[1] / c.rho, 1.0, 1e-15) << c.rho << " ohm.m, " << c.thickness << " m, " << c.period << " s";
  }
}

TEST(MTForward1DFast, EveryInstructionSetNamedRunsOrIsRefused) {
  TFastForwardScratch scratch;
  DArray out;
  EXPECT_TRUE(MTForward1DFastOn("baseline", 1, 1, out, {0, 1}, {0, 5}, {0, 0}, scratch));
  // The set the library reports for itself must be a name it also accepts. An unknown name, as in
  // the next check, is refused and not replaced by a set that works.
  EXPECT_TRUE(MTForward1DFastOn(FastForwardInstructionSet(), 1, 1, out, {0, 1}, {0, 5}, {0, 0}, scratch));
  EXPECT_FALSE(MTForward1DFastOn("sse9", 1, 1, out, {0, 1}, {0, 5}, {0, 0}, scratch));
}

TEST(MTForward1DFast, SingleAndUniformModelsGiveExactlyTheirResistivity) {
  struct Case {
    int layers;
    DArray rho;
    DArray h;
  };
  const Case cases[] = {{1, {0, 42.5}, {0, 7}},
                        {5, {0, 37, 37, 37, 37, 37}, {0, 10, 200, 3000, 40000, 1}},
                        {4, {0, 1e6, 1e6, 1e6, 1e6}, {0, 1e5, 1, 1e5, 0}}};
  const DArray periods = {0, 1e-5, 0.3, 20, 1e5};
  for (const Case &c : cases) {
    TFastForwardScratch scratch;
    DArray out;
    MTForward1DFast(4, c.layers, out, periods, c.rho, c.h, scratch);
    // There is no tolerance: layers of equal resistivity must reflect exactly nothing, whatever
    // their thickness or the period, so even a last-bit rounding difference fails.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(out[i], c.rho[1]) << c.layers << " layers, period " << periods[i];
  }
}

TEST(MTForward1DFast, OutputResizedToCountPlusTwoKeepingUnwrittenElements) {
  struct Case {
    std::size_t before;
    int n;
  };
  // The cases grow an empty array to 5 elements, shrink 10 to 5, shrink 4 to 2 for no periods, and
  // treat a negative count as 0, which also gives 2.
  for (const Case c : {Case{0, 3}, Case{10, 3}, Case{4, 0}, Case{0, -2}}) {
    DArray out(c.before, -7.0);
    TFastForwardScratch scratch;
    MTForward1DFast(c.n, 2, out, {0, 1, 10, 100}, {0, 10, 100}, {0, 100}, scratch);
    EXPECT_EQ(out.size(), static_cast<std::size_t>(std::max(c.n, 0)) + 2) << c.before << " " << c.n;
    // Looks at old elements past the last result that survive the resize: index 4 for {10, 3} and
    // index 1 for {4, 0}. An array that started empty has none, so the loop doesn't run.
    for (std::size_t i = static_cast<std::size_t>(std::max(c.n, 0)) + 1; i < std::min(out.size(), c.before); ++i)
      EXPECT_EQ(out[i], -7.0) << i;
    // Element 0 is never a result, so an array that had one keeps its filler value.
    if (c.before > 0 && c.n >= 0) {
      EXPECT_EQ(out[0], -7.0);
    }
  }
}

TEST(MTForward1DFast, AReusedScratchKeepsNothingFromTheCallBefore) {
  const TModelCase big = Irregular("big", 60, 0, 4, 1, 3, 21);
  const TModelCase small = Irregular("small", 4, 0, 3, 1, 3, 22);
  const DArray periods = LogSpaced(40, -3, 3);
  TFastForwardScratch fresh;
  DArray expected;
  MTForward1DFast(9, 4, expected, periods, small.Rho, small.Thickness, fresh);
  TFastForwardScratch reused;
  DArray out;
  // The larger run goes first, leaving 60 layers and 40 periods of old values in the scratch. The
  // small run after it needs only 4 layers and 9 periods, and must equal the fresh run exactly.
  MTForward1DFast(40, 60, out, periods, big.Rho, big.Thickness, reused);
  MTForward1DFast(9, 4, out, periods, small.Rho, small.Thickness, reused);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

TEST(ForwardEngine, NamesReadBack) {
  struct Case {
    const char *text;
    std::optional<TForwardEngine> engine;
  };
  // Names match letter for letter: a capital, a trailing space or an empty text gives no engine,
  // not a default one.
  const Case cases[] = {{"exact", TForwardEngine::Exact}, {"fast", TForwardEngine::Fast},
                        {"Fast", std::nullopt},           {"", std::nullopt},
                        {"fast ", std::nullopt},          {"extended", std::nullopt}};
  for (const Case &c : cases) EXPECT_EQ(ForwardEngineFromName(c.text), c.engine) << '"' << c.text << '"';
  for (const TForwardEngine engine : {TForwardEngine::Exact, TForwardEngine::Fast})
    EXPECT_EQ(ForwardEngineFromName(ForwardEngineName(engine)), engine);
}

// The inversion tests below rely on this default, as they never set Engine on their exact
// workspace.
TEST(ForwardEngine, WorkspaceStartsOnTheExactEngine) { EXPECT_EQ(TWorkspace{}.Engine, TForwardEngine::Exact); }

// Fifty steps on each engine from the same start: the runs must stay together.
void ExpectSameInversion(TWorkspace exact, TWorkspace fast, const std::string &what) {
  // If loading or starting had reset Engine, both runs would use the same one and agree without
  // proving anything. The workspaces are taken by value, so the steps leave the caller's copies
  // alone.
  ASSERT_EQ(exact.Engine, TForwardEngine::Exact);
  ASSERT_EQ(fast.Engine, TForwardEngine::Fast);
  for (int step = 1; step <= MaxIterations; ++step) {
    // Each engine steps with its own StepLength, so a difference that arises in one step is
    // carried into the next and can grow until the comparison below.
    ASSERT_EQ(InversionStep(exact, exact.StepLength), TStepOutcome::Done) << what;
    ASSERT_EQ(InversionStep(fast, fast.StepLength), TStepOutcome::Done) << what;
  }
  EXPECT_NEAR(fast.Rms, exact.Rms, 1e-10) << what;
  EXPECT_NEAR(fast.FirstRms, exact.FirstRms, 1e-10) << what;
  ASSERT_EQ(fast.LayerCount, exact.LayerCount) << what;
  for (int k = 1; k <= exact.LayerCount; ++k) {
    // Logarithms are compared by difference and resistivities by ratio, so both limits are
    // relative to the resistivity itself.
    EXPECT_NEAR(fast.ModelLogRho[k], exact.ModelLogRho[k], 1e-10) << what << " layer " << k;
    EXPECT_NEAR(fast.ModelRho[k] / exact.ModelRho[k], 1.0, 1e-10) << what << " layer " << k;
    EXPECT_NEAR(fast.CalcRhoApp[k] / exact.CalcRhoApp[k], 1.0, 1e-10) << what << " point " << k;
  }
}

TEST(ForwardEngine, FiftyStepsOnTheExampleAgree) {
  TWorkspace exact;
  LoadExampleAndStart(exact);
  TWorkspace fast;
  // Set before loading, so that whatever the start computes already runs on the fast engine.
  fast.Engine = TForwardEngine::Fast;
  LoadExampleAndStart(fast);
  ExpectSameInversion(exact, fast, "example");
}

TEST(ForwardEngine, FiftyStepsOnA300PointSyntheticSoundingAgree) {
  TSoundingData data;
  data.Count = 300;
  data.Period = LogSpaced(data.Count, -4.0, 4.0);
  // The data come from the exact routine once and are shared, so both inversions fit identical
  // numbers.
  MTForward1D(data.Count, 4, data.RhoApp, data.Period, {0, 300, 20, 2000, 50}, {0, 400, 1500, 8000, 0});
  // The routine leaves Count + 2 elements; cutting to Count + 1 = 301 matches the lengths of
  // Period and Error.
  data.RhoApp.resize(data.Count + 1);
  data.Error.assign(data.Count + 1, 0.05);
  const TStartSettings settings{0.5, 1.0, 10000.0, 100.0};
  TWorkspace exact;
  InstallSounding(exact, data);
  ASSERT_EQ(StartInversion(exact, settings).Outcome, TStartOutcome::Ready);
  TWorkspace fast;
  fast.Engine = TForwardEngine::Fast;
  InstallSounding(fast, data);
  ASSERT_EQ(StartInversion(fast, settings).Outcome, TStartOutcome::Ready);
  ExpectSameInversion(exact, fast, "300 points");
}

}  // namespace
}  // namespace orvika
