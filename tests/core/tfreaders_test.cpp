// The J-file, EMTF Z-file and EMTF XML readers, on small fixtures written
// for each variant: a uniform 100 ohm.m half-space (phase 45 degrees) at
// 0.1, 1, 10 and 100 s unless the case says otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <optional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/formats/edisounding.h"
#include "core/formats/ediwriter.h"
#include "core/formats/emtfxml.h"
#include "core/formats/jfile.h"
#include "core/base/numtext.h"
#include "core/formats/tfimport.h"
#include "core/formats/reader.h"
#include "core/formats/soundingsource.h"
#include "core/formats/zfile.h"
#include "tests/casename.h"

namespace orvika {
namespace {

// Reads a fixture whole and in binary, so its line ends reach the reader unchanged. A file that
// does not open fails the test but does not stop it: the caller carries on with an empty string.
std::string Bytes(const std::string &relative) {
  std::ifstream in(std::string(ORVIKA_TEST_DATA_DIR) + "/" + relative, std::ios::binary);
  EXPECT_TRUE(in.good()) << relative;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// True when at least one line holds the text, so the tests can quote the telling part of a message
// instead of all of it.
bool Contains(const std::vector<std::string> &lines, const std::string &part) {
  for (const std::string &l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

using testing_names::CaseNameOf;

// A case named for its file and mode.
template <class TCase>
std::string FileAndMode(const testing::TestParamInfo<TCase> &i) {
  return CaseNameOf({i.param.File, TfModeName(i.param.Mode)});
}

using TImporter = TTfImport (*)(std::string_view, std::string_view, const TTfOptions &);

TTfImport Open(TImporter importer, const std::string &file, TTfMode mode, double floor = DefaultTfErrorFloor) {
  return importer(Bytes(file), "stem", {mode, floor});
}

// A file that converts: its points' rho_a and phase, and one error, by mode.
struct TGoodCase {
  const char *File;
  TImporter Importer;
  TTfMode Mode;
  double Rho;          // every point's rho_a
  double RelTol;       // Z-files carry four digits
  std::size_t Points;
  double Floor;        // the error floor asked for
  double LastError;    // the relative error of the longest period (the largest)
  const char *Warning; // a warning the report must hold ("" for none expected)
};

// Each row of the table below runs as a test of its own, so one bad fixture does not hide the
// others.
class GoodFile : public testing::TestWithParam<TGoodCase> {};

TEST_P(GoodFile, GivesTheModelsResistivityPhaseAndErrors) {
  const TGoodCase c = GetParam();
  const TTfImport r = Open(c.Importer, c.File, c.Mode, c.Floor);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  ASSERT_EQ(r.Points.size(), c.Points);
  for (std::size_t i = 0; i < r.Points.size(); ++i) {
    EXPECT_NEAR(r.Points[i].RhoApp, c.Rho, c.Rho * c.RelTol) << i;
    EXPECT_NEAR(r.Points[i].Phase, 45.0, 45.0 * c.RelTol) << i;
    if (i > 0) {
      EXPECT_GT(r.Points[i].Period, r.Points[i - 1].Period);
    }
  }
  EXPECT_NEAR(r.Points.back().Period, 100.0, 1e-3);
  EXPECT_NEAR(r.Points.back().Error, c.LastError, c.LastError * 0.02);
  if (*c.Warning) {
    EXPECT_TRUE(Contains(r.Report.Warnings, c.Warning)) << c.File;
  } else {
    EXPECT_TRUE(r.Report.Warnings.empty()) << c.File << ": " << r.Report.Warnings.front();
  }
}

// Relative rho_a error of a Z error e|Z|: 2e; of the determinant with
// four equal errors: sqrt(2) e.
INSTANTIATE_TEST_SUITE_P(
    Readers, GoodFile,
    testing::Values(
        TGoodCase{"jfile/uniform_z.j", ImportJFile, TTfMode::Xy, 100, 1e-5, 4, 0.05, 0.1, ""},
        TGoodCase{"jfile/uniform_z.j", ImportJFile, TTfMode::Yx, 100, 1e-5, 4, 0.05, 0.1, ""},
        TGoodCase{"jfile/uniform_z.j", ImportJFile, TTfMode::Det, 100, 1e-5, 4, 0.0, 0.0707107, ""},
        TGoodCase{"jfile/uniform_rho.j", ImportJFile, TTfMode::Xy, 100, 1e-5, 4, 0.05, 0.1, ""},
        TGoodCase{"jfile/uniform_rho.j", ImportJFile, TTfMode::Yx, 100, 1e-5, 4, 0.05, 0.1, ""},
        TGoodCase{"jfile/si_true.j", ImportJFile, TTfMode::Xy, 100, 1e-5, 4, 0.05, 0.1, ""},
        TGoodCase{"jfile/si_mislabelled.j", ImportJFile, TTfMode::Det, 100, 1e-5, 4, 0.05, 0.0707107,
                  "not in the S.I. units they are labelled with"},
        TGoodCase{"jfile/xy_only.j", ImportJFile, TTfMode::Xy, 100, 1e-5, 4, 0.05, 0.2, ""},
        TGoodCase{"jfile/missing_negative.j", ImportJFile, TTfMode::Xy, 100, 1e-5, 4, 0.05, 0.1, ""},
        // var Z = residual (0.01) x inverse signal (0.5): 2 sqrt(0.005) / sqrt(5) at 100 s.
        TGoodCase{"zfile/uniform.zmm", ImportZFile, TTfMode::Xy, 100, 2e-3, 4, 0.0, 0.0632456, ""},
        // det: sqrt(2 x 2 x 0.005) |Z| / |Z|^2.
        TGoodCase{"zfile/uniform.zmm", ImportZFile, TTfMode::Det, 100, 2e-3, 4, 0.0, 0.0447214, ""},
        TGoodCase{"zfile/rotated.zrr", ImportZFile, TTfMode::Xy, 100, 2e-3, 4, 0.0, 0.0632456, ""},
        TGoodCase{"zfile/rotated.zrr", ImportZFile, TTfMode::Yx, 400, 2e-3, 4, 0.0, 0.0316228, ""},
        TGoodCase{"zfile/declination.zmm", ImportZFile, TTfMode::Yx, 400, 2e-3, 4, 0.0, 0.0316228, ""},
        // Ex at 10, Ey at 80 degrees: the residual of x grows by (sin^2 80 + sin^2 10) / sin^2 70.
        TGoodCase{"zfile/skewed_no_hz.zrr", ImportZFile, TTfMode::Xy, 100, 2e-3, 4, 0.05, 0.0673045, ""},
        TGoodCase{"zfile/skewed_no_hz.zrr", ImportZFile, TTfMode::Yx, 400, 2e-3, 4, 0.05, 0.05, ""},
        TGoodCase{"emtfxml/uniform.xml", ImportEmtfXml, TTfMode::Xy, 100, 1e-5, 4, 0.05, 0.1, ""},
        TGoodCase{"emtfxml/uniform.xml", ImportEmtfXml, TTfMode::Det, 100, 1e-5, 4, 0.05, 0.0707107, ""},
        // The same file with a comment holding '<' before the root, and
        // saved as UTF-16 either way round with its byte order mark.
        TGoodCase{"emtfxml/comment_before_root.xml", ImportEmtfXml, TTfMode::Xy, 100, 1e-5, 4, 0.05, 0.1, ""},
        TGoodCase{"emtfxml/utf16le.xml", ImportEmtfXml, TTfMode::Xy, 100, 1e-5, 4, 0.05, 0.1, ""},
        TGoodCase{"emtfxml/utf16be.xml", ImportEmtfXml, TTfMode::Det, 100, 1e-5, 4, 0.05, 0.0707107, ""},
        TGoodCase{"emtfxml/ohm_units.xml", ImportEmtfXml, TTfMode::Yx, 100, 1e-5, 4, 0.05, 0.1, ""},
        TGoodCase{"emtfxml/mislabelled_ohm.xml", ImportEmtfXml, TTfMode::Xy, 100, 1e-5, 4, 0.05, 0.1,
                  "not in the S.I. units they are labelled with"},
        // var Zxy = 0.01 x 0.2, var Zyx = 0.04 x 0.5 (residual x inverse signal).
        TGoodCase{"emtfxml/covariances.xml", ImportEmtfXml, TTfMode::Xy, 100, 1e-5, 4, 0.0, 0.04, ""},
        TGoodCase{"emtfxml/covariances.xml", ImportEmtfXml, TTfMode::Yx, 100, 1e-5, 4, 0.0, 0.126491, ""},
        TGoodCase{"emtfxml/entities.xml", ImportEmtfXml, TTfMode::Xy, 100, 1e-5, 4, 0.05, 0.1, ""}),
    FileAndMode<TGoodCase>);

// A file that is refused: the reason names what is wrong and, for a
// malformed file, the line.
struct TRefusedCase {
  const char *File;
  TImporter Importer;
  TTfMode Mode;
  // Only a part of the reason, searched for inside the full text. Where it starts with "Line", the
  // line number is tested too.
  const char *Reason;
};

class RefusedFile : public testing::TestWithParam<TRefusedCase> {};

TEST_P(RefusedFile, SaysWhy) {
  const TRefusedCase c = GetParam();
  const TTfImport r = Open(c.Importer, c.File, c.Mode);
  EXPECT_TRUE(r.Refusal);
  EXPECT_TRUE(r.Points.empty());
  EXPECT_NE(r.Refusal.Reason.find(c.Reason), std::string::npos) << c.File << ": " << r.Refusal.Reason;
}

INSTANTIATE_TEST_SUITE_P(
    Readers, RefusedFile,
    testing::Values(
        TRefusedCase{"jfile/uniform_rho.j", ImportJFile, TTfMode::Det, "no determinant"},
        TRefusedCase{"jfile/xy_only.j", ImportJFile, TTfMode::Det, "no ZXX impedance (needed for the det mode)"},
        TRefusedCase{"jfile/count_mismatch.j", ImportJFile, TTfMode::Xy, "Line 9: block ZXY says 5 rows but 4 follow"},
        TRefusedCase{"jfile/not_number.j", ImportJFile, TTfMode::Xy, "Line 10: \"x2.0\" is not a number"},
        TRefusedCase{"jfile/tipper_only.j", ImportJFile, TTfMode::Xy, "tipper only"},
        TRefusedCase{"zfile/tipper.zss", ImportZFile, TTfMode::Det, "no impedance"},
        TRefusedCase{"zfile/count_mismatch.zmm", ImportZFile, TTfMode::Xy,
                     "Line 6: the header says 5 frequencies but 4 periods follow"},
        TRefusedCase{"zfile/parallel.zmm", ImportZFile, TTfMode::Xy, "Line 7: two channels of a pair point the same way"},
        TRefusedCase{"zfile/truncated.zmm", ImportZFile, TTfMode::Xy,
                     "Line 14: the period has no INVERSE COHERENT SIGNAL POWER MATRIX section"},
        TRefusedCase{"emtfxml/tipper_only.xml", ImportEmtfXml, TTfMode::Xy, "no impedance (a tipper only)"},
        TRefusedCase{"emtfxml/broken.xml", ImportEmtfXml, TTfMode::Xy, "Line 27: the XML does not read"},
        TRefusedCase{"emtfxml/not_emtf.xml", ImportEmtfXml, TTfMode::Xy, "not an EMTF transfer function"}),
    FileAndMode<TRefusedCase>);

TEST(JFile, ReadsHeaderStationAndSaysWhatWasDropped) {
  const TTfImport r = Open(ImportJFile, "jfile/missing_negative.j", TTfMode::Xy);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  EXPECT_EQ(r.Format, "J-file");
  EXPECT_EQ(r.Station, "ST01");
  EXPECT_DOUBLE_EQ(*r.Latitude, -33.5);
  EXPECT_DOUBLE_EQ(*r.Longitude, 151.25);
  EXPECT_DOUBLE_EQ(*r.Elevation, 120.0);
  EXPECT_EQ(r.Report.FrequencyCount, 7);
  ASSERT_EQ(r.Report.Dropped.size(), 3u);
  EXPECT_NE(r.Report.Dropped[0].find("not a positive frequency"), std::string::npos);
  EXPECT_NE(r.Report.Dropped[1].find("no ZXY value"), std::string::npos);  // NaN
  EXPECT_NE(r.Report.Dropped[2].find("no ZXY value"), std::string::npos);  // +Inf, -INF
  EXPECT_TRUE(Contains(r.Report.Notes, "Negative periods are read as frequencies"));
}

// A period given twice: the first row is kept and the other reported, as
// every reader does (rho_a = 0.2 T |Z|^2: 100 ohm.m for the first row at
// 1 s, 1000 for the second).
TEST(JFile, KeepsTheFirstOfTwoRowsWithOnePeriod) {
  const TTfImport r = Open(ImportJFile, "jfile/repeated_period.j", TTfMode::Xy);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  ASSERT_EQ(r.Points.size(), 3u);
  EXPECT_DOUBLE_EQ(r.Points[1].Period, 1.0);
  EXPECT_NEAR(r.Points[1].RhoApp, 100.0, 1e-3);
  EXPECT_EQ(r.Report.FrequencyCount, 4);
  ASSERT_EQ(r.Report.Dropped.size(), 1u);
  EXPECT_EQ(r.Report.Dropped[0], "Frequency 3 (1.000E+000 Hz): repeats an earlier frequency");
}

// The station's name line holds the name, and may hold the azimuth after
// it as a field of its own: the name is reported without it, the azimuth
// as the rotation (>AZIMUTH, where given, is what the file states first).
TEST(JFile, TheStationLineGivesTheNameAndTheAzimuthApart) {
  const std::string file = Bytes("jfile/station_azimuth.j");
  struct TCase {
    const char *What;
    std::string From, To;  // the name line replaced
    const char *Station;
    std::optional<double> Rotation;
    const char *Note;
  };
  const TCase cases[] = {
      {"name and azimuth", "", "", "KAP03", 30.0, ""},
      {"AZ=", "KAP03   30.0", "KAP03 AZ= 30.0", "KAP03", 30.0, ""},
      {"AZIMUTH =", "KAP03   30.0", "KAP03 AZIMUTH = -15", "KAP03", -15.0, ""},
      {"a name of words", "KAP03   30.0", "SITE 7 NORTH", "SITE 7 NORTH", std::nullopt, ""},
      {"no azimuth", "KAP03   30.0", "KAP03", "KAP03", std::nullopt, ""},
      {"not an angle", "KAP03   30.0", "KAP03 4000", "KAP03 4000", std::nullopt, ""},
      {">AZIMUTH first", "KAP03   30.0", ">AZIMUTH = 10\nKAP03   30.0", "KAP03", 10.0,
       "The station line gives the azimuth 30.00 degrees, >AZIMUTH 10.00: >AZIMUTH is taken"},
      {">STATION", "KAP03   30.0", ">STATION = KAP04 45", "KAP04", 45.0, ""},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    std::string bytes = file;
    if (!c.From.empty()) bytes.replace(bytes.find(c.From), c.From.size(), c.To);
    const TTfImport r = ImportJFile(bytes, "stem", {TTfMode::Xy, 0.05});
    ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
    EXPECT_EQ(r.Station, c.Station);
    EXPECT_EQ(r.Report.RotationAngle, c.Rotation);
    if (c.Rotation) {
      EXPECT_TRUE(Contains(TfReportLines(r), "Rotation: " + FormatFloat("%.2f", *c.Rotation) + " degrees"));
    }
    if (*c.Note) {
      EXPECT_TRUE(Contains(r.Report.Notes, c.Note));
    }
  }
}

TEST(ZFile, TurnsTheChannelsToNorthAndReadsTheHeader) {
  const TTfImport r = Open(ImportZFile, "zfile/rotated.zrr", TTfMode::Xy);
  ASSERT_FALSE(r.Refusal) << r.Refusal.Reason;
  EXPECT_EQ(r.Station, "ZST1");
  EXPECT_DOUBLE_EQ(*r.Latitude, 34.727);
  EXPECT_NEAR(*r.Longitude, -115.735, 1e-9);  // written as 244.265 east
  EXPECT_TRUE(Contains(r.Report.Notes, "turned from the channel orientations (Hx 30.00, Hy 120.00"));
  EXPECT_TRUE(Contains(Open(ImportZFile, "zfile/declination.zmm", TTfMode::Xy).Report.Notes,
                       "(Hx -25.00, Hy 65.00, Ex -25.00, Ey 65.00 degrees from geographic north, declination -25.00"));
  // The 1-D part of a 2-D tensor: the determinant lies between the two modes.
  const TTfImport det = Open(ImportZFile, "zfile/rotated.zrr", TTfMode::Det);
  ASSERT_FALSE(det.Refusal) << det.Refusal.Reason;
  EXPECT_NEAR(det.Points[0].RhoApp, 200.0, 0.5);
}

TEST(EmtfXml, MendsWhatIsUnambiguousAndSaysSo) {
  const TTfImport xy = Open(ImportEmtfXml, "emtfxml/mended.xml", TTfMode::Xy);
  ASSERT_FALSE(xy.Refusal) << xy.Refusal.Reason;
  EXPECT_EQ(xy.Station, "XST1");
  EXPECT_DOUBLE_EQ(*xy.Latitude, -21.5);
  EXPECT_DOUBLE_EQ(*xy.Elevation, 512.0);
  EXPECT_EQ(xy.Points.size(), 4u);
  EXPECT_EQ(xy.Report.MissingErrorCount, 2);  // a negative and a NaN variance
  for (const char *mended : {"2 bare '&'", "no XML declaration", "1 impedance values are NaN",
                             "2 variances are missing, negative or NaN", "Data count says 7 periods, the file holds 4"})
    EXPECT_TRUE(Contains(xy.Report.Warnings, mended)) << mended;
  // A count far past what the file holds is said, never used.
  const TTfImport huge = Open(ImportEmtfXml, "emtfxml/count_1e9.xml", TTfMode::Xy);
  ASSERT_FALSE(huge.Refusal) << huge.Refusal.Reason;
  EXPECT_EQ(huge.Points.size(), 4u);
  EXPECT_TRUE(Contains(huge.Report.Warnings, "The Data count says 1000000000 periods, the file holds 4: those are read"));
  const TTfImport yx = Open(ImportEmtfXml, "emtfxml/mended.xml", TTfMode::Yx);
  ASSERT_FALSE(yx.Refusal) << yx.Refusal.Reason;
  EXPECT_EQ(yx.Points.size(), 3u);
  ASSERT_EQ(yx.Report.Dropped.size(), 1u);
  EXPECT_NE(yx.Report.Dropped[0].find("no ZYX value"), std::string::npos);
}

// Content decides the reader; the name's extension only breaks a tie.
struct TIdentifyCase {
  const char *File;
  // The name handed in with the content, empty when there is none. It need not match the fixture's
  // own name.
  const char *GivenName;
  const char *Format;
};

class Identify : public testing::TestWithParam<TIdentifyCase> {};

TEST_P(Identify, ByContentWhateverTheName) {
  const TIdentifyCase c = GetParam();
  const TSoundingSource s = ParseSoundingSource(Bytes(c.File), "stem", {}, c.GivenName);
  EXPECT_EQ(s.Format, c.Format);
  EXPECT_EQ(s.Kind == TSoundingKind::TransferFunction, std::string(c.Format) != "sounding file");
}

INSTANTIATE_TEST_SUITE_P(Readers, Identify,
                         testing::Values(TIdentifyCase{"jfile/uniform_z.j", "a.edi", "J-file"},
                                         TIdentifyCase{"jfile/xy_only.j", "a.txt", "J-file"},
                                         TIdentifyCase{"zfile/uniform.zmm", "a.j", "EMTF Z-file"},
                                         TIdentifyCase{"zfile/tipper.zss", "", "EMTF Z-file"},
                                         TIdentifyCase{"emtfxml/uniform.xml", "a.zmm", "EMTF XML"},
                                         TIdentifyCase{"emtfxml/mended.xml", "a", "EMTF XML"},
                                         TIdentifyCase{"emtfxml/comment_before_root.xml", "a.edi", "EMTF XML"},
                                         TIdentifyCase{"emtfxml/utf16le.xml", "a.xml", "EMTF XML"},
                                         TIdentifyCase{"emtfxml/utf16be.xml", "a", "EMTF XML"},
                                         TIdentifyCase{"emtfxml/entities.xml", "a.xml", "EMTF XML"},
                                         TIdentifyCase{"edi/basic.edi", "a.xml", "EDI"},
                                         TIdentifyCase{"emtfxml/not_emtf.xml", "a.xml", "sounding file"},
                                         TIdentifyCase{"monkey/good_three.txt", "a.j", "sounding file"}),
                         [](const testing::TestParamInfo<TIdentifyCase> &i) { return CaseNameOf({i.param.File}); });

// Any format written as EDI reads back as the same sounding in every mode.
class AsEdi : public testing::TestWithParam<const char *> {};

TEST_P(AsEdi, ReadsBackAsTheSameSounding) {
  const std::string bytes = Bytes(GetParam());
  const TTransferFunction tf = ReadTransferFunction(bytes, "stem", GetParam());
  ASSERT_FALSE(tf.Refusal) << tf.Refusal.Reason;
  const std::string edi = WriteEdi(tf, "converted");
  for (TTfMode mode : {TTfMode::Xy, TTfMode::Yx, TTfMode::Det}) {
    const TTfImport direct = ImportTransferFunction(bytes, "stem", {mode, 0.0}, GetParam());
    const TTfImport back = ImportEdi(edi, "other", {mode, 0.0});
    ASSERT_EQ(!back.Refusal, !direct.Refusal) << TfModeName(mode) << ": " << back.Refusal.Reason << " / " << direct.Refusal.Reason;
    EXPECT_EQ(back.Station, direct.Station);
    if (direct.Refusal) continue;
    EXPECT_EQ(back.Report.RotationAngle, direct.Report.RotationAngle) << TfModeName(mode);
    EXPECT_EQ(back.Report.Dropped.size(), direct.Report.Dropped.size()) << TfModeName(mode);
    ASSERT_EQ(back.Points.size(), direct.Points.size()) << TfModeName(mode);
    for (std::size_t i = 0; i < back.Points.size(); ++i) {
      const TTfPoint &a = back.Points[i], &b = direct.Points[i];
      EXPECT_NEAR(a.Period, b.Period, 1e-9 * b.Period);
      EXPECT_NEAR(a.RhoApp, b.RhoApp, 1e-9 * b.RhoApp);
      EXPECT_NEAR(a.Phase, b.Phase, 1e-7);
      // EDI holds variances, not the covariance a Z-file gives: det's errors
      // are the independent propagation's there (the covariance's own test
      // is ZFileCovariance's).
      if (mode == TTfMode::Det && !tf.Z.empty() && tf.Z.front().Cov) continue;
      EXPECT_NEAR(a.Error, b.Error, 1e-9 * b.Error + 1e-12);
      EXPECT_NEAR(a.PhaseError, b.PhaseError, 1e-7);
    }
    if (direct.Latitude) {
      EXPECT_NEAR(*back.Latitude, *direct.Latitude, 1e-4);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, AsEdi,
                         testing::Values("jfile/uniform_z.j", "jfile/uniform_rho.j", "jfile/si_mislabelled.j",
                                         "jfile/missing_negative.j", "zfile/rotated.zrr", "zfile/skewed_no_hz.zrr",
                                         "emtfxml/mended.xml", "emtfxml/covariances.xml", "edi/basic.edi",
                                         "edi/mixed_z_and_rho.edi", "edi/crosspowers_remote.edi",
                                         "edi/rho_phase_only.edi", "edi/rho_phase_rotated.edi",
                                         "jfile/station_azimuth.j"),
                         [](const testing::TestParamInfo<const char *> &i) { return CaseNameOf({i.param}); });

// A component given by its real or its imaginary part alone is a broken
// block, named: the import of a mode that needs it is refused with that
// reason, and the file is not written out (as EDI) without it.
TEST(Readers, PartsOfAnImpedanceAloneAreABrokenBlock) {
  const std::string bytes = ">HEAD\n>=MTSECT\n>FREQ // 2\n  10 0.1\n>ZXXR // 2\n  0.1 5\n>ZXYR // 2\n  30 3\n"
                            ">RHOXY // 2\n  26 27\n>PHSXY // 2\n  40 50\n>END\n";
  const TTransferFunction tf = ReadTransferFunction(bytes, "stem");
  EXPECT_EQ(tf.Refusal.Reason, "The file has no >ZXXI block");
  const TTfImport xy = ImportEdi(bytes, "stem", {TTfMode::Xy, 0.0});
  EXPECT_TRUE(xy.Refusal);
  EXPECT_NE(xy.Refusal.Reason.find(">ZXYI"), std::string::npos) << xy.Refusal.Reason;
}

// A latitude beyond 90 degrees or a longitude beyond 360 is no place: the
// import and the transfer function (and the EDI written from it) have none,
// whatever the format; one within the limits is kept.
TEST(Readers, APositionNoPlaceHasIsNone) {
  std::string bytes = Bytes("jfile/uniform_rho.j");
  const std::string latitude = ">LATITUDE  = -33.5";
  ASSERT_NE(bytes.find(latitude), std::string::npos);
  ASSERT_EQ(ImportTransferFunction(bytes, "j", {TTfMode::Xy, 0.0}).Latitude, -33.5);
  bytes.replace(bytes.find(latitude), latitude.size(), ">LATITUDE  = -95");
  const TTfImport import = ImportTransferFunction(bytes, "j", {TTfMode::Xy, 0.0});
  ASSERT_FALSE(import.Refusal) << import.Refusal.Reason;
  EXPECT_FALSE(import.Latitude);
  EXPECT_EQ(import.Longitude, 151.25);
  const TTransferFunction tf = ReadTransferFunction(bytes, "j");
  EXPECT_FALSE(tf.Latitude);
  EXPECT_EQ(WriteEdi(tf, "converted").find("\n  LAT="), std::string::npos);
}

// A variance EDI cannot hold (its no-data magnitude, 1e30, and more) is
// written just below it: the point keeps its large error, where the no-data
// value would have read back as no error and given it the floor.
TEST(Readers, AVarianceEdiCannotHoldStaysLargeWhenWritten) {
  std::string bytes = Bytes("jfile/uniform_z.j");
  const std::string row = "1.000000E-01  5.000000E+01  5.000000E+01  3.535534E+00";
  ASSERT_NE(bytes.find(row), std::string::npos);
  bytes.replace(bytes.find(row), row.size(), "1.000000E-01  5.000000E+01  5.000000E+01  2.000000E+15");
  const TTransferFunction tf = ReadTransferFunction(bytes, "j");
  ASSERT_FALSE(tf.Refusal) << tf.Refusal.Reason;
  const TTfImport converted = ConvertTransferFunction(tf, {TTfMode::Xy, 0.05});
  const TTfImport back = ImportEdi(WriteEdi(tf, "converted"), "j", {TTfMode::Xy, 0.05});
  ASSERT_TRUE(!converted.Refusal && !back.Refusal);
  ASSERT_DOUBLE_EQ(converted.Points[0].Period, 0.1);
  EXPECT_GT(converted.Points[0].Error, 1e6);
  EXPECT_GT(back.Points[0].Error, 1e6);
  EXPECT_NEAR(back.Points[1].Error, converted.Points[1].Error, 1e-9);
}

// A tipper alone is read (the tensor analysis shows it) but makes no sounding.
TEST(Readers, ATipperOnlyFileIsReadButMakesNoSounding) {
  for (const char *file : {"zfile/tipper.zss", "jfile/tipper_only.j", "emtfxml/tipper_only.xml", "edi/tipper_only.edi"}) {
    const TTransferFunction tf = ReadTransferFunction(Bytes(file), "t", file);
    EXPECT_FALSE(tf.Refusal) << file << ": " << tf.Refusal.Reason;
    EXPECT_TRUE(tf.Z.empty()) << file;
    EXPECT_FALSE(tf.Tipper.empty()) << file;
    const TTfImport import = ImportTransferFunction(Bytes(file), "t", {TTfMode::Xy, 0.05}, file);
    EXPECT_EQ(import.Refusal.Reason, TipperOnlyText) << file;
  }
  EXPECT_TRUE(ReadTransferFunction(Bytes("monkey/good_three.txt"), "t").Refusal);
}

// Tippers written by hand: each value (geographic axes, Hz = Tx Hx + Ty Hy)
// and variance read back. The Z-file's is in measurement axes (Hx at 30,
// Hy at 120 degrees): T_m = T A_H^-1 was written, T comes back; its
// variance is R_zz S_jj (0.02 x 0.5). The XML's second period takes
// T.RESIDCOV (0.03) times T.INVSIGCOV's diagonal (0.5, 0.2).
struct TTipperCase {
  std::string File;
  double Period;
  std::complex<double> Tx, Ty;
  double VarX, VarY;
};

class TipperRead : public testing::TestWithParam<TTipperCase> {};

TEST_P(TipperRead, ValuesAndVariances) {
  const TTipperCase c = GetParam();
  const TTransferFunction tf = ReadTransferFunction(Bytes(c.File), "t", c.File);
  ASSERT_FALSE(tf.Refusal) << tf.Refusal.Reason;
  ASSERT_FALSE(tf.TipperRefusal) << tf.TipperRefusal.Reason;
  const TTipperRow *row = nullptr;
  for (const TTipperRow &t : tf.Tipper)
    if (std::fabs(t.Frequency * c.Period - 1.0) < 1e-9) row = &t;
  ASSERT_NE(row, nullptr) << c.Period;
  ASSERT_TRUE(row->T[0] && row->T[1]);
  EXPECT_NEAR(std::abs(*row->T[0] - c.Tx), 0.0, 1e-12);
  EXPECT_NEAR(std::abs(*row->T[1] - c.Ty), 0.0, 1e-12);
  EXPECT_NEAR(row->Var[0], c.VarX, 1e-12);
  EXPECT_NEAR(row->Var[1], c.VarY, 1e-12);
  // The impedances beside it still make a sounding.
  EXPECT_FALSE(ImportTransferFunction(Bytes(c.File), "t", {TTfMode::Xy, 0.05}, c.File).Refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, TipperRead,
    testing::Values(TTipperCase{"zfile/tipper_turned.zrr", 0.1, {0.2, -0.1}, {-0.05, 0.15}, 0.01, 0.01},
                    TTipperCase{"zfile/tipper_turned.zrr", 10.0, {-0.3, 0.05}, {0.1, 0.25}, 0.01, 0.01},
                    TTipperCase{"jfile/tipper_z.j", 1.0, {0.12, 0.03}, {-0.04, -0.08}, 4e-4, 1e-4},
                    TTipperCase{"jfile/tipper_z.j", 10.0, {0.3, -0.1}, {0.0, 0.2}, 2.5e-3, 1.6e-3},
                    TTipperCase{"emtfxml/tipper_z.xml", 1.0, {0.15, -0.025}, {-0.06, 0.09}, 4e-4, 9e-4},
                    TTipperCase{"emtfxml/tipper_z.xml", 10.0, {0.2, 0.1}, {0.05, -0.04}, 0.015, 0.006}),
    [](const testing::TestParamInfo<TTipperCase> &i) {
      return CaseNameOf({i.param.File, std::to_string(static_cast<int>(i.param.Period * 10)) + "ds"});
    });

TEST(Readers, ExtensionsOfTheTransferFunctionFormats) {
  // The order is compared too, so adding a format or moving one in the list means changing this
  // line.
  EXPECT_EQ(TransferFunctionExtensions(), (std::vector<std::string>{"edi", "j", "dat", "zmm", "zrr", "zss", "xml"}));
}

TEST(Readers, TheReportNamesTheFormat) {
  const TTfImport r = Open(ImportZFile, "zfile/uniform.zmm", TTfMode::Det);
  EXPECT_TRUE(Contains(TfReportLines(r), "Format: EMTF Z-file"));
}

// EMTF XML's covariance blocks give det's error with the elements'
// correlation: Zxx = Zyy = 0 and Zyx = -Zxy = -a leave E|d det|^2 =
// |a|^2 (var xy + var yx - 2 Re cov(xy, yx)), cov(xy, yx) = R_xy S_xy =
// 1e-3 (1e-2 + 1e-3 i) here, var xy = 0.01 x 0.2, var yx = 0.04 x 0.5.
TEST(EmtfXml, DetErrorsTakeTheCovarianceBlocks) {
  const TTfImport det = Open(ImportEmtfXml, "emtfxml/covariances.xml", TTfMode::Det, 0.0);
  ASSERT_TRUE(!det.Refusal) << det.Refusal.Reason;
  ASSERT_EQ(det.Points.size(), 4u);
  const double var = 0.01 * 0.2 + 0.04 * 0.5 - 2.0 * 1e-3 * 1e-2;
  const double a = std::abs(std::complex<double>(50.0, 50.0));
  EXPECT_NEAR(det.Points[0].Error, std::sqrt(var) / a, 1e-9);
}

}  // namespace
}  // namespace orvika
