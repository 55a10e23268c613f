/*
 * Feeds EDI text to the importer and checks the points, errors, report and refusals that come
 * back. Input takes three routes: fixtures on disk go through Import, edited or handwritten text
 * goes straight to ImportEdi, and synthetic stations start from ModelResponse and become text
 * through WriteEdi or SpectraFile. Because the synthetic routes begin with a known layered model,
 * SurfaceImpedance gives the expected answer, and it is itself tied to MTForward1D. The last tests
 * carry an import on into the sounding text and the workspace, where arrays count from 1 while the
 * imported points count from 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>

#include "core/formats/edifile.h"
#include "core/formats/edisounding.h"
#include "core/formats/edisoundingtext.h"
#include "core/formats/ediwriter.h"
#include "core/method/mtforward.h"
#include "core/formats/soundingfile.h"
#include "core/method/workspace.h"

namespace orvika {
namespace {

// The first operand is made a std::string because the directory comes from a macro, and two string
// literals or character pointers cannot be joined with +.
std::string Fixture(const std::string &name) { return std::string(ORVIKA_TEST_DATA_DIR) + "/edi/" + name; }

std::string ReadBytes(const std::string &path) {
  // Binary mode keeps carriage returns as they are on platforms whose text mode would translate
  // them.
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators copy whitespace too, which istream_iterator would skip. A path that
  // does not open gives an empty string, so a later find in it returns npos and the replace that
  // follows throws std::out_of_range.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEdiImport Import(const std::string &name, TEdiMode mode, double floor = DefaultEdiErrorFloor) {
  TEdiOptions options;
  options.Mode = mode;
  options.ErrorFloor = floor;
  return ReadEdiFile(Fixture(name), options);
}

// A line matches when the part occurs anywhere in it, so callers can check the words that matter
// without fixing the whole message. An empty list gives false.
bool Contains(const std::vector<std::string> &lines, const std::string &part) {
  for (const std::string &l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

// Every fixture of the uniform 100 ohm.m station (phase 45 degrees) at
// 10, 1, 0.1 and 0.01 Hz, in one lexical form or another.
struct TUniformCase {
  const char *File;
  TEdiMode Mode;
  // Rows expected to survive in this mode, not rows in the file: nodata.edi keeps 4 in Yx but 3 in
  // Xy.
  std::size_t Points;
};

class UniformStation : public testing::TestWithParam<TUniformCase> {};

TEST_P(UniformStation, GivesTheStationsResistivityAndPhaseSortedByPeriod) {
  const TUniformCase c = GetParam();
  const TEdiImport r = Import(c.File, c.Mode);
  ASSERT_TRUE(r.Ok) << r.Reason;
  // This has to stop the test on a mismatch, since front() below needs at least one point.
  ASSERT_EQ(r.Points.size(), c.Points);
  for (std::size_t i = 0; i < r.Points.size(); ++i) {
    EXPECT_NEAR(r.Points[i].RhoApp, 100.0, 1e-4) << i;
    EXPECT_NEAR(r.Points[i].Phase, 45.0, 1e-4) << i;
    EXPECT_GE(r.Points[i].Error, DefaultEdiErrorFloor);
    if (i > 0) {
      // Strictly greater, so two points with the same period fail as well as points out of order.
      EXPECT_GT(r.Points[i].Period, r.Points[i - 1].Period);
    }
  }
  // The shortest period belongs to 10 Hz. A case that expects only 3 points must therefore have
  // lost some other row than this one.
  EXPECT_NEAR(r.Points.front().Period, 0.1, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, UniformStation,
    testing::Values(TUniformCase{"basic.edi", TEdiMode::Det, 4}, TUniformCase{"basic.edi", TEdiMode::Xy, 4},
                    TUniformCase{"basic.edi", TEdiMode::Yx, 4},
                    TUniformCase{"crlf_lowercase_indented.edi", TEdiMode::Det, 4},
                    TUniformCase{"lone_cr.edi", TEdiMode::Det, 4},
                    TUniformCase{"counts_and_numbers.edi", TEdiMode::Det, 4},
                    TUniformCase{"info_free_text.edi", TEdiMode::Det, 4},
                    TUniformCase{"unknown_blocks.edi", TEdiMode::Det, 4},
                    TUniformCase{"second_section.edi", TEdiMode::Det, 4},
                    TUniformCase{"mixed_z_and_rho.edi", TEdiMode::Xy, 4},
                    TUniformCase{"empty_dataid_lon.edi", TEdiMode::Yx, 4},
                    TUniformCase{"crosspowers_remote.edi", TEdiMode::Det, 4},
                    TUniformCase{"crosspowers_remote.edi", TEdiMode::Xy, 4},
                    TUniformCase{"nodata.edi", TEdiMode::Yx, 4}, TUniformCase{"nodata.edi", TEdiMode::Xy, 3},
                    TUniformCase{"bad_frequencies.edi", TEdiMode::Det, 3}));

// Files that cannot give a sounding, each with the words its reason must hold.
struct TRefusedCase {
  const char *File;
  TEdiMode Mode;
  // A fragment looked up within the reason, so the message may say more around it.
  const char *Reason;
};

class RefusedFile : public testing::TestWithParam<TRefusedCase> {};

TEST_P(RefusedFile, SaysWhy) {
  const TRefusedCase c = GetParam();
  const TEdiImport r = Import(c.File, c.Mode);
  EXPECT_FALSE(r.Ok);
  EXPECT_TRUE(r.Points.empty());
  EXPECT_NE(r.Reason.find(c.Reason), std::string::npos) << r.Reason;
  // The refusal has to survive both conversions: a caller that only sees the read result gets
  // Unreadable, and one that only sees the text gets no lines rather than a sounding of zero
  // points.
  EXPECT_EQ(EdiReadResult(r).Status, TReadStatus::Unreadable);
  EXPECT_TRUE(EdiSoundingLines(r).empty());
}

// Some refusals depend on the mode: rho_phase_only.edi is refused here for Det, yet the same
// fixture reads in Xy and Yx in a later test.
INSTANTIATE_TEST_SUITE_P(
    Pitfalls, RefusedFile,
    testing::Values(TRefusedCase{"short_block.edi", TEdiMode::Xy, ">ZXYI holds 3 values for 4 frequencies"},
                    TRefusedCase{"count_mismatch.edi", TEdiMode::Det, ">ZYXR holds 4 values, its count says 5"},
                    TRefusedCase{"rho_phase_only.edi", TEdiMode::Det, "no determinant"},
                    TRefusedCase{"crosspowers_channel_typo.edi", TEdiMode::Det, "1007.01"},
                    TRefusedCase{"not_numbers.edi", TEdiMode::Xy, ">ZXYR: \"1.0D+01\" is not a number"},
                    TRefusedCase{"missing.edi", TEdiMode::Det, "No such file"}));

TEST(EdiReader, ReadsHeadMetadataWhereItParses) {
  const TEdiImport basic = Import("basic.edi", TEdiMode::Det);
  EXPECT_EQ(basic.Station, "SITE 7");
  // The dereferences below need values, so the test stops here if one of the three is absent.
  ASSERT_TRUE(basic.Latitude && basic.Longitude && basic.Elevation);
  // 12 degrees, 30 minutes and 36 seconds make 12 + 0.5 + 0.01 = 12.51. The minus sign must cover
  // all three parts; applied to the degrees alone it would give -11.49.
  EXPECT_NEAR(*basic.Latitude, -(12.0 + 30.0 / 60 + 36.0 / 3600), 1e-12);
  EXPECT_DOUBLE_EQ(*basic.Longitude, 130.25);
  EXPECT_DOUBLE_EQ(*basic.Elevation, 105.5);

  // The name itself holds an equals sign and spaces, so a value must not be cut at either.
  EXPECT_EQ(Import("crlf_lowercase_indented.edi", TEdiMode::Det).Station, "Site = 7 north");

  // Empty DATAID: the file's stem; LON for LONG; a latitude that does not parse is left out.
  const TEdiImport other = Import("empty_dataid_lon.edi", TEdiMode::Det);
  EXPECT_EQ(other.Station, "empty_dataid_lon");
  EXPECT_FALSE(other.Latitude);
  ASSERT_TRUE(other.Longitude);
  EXPECT_DOUBLE_EQ(*other.Longitude, -130.25);
}

TEST(EdiReader, KnowsAnEdiFileByItsFirstText) {
  EXPECT_TRUE(LooksLikeEdi(">HEAD\n"));
  // Blanks, tabs and line ends before the keyword are skipped, and its case does not matter.
  EXPECT_TRUE(LooksLikeEdi(" \r\n\t>head DATAID=x"));
  // The three bytes are the UTF-8 byte order mark. The last hex escape ends at the > because that
  // is not a hex digit; a letter from A to F there would be taken into the escape.
  EXPECT_TRUE(LooksLikeEdi("\xEF\xBB\xBF>Head"));
  EXPECT_FALSE(LooksLikeEdi("3\n1 2 3\n"));
  // The keyword has to end after HEAD; a longer word that starts with it is not enough.
  EXPECT_FALSE(LooksLikeEdi(">HEADER"));
  EXPECT_FALSE(LooksLikeEdi("x >HEAD"));
  EXPECT_FALSE(LooksLikeEdi(""));
}

TEST(EdiReader, NoDataDropsTheRowOrMakesAMissingError) {
  // Zxy of the second row is 1.000000e+032 (the file's EMPTY); the Zxy
  // variances of the last two rows are 0.1000000E+33 and 0.0.
  const TEdiImport xy = Import("nodata.edi", TEdiMode::Xy, 0.01);
  ASSERT_TRUE(xy.Ok) << xy.Reason;
  ASSERT_EQ(xy.Report.Dropped.size(), 1u);
  // The blank after the number keeps "Frequency 2" from also matching 20 or 21.
  EXPECT_NE(xy.Report.Dropped[0].find("Frequency 2 "), std::string::npos) << xy.Report.Dropped[0];
  EXPECT_NE(xy.Report.Dropped[0].find("no ZXY value"), std::string::npos);
  // Three rows are kept and only the 10 Hz one has a usable variance. A variance of zero counts as
  // missing, just like the no-data value, and both rows take the floor of 0.01 below.
  EXPECT_EQ(xy.Report.MissingErrorCount, 2);
  ASSERT_EQ(xy.Points.size(), 3u);
  EXPECT_NEAR(xy.Points[0].Error, 0.04, 1e-6);  // 10 Hz: 2 * 2 %
  EXPECT_DOUBLE_EQ(xy.Points[1].Error, 0.01);
  EXPECT_DOUBLE_EQ(xy.Points[2].Error, 0.01);
  EXPECT_TRUE(Contains(xy.Report.Warnings, "2 points have no error"));
}

TEST(EdiReader, ErrorsAreRelativeAndAtLeastTheFloor) {
  // Every variance is 2 (0.02 a)^2 with |Z| = a sqrt(2): sqrt(var)/|Z| = 0.02.
  const TEdiImport xy = Import("basic.edi", TEdiMode::Xy, 0.0);
  const TEdiImport det = Import("basic.edi", TEdiMode::Det, 0.0);
  const TEdiImport floored = Import("basic.edi", TEdiMode::Xy, 0.07);
  for (std::size_t i = 0; i < 4; ++i) {
    // Resistivity goes with |Z| squared, so its relative error is twice that of |Z|: 2 * 0.02 =
    // 0.04.
    EXPECT_NEAR(xy.Points[i].Error, 0.04, 1e-6);
    // The determinant's resistivity goes with the product of two impedances, each 2 % uncertain.
    // Combined as independent errors they give sqrt(0.02^2 + 0.02^2), about 0.028, which is less
    // than the 0.04 of a single element squared.
    EXPECT_NEAR(det.Points[i].Error, 0.02 * std::sqrt(2.0), 1e-6);
    // The floor replaces the smaller 0.04 outright and is not added to it.
    EXPECT_DOUBLE_EQ(floored.Points[i].Error, 0.07);
    // An error of 0.02 |Z| in any direction can turn Z by at most asin(0.02), about 1.15 degrees.
    EXPECT_NEAR(xy.Points[i].PhaseError, std::asin(0.02) * 180.0 / std::numbers::pi, 1e-6);
  }
}

TEST(EdiReader, FrequenciesInIncreasingOrderAreSortedWithTheirValues) {
  // 0.01, 0.1, 1 and 10 Hz carry 10, 30, 100 and 300 ohm.m.
  const TEdiImport r = Import("ascending_order_inc.edi", TEdiMode::Det);
  ASSERT_TRUE(r.Ok) << r.Reason;
  // Reversed against the file, since 300 ohm.m belongs to 10 Hz, the shortest period. Sorting the
  // frequencies without their values would put 10 ohm.m at 0.1 s.
  const double expected[] = {300.0, 100.0, 30.0, 10.0};
  const double periods[] = {0.1, 1.0, 10.0, 100.0};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(r.Points[i].Period, periods[i], 1e-12);
    EXPECT_NEAR(r.Points[i].RhoApp, expected[i], 1e-3);
  }
}

TEST(EdiReader, BadAndRepeatedFrequenciesDropTheirRowsWithReasons) {
  const TEdiImport r = Import("bad_frequencies.edi", TEdiMode::Det);
  ASSERT_TRUE(r.Ok) << r.Reason;
  // Dropped rows are numbered from 1 by their place in the file, before any removal or sorting,
  // and are listed in that order. Six frequencies less these three leave the 3 points that the
  // uniform station test expects of this fixture.
  ASSERT_EQ(r.Report.Dropped.size(), 3u);
  EXPECT_NE(r.Report.Dropped[0].find("Frequency 2 "), std::string::npos);
  EXPECT_NE(r.Report.Dropped[0].find("not a positive frequency"), std::string::npos);
  EXPECT_NE(r.Report.Dropped[1].find("Frequency 3 "), std::string::npos);
  EXPECT_NE(r.Report.Dropped[2].find("Frequency 5 "), std::string::npos);
  EXPECT_NE(r.Report.Dropped[2].find("repeats"), std::string::npos);
  EXPECT_EQ(r.Report.FrequencyCount, 6);
}

TEST(EdiReader, ApparentResistivityFilesGiveErrOverRho) {
  const TEdiImport xy = Import("rho_phase_only.edi", TEdiMode::Xy);
  ASSERT_TRUE(xy.Ok) << xy.Reason;
  EXPECT_DOUBLE_EQ(xy.Points[0].RhoApp, 100.0);
  EXPECT_DOUBLE_EQ(xy.Points[0].Error, 0.1);
  EXPECT_DOUBLE_EQ(xy.Points[0].PhaseError, 1.0);
  // 1 on 50 ohm.m is 2 %, below the floor; the yx phase -135 comes out as 45.
  const TEdiImport yx = Import("rho_phase_only.edi", TEdiMode::Yx);
  ASSERT_TRUE(yx.Ok) << yx.Reason;
  EXPECT_DOUBLE_EQ(yx.Points[0].RhoApp, 50.0);
  EXPECT_DOUBLE_EQ(yx.Points[0].Error, DefaultEdiErrorFloor);
  EXPECT_DOUBLE_EQ(yx.Points[0].Phase, 45.0);
}

TEST(EdiReader, ReportSaysWhatWasReadAround) {
  EXPECT_TRUE(Contains(Import("mixed_z_and_rho.edi", TEdiMode::Xy).Report.Notes, "the impedances are used"));
  EXPECT_TRUE(Contains(Import("second_section.edi", TEdiMode::Det).Report.Notes, "second data section"));
  EXPECT_TRUE(Contains(Import("crosspowers_remote.edi", TEdiMode::Det).Report.Notes, "from the spectra"));
  const TEdiImport basic = Import("basic.edi", TEdiMode::Det);
  // The >ZROT block of basic.edi starts with a zero, which the rotation test below overwrites, so
  // an angle of zero is reported as no rotation at all.
  EXPECT_FALSE(basic.Report.RotationAngle);
  const std::vector<std::string> lines = EdiReportLines(basic);
  EXPECT_EQ(lines[0], "Station: SITE 7");
  EXPECT_TRUE(Contains(lines, "Periods: 4 of 4"));
}

TEST(EdiReader, RotationAndImplausibleResistivitiesAreReported) {
  std::string text = ReadBytes(Fixture("basic.edi"));
  // The old and new numbers are both 12 characters long, so the layout of the block is unchanged.
  text.replace(text.find("0.000000E+00", text.find(">ZROT")), 12, "3.000000E+01");
  // Impedances in ohm instead of field units come out about 1.6e6 times too small.
  const std::size_t at = text.find(">ZXYR");
  // The new blocks go in front of the file's own, and the first block of a name wins, so the
  // original >ZXYR becomes the ignored second one. With |Z|^2 = 2e-6, 0.2 T |Z|^2 gives 4e-8 ohm.m
  // at 0.1 s and 4e-5 at 100 s, so all four rows are out of range.
  text.insert(at, ">ZXYR // 4\n 1e-3 1e-3 1e-3 1e-3\n>ZXYI // 4\n 1e-3 1e-3 1e-3 1e-3\n");
  TEdiOptions options;
  options.Mode = TEdiMode::Xy;
  const TEdiImport r = ImportEdi(text, "x", options);
  ASSERT_TRUE(r.Ok) << r.Reason;
  ASSERT_TRUE(r.Report.RotationAngle);
  EXPECT_DOUBLE_EQ(*r.Report.RotationAngle, 30.0);
  EXPECT_TRUE(Contains(r.Report.Warnings, "4 apparent resistivities lie outside"));
  EXPECT_TRUE(Contains(r.Report.Notes, "A second block >ZXYR is ignored"));
}

TEST(EdiReader, NanWrittenForAMissingVarianceIsAMissingError) {
  std::string text = ReadBytes(Fixture("basic.edi"));
  const std::size_t block = text.find(">ZXY.VAR");
  // Adding 3 steps over the newline and two characters of indent to the first variance. With a
  // wider indent this would land on a blank, and the next line would insert NaN without removing
  // the number.
  const std::size_t value = text.find("\n", block) + 3;
  text.replace(value, text.find(' ', value) - value, "NaN");
  TEdiOptions options;
  options.Mode = TEdiMode::Xy;
  const TEdiImport r = ImportEdi(text, "x", options);
  ASSERT_TRUE(r.Ok) << r.Reason;
  // Only the error is lost: NaN must neither drop the row nor refuse the file as text that is not
  // a number.
  EXPECT_EQ(r.Report.MissingErrorCount, 1);
}

TEST(EdiReader, CountsAreNeverUsedToAllocate) {
  // The last count does not even fit a signed 64-bit integer, while the blocks hold two values
  // each. Reserving memory by these counts would fail or exhaust it before the mismatch could be
  // reported.
  const std::string text =
      ">HEAD\n>=MTSECT\nNFREQ=999999999999\n>FREQ //2000000000\n 1 2\n>ZXYR //9999999999999999999\n 1 1\n";
  const TEdiImport r = ImportEdi(text, "x", {});
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Reason.find("NFREQ says"), std::string::npos) << r.Reason;
}

TEST(SurfaceImpedance, GivesMTForward1DsResistivityBitForBit) {
  // Layers count from 1, so entry 0 is padding, and the last layer is the half-space, whose
  // thickness is given as 0. The periods below are padded in the same way, hence size() - 1 in the
  // call.
  const DArray rho{0.0, 100.0, 10.0, 1000.0};
  const DArray thick{0.0, 500.0, 2000.0, 0.0};
  DArray periods{0.0};
  for (int i = -3; i <= 4; ++i) periods.push_back(std::pow(10.0, i));
  DArray forward;
  MTForward1D(static_cast<std::int32_t>(periods.size()) - 1, 3, forward, periods, rho, thick);
  for (std::size_t i = 1; i < periods.size(); ++i) {
    const TSurfaceImpedance z = SurfaceImpedance(periods[i], 3, rho, thick);
    // Exact equality on purpose: even regrouping the floating-point operations in one of the two
    // functions can break this.
    EXPECT_EQ(z.RhoApp, forward[i]) << periods[i];
    // In field units rho_a = 0.2 T |Z|^2. Long double keeps the rounding of this check below the
    // tight tolerance.
    const long double fromZ = 0.2L * periods[i] * (z.Impedance.re * z.Impedance.re + z.Impedance.im * z.Impedance.im);
    EXPECT_NEAR(static_cast<double>(fromZ / z.RhoApp), 1.0, 1e-15) << periods[i];
  }
}

TEST(SurfaceImpedance, PhaseIs45OverAHalfSpaceAndRisesOverAConductor) {
  EXPECT_NEAR(SurfaceImpedance(1.0, 1, {0.0, 100.0}, {0.0, 0.0}).PhaseDegrees, 45.0, 1e-9);
  // A conductor under a resistive layer: phase above 45 where it is first seen.
  const double phase = SurfaceImpedance(10.0, 2, {0.0, 1000.0, 1.0}, {0.0, 2000.0, 0.0}).PhaseDegrees;
  // At 10 s the skin depth in 1000 ohm.m is about 503 * sqrt(1000 * 10) m, or 50 km. The 2 km
  // cover is thin against that, so the conductor beneath it governs the phase.
  EXPECT_GT(phase, 60.0);
  EXPECT_LT(phase, 90.0);
}

TEST(EdiWriter, WrittenFileReadsBackToTheModelsResistivityAndPhase) {
  const DArray rho{0.0, 300.0, 20.0, 2000.0};
  const DArray thick{0.0, 800.0, 3000.0, 0.0};
  std::vector<double> periods;
  // Four periods per decade from 0.001 to 1000 s, 25 in all.
  for (int i = 0; i <= 24; ++i) periods.push_back(std::pow(10.0, -3.0 + i * 0.25));
  const std::string text = WriteEdi(ModelResponse(periods, 3, rho, thick));
  ASSERT_TRUE(LooksLikeEdi(text));
  for (TEdiMode mode : {TEdiMode::Xy, TEdiMode::Yx, TEdiMode::Det}) {
    TEdiOptions options;
    options.Mode = mode;
    const TEdiImport r = ImportEdi(text, "synth", options);
    ASSERT_TRUE(r.Ok) << r.Reason;
    ASSERT_EQ(r.Points.size(), periods.size());
    // No noise was asked for, so no row has a usable variance. All 25 rows must still be kept.
    EXPECT_EQ(r.Report.MissingErrorCount, 25);
    for (std::size_t i = 0; i < periods.size(); ++i) {
      const TSurfaceImpedance z = SurfaceImpedance(periods[i], 3, rho, thick);
      // The values pass through decimal text, and the period through its frequency, so ratios are
      // held close to 1 instead of being compared exactly.
      EXPECT_NEAR(r.Points[i].Period / periods[i], 1.0, 1e-11);
      EXPECT_NEAR(r.Points[i].RhoApp / z.RhoApp, 1.0, 1e-10);
      EXPECT_NEAR(r.Points[i].Phase, z.PhaseDegrees, 1e-8);
    }
  }
  // The name passed in is lower case, so SYNTH can only come from the written text.
  EXPECT_EQ(ImportEdi(text, "synth", {}).Station, "SYNTH");
}

TEST(EdiWriter, PhaseDoesNotDependOnTheTimeSignConvention) {
  TEdiStationResponse s = ModelResponse({0.01, 1.0, 100.0}, 2, {0.0, 1000.0, 1.0}, {0.0, 2000.0, 0.0});
  TEdiStationResponse conj = s;
  // The opposite time sign turns Z into its complex conjugate: the same magnitude, with the phase
  // negated. The reader has to bring both to the same angle between 0 and 90 degrees.
  for (auto &z : conj.Zxy) z = std::conj(z);
  for (TEdiMode mode : {TEdiMode::Xy, TEdiMode::Yx, TEdiMode::Det}) {
    TEdiOptions options;
    options.Mode = mode;
    const TEdiImport a = ImportEdi(WriteEdi(s), "a", options);
    const TEdiImport b = ImportEdi(WriteEdi(conj), "b", options);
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
  // A second call with the same seed must give the same bytes, so the random generator has to
  // start afresh in each call and keep no state between them.
  EXPECT_EQ(first, WriteEdi(s));
  s.Seed = 43;
  EXPECT_NE(first, WriteEdi(s));
  TEdiOptions options;
  options.Mode = TEdiMode::Xy;
  // Without a floor the error comes from the variances alone: 5 % on |Z| is 2 * 0.05 = 0.1 on the
  // resistivity.
  options.ErrorFloor = 0.0;
  const TEdiImport r = ImportEdi(first, "noisy", options);
  ASSERT_TRUE(r.Ok) << r.Reason;
  EXPECT_EQ(r.Report.MissingErrorCount, 0);
  bool moved = false;
  for (const TEdiPoint &p : r.Points) {
    // The variance comes from the noiseless |Z|, the error from the noisy one.
    EXPECT_NEAR(p.Error, 0.1, 0.05);
    // One moved point is enough to show that the noise reaches the impedances and not just the
    // variances.
    moved = moved || std::fabs(p.RhoApp - 100.0) > 1e-6;
  }
  EXPECT_TRUE(moved);
}

// The same station as a spectra file: channels Hx Hy Hz Ex Ey Rx Ry, the
// magnetic fields correlated, E = Z H, the remote fields a copy of H.
std::string SpectraFile(const TEdiStationResponse &s) {
  using Cx = std::complex<double>;
  std::ostringstream out;
  // 17 significant digits let a double survive the trip through text unchanged.
  out.precision(17);
  out << ">HEAD\n DATAID=XPWR\n>=DEFINEMEAS\n";
  // The position in this array is also the row and column in the matrix, and the ID is 101 plus
  // that position. The channel list of the spectra section below must keep the same order.
  const char *types[7] = {"HX", "HY", "HZ", "EX", "EY", "RHX", "RHY"};
  for (int i = 0; i < 7; ++i)
    out << (types[i][0] == 'E' ? ">EMEAS" : ">HMEAS") << " ID=" << 101 + i << ".001 CHTYPE=" << types[i] << "\n";
  out << ">=SPECTRASECT\n NCHAN=7\n //7\n 101.001 102.001 103.001 104.001 105.001 106.001 107.001\n";
  for (std::size_t f = 0; f < s.Periods.size(); ++f) {
    // Over a layered earth the two off-diagonal impedances differ only in sign, and the diagonal
    // ones are zero.
    const Cx zxy = s.Zxy[f], zyx = -s.Zxy[f];
    // Rows: each channel as a combination of Hx and Hy.
    const Cx t[7][2] = {{1.0, 0.0}, {0.0, 1.0}, {0.2, Cx(0.1, 0.1)}, {0.0, zxy}, {zyx, 0.0}, {1.0, 0.0}, {0.0, 1.0}};
    // The off-diagonal terms are conjugates, as in any cross-power matrix. The determinant 2.0 *
    // 1.5 - 0.25 = 2.75 is well above zero, so the magnetic powers can be inverted for Z.
    const Cx shh[2][2] = {{2.0, Cx(0.3, 0.4)}, {Cx(0.3, -0.4), 1.5}};
    out << ">SPECTRA FREQ=" << 1.0 / s.Periods[f] << " AVGT=50 //49\n";
    for (int i = 0; i < 7; ++i) {
      for (int j = 0; j < 7; ++j) {
        Cx c = 0.0;
        for (int a = 0; a < 2; ++a)
          for (int b = 0; b < 2; ++b) c += t[i][a] * shh[a][b] * std::conj(t[j][b]);
        // The real square matrix packs a complex Hermitian one: powers on the diagonal, real parts
        // below it, and above it the imaginary part of the mirrored lower element. For Hx and Hy,
        // row 1 column 0 gets 0.3 and row 0 column 1 gets -0.4, together the lower element 0.3 -
        // 0.4i.
        const Cx lower = i >= j ? c : std::conj(c);
        out << ' ' << (i == j ? c.real() : i > j ? lower.real() : std::conj(c).imag());
      }
      out << "\n";
    }
  }
  out << ">END\n";
  return out.str();
}

TEST(EdiSpectra, ReduceToTheSameResistivityAsTheImpedances) {
  // One response is written in both forms. The remote fields copy H without noise, so a reduction
  // against the reference returns the impedances themselves up to rounding.
  const TEdiStationResponse s =
      ModelResponse({0.003, 0.03, 0.3, 3.0, 30.0, 300.0}, 3, {0.0, 50.0, 500.0, 5.0}, {0.0, 300.0, 1000.0, 0.0});
  for (TEdiMode mode : {TEdiMode::Xy, TEdiMode::Yx, TEdiMode::Det}) {
    TEdiOptions options;
    options.Mode = mode;
    const TEdiImport z = ImportEdi(WriteEdi(s), "z", options);
    const TEdiImport spectra = ImportEdi(SpectraFile(s), "s", options);
    ASSERT_TRUE(z.Ok && spectra.Ok) << z.Reason << spectra.Reason;
    ASSERT_EQ(z.Points.size(), spectra.Points.size());
    for (std::size_t i = 0; i < z.Points.size(); ++i) {
      EXPECT_NEAR(spectra.Points[i].RhoApp / z.Points[i].RhoApp, 1.0, 1e-6);
      EXPECT_NEAR(spectra.Points[i].Phase, z.Points[i].Phase, 1e-5);
    }
  }
}

TEST(EdiSpectra, RemoteChannelsLabelledWithLocalTypesAreTheReference) {
  // Some writers label the remote channels 6 and 7 HX and HY (or EX, EY).
  const TEdiStationResponse s = ModelResponse({0.01, 1.0, 100.0}, 2, {0.0, 30.0, 300.0}, {0.0, 1000.0, 0.0});
  std::string text = SpectraFile(s);
  // Both replaced strings are 10 characters long. Afterwards two channels claim HX and two claim
  // HY, so type alone no longer tells local from reference; the place in the channel list has to.
  text.replace(text.find("CHTYPE=RHX"), 10, "CHTYPE=HX");
  text.replace(text.find("CHTYPE=RHY"), 10, "CHTYPE=HY");
  const TEdiImport relabelled = ImportEdi(text, "s", {});
  const TEdiImport original = ImportEdi(SpectraFile(s), "s", {});
  ASSERT_TRUE(relabelled.Ok) << relabelled.Reason;
  EXPECT_TRUE(Contains(relabelled.Report.Notes, "reference channels 6 and 7 (HX, HY)"));
  EXPECT_TRUE(Contains(original.Report.Notes, "reference channels 6 and 7 (RHX, RHY)"));
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(relabelled.Points[i].RhoApp / original.Points[i].RhoApp, 1.0, 1e-9);
}

TEST(EdiSpectra, ChannelDefinitionsMayContinueOverLinesInAnyOrder) {
  const TEdiStationResponse s = ModelResponse({0.01, 1.0, 100.0}, 2, {0.0, 30.0, 300.0}, {0.0, 1000.0, 0.0});
  const std::string original = SpectraFile(s);
  std::string text = original;
  // Electric channels first, each definition's type on a line of its own.
  const std::size_t first = text.find(">HMEAS");
  // The EX and EY definitions are adjacent, so the stretch up to the next >HMEAS holds both.
  const std::size_t electric = text.find(">EMEAS");
  const std::size_t afterElectric = text.find(">HMEAS", electric);
  const std::string electricLines = text.substr(electric, afterElectric - electric);
  // The cut lies behind the insertion point, so first stays valid after the erase. The channel
  // list of the section is not touched, which means channels have to be matched by ID and not by
  // the order of their definitions.
  text.erase(electric, afterElectric - electric);
  text.insert(first, electricLines);
  // The blank before the keyword becomes a line break and a tab, so the same place cannot match
  // again, and the step of 10 moves past the keyword just treated.
  for (std::size_t at = text.find(" CHTYPE="); at != std::string::npos; at = text.find(" CHTYPE=", at + 10))
    text.replace(at, 1, "\n\t");
  const TEdiImport moved = ImportEdi(text, "s", {});
  const TEdiImport plain = ImportEdi(original, "s", {});
  ASSERT_TRUE(moved.Ok) << moved.Reason;
  ASSERT_EQ(moved.Points.size(), plain.Points.size());
  // The matrix is unchanged and the channels resolve to the same rows, so the results must be
  // identical, not merely close.
  for (std::size_t i = 0; i < plain.Points.size(); ++i) EXPECT_EQ(moved.Points[i].RhoApp, plain.Points[i].RhoApp);
}

TEST(EdiSpectra, AnIncompleteRemoteReferenceIsRefused) {
  const TEdiStationResponse s = ModelResponse({0.1, 1.0}, 1, {0.0, 100.0}, {0.0, 0.0});
  std::string text = SpectraFile(s);
  // This leaves a remote Hx without a remote Hy. The reader must refuse rather than quietly use
  // the local fields as the reference.
  text.replace(text.find("CHTYPE=RHY"), 10, "CHTYPE=RHZ");
  const TEdiImport r = ImportEdi(text, "s", {});
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Reason.find("remote reference is incomplete"), std::string::npos) << r.Reason;
}

TEST(EdiSounding, InstallsAndPrintsLikeASoundingFile) {
  const TEdiImport r = Import("ascending_order_inc.edi", TEdiMode::Det);
  const TReadResult read = EdiReadResult(r);
  ASSERT_EQ(read.Status, TReadStatus::Ok);
  ASSERT_EQ(read.Data.Count, 4);
  TWorkspace ws;
  InstallSounding(ws, read.Data);
  EXPECT_EQ(ws.SoundingCount, 4);

  const std::vector<std::string> lines = EdiSoundingLines(r);
  // The count line plus one line per point.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "4");
  // Two fields of 10 characters and the blank between them. The shortest period comes first
  // although the file starts with the longest.
  EXPECT_EQ(lines[1].substr(0, 21), "1.000E-001 3.000E+002");
  std::string text;
  for (const std::string &l : lines) text += l + "\n";
  const TReadResult again = ParseSounding(text);
  ASSERT_EQ(again.Status, TReadStatus::Ok) << again.Reason;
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
  // The start of a phase row, with the values at 10 Hz and 1 Hz. Matching both lets the
  // replacement change the second one only.
  const std::string phases = "  4.500000E+01 4.500000E+01";
  const std::size_t at = bytes.find(phases);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, phases.size(), "  4.500000E+01 1.0E32");  // 1 Hz: period 1 s, the second point
  const TEdiImport r = ImportEdi(bytes, "site", {TEdiMode::Xy, DefaultEdiErrorFloor});
  ASSERT_TRUE(r.Ok) << r.Reason;
  EXPECT_TRUE(std::isnan(r.Points[1].Phase));
  const std::vector<std::string> lines = EdiSoundingLines(r);
  const auto columns = [](const std::string &line) {
    std::istringstream in(line);
    return std::distance(std::istream_iterator<std::string>(in), std::istream_iterator<std::string>());
  };
  EXPECT_EQ(columns(lines[1]), 5);
  EXPECT_EQ(columns(lines[2]), 3);

  TWorkspace ws;
  InstallSounding(ws, EdiSoundingAsFile(r).Data);
  ASSERT_EQ(ws.SoundingCount, 4);
  for (std::int32_t i = 1; i <= 4; ++i) {
    // The workspace counts from 1, so this is Points[1]. NaN compares unequal even to itself,
    // which is why it needs isnan.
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
  for (TEdiMode m : {TEdiMode::Xy, TEdiMode::Yx, TEdiMode::Det}) EXPECT_EQ(ParseEdiMode(EdiModeName(m)), m);
  // Names are matched with their case, so the upper-case form gives no mode.
  EXPECT_FALSE(ParseEdiMode("XY"));
}

}  // namespace
}  // namespace orvika
