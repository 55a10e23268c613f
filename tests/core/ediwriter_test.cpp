#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "core/formats/edifile.h"
#include "core/formats/edisounding.h"
#include "core/formats/ediwriter.h"
#include "core/method/mtforward.h"

namespace orvika {
namespace {

TEST(SurfaceImpedance, GivesMTForward1DsResistivityBitForBit) {
  const DArray rho{0.0, 100.0, 10.0, 1000.0};
  const DArray thick{0.0, 500.0, 2000.0, 0.0};
  DArray periods{0.0};
  for (int i = -3; i <= 4; ++i) periods.push_back(std::pow(10.0, i));
  DArray forward;
  MTForward1D(static_cast<std::int32_t>(periods.size()) - 1, 3, forward, periods, rho, thick);
  for (std::size_t i = 1; i < periods.size(); ++i) {
    const TSurfaceImpedance z = SurfaceImpedance(periods[i], 3, rho, thick);
    EXPECT_EQ(z.RhoApp, forward[i]) << periods[i];
    const long double fromZ = 0.2L * periods[i] * (z.Impedance.re * z.Impedance.re + z.Impedance.im * z.Impedance.im);
    EXPECT_NEAR(static_cast<double>(fromZ / z.RhoApp), 1.0, 1e-15) << periods[i];
  }
}

TEST(SurfaceImpedance, PhaseIs45OverAHalfSpaceAndRisesOverAConductor) {
  EXPECT_NEAR(SurfaceImpedance(1.0, 1, {0.0, 100.0}, {0.0, 0.0}).PhaseDegrees, 45.0, 1e-9);
  // A conductor under a resistive layer: phase above 45 where it is first seen.
  const double phase = SurfaceImpedance(10.0, 2, {0.0, 1000.0, 1.0}, {0.0, 2000.0, 0.0}).PhaseDegrees;
  EXPECT_GT(phase, 60.0);
  EXPECT_LT(phase, 90.0);
}

TEST(EdiWriter, WrittenFileReadsBackToTheModelsResistivityAndPhase) {
  const DArray rho{0.0, 300.0, 20.0, 2000.0};
  const DArray thick{0.0, 800.0, 3000.0, 0.0};
  std::vector<double> periods;
  for (int i = 0; i <= 24; ++i) periods.push_back(std::pow(10.0, -3.0 + i * 0.25));
  const std::string text = WriteEdi(ModelResponse(periods, 3, rho, thick));
  ASSERT_TRUE(LooksLikeEdi(text));
  for (TTfMode mode : {TTfMode::Xy, TTfMode::Yx, TTfMode::Det}) {
    TTfOptions options;
    options.Mode = mode;
    const TTfImport r = ImportEdi(text, "synth", options);
    ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
    ASSERT_EQ(r.Points.size(), periods.size());
    EXPECT_EQ(r.Report.MissingErrorCount, 25);
    for (std::size_t i = 0; i < periods.size(); ++i) {
      const TSurfaceImpedance z = SurfaceImpedance(periods[i], 3, rho, thick);
      EXPECT_NEAR(r.Points[i].Period / periods[i], 1.0, 1e-11);
      EXPECT_NEAR(r.Points[i].RhoApp / z.RhoApp, 1.0, 1e-10);
      EXPECT_NEAR(r.Points[i].Phase, z.PhaseDegrees, 1e-8);
    }
  }
  EXPECT_EQ(ImportEdi(text, "synth", {}).Station, "SYNTH");
}

TEST(EdiWriter, PhaseDoesNotDependOnTheTimeSignConvention) {
  TEdiStationResponse s = ModelResponse({0.01, 1.0, 100.0}, 2, {0.0, 1000.0, 1.0}, {0.0, 2000.0, 0.0});
  TEdiStationResponse conj = s;
  for (auto &z : conj.Zxy) z = std::conj(z);
  for (TTfMode mode : {TTfMode::Xy, TTfMode::Yx, TTfMode::Det}) {
    TTfOptions options;
    options.Mode = mode;
    const TTfImport a = ImportEdi(WriteEdi(s), "a", options);
    const TTfImport b = ImportEdi(WriteEdi(conj), "b", options);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_GT(a.Points[i].Phase, 0.0);
      EXPECT_LT(a.Points[i].Phase, 90.0);
      EXPECT_DOUBLE_EQ(a.Points[i].Phase, b.Points[i].Phase);
    }
  }
}

TEST(EdiWriter, NoiseIsReproducibleBySeedAndSetsTheVariances) {
  TEdiStationResponse s = ModelResponse({0.01, 0.1, 1.0, 10.0}, 1, {0.0, 100.0}, {0.0, 0.0});
  s.Noise = 0.05;
  s.Seed = 42;
  const std::string first = WriteEdi(s);
  EXPECT_EQ(first, WriteEdi(s));
  s.Seed = 43;
  EXPECT_NE(first, WriteEdi(s));
  TTfOptions options;
  options.Mode = TTfMode::Xy;
  options.ErrorFloor = 0.0;
  const TTfImport r = ImportEdi(first, "noisy", options);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  EXPECT_EQ(r.Report.MissingErrorCount, 0);
  bool moved = false;
  for (const TTfPoint &p : r.Points) {
    // The variance comes from the noiseless |Z|, the error from the noisy one.
    EXPECT_NEAR(p.Error, 0.1, 0.05);
    moved = moved || std::fabs(p.RhoApp - 100.0) > 1e-6;
  }
  EXPECT_TRUE(moved);
}

}  // namespace
}  // namespace orvika
