// orvika-cli ensemble: the JSON document and the CSV table against the
// ensemble's own invariants, the same output for any thread count, and
// the refusals.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>
#include "cli/picture.h"
#include "core/method/response.h"
#include "tests/cli/qtapp.h"
#include "tests/cli/runcli.h"

namespace {

using namespace orvika::testing;

// A two-layer earth (100 ohm.m over 10 ohm.m at 1 km) at 16 periods, as a
// sounding file with phase columns; the last point has no phase.
std::string SoundingPath() {
  static const std::string path = [] {
    std::vector<double> periods;
    for (int i = 0; i < 16; ++i) periods.push_back(std::pow(10.0, -2.0 + 5.0 * i / 15.0));
    orvika::TResponse r;
    orvika::TFastForwardScratch scratch;
    orvika::FastResponse(periods, {100.0, 10.0}, {1000.0}, r, scratch);
    std::ostringstream text;
    text << periods.size() << "\n";
    char line[160];
    for (std::size_t i = 0; i < periods.size(); ++i) {
      if (i + 1 < periods.size())
        std::snprintf(line, sizeof line, "%.6e %.10g 0.05 %.10g 1.5\n", periods[i], r.RhoApp[i], r.Phase[i]);
      else
        std::snprintf(line, sizeof line, "%.6e %.10g 0.05\n", periods[i], r.RhoApp[i]);
      text << line;
    }
    // ctest runs the cases as processes side by side: each writes its own
    // copy and renames it into place, so no case reads a half-written file.
    const auto dir = std::filesystem::temp_directory_path();
    const std::filesystem::path p = dir / "orvika_ensemble_two_layers.txt";
    const std::filesystem::path mine = dir / ("orvika_ensemble_two_layers." + std::to_string(::getpid()));
    std::ofstream(mine, std::ios::binary) << text.str();
    std::filesystem::rename(mine, p);
    return p.string();
  }();
  return path;
}

// Settings small enough for a quick run yet long enough for every kind of move to be both accepted
// and refused. The counts expected in the tests follow from these numbers, so change them
// together. No burn-in is given, which leaves the default of half the iterations.
std::vector<std::string> Args(std::vector<std::string> extra) {
  std::vector<std::string> args{"ensemble", SoundingPath(), "--iterations", "4000", "--chains", "2", "--thin", "20",
                                "--max-layers", "8", "--seed", "5"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// A missing member reads as an empty array, so the size checks in the caller catch it.
std::vector<double> Numbers(const QJsonArray &a) {
  std::vector<double> v;
  for (const auto &x : a) v.push_back(x.toDouble());
  return v;
}

// The histograms hold whole counts, which doubles add exactly at this size, so their sums can be
// compared with EXPECT_EQ.
double Sum(const QJsonArray &a) {
  double s = 0.0;
  for (const auto &x : a) s += x.toDouble();
  return s;
}

TEST(EnsembleCli, JsonHoldsTheStatisticsHistogramsChainsAndSettings) {
  const TRun r = RunCli(Args({"--json", "--jobs", "2"}));
  ASSERT_EQ(r.Code, 0) << r.Err;
  QJsonParseError error{};
  const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(r.Out), &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();

  // 2 chains x (4000 - 2000 burn-in) / 20 kept models.
  const double samples = o["samples"].toDouble();
  EXPECT_EQ(samples, 200.0);
  EXPECT_EQ(o["points_without_phase"].toInt(), 1);
  EXPECT_EQ(o["data_count"].toInt(), 16 + 15);
  const std::vector<double> depth = Numbers(o["depth_m"].toArray()), p5 = Numbers(o["p5"].toArray()),
                            p50 = Numbers(o["p50"].toArray()), p95 = Numbers(o["p95"].toArray()),
                            mean = Numbers(o["mean"].toArray());
  ASSERT_EQ(depth.size(), 100u);
  ASSERT_EQ(p5.size(), depth.size());
  ASSERT_EQ(mean.size(), depth.size());
  const QJsonObject settings = o["settings"].toObject();
  const QJsonObject prior = settings["prior"].toObject();
  for (std::size_t c = 0; c < depth.size(); ++c) {
    if (c > 0) {
      EXPECT_GT(depth[c], depth[c - 1]);
    }
    EXPECT_LE(p5[c], p50[c]);
    EXPECT_LE(p50[c], p95[c]);
    EXPECT_TRUE(std::isfinite(mean[c]));
    EXPECT_GE(p5[c], prior["log10_rho_min"].toDouble());
    EXPECT_LE(p95[c], prior["log10_rho_max"].toDouble());
  }
  // The depth of investigation lies on the grid or at the prior's bottom.
  ASSERT_TRUE(o["doi_m"].isDouble());
  EXPECT_GE(o["doi_m"].toDouble(), depth.front());
  EXPECT_LE(o["doi_m"].toDouble(), std::pow(10.0, prior["log10_depth_max_m"].toDouble()) * (1.0 + 1e-12));
  // The depth grid spans the prior's depths.
  EXPECT_GT(std::log10(depth.front()), prior["log10_depth_min_m"].toDouble());
  EXPECT_LT(std::log10(depth.back()), prior["log10_depth_max_m"].toDouble());

  const QJsonObject h = o["histograms"].toObject();
  EXPECT_EQ(h["log10_rho_bin_edges"].toArray().size(), 101);
  const QJsonArray rows = h["log10_rho_histogram"].toArray();
  ASSERT_EQ(rows.size(), 100);
  for (const auto &row : rows) EXPECT_EQ(Sum(row.toArray()), samples) << "every kept model counts once per depth";
  const QJsonArray layers = h["layer_count"].toArray();
  EXPECT_EQ(layers.size(), 8);
  EXPECT_EQ(Sum(layers), samples);
  // Interfaces: one fewer than the layers of each kept model.
  double interfaces = 0.0;
  for (int k = 0; k < layers.size(); ++k) interfaces += k * layers[k].toDouble();
  EXPECT_EQ(Sum(h["interface_depth"].toArray()), interfaces);
  EXPECT_NEAR(Sum(o["interface_probability"].toArray()), interfaces / samples, 1e-9);

  const QJsonArray chains = o["chains"].toArray();
  ASSERT_EQ(chains.size(), 2);
  for (const auto &chain : chains) {
    const QJsonObject acceptance = chain.toObject()["acceptance"].toObject();
    for (const char *move : {"birth", "death", "move", "change"}) {
      EXPECT_GT(acceptance[move].toDouble(), 0.0) << move;
      EXPECT_LT(acceptance[move].toDouble(), 1.0) << move;
    }
    EXPECT_EQ(chain.toObject()["misfit_trace"].toArray().size(), 4000 / 20) << "burn-in included";
  }
  EXPECT_EQ(settings["seed"].toInt(), 5);
  EXPECT_EQ(settings["chains"].toInt(), 2);
  EXPECT_EQ(settings["iterations"].toInt(), 4000);
  EXPECT_EQ(settings["burn_in"].toInt(), 2000);
  EXPECT_EQ(settings["thin"].toInt(), 20);
  EXPECT_EQ(settings["max_layers"].toInt(), 8);
}

// Whole documents are compared, so nothing that depends on the thread count or on timing may enter
// the JSON.
TEST(EnsembleCli, TheSameSeedGivesTheSameOutputOnOneOrTwoThreads) {
  const TRun one = RunCli(Args({"--json", "--jobs", "1"}));
  const TRun two = RunCli(Args({"--json", "--jobs", "2"}));
  ASSERT_EQ(one.Code, 0) << one.Err;
  EXPECT_EQ(one.Out, two.Out);
  std::vector<std::string> other = Args({"--json"});
  // The value after --seed is replaced in place, so the option is not given twice.
  other[std::find(other.begin(), other.end(), "--seed") - other.begin() + 1] = "6";
  EXPECT_NE(RunCli(other).Out, one.Out);
}

TEST(EnsembleCli, OutWritesTheTableThePlainRunPrints) {
  QTemporaryDir dir;
  const std::string csv = dir.filePath("band.csv").toStdString();
  const TRun r = RunCli(Args({"--out", csv, "--json"}));
  ASSERT_EQ(r.Code, 0) << r.Err;
  std::ifstream in(csv, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const TRun plain = RunCli(Args({}));
  ASSERT_EQ(plain.Code, 0) << plain.Err;
  EXPECT_EQ(written, plain.Out);
  // With --out the table goes to the file only, as survey's.
  const TRun toFile = RunCli(Args({"--out", csv}));
  ASSERT_EQ(toFile.Code, 0) << toFile.Err;
  EXPECT_EQ(toFile.Out, "");
  const auto lines = Lines(written);
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(lines[0], "depth_m,p5,p50,p95,mean,interface_probability");
  // The CSV's median is the JSON's, digit for digit.
  const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(r.Out)).object();
  std::vector<std::string> fields;
  std::stringstream row(lines[40]);
  for (std::string f; std::getline(row, f, ',');) fields.push_back(f);
  ASSERT_EQ(fields.size(), 6u);
  EXPECT_EQ(std::stod(fields[2]), o["p50"].toArray()[39].toDouble());
}

// Percentile q of values, interpolated between order statistics.
double PercentileOf(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const double at = q * static_cast<double>(v.size() - 1);
  const auto below = static_cast<std::size_t>(at);
  const std::size_t above = std::min(below + 1, v.size() - 1);
  return v[below] + (at - static_cast<double>(below)) * (v[above] - v[below]);
}

// The kept models written out give back the run's percentiles at every
// depth cell, and the diagnostics the run reports are there to judge them.
TEST(EnsembleCli, TheSamplesFileReadBackGivesTheReportedPercentiles) {
  QTemporaryDir dir;
  const std::string csv = dir.filePath("samples.csv").toStdString();
  const TRun r = RunCli(Args({"--json", "--samples", csv}));
  ASSERT_EQ(r.Code, 0) << r.Err;
  const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(r.Out)).object();
  std::ifstream in(csv, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto lines = Lines(text);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "chain,draw,layers,layer,top_m,log10_rho_ohm_m,rms");
  // (chain, draw) -> its layers' tops and log10 rho, in file order.
  struct TModel {
    std::vector<double> Top, LogRho;
    int Layers = 0;
  };
  std::map<std::pair<int, int>, TModel> models;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> f;
    std::stringstream row(lines[i]);
    for (std::string x; std::getline(row, x, ',');) f.push_back(x);
    ASSERT_EQ(f.size(), 7u) << lines[i];
    TModel &m = models[{std::stoi(f[0]), std::stoi(f[1])}];
    m.Layers = std::stoi(f[2]);
    EXPECT_EQ(std::stoi(f[3]), static_cast<int>(m.Top.size()) + 1);
    m.Top.push_back(std::stod(f[4]));
    m.LogRho.push_back(std::stod(f[5]));
  }
  ASSERT_EQ(static_cast<double>(models.size()), o["samples"].toDouble());
  const std::vector<double> depth = Numbers(o["depth_m"].toArray());
  for (std::size_t c = 0; c < depth.size(); c += 9) {
    std::vector<double> values;
    for (const auto &[key, m] : models) {
      ASSERT_EQ(static_cast<int>(m.Top.size()), m.Layers);
      std::size_t layer = 0;
      while (layer + 1 < m.Top.size() && m.Top[layer + 1] <= depth[c]) ++layer;
      values.push_back(m.LogRho[layer]);
    }
    EXPECT_NEAR(PercentileOf(values, 0.05), o["p5"].toArray()[static_cast<int>(c)].toDouble(), 1e-12) << c;
    EXPECT_NEAR(PercentileOf(values, 0.50), o["p50"].toArray()[static_cast<int>(c)].toDouble(), 1e-12) << c;
    EXPECT_NEAR(PercentileOf(values, 0.95), o["p95"].toArray()[static_cast<int>(c)].toDouble(), 1e-12) << c;
  }
  // The diagnostics: one R-hat a depth cell, the worst over all of them.
  const QJsonArray rhat = o["rhat"].toArray();
  ASSERT_EQ(rhat.size(), 100);
  double worst = 0.0;
  for (const auto &x : rhat) worst = std::max(worst, x.toDouble());
  EXPECT_GE(o["rhat_max"].toDouble(), worst);
  EXPECT_GT(o["ess_bulk_min"].toDouble(), 0.0);
  EXPECT_GT(o["ess_tail_min"].toDouble(), 0.0);
  // 2 chains of 4000 iterations do not converge, and the run says so.
  EXPECT_FALSE(o["converged"].toBool());
  EXPECT_NE(r.Err.find("warning: R-hat"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("not converged"), std::string::npos) << r.Err;
}

TEST(EnsembleCli, PlotDrawsThePicture) {
  // Qt needs its application object before anything is drawn with fonts, so this comes before the
  // run with the real picture writer.
  orvika::testing::App();
  QTemporaryDir dir;
  const std::string png = dir.filePath("band.png").toStdString();
  const TRun r = RunCli(Args({"--plot", png}), orvika::cli::WritePicture);
  ASSERT_EQ(r.Code, 0) << r.Err;
  std::ifstream in(png, std::ios::binary);
  std::string head(4, '\0');
  in.read(head.data(), 4);
  // A PNG file starts with one non-text byte followed by the letters PNG. The buffer starts as
  // zeros, so an absent or short file fails the comparison as well.
  EXPECT_EQ(head.substr(1, 3), "PNG");
}

class EnsembleCliRefuses : public ::testing::TestWithParam<TExitCase> {};

TEST_P(EnsembleCliRefuses, WithItsReason) {
  ExpectRefusal(GetParam(), [](const std::string &a) { return a == "SOUNDING" ? SoundingPath() : a; });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnsembleCliRefuses,
    ::testing::Values(
        TExitCase{"NoFile", {"ensemble"}, 1, "ensemble needs one sounding FILE or --example"},
        TExitCase{"TwoFiles", {"ensemble", "SOUNDING", "SOUNDING"}, 1, "ensemble needs one sounding FILE or --example"},
        TExitCase{"Missing", {"ensemble", "/nonexistent/s.txt"}, 2, "cannot open"},
        TExitCase{"NoIterations", {"ensemble", "SOUNDING", "--iterations", "0"}, 1, "--iterations: give a whole number"},
        TExitCase{"FractionalChains", {"ensemble", "SOUNDING", "--chains", "1.5"}, 1, "--chains: give a whole number"},
        TExitCase{"NegativeSeed", {"ensemble", "SOUNDING", "--seed", "-1"}, 1, "--seed: give a whole number"},
        TExitCase{"LongBurnIn", {"ensemble", "SOUNDING", "--iterations", "100", "--burn-in", "100"}, 1, "burn-in"},
        TExitCase{"NothingKept",
                  {"ensemble", "SOUNDING", "--iterations", "100", "--burn-in", "90", "--thin", "80"}, 1, "keeps no model"},
        TExitCase{"NoBudget", {"ensemble", "SOUNDING", "--budget", "0"}, 1, "--budget"},
        TExitCase{"BadPoint", {"ensemble", "SOUNDING", "--exclude", "99"}, 1, "is not a point number"},
        TExitCase{"ModeOnASoundingFile", {"ensemble", "SOUNDING", "--mode", "xy"}, 1, "transfer-function files only"},
        TExitCase{"BadPicture", {"ensemble", "SOUNDING", "--plot", "band.gif"}, 1, "gif"},
        TExitCase{"NoPointLeft", {"ensemble", "SOUNDING", "--max-error", "0.01"}, 4, "no included points"}),
    CaseName);

}  // namespace
