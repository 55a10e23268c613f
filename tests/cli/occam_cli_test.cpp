
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/formats/ediwriter.h"
#include "tests/cli/runcli.h"

namespace {

using namespace orvika::testing;

std::string TempPath(const std::string &name) {
  return (std::filesystem::temp_directory_path() / ("orvika_occam_" + name)).string();
}

// The stream is a temporary that closes at the end of its statement, so the bytes are on disk
// before the path is returned and a command can open it straight away.
std::string WriteTemp(const std::string &name, const std::string &bytes) {
  const std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A three-layer station as an EDI file, 31 periods from 1e-3 to 1e3 s, with
// 2 % noise on Z: apparent resistivities and phases.
std::string NoisyStation() {
  // Five periods a decade: i = 0 gives 10^-3 s, i = 30 gives 10^3 s. The 31 points come back as
  // the size of the JSON response and, with a header, as the 32 lines of the response CSV.
  std::vector<double> periods;
  for (int i = 0; i <= 30; ++i) periods.push_back(std::pow(10.0, -3.0 + 0.2 * i));
  // Three layers but four entries in each list: layers count from 1, so entry 0 is filler. The
  // last layer is the half-space and has 0 for its thickness.
  orvika::TEdiStationResponse station = orvika::ModelResponse(periods, 3, {0, 100, 10, 1000}, {0, 1000, 3000, 0});
  station.Noise = 0.02;
  station.Seed = 5;
  return WriteTemp("station.edi", orvika::WriteEdi(station));
}

// The same curve as a sounding file: three columns, no phases.
std::string SoundingWithoutPhases() {
  const TRun edi = RunCli({"convert", NoisyStation()});
  std::string text;
  // The nested finds locate the third space, each starting one past the one before: "a b c d e"
  // has spaces at 1, 3 and 5 and becomes "a b c". On a line without spaces npos + 1 wraps to 0,
  // the search fails again and the whole line is kept.
  for (const std::string &line : Lines(edi.Out)) text += line.substr(0, line.find(' ', line.find(' ', line.find(' ') + 1) + 1)) + "\n";
  return WriteTemp("nophase.mtx", text);
}

std::string ReadText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Text that is not JSON gives an empty object, so a bad output shows up as missing keys in the
// checks and not as a crash.
QJsonObject Json(const TRun &r) { return QJsonDocument::fromJson(QByteArray::fromStdString(r.Out)).object(); }

// --static-shift 4 on a noise-free synthetic station: the data are those of
// the model with every resistivity times 4 and every depth times 2 (less the
// forward's small permittivity term), so the teaching inversion and the
// smooth model return their models so scaled, fit as well, and record the
// factor.
TEST(StaticShiftCli, ShiftedStationGivesTheModelWithRhoTimesFourAndDepthsTimesTwo) {
  const std::string edi = TempPath("clean.edi");
  ASSERT_EQ(RunCli({"forward", "--rho", "100,10,1000", "--thickness", "500,2000", "--edi", edi}).Code, 0);
  for (const std::string command : {"invert", "occam"}) {
    SCOPED_TRACE(command);
    const TRun plain = RunCli({command, edi, "--json"});
    const TRun shifted = RunCli({command, edi, "--json", "--static-shift", "4"});
    ASSERT_EQ(plain.Code, 0) << plain.Err;
    ASSERT_EQ(shifted.Code, 0) << shifted.Err;
    const QJsonObject a = Json(plain), b = Json(shifted);
    EXPECT_EQ(a["static_shift"].toDouble(), 1.0);
    EXPECT_EQ(b["static_shift"].toDouble(), 4.0);
    const QJsonArray ma = a["model"].toArray(), mb = b["model"].toArray();
    ASSERT_EQ(ma.size(), mb.size());
    ASSERT_GT(ma.size(), 3);
    for (qsizetype k = 0; k < ma.size(); ++k) {
      const QJsonObject la = ma[k].toObject(), lb = mb[k].toObject();
      EXPECT_NEAR(lb["resistivity"].toDouble() / la["resistivity"].toDouble(), 4.0, 4.0 * 0.01) << k;
      if (k > 0) {
        EXPECT_NEAR(lb["top_depth"].toDouble() / la["top_depth"].toDouble(), 2.0, 2.0 * 1e-6) << k;
      }
    }
    const QJsonArray ra = a["rms"].toArray(), rb = b["rms"].toArray();
    EXPECT_NEAR(rb.last().toDouble(), ra.last().toDouble(), 0.02 * ra.last().toDouble() + 1e-3);
  }
  // A CSV file of shifted data says so in a first note line; an unshifted one has none.
  for (const std::string command : {"invert", "occam"}) {
    const std::string csv = TempPath(command + "_model.csv");
    ASSERT_EQ(RunCli({command, edi, "--static-shift", "4", "--model-out", csv}).Code, 0);
    EXPECT_EQ(Lines(ReadText(csv)).front(), "# static shift: rho_a of the file times 4, the phase untouched");
    ASSERT_EQ(RunCli({command, edi, "--model-out", csv}).Code, 0);
    EXPECT_EQ(Lines(ReadText(csv)).front().rfind("layer", 0), 0u);
  }
  const TRun example = RunCli({"invert", "--example", "--static-shift", "2"});
  EXPECT_EQ(example.Code, 1);
  EXPECT_NE(example.Err.find("--static-shift applies to a FILE"), std::string::npos) << example.Err;
  const TRun zero = RunCli({"invert", edi, "--static-shift", "0"});
  EXPECT_EQ(zero.Code, 1);
  EXPECT_NE(zero.Err.find("--static-shift: give a factor from 0.001 to 1000"), std::string::npos) << zero.Err;
}

TEST(OccamCli, PrintsTheIterationsAndTheSmoothModelAndSaysTheTargetWasMet) {
  const TRun r = RunCli({"occam", NoisyStation()});
  ASSERT_EQ(r.Code, 0) << r.Err;
  const auto lines = Lines(r.Out);
  // Also keeps the index size() - 61 below from wrapping round on a short output.
  ASSERT_GE(lines.size(), 64u);
  EXPECT_EQ(lines[0], "iteration   multiplier    roughness          RMS    RMS rho_a    RMS phase");
  // The model closes the output: its header and 60 layer rows make the last 61 lines, so the
  // header is found from the end, however many iterations were printed before it.
  EXPECT_EQ(lines[lines.size() - 61], "layer   top_depth,m    rho,ohm.m");
  EXPECT_NE(r.Err.find("orvika-cli: target met: RMS"), std::string::npos) << r.Err;
  EXPECT_EQ(r.Err.find("no phases"), std::string::npos);
}

TEST(OccamCli, JsonHasInvertsShapeWithTheSmoothModelsFields) {
  const TRun r = RunCli({"occam", NoisyStation(), "--json", "--layers", "30", "--target", "1.2"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  const QJsonObject doc = Json(r);
  for (const char *key : {"source", "settings", "data", "rms", "model", "response", "rms_rho", "rms_phase",
                          "roughness", "multiplier", "iterations", "non_finite"})
    EXPECT_TRUE(doc.contains(key)) << key;
  EXPECT_EQ(doc["settings"].toObject()["layers"].toInt(), 30);
  EXPECT_EQ(doc["model"].toArray().size(), 30);
  EXPECT_EQ(doc["rms"].toArray().size(), doc["iterations"].toInt());
  EXPECT_LE(doc["rms"].toArray().last().toDouble(), 1.2);
  EXPECT_TRUE(doc["model"].toArray().last().toObject()["thickness"].isNull());
  const QJsonArray response = doc["response"].toArray();
  ASSERT_EQ(response.size(), 31);
  // The EDI file's phases reach the fit.
  for (const auto &point : response) {
    EXPECT_TRUE(point.toObject()["observed_phase"].isDouble());
    EXPECT_GT(point.toObject()["calculated_phase"].toDouble(), 0.0);
  }
  EXPECT_EQ(doc["data_used"].toString(), "both");
  EXPECT_TRUE(doc["non_finite"].toArray().isEmpty());
  // The resolution per layer, its trace, and the depth of investigation
  // inside the mesh: below the 10 ohm.m layer the periods to 1000 s reach.
  const QJsonArray resolution = doc["resolution"].toArray();
  ASSERT_EQ(resolution.size(), 30);
  double trace = 0.0;
  for (const auto &layer : resolution) {
    for (const char *key : {"layer", "diagonal", "spread", "cumulative_sensitivity", "doi_index"})
      EXPECT_TRUE(layer.toObject()[key].isDouble()) << key;
    trace += layer.toObject()["diagonal"].toDouble();
  }
  EXPECT_NEAR(doc["degrees_of_freedom"].toDouble(), trace, 1e-9 * trace);
  EXPECT_GT(trace, 2.0);
  EXPECT_LT(trace, 30.0);
  const double doi = doc["doi_m"].toDouble();
  EXPECT_GT(doi, 4000.0);
  EXPECT_LE(doi, doc["model"].toArray().last().toObject()["top_depth"].toDouble());
}

TEST(OccamCli, ASoundingWithoutPhasesIsFittedByRhoAloneAndSaysSo) {
  const TRun r = RunCli({"occam", SoundingWithoutPhases(), "--json"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_NE(r.Err.find("the sounding has no phases: apparent resistivity alone is fitted"), std::string::npos);
  const QJsonObject doc = Json(r);
  EXPECT_EQ(doc["data_used"].toString(), "rho");
  EXPECT_TRUE(doc["response"].toArray().first().toObject()["observed_phase"].isNull());
  EXPECT_EQ(doc["rms_phase"].toDouble(), 0.0);
}

// --bound: the best possible RMS, the smooth model's RMS in the one misfit
// of rho_a and phase and their ratio, in the text and the JSON alike. With
// both kinds of data fitted model_rms is the smooth model's own final RMS;
// fitted by rho_a alone it is not (its phases count too). Without phases there
// is no bound, and the run still succeeds.
TEST(OccamCli, BoundAddsTheBestRmsAndTheRatio) {
  const std::string station = NoisyStation();
  const QJsonObject both = Json(RunCli({"occam", station, "--json", "--layers", "30", "--bound"}));
  const QJsonObject bound = both["bound"].toObject();
  const double best = bound["best_rms"].toDouble(), model = bound["model_rms"].toDouble();
  EXPECT_GT(best, 0.0);
  EXPECT_DOUBLE_EQ(model, both["rms"].toArray().last().toDouble());
  EXPECT_LE(best, model);
  EXPECT_DOUBLE_EQ(bound["rms_over_best"].toDouble(), model / best);
  EXPECT_FALSE(Json(RunCli({"occam", station, "--json", "--layers", "30"})).contains("bound"));

  const TRun text = RunCli({"occam", station, "--layers", "30", "--bound"});
  ASSERT_EQ(text.Code, 0) << text.Err;
  const auto lines = Lines(text.Out);
  ASSERT_GE(lines.size(), 3u);
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.4f", best);
  EXPECT_EQ(lines[lines.size() - 3], std::string("best possible RMS (rho_a and phase) ") + figure);
  std::snprintf(figure, sizeof figure, "%.3f", model / best);
  EXPECT_EQ(lines.back(), std::string("model RMS / best RMS ") + figure);

  const QJsonObject rho = Json(RunCli({"occam", station, "--json", "--layers", "30", "--use", "rho", "--bound"}));
  EXPECT_DOUBLE_EQ(rho["bound"].toObject()["best_rms"].toDouble(), best);
  EXPECT_NE(rho["bound"].toObject()["model_rms"].toDouble(), rho["rms"].toArray().last().toDouble());
  EXPECT_LE(best, rho["bound"].toObject()["model_rms"].toDouble());

  const TRun none = RunCli({"occam", SoundingWithoutPhases(), "--json", "--bound"});
  ASSERT_EQ(none.Code, 0) << none.Err;
  EXPECT_NE(Json(none)["bound"].toObject()["refused"].toString().indexOf("needs phases"), -1) << none.Out;
  const TRun noneText = RunCli({"occam", SoundingWithoutPhases(), "--bound"});
  EXPECT_NE(noneText.Out.find("best possible RMS: The best possible fit needs phases"), std::string::npos);
}

// A target that cannot be met is a result and not a failure: the exit code stays 0 and stderr
// tells of it. The target suggested is 1.05 times the least RMS, so a least RMS of 0.80 would
// suggest 0.84.
TEST(OccamCli, ATargetOutOfReachIsSaidWithTheLeastRmsAndATargetToTry) {
  const TRun r = RunCli({"occam", NoisyStation(), "--target", "0.01", "--max-iterations", "8"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_NE(r.Err.find("target not met: the least RMS reached is "), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("(1.05 times it)"), std::string::npos) << r.Err;
}

TEST(OccamCli, WritesTheModelAndTheResponseAsCsv) {
  const std::string model = TempPath("model.csv");
  const std::string response = TempPath("response.csv");
  const TRun r = RunCli({"occam", NoisyStation(), "--model-out", model, "--response-out", response, "--use", "phase"});
  ASSERT_EQ(r.Code, 0) << r.Err;
  std::ifstream m(model), p(response);
  std::string text((std::istreambuf_iterator<char>(m)), {});
  const auto modelLines = Lines(text);
  // A header and 60 layers, the same count as in the printed model when --layers is not given.
  ASSERT_EQ(modelLines.size(), 61u);
  EXPECT_EQ(modelLines[0], "layer,resistivity_ohm_m,top_depth_m,bottom_depth_m,thickness_m");
  // The row ends in two commas because both its bottom depth and its thickness are empty.
  EXPECT_EQ(modelLines[60].substr(modelLines[60].size() - 2), ",,");  // the half-space
  text.assign(std::istreambuf_iterator<char>(p), {});
  // A header and 31 periods: fitting phases alone does not shorten the response table.
  EXPECT_EQ(Lines(text).size(), 32u);
}

class OccamCliRefuses : public ::testing::TestWithParam<TExitCase> {};

TEST_P(OccamCliRefuses, WithItsExitCodeAndReason) {
  ExpectRefusal(GetParam(), [](const std::string &a) {
    if (a == "STATION") return NoisyStation();
    if (a == "NOPHASE") return SoundingWithoutPhases();
    return a;
  });
}

INSTANTIATE_TEST_SUITE_P(
    Table, OccamCliRefuses,
    ::testing::Values(
        TExitCase{"NoFile", {"occam"}, 1, "occam needs one sounding FILE or --example"},
        TExitCase{"MissingFile", {"occam", "/nonexistent/x.mtx"}, 2, "cannot open"},
        TExitCase{"TooFewLayers", {"occam", "STATION", "--layers", "3"}, 1, "--layers: give a whole number from 4"},
        TExitCase{"BadUse", {"occam", "STATION", "--use", "tipper"}, 1, "--use: give rho, phase or both"},
        TExitCase{"ZeroTarget", {"occam", "STATION", "--target", "0"}, 1, "--target: give a number above 0"},
        TExitCase{"TargetTooBig", {"occam", "STATION", "--target", "2e6"}, 1, "--target: give a number above 0, at most 1e+06 "},
        TExitCase{"PhaseFloorTooBig", {"occam", "STATION", "--phase-floor", "91"}, 1, "--phase-floor: give a number above 0, at most 90 "},
        TExitCase{"BadRoughness", {"occam", "STATION", "--roughness", "third"}, 1, "--roughness"},
        TExitCase{"TeachingOption", {"occam", "STATION", "--steps", "3"}, 1, "--steps"},
        TExitCase{"NoLimits", {"occam", "STATION", "--limits", "data"}, 1, "--limits"},
        TExitCase{"PointNotThere", {"occam", "STATION", "--exclude", "99"}, 1, "--exclude: \"99\" is not a point"},
        TExitCase{"PhaseOnlyWithoutPhases", {"occam", "NOPHASE", "--use", "phase"}, 4, "no phases to fit"},
        TExitCase{"EdiOptionOnSoundingFile", {"occam", "NOPHASE", "--mode", "xy"}, 1, "apply to transfer-function files only"}),
    CaseName);

TEST(OccamCli, SurveyByTheSmoothModelGivesItsLayersPerStation) {
  const std::string station = NoisyStation();
  const TRun r = RunCli({"survey", "--method", "occam", "--layers", "20", station, SoundingWithoutPhases()});
  ASSERT_EQ(r.Code, 0) << r.Err;
  const auto lines = Lines(r.Out);
  ASSERT_EQ(lines.size(), 1u + 2u * 20u);
  EXPECT_NE(lines[20].find(",done,,20,"), std::string::npos) << lines[20];
  // The smooth model has no limits: their columns stay empty.
  EXPECT_EQ(lines[20].substr(lines[20].size() - 3), ",,,") << lines[20];
  // The station's row gives the numbers its own occam run gives.
  const QJsonObject alone = Json(RunCli({"occam", station, "--layers", "20", "--json"}));
  EXPECT_NE(lines[20].find(std::to_string(alone["iterations"].toInt()) + ","), std::string::npos);

  // --bound measures the smooth model too: with both kinds of data and the
  // default floors its model_rms is the smooth model's own final RMS.
  const auto bounded = Lines(RunCli({"survey", "--quiet", "--method", "occam", "--layers", "20", "--bound", station}).Out);
  ASSERT_EQ(bounded.size(), 21u);
  ASSERT_EQ(bounded[0].substr(bounded[0].size() - 32), "best_rms,model_rms,rms_over_best");
  std::vector<std::string> f;
  for (std::size_t a = 0, b; a <= bounded[1].size(); a = b + 1) {
    b = std::min(bounded[1].find(',', a), bounded[1].size());
    f.push_back(bounded[1].substr(a, b - a));
  }
  ASSERT_EQ(f.size(), 21u);
  EXPECT_EQ(f[15] + f[16] + f[17], "");                  // no limits
  EXPECT_DOUBLE_EQ(std::stod(f[19]), std::stod(f[9]));  // model_rms, final_rms
  EXPECT_LE(std::stod(f[18]), std::stod(f[19]));         // best_rms at most the model's
  EXPECT_DOUBLE_EQ(std::stod(f[20]), std::stod(f[19]) / std::stod(f[18]));

  for (const auto &[args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"survey", "--method", "bayes", station}, "--method: give teaching, occam, ensemble or layers"},
           {{"survey", "--layers", "20", station}, "--layers applies to --method occam or layers only"},
           {{"survey", "--method", "occam", "--steps", "2", station}, "--steps applies to --method teaching only"},
           {{"survey", "--method", "occam", "--limits", "data", station}, "--limits applies to --method teaching only"}}) {
    const TRun refused = RunCli(args);
    EXPECT_EQ(refused.Code, 1);
    EXPECT_NE(refused.Err.find(message), std::string::npos) << refused.Err;
  }
}

}  // namespace
