#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <sstream>
#include <string>

#include "core/formats/edifile.h"
#include "core/formats/edisounding.h"
#include "core/formats/tfimport.h"
#include "core/formats/soundingfile.h"
#include "core/formats/tfconvert.h"
#include "core/method/workspace.h"
#include "tests/core/edi_testing.h"

namespace orvika {
namespace {

using namespace testing_edi;

TEST(EdiSounding, InstallsAndPrintsLikeASoundingFile) {
  const TTfImport r = Import("ascending_order_inc.edi", TTfMode::Det);
  const TReadResult read = TfReadResult(r);
  ASSERT_EQ(read.Status, TReadStatus::Ok);
  ASSERT_EQ(read.Data.Count, 4);
  TWorkspace ws;
  InstallSounding(ws, read.Data);
  EXPECT_EQ(ws.SoundingCount, 4);

  const std::vector<std::string> lines = TfSoundingLines(r);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "4");
  EXPECT_EQ(lines[1].substr(0, 4), "0.1 ");
  std::string text;
  for (const std::string &l : lines) text += l + "\n";
  const TReadResult again = ParseSounding(text);
  ASSERT_EQ(again.Status, TReadStatus::Ok) << again.Refusal.Reason;
  for (std::int32_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(again.Data.RhoApp[i], read.Data.RhoApp[i]);
    EXPECT_EQ(again.Data.Error[i], read.Data.Error[i]);
    EXPECT_EQ(again.Data.Phase[i], read.Data.Phase[i]);
    EXPECT_EQ(again.Data.PhaseError[i], read.Data.PhaseError[i]);
  }
}

// A row without a phase gives a point without one (not a phase of 0): no
// phase columns in its line, NaN in the workspace through the text the
// window and orvika-cli read, the other points' phases kept.
TEST(EdiSounding, ARowWithoutPhaseHasNoneAfterTheTextRoundTrip) {
  std::string bytes = ReadBytes(Fixture("rho_phase_only.edi"));
  const std::string phases = "  4.500000E+01 4.500000E+01";
  const std::size_t at = bytes.find(phases);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, phases.size(), "  4.500000E+01 1.0E32");  // 1 Hz: period 1 s, the second point
  const TTfImport r = ImportEdi(bytes, "site", {TTfMode::Xy, DefaultTfErrorFloor});
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  EXPECT_TRUE(std::isnan(r.Points[1].Phase));
  const std::vector<std::string> lines = TfSoundingLines(r);
  const auto columns = [](const std::string &line) {
    std::istringstream in(line);
    return std::distance(std::istream_iterator<std::string>(in), std::istream_iterator<std::string>());
  };
  EXPECT_EQ(columns(lines[1]), 5);
  EXPECT_EQ(columns(lines[2]), 3);

  TWorkspace ws;
  InstallSounding(ws, TfReadResult(r).Data);
  ASSERT_EQ(ws.SoundingCount, 4);
  for (std::int32_t i = 1; i <= 4; ++i) {
    if (i == 2) {
      EXPECT_TRUE(std::isnan(ws.SoundingPhase[2]));
      EXPECT_TRUE(std::isnan(ws.SoundingPhaseError[2]));
    } else {
      EXPECT_EQ(ws.SoundingPhase[i], 45.0) << i;
      EXPECT_EQ(ws.SoundingPhaseError[i], 1.0) << i;
    }
  }
}

TEST(EdiSounding, ModeNamesRoundTrip) {
  for (TTfMode m : {TTfMode::Xy, TTfMode::Yx, TTfMode::Det}) EXPECT_EQ(ParseTfMode(TfModeName(m)), m);
  EXPECT_FALSE(ParseTfMode("XY"));
}

