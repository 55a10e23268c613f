#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <sstream>
#include <string>

#include "core/formats/edifile.h"
#include "core/formats/edisounding.h"
#include "core/formats/edisoundingtext.h"
#include "core/formats/soundingfile.h"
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
  EXPECT_EQ(lines[1].substr(0, 21), "1.000E-001 3.000E+002");
  std::string text;
  for (const std::string &l : lines) text += l + "\n";
  const TReadResult again = ParseSounding(text);
  ASSERT_EQ(again.Status, TReadStatus::Ok) << again.Refusal.Reason;
  for (std::int32_t i = 1; i <= 4; ++i) {
    EXPECT_NEAR(again.Data.RhoApp[i] / read.Data.RhoApp[i], 1.0, 1e-4);
    EXPECT_NEAR(again.Data.Phase[i] / read.Data.Phase[i], 1.0, 1e-4);
    EXPECT_NEAR(again.Data.PhaseError[i] / read.Data.PhaseError[i], 1.0, 5e-2);  // two digits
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
  InstallSounding(ws, TfSoundingAsFile(r).Data);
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

}  // namespace
}  // namespace orvika
