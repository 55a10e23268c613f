#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/formats/edifile.h"
#include "core/formats/edirows.h"
#include "core/formats/ediwriter.h"
#include "core/formats/tfimport.h"
#include "core/formats/edisounding.h"
#include "core/formats/reader.h"
#include "core/formats/soundingfile.h"
#include "tests/casename.h"
#include "tests/core/edi_testing.h"

namespace orvika {
namespace {

using namespace testing_edi;
using testing_names::CaseNameOf;

// A case named for its file and mode.
template <class TCase>
std::string FileAndMode(const testing::TestParamInfo<TCase> &i) {
  return CaseNameOf({i.param.File, TfModeName(i.param.Mode)});
}

// Every fixture of the uniform 100 ohm.m station (phase 45 degrees) at
// 10, 1, 0.1 and 0.01 Hz, in one lexical form or another.
struct TUniformCase {
  const char *File;
  TTfMode Mode;
  std::size_t Points;
};

class UniformStation : public testing::TestWithParam<TUniformCase> {};

TEST_P(UniformStation, GivesTheStationsResistivityAndPhaseSortedByPeriod) {
  const TUniformCase c = GetParam();
  const TTfImport r = Import(c.File, c.Mode);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  ASSERT_EQ(r.Points.size(), c.Points);
  for (std::size_t i = 0; i < r.Points.size(); ++i) {
    EXPECT_NEAR(r.Points[i].RhoApp, 100.0, 1e-4) << i;
    EXPECT_NEAR(r.Points[i].Phase, 45.0, 1e-4) << i;
    EXPECT_GE(r.Points[i].Error, DefaultTfErrorFloor);
    if (i > 0) {
      EXPECT_GT(r.Points[i].Period, r.Points[i - 1].Period);
    }
  }
  EXPECT_NEAR(r.Points.front().Period, 0.1, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, UniformStation,
    testing::Values(TUniformCase{"basic.edi", TTfMode::Det, 4}, TUniformCase{"basic.edi", TTfMode::Xy, 4},
                    TUniformCase{"basic.edi", TTfMode::Yx, 4},
                    TUniformCase{"crlf_lowercase_indented.edi", TTfMode::Det, 4},
                    TUniformCase{"lone_cr.edi", TTfMode::Det, 4},
                    TUniformCase{"counts_and_numbers.edi", TTfMode::Det, 4},
                    TUniformCase{"info_free_text.edi", TTfMode::Det, 4},
                    TUniformCase{"unknown_blocks.edi", TTfMode::Det, 4},
                    TUniformCase{"comment_lines.edi", TTfMode::Det, 4},
                    TUniformCase{"comment_lines.edi", TTfMode::Xy, 4},
                    TUniformCase{"second_section.edi", TTfMode::Det, 4},
                    TUniformCase{"mixed_z_and_rho.edi", TTfMode::Xy, 4},
                    TUniformCase{"empty_dataid_lon.edi", TTfMode::Yx, 4},
                    TUniformCase{"crosspowers_remote.edi", TTfMode::Det, 4},
                    TUniformCase{"crosspowers_remote.edi", TTfMode::Xy, 4},
                    TUniformCase{"nodata.edi", TTfMode::Yx, 4}, TUniformCase{"nodata.edi", TTfMode::Xy, 3},
                    TUniformCase{"bad_frequencies.edi", TTfMode::Det, 3}),
    FileAndMode<TUniformCase>);

// Files that cannot give a sounding, each with the words its reason must hold.
struct TRefusedCase {
  const char *File;
  TTfMode Mode;
  const char *Reason;
};

class RefusedFile : public testing::TestWithParam<TRefusedCase> {};

TEST_P(RefusedFile, SaysWhy) {
  const TRefusedCase c = GetParam();
  const TTfImport r = Import(c.File, c.Mode);
  EXPECT_TRUE(r.Refusal);
  EXPECT_TRUE(r.Points.empty());
  EXPECT_NE(r.Refusal.Reason.find(c.Reason), std::string::npos) << r.Refusal.Reason;
  EXPECT_EQ(TfReadResult(r).Status, TReadStatus::Unreadable);
  EXPECT_TRUE(TfSoundingLines(r).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Pitfalls, RefusedFile,
    testing::Values(TRefusedCase{"short_block.edi", TTfMode::Xy, ">ZXYI holds 3 values for 4 frequencies"},
                    TRefusedCase{"count_mismatch.edi", TTfMode::Det, ">ZYXR holds 4 values, its count says 5"},
                    TRefusedCase{"rho_phase_only.edi", TTfMode::Det, "no determinant"},
                    TRefusedCase{"crosspowers_channel_typo.edi", TTfMode::Det, "1007.01"},
                    TRefusedCase{"not_numbers.edi", TTfMode::Xy, ">ZXYR: \"1.0D+01\" is not a number"},
                    TRefusedCase{"missing.edi", TTfMode::Det, "No such file"}),
    FileAndMode<TRefusedCase>);

TEST(EdiReader, ReadsHeadMetadataWhereItParses) {
  const TTfImport basic = Import("basic.edi", TTfMode::Det);
  EXPECT_EQ(basic.Station, "SITE 7");
  ASSERT_TRUE(basic.Latitude && basic.Longitude && basic.Elevation);
  EXPECT_NEAR(*basic.Latitude, -(12.0 + 30.0 / 60 + 36.0 / 3600), 1e-12);
  EXPECT_DOUBLE_EQ(*basic.Longitude, 130.25);
  EXPECT_DOUBLE_EQ(*basic.Elevation, 105.5);

  EXPECT_EQ(Import("crlf_lowercase_indented.edi", TTfMode::Det).Station, "Site = 7 north");

  // Empty DATAID: the file's stem; LON for LONG; a latitude that does not parse is left out.
  const TTfImport other = Import("empty_dataid_lon.edi", TTfMode::Det);
  EXPECT_EQ(other.Station, "empty_dataid_lon");
  EXPECT_FALSE(other.Latitude);
  ASSERT_TRUE(other.Longitude);
  EXPECT_DOUBLE_EQ(*other.Longitude, -130.25);
}

TEST(EdiReader, KnowsAnEdiFileByItsFirstText) {
  EXPECT_TRUE(LooksLikeEdi(">HEAD\n"));
  EXPECT_TRUE(LooksLikeEdi(" \r\n\t>head DATAID=x"));
  EXPECT_TRUE(LooksLikeEdi("\xEF\xBB\xBF>Head"));
  EXPECT_FALSE(LooksLikeEdi("3\n1 2 3\n"));
  EXPECT_FALSE(LooksLikeEdi(">HEADER"));
  EXPECT_FALSE(LooksLikeEdi("x >HEAD"));
  EXPECT_FALSE(LooksLikeEdi(""));
}

TEST(EdiReader, NoDataDropsTheRowOrMakesAMissingError) {
  // Zxy of the second row is 1.000000e+032 (the file's EMPTY); the Zxy
  // variances of the last two rows are 0.1000000E+33 and 0.0.
  const TTfImport xy = Import("nodata.edi", TTfMode::Xy, 0.01);
  ASSERT_FALSE(xy.Refusal) << xy.Refusal.Reason;
  ASSERT_EQ(xy.Report.Dropped.size(), 1u);
  EXPECT_NE(xy.Report.Dropped[0].find("Frequency 2 "), std::string::npos) << xy.Report.Dropped[0];
  EXPECT_NE(xy.Report.Dropped[0].find("no ZXY value"), std::string::npos);
  EXPECT_EQ(xy.Report.MissingErrorCount, 2);
  ASSERT_EQ(xy.Points.size(), 3u);
  EXPECT_NEAR(xy.Points[0].Error, 0.04, 1e-6);  // 10 Hz: 2 * 2 %
  EXPECT_DOUBLE_EQ(xy.Points[1].Error, 0.01);
  EXPECT_DOUBLE_EQ(xy.Points[2].Error, 0.01);
  EXPECT_TRUE(Contains(xy.Report.Warnings, "2 points have no error"));
}

TEST(EdiReader, ErrorsAreRelativeAndAtLeastTheFloor) {
  // Every variance is 2 (0.02 a)^2 with |Z| = a sqrt(2): sqrt(var)/|Z| = 0.02.
  const TTfImport xy = Import("basic.edi", TTfMode::Xy, 0.0);
  const TTfImport det = Import("basic.edi", TTfMode::Det, 0.0);
  const TTfImport floored = Import("basic.edi", TTfMode::Xy, 0.07);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(xy.Points[i].Error, 0.04, 1e-6);
    EXPECT_NEAR(det.Points[i].Error, 0.02 * std::sqrt(2.0), 1e-6);
    EXPECT_DOUBLE_EQ(floored.Points[i].Error, 0.07);
    EXPECT_NEAR(xy.Points[i].PhaseError, std::asin(0.02) * 180.0 / std::numbers::pi, 1e-6);
  }
}

TEST(EdiReader, FrequenciesInIncreasingOrderAreSortedWithTheirValues) {
  // 0.01, 0.1, 1 and 10 Hz carry 10, 30, 100 and 300 ohm.m.
  const TTfImport r = Import("ascending_order_inc.edi", TTfMode::Det);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  const double expected[] = {300.0, 100.0, 30.0, 10.0};
  const double periods[] = {0.1, 1.0, 10.0, 100.0};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(r.Points[i].Period, periods[i], 1e-12);
    EXPECT_NEAR(r.Points[i].RhoApp, expected[i], 1e-3);
  }
}

// A frequency beyond the no-data magnitude is the no-data sentinel: dropped
// as such, not as an implausible frequency.
TEST(EdiReader, ANoDataFrequencyIsDroppedAsNoFrequency) {
  std::string text = ReadBytes(Fixture("basic.edi"));
  text.replace(text.find("1.000000E-02", text.find(">FREQ")), 12, "1.000000E+32");
  const TTfImport r = ImportEdi(text, "s", TTfOptions{TTfMode::Det, DefaultTfErrorFloor});
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  EXPECT_EQ(r.Points.size(), 3u);
  ASSERT_EQ(r.Report.Dropped.size(), 1u);
  EXPECT_EQ(r.Report.Dropped[0], "Frequency 4 (1.000E+032 Hz): the file's no-data value, not a frequency");
}

// EMPTY= marks missing data values, never a frequency: with EMPTY=1.0 the
// 1 Hz row is read, and written back as the data it is.
TEST(EdiReader, AFrequencyEqualToEmptyIsAFrequency) {
  const TTfImport r = Import("empty_is_a_frequency.edi", TTfMode::Det);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  EXPECT_TRUE(r.Report.Dropped.empty()) << r.Report.Dropped[0];
  ASSERT_EQ(r.Points.size(), 4u);
  EXPECT_DOUBLE_EQ(r.Points[1].Period, 1.0);
  const TTfImport plain = Import("basic.edi", TTfMode::Det);
  ASSERT_EQ(plain.Points.size(), 4u);
  EXPECT_DOUBLE_EQ(r.Points[1].RhoApp, plain.Points[1].RhoApp);
}

// A frequency that is no number is named so, never "NAN Hz".
TEST(EdiReader, AFrequencyThatIsNoNumberIsNamedSo) {
  for (const auto &[written, shown] : {std::pair{"NAN", "Frequency 4 (not a number): a frequency that is not a number"}}) {
    std::string text = ReadBytes(Fixture("basic.edi"));
    text.replace(text.find("1.000000E-02", text.find(">FREQ")), 12, written);
    const TTfImport r = ImportEdi(text, "s", TTfOptions{TTfMode::Det, DefaultTfErrorFloor});
    ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
    ASSERT_EQ(r.Report.Dropped.size(), 1u) << written;
    EXPECT_EQ(r.Report.Dropped[0], shown);
  }
}

TEST(EdiReader, BadAndRepeatedFrequenciesDropTheirRowsWithReasons) {
  const TTfImport r = Import("bad_frequencies.edi", TTfMode::Det);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  ASSERT_EQ(r.Report.Dropped.size(), 3u);
  EXPECT_NE(r.Report.Dropped[0].find("Frequency 2 "), std::string::npos);
  EXPECT_NE(r.Report.Dropped[0].find("not a positive frequency"), std::string::npos);
  EXPECT_NE(r.Report.Dropped[1].find("Frequency 3 "), std::string::npos);
  EXPECT_NE(r.Report.Dropped[2].find("Frequency 5 "), std::string::npos);
  EXPECT_NE(r.Report.Dropped[2].find("repeats"), std::string::npos);
  EXPECT_EQ(r.Report.FrequencyCount, 6);
}

TEST(EdiReader, ApparentResistivityFilesGiveErrOverRho) {
  const TTfImport xy = Import("rho_phase_only.edi", TTfMode::Xy);
  ASSERT_FALSE(xy.Refusal) << xy.Refusal.Reason;
  EXPECT_DOUBLE_EQ(xy.Points[0].RhoApp, 100.0);
  EXPECT_DOUBLE_EQ(xy.Points[0].Error, 0.1);
  EXPECT_DOUBLE_EQ(xy.Points[0].PhaseError, 1.0);
  // 1 on 50 ohm.m is 2 %, below the floor; the yx phase -135 comes out as 45.
  const TTfImport yx = Import("rho_phase_only.edi", TTfMode::Yx);
  ASSERT_FALSE(yx.Refusal) << yx.Refusal.Reason;
  EXPECT_DOUBLE_EQ(yx.Points[0].RhoApp, 50.0);
  EXPECT_DOUBLE_EQ(yx.Points[0].Error, DefaultTfErrorFloor);
  EXPECT_DOUBLE_EQ(yx.Points[0].Phase, 45.0);
}

TEST(EdiReader, ReportSaysWhatWasReadAround) {
  EXPECT_TRUE(Contains(Import("mixed_z_and_rho.edi", TTfMode::Xy).Report.Notes, "the impedances are used"));
  EXPECT_TRUE(Contains(Import("second_section.edi", TTfMode::Det).Report.Notes, "second data section"));
  EXPECT_TRUE(Contains(Import("crosspowers_remote.edi", TTfMode::Det).Report.Notes, "from the spectra"));
  const TTfImport basic = Import("basic.edi", TTfMode::Det);
  EXPECT_FALSE(basic.Report.RotationAngle);
  const std::vector<std::string> lines = TfReportLines(basic);
  EXPECT_EQ(lines[0], "Station: SITE 7");
  EXPECT_TRUE(Contains(lines, "Periods: 4 of 4"));
}

TEST(EdiReader, RotationAndImplausibleResistivitiesAreReported) {
  std::string text = ReadBytes(Fixture("basic.edi"));
  text.replace(text.find("0.000000E+00", text.find(">ZROT")), 12, "3.000000E+01");
  // Impedances in ohm instead of field units come out about 1.6e6 times too small.
  const std::size_t at = text.find(">ZXYR");
  text.insert(at, ">ZXYR // 4\n 1e-3 1e-3 1e-3 1e-3\n>ZXYI // 4\n 1e-3 1e-3 1e-3 1e-3\n");
  TTfOptions options;
  options.Mode = TTfMode::Xy;
  const TTfImport r = ImportEdi(text, "x", options);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  ASSERT_TRUE(r.Report.RotationAngle);
  EXPECT_DOUBLE_EQ(*r.Report.RotationAngle, 30.0);
  EXPECT_TRUE(Contains(r.Report.Warnings, "4 apparent resistivities lie outside"));
  EXPECT_TRUE(Contains(r.Report.Notes, "A second block >ZXYR is ignored"));
}

// Apparent resistivities and phases carry their rotation in >RHOROT (or, in
// some files, in the >ZROT beside them): reported as for impedances, and
// kept when the file is written out again.
TEST(EdiReader, TheRotationOfApparentResistivitiesIsReported) {
  for (TTfMode mode : {TTfMode::Xy, TTfMode::Yx}) {
    const TTfImport r = Import("rho_phase_rotated.edi", mode);
    ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
    ASSERT_TRUE(r.Report.RotationAngle);
    EXPECT_DOUBLE_EQ(*r.Report.RotationAngle, 30.0);
    EXPECT_TRUE(Contains(TfReportLines(r), "Rotation: 30.00 degrees"));
  }
  EXPECT_FALSE(Import("rho_phase_only.edi", TTfMode::Xy).Report.RotationAngle);
  std::string text = ReadBytes(Fixture("rho_phase_rotated.edi"));
  text.replace(text.find(">RHOROT"), 7, ">ZROT");
  TTfOptions options;
  options.Mode = TTfMode::Xy;
  const TTfImport z = ImportEdi(text, "x", options);
  ASSERT_TRUE(z.Report.RotationAngle);
  EXPECT_DOUBLE_EQ(*z.Report.RotationAngle, 30.0);

  const TTransferFunction tf = EdiTransferFunction(ParseEdi(ReadBytes(Fixture("rho_phase_rotated.edi")), "x"));
  ASSERT_TRUE(tf.RotationAngle);
  EXPECT_DOUBLE_EQ(*tf.RotationAngle, 30.0);
  const TTfImport again = ImportEdi(WriteEdi(tf, "x"), "x", options);
  ASSERT_FALSE(again.Refusal) << again.Refusal.Reason;
  ASSERT_TRUE(again.Report.RotationAngle);
  EXPECT_DOUBLE_EQ(*again.Report.RotationAngle, 30.0);
}

TEST(EdiReader, NanWrittenForAMissingVarianceIsAMissingError) {
  std::string text = ReadBytes(Fixture("basic.edi"));
  const std::size_t block = text.find(">ZXY.VAR");
  const std::size_t value = text.find("\n", block) + 3;
  text.replace(value, text.find(' ', value) - value, "NaN");
  TTfOptions options;
  options.Mode = TTfMode::Xy;
  const TTfImport r = ImportEdi(text, "x", options);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  EXPECT_EQ(r.Report.MissingErrorCount, 1);
}

TEST(EdiReader, CountsAreNeverUsedToAllocate) {
  const std::string text =
      ">HEAD\n>=MTSECT\nNFREQ=999999999999\n>FREQ //2000000000\n 1 2\n>ZXYR //9999999999999999999\n 1 1\n";
  const TTfImport r = ImportEdi(text, "x", {});
  EXPECT_TRUE(r.Refusal);
  EXPECT_NE(r.Refusal.Reason.find("NFREQ says"), std::string::npos) << r.Refusal.Reason;
}


// A broken block refuses only the modes that need it, and a file written out
// again goes whole: the same broken block refuses the transfer function.
TEST(EdiReader, ABrokenBlockRefusesTheModesThatNeedItAndTheWrittenFile) {
  const TTfImport xy = Import("count_mismatch.edi", TTfMode::Xy);  // only >ZYXR is broken
  ASSERT_FALSE(xy.Refusal) << xy.Refusal.Reason;
  EXPECT_EQ(xy.Points.size(), 4u);
  for (TTfMode mode : {TTfMode::Yx, TTfMode::Det}) {
    const TTfImport r = Import("count_mismatch.edi", mode);
    EXPECT_TRUE(r.Refusal);
    EXPECT_EQ(r.Refusal.Reason, "Block >ZYXR holds 4 values, its count says 5 (needed for the " +
                            std::string(TfModeName(mode)) + " mode)");
  }
  EXPECT_EQ(ReadTransferFunction(ReadBytes(Fixture("count_mismatch.edi")), "s", "count_mismatch.edi").Refusal.Reason,
            "Block >ZYXR holds 4 values, its count says 5");
  // Half a component (its imaginary parts gone) was once left out of the
  // written file without a word.
  std::string text = ReadBytes(Fixture("basic.edi"));
  const std::size_t zxxi = text.find(">ZXXI");
  text.erase(zxxi, text.find(">ZXX.VAR") - zxxi);
  EXPECT_EQ(ReadTransferFunction(text, "s", "half.edi").Refusal.Reason, "The file has no >ZXXI block");
  EXPECT_FALSE(ImportEdi(text, "s", TTfOptions{TTfMode::Xy, DefaultTfErrorFloor}).Refusal);
}

// The units are checked against the apparent resistivities of the mode's
// own pair first: the fixture's yx resistivities are half its impedances'.
TEST(EdiReader, TheUnitCheckComparesTheModesOwnPairFirst) {
  const auto disagrees = [](const TTfImport &r) { return Contains(r.Report.Warnings, "disagree by a factor of 2.0"); };
  EXPECT_FALSE(disagrees(Import("mixed_z_and_rho.edi", TTfMode::Xy)));
  EXPECT_TRUE(disagrees(Import("mixed_z_and_rho.edi", TTfMode::Yx)));
  EXPECT_FALSE(disagrees(Import("mixed_z_and_rho.edi", TTfMode::Det)));
}

}  // namespace
}  // namespace orvika
