// orvika-cli dplus and --bound: the best possible fit of a sounding through
// the station intake, and a model's RMS beside it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/runcli.h"

namespace {

using namespace orvika::testing;

// A synthetic station of a three-layer earth written by forward --edi,
// with phases; noise of F in Z when given.
std::string SyntheticEdi(const std::string &name, const std::string &noise = "") {
  const std::string path = (std::filesystem::temp_directory_path() / ("orvika_cli_dplus_" + name)).string();
  std::vector<std::string> args{"forward", "--rho", "100,10,1000", "--thickness", "500,2000", "--edi", path};
  if (!noise.empty()) args.insert(args.end(), {"--noise", noise, "--seed", "3"});
  const TRun r = RunCli(args);
  EXPECT_EQ(r.Code, 0) << r.Err;
  return path;
}

// The number after "key" in text (a line's tail or a JSON member).
double NumberAfter(const std::string &text, const std::string &key) {
  const std::size_t at = text.find(key);
  EXPECT_NE(at, std::string::npos) << key << " in\n" << text;
  return at == std::string::npos ? NAN : std::stod(text.substr(at + key.size()));
}

// The EDI file's response of a layered earth is fitted to within the
// rounding of its numbers; the JSON holds the sheets and the response.
TEST(CliDplus, LayeredEarthFitsToAlmostZero) {
  const std::string edi = SyntheticEdi("clean.edi");
  const TRun text = RunCli({"dplus", edi});
  ASSERT_EQ(text.Code, 0) << text.Err;
  EXPECT_LT(NumberAfter(text.Out, "best possible RMS "), 0.05) << text.Out;
  EXPECT_EQ(NumberAfter(text.Out, "data "), 82.0);  // 41 periods, rho_a and phase
  EXPECT_GE(NumberAfter(text.Out, "sheets "), 1.0);
  EXPECT_EQ(text.Out.find("may not be 1-D"), std::string::npos);

  const TRun json = RunCli({"dplus", edi, "--json"});
  ASSERT_EQ(json.Code, 0) << json.Err;
  EXPECT_NEAR(NumberAfter(json.Out, "\"best_rms\": "), NumberAfter(text.Out, "best possible RMS "), 1e-4);
  EXPECT_EQ(NumberAfter(json.Out, "\"n_data\": "), 82.0);
  EXPECT_GT(NumberAfter(json.Out, "\"conductance\": "), 0.0);
  EXPECT_NE(json.Out.find("\"response\": ["), std::string::npos);
  EXPECT_NE(json.Out.find("\"non_finite\": []"), std::string::npos);
}

// Phases no layered earth makes (four between 10 and 40 s moved by 15
// degrees, up and down in turn): the warning, then the periods that hold
// most of the misfit, among the moved ones.
TEST(CliDplus, NamesThePeriodsOfDataNoLayeredEarthFits) {
  const TRun forward = RunCli({"forward", "--rho", "100,10,1000", "--thickness", "400,1600", "--csv"});
  ASSERT_EQ(forward.Code, 0) << forward.Err;
  const auto lines = Lines(forward.Out);
  ASSERT_GT(lines.size(), 20u);
  std::string text = std::to_string(lines.size() - 1) + "\n";
  int moved = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string &line = lines[i];
    const std::size_t a = line.find(','), b = line.find(',', a + 1);
    const double period = std::stod(line.substr(0, a));
    double phase = std::stod(line.substr(b + 1));
    if (period > 10.0 && period < 40.0) phase += (moved++ % 2 ? 15.0 : -15.0);
    text += line.substr(0, a) + " " + line.substr(a + 1, b - a - 1) + " 0.05 " + std::to_string(phase) + " 1.5\n";
  }
  ASSERT_GE(moved, 3);
  const std::string path =
      (std::filesystem::temp_directory_path() / "orvika_cli_dplus_moved.mtx").string();
  std::ofstream(path) << text;
  const TRun r = RunCli({"dplus", path});
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_GT(NumberAfter(r.Out, "best possible RMS "), 1.5) << r.Out;
  const std::size_t warning = r.Out.find("they may not be 1-D");
  ASSERT_NE(warning, std::string::npos) << r.Out;
  const std::size_t at = r.Out.find("Most of the misfit is at ", warning);
  ASSERT_NE(at, std::string::npos) << r.Out;
  const double first = NumberAfter(r.Out.substr(at), "Most of the misfit is at ");
  EXPECT_TRUE(first > 10.0 && first < 40.0) << r.Out;
}

