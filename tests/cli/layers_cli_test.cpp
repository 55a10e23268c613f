// orvika-cli layers: the layered model's table, its JSON document, its
// refusals of fixed values, and its picture with the envelope.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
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

// A survey of two 3-layer stations written with the forward (2 % noise),
// each with its true model, and a path that does not exist.
struct TSurveyStation {
  std::string Name;
  std::vector<double> Rho;  // ohm.m, top down
  std::vector<double> H;    // m
};

const std::vector<TSurveyStation> &SurveyStations() {
  static const std::vector<TSurveyStation> stations{{"a_conductor", {200, 10, 1000}, {600, 1500}},
                                                    {"b_resistor", {30, 1000, 3}, {400, 3000}}};
  return stations;
}

std::string SurveyFolder() {
  static const std::string dir = [] {
    const std::filesystem::path d = TempPath("survey");
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    std::vector<double> periods;
    for (int i = 0; i < 36; ++i) periods.push_back(std::pow(10.0, -3.0 + 0.2 * i));
    std::int32_t seed = 11;
    for (const TSurveyStation &s : SurveyStations()) {
      orvika::TEdiStationResponse station =
          orvika::ModelResponse(periods, 3, {0, s.Rho[0], s.Rho[1], s.Rho[2]}, {0, s.H[0], s.H[1], 0});
      station.Noise = 0.02;
      station.Seed = seed++;
      WriteText(d / (s.Name + ".edi"), orvika::WriteEdi(station));
    }
    return d.string();
  }();
  return dir;
}

std::size_t ColumnOf(const std::vector<std::string> &header, const std::string &name) {
  const auto it = std::find(header.begin(), header.end(), name);
  EXPECT_NE(it, header.end()) << name;
  return static_cast<std::size_t>(it - header.begin());
}

TEST(LayersSurvey, FindsEachStationsTrueLayersWithinTheirLimits) {
  const TRun r = RunCli({"survey", SurveyFolder(), TempPath("no_such_station.edi"), "--method", "layers", "--layers",
                         "3", "--jobs", "2", "--quiet"});
  ASSERT_EQ(r.Code, 3) << r.Err;  // the missing station is refused, the rest written
  const std::vector<std::string> lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 1u + 3u + 3u + 1u) << r.Out;
  const std::vector<std::string> header = CsvFields(lines[0]);
  const std::size_t status = ColumnOf(header, "status"), layer = ColumnOf(header, "layer"),
                    rho = ColumnOf(header, "rho_ohm_m"), lowRho = ColumnOf(header, "rho_low_ohm_m"),
                    highRho = ColumnOf(header, "rho_high_ohm_m"), h = ColumnOf(header, "thickness_m"),
                    lowH = ColumnOf(header, "h_low_m"), highH = ColumnOf(header, "h_high_m"),
                    top = ColumnOf(header, "top_m"), s = ColumnOf(header, "conductance_S"),
                    resolved = ColumnOf(header, "resolved"), steps = ColumnOf(header, "steps"),
                    firstRms = ColumnOf(header, "first_rms"), finalRms = ColumnOf(header, "final_rms");
  for (std::size_t i = 0; i < SurveyStations().size(); ++i) {
    const TSurveyStation &truth = SurveyStations()[i];
    double depth = 0.0;
    for (std::size_t k = 0; k < 3; ++k) {
      const std::vector<std::string> f = CsvFields(lines[1 + 3 * i + k]);
      ASSERT_EQ(f.size(), header.size()) << lines[1 + 3 * i + k];
      SCOPED_TRACE(truth.Name + " layer " + std::to_string(k + 1));
      EXPECT_EQ(f[0], truth.Name);
      EXPECT_EQ(f[status], "done");
      EXPECT_EQ(f[layer], std::to_string(k + 1));
      EXPECT_GT(std::stoi(f[steps]), 0);
      EXPECT_EQ(f[finalRms], f[firstRms]);  // one number of layers tried: three
      EXPECT_NEAR(std::stod(f[top]), depth, 1e-6 * (depth + 1.0));
      EXPECT_LE(std::stod(f[lowRho]), truth.Rho[k]);
      EXPECT_GE(std::stod(f[highRho]), truth.Rho[k]);
      EXPECT_LE(std::stod(f[lowRho]), std::stod(f[rho]));
      EXPECT_GE(std::stod(f[highRho]), std::stod(f[rho]));
      EXPECT_FALSE(f[resolved].empty());
      if (k < 2) {
        EXPECT_LE(std::stod(f[lowH]), truth.H[k]);
        EXPECT_GE(std::stod(f[highH]), truth.H[k]);
        EXPECT_NEAR(std::stod(f[s]), std::stod(f[h]) / std::stod(f[rho]), 1e-9 * std::stod(f[s]));
        depth += std::stod(f[h]);
      } else {
        EXPECT_TRUE(f[h].empty() && f[lowH].empty() && f[s].empty());  // the half-space
      }
    }
  }
  EXPECT_NE(lines.back().find("refused"), std::string::npos) << lines.back();
}

