// The numbers a transfer-function file hands the methods: the import's own
// doubles (TfReadResult), which the converted sounding text holds to the
// last bit, so converting a file and reading the text gives what opening
// the file gives.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/formats/filebytes.h"
#include "core/formats/intake.h"
#include "core/formats/soundingfile.h"
#include "core/formats/soundingsource.h"
#include "core/formats/tfimport.h"

namespace orvika {
namespace {

TReadResult Reread(const TTfImport &import) {
  std::string text;
  for (const std::string &line : TfSoundingLines(import)) text += line + '\n';
  return ParseSounding(text);
}

// Equal to the bit, a missing phase (NaN) equal to a missing phase.
bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void ExpectSameDoubles(const TTfImport &import, const TReadResult &read, const std::string &what) {
  ASSERT_EQ(read.Status, TReadStatus::Ok) << what << ": " << read.Refusal.Reason;
  ASSERT_EQ(static_cast<std::size_t>(read.Data.Count), import.Points.size()) << what;
  const bool phases = !read.Data.Phase.empty();
  for (std::size_t i = 0; i < import.Points.size(); ++i) {
    const TTfPoint &p = import.Points[i];
    EXPECT_EQ(read.Data.Period[i + 1], p.Period) << what << " " << i;
    EXPECT_EQ(read.Data.RhoApp[i + 1], p.RhoApp) << what << " " << i;
    EXPECT_EQ(read.Data.Error[i + 1], p.Error) << what << " " << i;
    EXPECT_TRUE(Same(phases ? read.Data.Phase[i + 1] : NAN, p.Phase)) << what << " " << i;
    EXPECT_TRUE(Same(phases ? read.Data.PhaseError[i + 1] : NAN, p.PhaseError)) << what << " " << i;
  }
}

TEST(TfRoundTrip, ConvertingEveryFixtureReadsBackTheImportsDoubles) {
  std::size_t checked = 0;
  for (const char *folder : {"edi", "jfile", "zfile", "emtfxml"})
    for (const auto &entry : std::filesystem::directory_iterator(std::string(ORVIKA_TEST_DATA_DIR) + "/" + folder)) {
      const TFileBytes file = ReadRegularFileBytes(entry.path().string());
      ASSERT_TRUE(!file.Refusal) << entry.path();
      for (TTfMode mode : {TTfMode::Xy, TTfMode::Yx, TTfMode::Det}) {
        const TSoundingSource source =
            ParseSoundingSource(file.Bytes, "stem", {mode, DefaultTfErrorFloor}, entry.path().string());
        if (source.Kind != TSoundingKind::TransferFunction || source.Import.Refusal) continue;
        const std::string what = entry.path().filename().string() + " " + std::string(TfModeName(mode));
        const TReadResult text = Reread(source.Import);
        ExpectSameDoubles(source.Import, text, what + " (text)");
        ExpectSameDoubles(source.Import, IntakeRead(source), what + " (intake)");
        ++checked;
      }
    }
  EXPECT_GT(checked, 20u);  // the fixtures are there, not skipped
}

// Periods 0.04 % apart (1.366667 and 1.367213 s) stay two points both
// ways; four digits of the period would have made them one.
TEST(TfRoundTrip, FrequenciesCloseTogetherStayTwoPoints) {
  const std::string j =
      "# close periods\nCLOSE\nRXY\n3\n"
      "1.366667 100 45 105 95 46 44 1 1\n"
      "1.367213 101 45 106 96 46 44 1 1\n"
      "10 100 45 105 95 46 44 1 1\n";
  const TSoundingSource source = ParseSoundingSource(j, "close", {TTfMode::Xy, DefaultTfErrorFloor}, "close.j");
  ASSERT_TRUE(!source.Import.Refusal) << source.Import.Refusal.Reason;
  ASSERT_EQ(source.Import.Points.size(), 3u);
  for (const TReadResult &read : {Reread(source.Import), IntakeRead(source)}) {
    ASSERT_EQ(read.Status, TReadStatus::Ok) << read.Refusal.Reason;
    EXPECT_EQ(read.Data.Period[1], 1.366667);
    EXPECT_EQ(read.Data.Period[2], 1.367213);
  }
}

// What the sounding file refuses, the import's numbers are refused for too
// (the rules live in one place): two points with one period.
TEST(TfRoundTrip, TheNumbersPassTheSoundingFilesChecks) {
  TTfImport import;
  import.Points = {{1.0, 100.0, 0.05, 45.0, 1.4}, {1.0, 120.0, 0.05, 200.0, 1.4}};
  const TReadResult numbers = TfReadResult(import), text = Reread(import);
  EXPECT_EQ(numbers.Status, TReadStatus::Unreadable);
  EXPECT_EQ(numbers.Refusal.Reason, text.Refusal.Reason);
  // A phase outside the sounding file's range is no phase either way.
  import.Points[1].Period = 2.0;
  const TReadResult kept = TfReadResult(import), keptText = Reread(import);
  ASSERT_EQ(kept.Status, TReadStatus::Ok);
  ASSERT_EQ(keptText.Status, TReadStatus::Ok);
  EXPECT_TRUE(std::isnan(kept.Data.Phase[2]));
  EXPECT_TRUE(std::isnan(keptText.Data.Phase[2]));
  EXPECT_EQ(kept.Data.Phase[1], keptText.Data.Phase[1]);
}

}  // namespace
}  // namespace orvika