// --bound: the best RMS under the model's RMS in the same misfit, the ratio
// their quotient; invert and survey agree for the same station.
TEST(CliDplus, BoundBesideTheTeachingModel) {
  const std::string edi = SyntheticEdi("noisy.edi", "0.05");
  const TRun invert = RunCli({"invert", edi, "--bound"});
  ASSERT_EQ(invert.Code, 0) << invert.Err;
  const double best = NumberAfter(invert.Out, "best possible RMS (rho_a and phase) ");
  const double model = NumberAfter(invert.Out, "model RMS (rho_a and phase) ");
  EXPECT_GT(best, 0.0);
  EXPECT_LE(best, model);
  EXPECT_NEAR(NumberAfter(invert.Out, "model RMS / best RMS "), model / best, 2e-3 * model / best);
  const TRun dplus = RunCli({"dplus", edi});
  EXPECT_NEAR(NumberAfter(dplus.Out, "best possible RMS "), best, 1e-4);

  const TRun json = RunCli({"invert", edi, "--bound", "--json"});
  EXPECT_NEAR(NumberAfter(json.Out, "\"best_rms\": "), best, 1e-4);

  const TRun survey = RunCli({"survey", edi, "--bound", "--quiet", "--engine", "exact"});
  ASSERT_EQ(survey.Code, 0) << survey.Err;
  const std::vector<std::string> rows = Lines(survey.Out);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_NE(rows[0].find(",rho_ohm_m,rho_min_ohm_m,rho_max_ohm_m,limits_from,best_rms,model_rms,rms_over_best"), std::string::npos) << rows[0];
  const std::string &row = rows[1];
  std::vector<std::string> fields;
  for (std::size_t start = 0, comma; start <= row.size(); start = comma + 1) {
    comma = row.find(',', start);
    if (comma == std::string::npos) comma = row.size();
    fields.push_back(row.substr(start, comma - start));
  }
  ASSERT_EQ(fields.size(), 21u) << row;
  EXPECT_NEAR(std::stod(fields[18]), best, 1e-4);
  EXPECT_NEAR(std::stod(fields[19]), model, 1e-4);
  // Without --bound the table keeps its columns.
  EXPECT_EQ(Lines(RunCli({"survey", edi, "--quiet"}).Out)[0].find("best_rms"), std::string::npos);
}

// dplus takes occam's floors, and occam --bound measures its model in the
// misfit it fitted. The station's errors (forward --noise 0.05: 0.1 in rho_a,
// 2.9 degrees in phase) lie below floors of 0.4 and 0.8 and their matching
// phase floors, so every sigma is the floor: doubling it halves the best RMS
// of the same best model, exactly. A smooth model at its own target then
// has the same RMS in the bound's misfit as its own.
TEST(CliDplus, TakesOccamsFloorsAndOccamsBoundIsInTheMisfitItFitted) {
  const std::string edi = SyntheticEdi("floors.edi", "0.05");
  const double wide = NumberAfter(RunCli({"dplus", edi, "--rho-floor", "0.4", "--json"}).Out, "\"best_rms\": ");
  const double wider = NumberAfter(RunCli({"dplus", edi, "--rho-floor", "0.8", "--json"}).Out, "\"best_rms\": ");
  EXPECT_NEAR(wide, 2.0 * wider, 1e-9 * wide);
  const double usual = NumberAfter(RunCli({"dplus", edi, "--json"}).Out, "\"best_rms\": ");
  EXPECT_GT(usual, 2.0 * wide) << "the station's own errors weigh above the default floor";
  // The phase floor alone: as its default matching --rho-floor 0.4.
  EXPECT_NEAR(NumberAfter(RunCli({"dplus", edi, "--rho-floor", "0.4", "--phase-floor", "11.459155902616464", "--json"}).Out,
                          "\"best_rms\": "),
              wide, 1e-12 * wide);

  const TRun occam = RunCli({"occam", edi, "--rho-floor", "0.4", "--target", "0.5", "--layers", "30", "--bound", "--json"});
  ASSERT_EQ(occam.Code, 0) << occam.Err;
  EXPECT_NEAR(NumberAfter(occam.Out, "\"best_rms\": "), wide, 1e-12 * wide);
  const double model = NumberAfter(occam.Out, "\"model_rms\": ");
  EXPECT_LE(model, 0.5);
  EXPECT_GT(model, 0.49) << "the model at its own target, measured in the same misfit";
  EXPECT_NEAR(NumberAfter(occam.Out, "\"rms_over_best\": "), model / wide, 1e-12 * model / wide);

  const TRun survey = RunCli({"survey", edi, "--method", "occam", "--rho-floor", "0.4", "--target", "0.5",
                              "--layers", "30", "--bound", "--quiet"});
  ASSERT_EQ(survey.Code, 0) << survey.Err;
  const std::vector<std::string> rows = Lines(survey.Out);
  ASSERT_EQ(rows.size(), 31u) << "a row per layer";
  EXPECT_NEAR(std::stod(rows[1].substr(rows[1].rfind(',') + 1)), model / wide, 1e-6 * model / wide);
}

class CliDplusFailure : public ::testing::TestWithParam<TExitCase> {};

TEST_P(CliDplusFailure, ReportsOnStderrWithItsExitCode) {
  ExpectRefusal(GetParam());
}

const TExitCase FailureCases[] = {
    {"example_has_no_phases", {"dplus", "--example"}, 4, "needs phases"},
    {"no_file", {"dplus"}, 1, "dplus needs one sounding FILE or --example"},
    {"inversion_option", {"dplus", "--example", "--steps", "3"}, 1, "--steps"},
    {"missing_file", {"dplus", "/nonexistent/orvika.edi"}, 2, "cannot open"},
    {"bad_point", {"dplus", "--example", "--exclude", "99"}, 1, "--exclude"},
};
INSTANTIATE_TEST_SUITE_P(Cases, CliDplusFailure, ::testing::ValuesIn(FailureCases), CaseName);

}  // namespace
