#include <gtest/gtest.h>

#include <complex>
#include <sstream>
#include <string>

#include "core/formats/edifile.h"
#include "core/formats/edisounding.h"
#include "core/formats/ediwriter.h"
#include "tests/core/edi_testing.h"

namespace orvika {
namespace {

using namespace testing_edi;

// The same station as a spectra file: channels Hx Hy Hz Ex Ey Rx Ry, the
// magnetic fields correlated, E = Z H, the remote fields a copy of H.
std::string SpectraFile(const TEdiStationResponse &s) {
  using Cx = std::complex<double>;
  std::ostringstream out;
  out.precision(17);
  out << ">HEAD\n DATAID=XPWR\n>=DEFINEMEAS\n";
  const char *types[7] = {"HX", "HY", "HZ", "EX", "EY", "RHX", "RHY"};
  for (int i = 0; i < 7; ++i)
    out << (types[i][0] == 'E' ? ">EMEAS" : ">HMEAS") << " ID=" << 101 + i << ".001 CHTYPE=" << types[i] << "\n";
  out << ">=SPECTRASECT\n NCHAN=7\n //7\n 101.001 102.001 103.001 104.001 105.001 106.001 107.001\n";
  for (std::size_t f = 0; f < s.Periods.size(); ++f) {
    const Cx zxy = s.Zxy[f], zyx = -s.Zxy[f];
    // Rows: each channel as a combination of Hx and Hy.
    const Cx t[7][2] = {{1.0, 0.0}, {0.0, 1.0}, {0.2, Cx(0.1, 0.1)}, {0.0, zxy}, {zyx, 0.0}, {1.0, 0.0}, {0.0, 1.0}};
    const Cx shh[2][2] = {{2.0, Cx(0.3, 0.4)}, {Cx(0.3, -0.4), 1.5}};
    out << ">SPECTRA FREQ=" << 1.0 / s.Periods[f] << " AVGT=50 //49\n";
    for (int i = 0; i < 7; ++i) {
      for (int j = 0; j < 7; ++j) {
        Cx c = 0.0;
        for (int a = 0; a < 2; ++a)
          for (int b = 0; b < 2; ++b) c += t[i][a] * shh[a][b] * std::conj(t[j][b]);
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
  const TEdiStationResponse s =
      ModelResponse({0.003, 0.03, 0.3, 3.0, 30.0, 300.0}, 3, {0.0, 50.0, 500.0, 5.0}, {0.0, 300.0, 1000.0, 0.0});
  for (TTfMode mode : {TTfMode::Xy, TTfMode::Yx, TTfMode::Det}) {
    TTfOptions options;
    options.Mode = mode;
    const TTfImport z = ImportEdi(WriteEdi(s), "z", options);
    const TTfImport spectra = ImportEdi(SpectraFile(s), "s", options);
    ASSERT_TRUE(!z.Refusal && !spectra.Refusal) << z.Refusal.Reason << spectra.Refusal.Reason;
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
  text.replace(text.find("CHTYPE=RHX"), 10, "CHTYPE=HX");
  text.replace(text.find("CHTYPE=RHY"), 10, "CHTYPE=HY");
  const TTfImport relabelled = ImportEdi(text, "s", {});
  const TTfImport original = ImportEdi(SpectraFile(s), "s", {});
  ASSERT_FALSE(relabelled.Refusal) << relabelled.Refusal.Reason;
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
  const std::size_t electric = text.find(">EMEAS");
  const std::size_t afterElectric = text.find(">HMEAS", electric);
  const std::string electricLines = text.substr(electric, afterElectric - electric);
  text.erase(electric, afterElectric - electric);
  text.insert(first, electricLines);
  for (std::size_t at = text.find(" CHTYPE="); at != std::string::npos; at = text.find(" CHTYPE=", at + 10))
    text.replace(at, 1, "\n\t");
  const TTfImport moved = ImportEdi(text, "s", {});
  const TTfImport plain = ImportEdi(original, "s", {});
  ASSERT_FALSE(moved.Refusal) << moved.Refusal.Reason;
  ASSERT_EQ(moved.Points.size(), plain.Points.size());
  for (std::size_t i = 0; i < plain.Points.size(); ++i) EXPECT_EQ(moved.Points[i].RhoApp, plain.Points[i].RhoApp);
}

TEST(EdiSpectra, AnIncompleteRemoteReferenceIsRefused) {
  const TEdiStationResponse s = ModelResponse({0.1, 1.0}, 1, {0.0, 100.0}, {0.0, 0.0});
  std::string text = SpectraFile(s);
  text.replace(text.find("CHTYPE=RHY"), 10, "CHTYPE=RHZ");
  const TTfImport r = ImportEdi(text, "s", {});
  EXPECT_TRUE(r.Refusal);
  EXPECT_NE(r.Refusal.Reason.find("remote reference is incomplete"), std::string::npos) << r.Refusal.Reason;
}

}  // namespace
}  // namespace orvika