TEST(LayersSurvey, AFixedValueHoldsAtEveryStation) {
  const TRun r = RunCli({"survey", SurveyFolder(), "--method", "layers", "--layers", "3", "--fix", "h1=500",
                         "--margin", "0.05", "--jobs", "2", "--quiet"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  const std::vector<std::string> lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 7u) << r.Out;
  const std::vector<std::string> header = CsvFields(lines[0]);
  for (const std::size_t row : {1u, 4u}) {
    const std::vector<std::string> f = CsvFields(lines[row]);
    EXPECT_EQ(f[ColumnOf(header, "thickness_m")], "500");
    EXPECT_EQ(f[ColumnOf(header, "h_low_m")], "500");
    EXPECT_EQ(f[ColumnOf(header, "h_high_m")], "500");
    EXPECT_EQ(f[ColumnOf(header, "fixed")], "h");
    EXPECT_EQ(CsvFields(lines[row + 1])[ColumnOf(header, "fixed")], "");
  }
}

class LayersSurveyRefuses : public ::testing::TestWithParam<TExitCase> {};

TEST_P(LayersSurveyRefuses, WithAReason) {
  ExpectRefusal(GetParam(), [](const std::string &a) { return a == "DIR" ? SurveyFolder() : a; });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayersSurveyRefuses,
    ::testing::Values(
        TExitCase{"fix_needs_layers", {"survey", "DIR", "--method", "occam", "--fix", "rho1=10"}, 1,
                  "--fix applies to --method layers only"},
        TExitCase{"margin_needs_layers", {"survey", "DIR", "--margin", "0.2"}, 1,
                  "--margin applies to --method layers only"},
        TExitCase{"shared_option_names_both", {"survey", "DIR", "--method", "ensemble", "--layers", "3"}, 1,
                  "--layers applies to --method occam or layers only"},
        TExitCase{"no_iterations_of_the_smooth_model",
                  {"survey", "DIR", "--method", "layers", "--max-iterations", "3"}, 1,
                  "--max-iterations applies to --method occam only"},
        TExitCase{"no_teaching_start", {"survey", "DIR", "--method", "layers", "--steps", "2"}, 1,
                  "--steps applies to --method teaching only"},
        TExitCase{"no_chains", {"survey", "DIR", "--method", "layers", "--chains", "2"}, 1,
                  "--chains applies to --method ensemble only"},
        TExitCase{"fix_of_a_layer_the_model_lacks",
                  {"survey", "DIR", "--method", "layers", "--layers", "2", "--fix", "rho3=10"}, 1,
                  "--fix: layer 3 does not exist in a model of 2 layers"},
        TExitCase{"negative_fixed_value", {"survey", "DIR", "--method", "layers", "--fix", "rho1=-5"}, 1,
                  "--fix: layer 1's fixed resistivity -5 is not a positive number"},
        TExitCase{"layers_auto_only_here", {"survey", "DIR", "--method", "occam", "--layers", "auto"}, 1, "--layers"},
        TExitCase{"too_many_layers", {"survey", "DIR", "--method", "layers", "--layers", "9"}, 1,
                  "--layers"}),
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