// Periods that are distinct but equal in the sounding file's four digits
// (0.0999990 s and 0.1 s) are written with all their digits, so the text
// reads back with every point (the sounding file refuses two consecutive
// equal periods); every value is written in its shortest exact form.
TEST(EdiSounding, PeriodsEqualInFourDigitsAreWrittenWhole) {
  const std::string edi = ">HEAD\n>=MTSECT\n>FREQ // 3\n  10.0001 10 1\n>RHOXY // 3\n  10 20 30\n>END\n";
  const TTfImport r = ImportEdi(edi, "site", {TTfMode::Xy, DefaultTfErrorFloor});
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  ASSERT_EQ(r.Points.size(), 3u);
  const std::vector<std::string> lines = TfSoundingLines(r);
  std::string text;
  for (const std::string &l : lines) text += l + "\n";
  const TReadResult again = ParseSounding(text);
  ASSERT_EQ(again.Status, TReadStatus::Ok) << again.Refusal.Reason;
  ASSERT_EQ(again.Data.Count, 3);
  EXPECT_EQ(again.Data.Period[1], 1.0 / 10.0001);
  EXPECT_EQ(again.Data.Period[2], 0.1);
  EXPECT_EQ(lines[3].substr(0, 2), "1 ");
}

// The phase of an impedance is folded into 0..90 degrees as a file's own
// phase is, whichever quadrant the writer's convention puts Z in: the xy
// phase of Zxy and the yx phase of -Zyx, atan(|Im| / |Re|) when Re < 0.
TEST(EdiSounding, ImpedancePhasesAreFoldedIntoTheFirstQuadrant) {
  struct TCase {
    TTfMode Mode;
    Cx Z;  // Zxy for xy, Zyx for yx
    double Phase;
  };
  const double atanHalf = std::atan(0.5) * 180.0 / 3.14159265358979323846;
  for (const TCase &c : {TCase{TTfMode::Xy, {1, 1}, 45.0}, TCase{TTfMode::Xy, {-1, 1}, 45.0},
                         TCase{TTfMode::Xy, {-1, -0.5}, atanHalf}, TCase{TTfMode::Xy, {1, -0.5}, atanHalf},
                         TCase{TTfMode::Yx, {-1, -1}, 45.0}, TCase{TTfMode::Yx, {1, -0.5}, atanHalf},
                         TCase{TTfMode::Yx, {1, 0.5}, atanHalf}}) {
    TTransferFunction tf;
    tf.HasComponent[ZXy] = tf.HasComponent[ZYx] = true;
    TZRow row;
    row.Frequency = 1.0;
    row.Z[ZXy] = row.Z[ZYx] = c.Z;
    tf.Z.push_back(row);
    const TTfImport r = ConvertTransferFunction(tf, {c.Mode, DefaultTfErrorFloor});
    ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
    EXPECT_NEAR(r.Points[0].Phase, c.Phase, 1e-12) << TfModeName(c.Mode) << " " << c.Z;
  }
}

// A file's phase is folded into 0..90 from any writer's angle within a turn
// either way (225 and -135 are 45); beyond a turn it is no angle, and the
// point has no phase rather than a made-up one.
TEST(EdiSounding, APhaseBeyondATurnIsNone) {
  const std::string edi = ">HEAD\n>=MTSECT\n>FREQ // 4\n  1 2 3 4\n>RHOXY // 4\n  10 10 10 10\n"
                          ">PHSXY // 4\n  225 -135 360.5 3.3E20\n>END\n";
  const TTfImport r = ImportEdi(edi, "site", {TTfMode::Xy, DefaultTfErrorFloor});
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  ASSERT_EQ(r.Points.size(), 4u);
  // By period ascending: 4, 3, 2 and 1 Hz.
  EXPECT_TRUE(std::isnan(r.Points[0].Phase));
  EXPECT_TRUE(std::isnan(r.Points[0].PhaseError));
  EXPECT_TRUE(std::isnan(r.Points[1].Phase));
  EXPECT_NEAR(r.Points[2].Phase, 45.0, 1e-12);
  EXPECT_NEAR(r.Points[3].Phase, 45.0, 1e-12);
}

}  // namespace
}  // namespace orvika
