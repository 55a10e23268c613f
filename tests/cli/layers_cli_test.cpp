// orvika-cli layers: the layered model's table, its JSON document, its
// refusals of fixed values, and its picture with the envelope.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli/picture.h"
#include "core/formats/ediwriter.h"
#include "tests/cli/qtapp.h"
#include "tests/cli/runcli.h"
#include "views/curves.h"

namespace {

using namespace orvika::testing;

std::string TempPath(const std::string &name) {
  return (std::filesystem::temp_directory_path() / ("orvika_layers_" + name)).string();
}

// A thin conductor (1 ohm.m, 30 m at 1 km) in 100 ohm.m over 1000 ohm.m as
// an EDI file, 36 periods from 1e-3 to 1e4 s, 2 % noise on Z.
const std::string &ThinConductorStation() {
  static const std::string path = [] {
    std::vector<double> periods;
    for (int i = 0; i < 36; ++i) periods.push_back(std::pow(10.0, -3.0 + 0.2 * i));
    orvika::TEdiStationResponse station = orvika::ModelResponse(periods, 3, {0, 100, 1, 1000}, {0, 1000, 30, 0});
    station.Noise = 0.02;
    station.Seed = 7;
    const std::string p = TempPath("thin.edi");
    WriteText(p, orvika::WriteEdi(station));
    return p;
  }();
  return path;
}

QJsonObject Json(const TRun &r) { return QJsonDocument::fromJson(QByteArray::fromStdString(r.Out)).object(); }

TEST(LayersCli, JsonHasTheMisfitsAndEachLayerWithExactlyItsKeys) {
  const TRun r = RunCli({"layers", ThinConductorStation(), "--layers", "3", "--json"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  const QJsonObject doc = Json(r);
  for (const char *key : {"rms", "rms_rho", "rms_phase"}) EXPECT_TRUE(doc.value(key).isDouble()) << key;
  const QJsonArray layers = doc.value("layers").toArray();
  ASSERT_EQ(layers.size(), 3);
  const std::set<QString> keys{"resistivity_ohm_m", "thickness_m", "log10_rho_sd", "log10_h_sd",
                               "rho_min_ohm_m", "rho_max_ohm_m", "h_min_m", "h_max_m",
                               "conductance_S", "conductance_min_S", "conductance_max_S", "resistance_ohm_m2",
                               "resistance_min_ohm_m2", "resistance_max_ohm_m2", "resolved"};
  for (const QJsonValue &v : layers) {
    const QStringList own = v.toObject().keys();
    EXPECT_EQ(std::set<QString>(own.begin(), own.end()), keys);
  }
  const QJsonObject conductor = layers[1].toObject();
  EXPECT_EQ(conductor.value("resolved").toString(), "S only");
  const double s = conductor.value("conductance_S").toDouble();
  EXPECT_NEAR(s, 30.0, 0.15 * 30.0);
  EXPECT_DOUBLE_EQ(s, conductor.value("thickness_m").toDouble() / conductor.value("resistivity_ohm_m").toDouble());
  EXPECT_LE(conductor.value("conductance_min_S").toDouble(), s);
  EXPECT_GE(conductor.value("conductance_max_S").toDouble(), s);
  const QJsonObject half = layers[2].toObject();
  EXPECT_TRUE(half.value("thickness_m").isNull());
  EXPECT_TRUE(half.value("conductance_S").isNull());
  // The depth of investigation: at least down to the conductor's bottom,
  // every layer above it being resolved.
  ASSERT_TRUE(doc.value("doi_m").isDouble());
  EXPECT_GE(doc.value("doi_m").toDouble(),
            layers[0].toObject().value("thickness_m").toDouble() + conductor.value("thickness_m").toDouble());
  EXPECT_TRUE(doc.value("non_finite").toArray().isEmpty());
}

TEST(LayersCli, AFixedValueStaysAsGivenAndTheTableSaysSo) {
  const TRun json = RunCli({"layers", ThinConductorStation(), "--layers", "3", "--fix", "rho2=2,h1=900", "--json"});
  ASSERT_EQ(json.Code, 0) << json.Err;
  const QJsonArray layers = Json(json).value("layers").toArray();
  EXPECT_EQ(layers[1].toObject().value("resistivity_ohm_m").toDouble(), 2.0);
  EXPECT_EQ(layers[1].toObject().value("rho_min_ohm_m").toDouble(), 2.0);
  EXPECT_EQ(layers[0].toObject().value("thickness_m").toDouble(), 900.0);
  EXPECT_EQ(layers[0].toObject().value("log10_h_sd").toDouble(), 0.0);
  const TRun text = RunCli({"layers", ThinConductorStation(), "--layers", "3", "--fix", "rho2=2"});
  ASSERT_EQ(text.Code, 0) << text.Err;
  const auto lines = Lines(text.Out);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0].rfind("3 layers: RMS", 0), 0u) << lines[0];
  EXPECT_NE(lines[5].find("(fixed: rho)"), std::string::npos) << lines[5];
}

TEST(LayersCli, AutoTakesTheThreeLayersOfTheStation) {
  const TRun r = RunCli({"layers", ThinConductorStation(), "--json"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_EQ(Json(r).value("layers").toArray().size(), 3);
  EXPECT_EQ(Json(r).value("settings").toObject().value("layers").toString(), "auto");
}

class LayersCliRefuses : public ::testing::TestWithParam<TExitCase> {};

TEST_P(LayersCliRefuses, WithAReason) {
  ExpectRefusal(GetParam(), [](const std::string &a) { return a == "STATION" ? ThinConductorStation() : a; });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayersCliRefuses,
    ::testing::Values(
        TExitCase{"fix_of_a_layer_the_model_lacks", {"layers", "STATION", "--layers", "3", "--fix", "rho4=10"}, 1,
                  "--fix: layer 4 does not exist in a model of 3 layers"},
        TExitCase{"negative_fixed_thickness", {"layers", "STATION", "--fix", "h1=-300"}, 1,
                  "--fix: layer 1's fixed thickness -300 is not a positive number"},
        TExitCase{"half_space_thickness", {"layers", "STATION", "--layers", "2", "--fix", "h2=100"}, 1,
                  "--fix: layer 2 is the half-space and has no thickness"},
        TExitCase{"layer_zero", {"layers", "STATION", "--fix", "rho0=10"}, 1, "--fix: rho0=10 is not rhoK=VALUE"},
        TExitCase{"not_a_quantity", {"layers", "STATION", "--fix", "depth1=10"}, 1, "--fix: depth1=10 is not"},
        TExitCase{"fixed_twice", {"layers", "STATION", "--fix", "rho1=10,rho1=20"}, 1, "is fixed twice"},
        TExitCase{"too_many_layers", {"layers", "STATION", "--layers", "9"}, 1, "--layers"},
        TExitCase{"margin_zero", {"layers", "STATION", "--margin", "0"}, 1, "--margin"},
        TExitCase{"no_file", {"layers"}, 1, "layers needs one sounding FILE"}),
    CaseName);

// The picture: the staircase and, in its own colour, the envelope of the
// models within the margin.
TEST(LayersCli, PlotDrawsTheEnvelopeAroundTheStaircase) {
  App();
  const std::string png = TempPath("thin.png");
  std::filesystem::remove(png);
  const TRun r = RunCli({"layers", ThinConductorStation(), "--layers", "3", "--plot", png}, orvika::cli::WritePicture);
  ASSERT_EQ(r.Code, 0) << r.Err;
  const QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(CountPixels(image, orvika::views::EnvelopeColour().rgb()), 100);
  EXPECT_GT(CountPixels(image, orvika::views::ModelColour().rgb()), 100);
}

}  // namespace
