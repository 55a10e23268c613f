// orvika-cli survey --section on a synthetic line: the target of the line
// stands out in the default section, and the section's options are checked.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include "core/base/numtext.h"
#include "core/method/response.h"
#include "tests/casename.h"
#include "tests/cli/qtapp.h"
#include "tests/cli/runcli.h"
#include "views/section.h"

namespace {

namespace fs = std::filesystem;
using namespace orvika;
using namespace orvika::testing;

// A fresh folder for one test.
fs::path Folder(const std::string &name) {
  const fs::path dir = fs::temp_directory_path() / ("orvika_section_cli_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Six sounding files along a line over 100 ohm.m on 1000 ohm.m, with a
// 10 ohm.m layer 1 km thick whose top deepens from 0.2 to 1.2 km: the fast
// forward's rho_a at 5 % error, 1 ms to 10 s (an audio-frequency survey of a
// target at a km: longer periods would only see the basement).
fs::path DeepeningLine(const std::string &name) {
  const fs::path dir = Folder(name);
  std::vector<double> periods;
  for (int i = 0; i <= 16; ++i) periods.push_back(std::pow(10.0, -3.0 + 0.25 * i));
  for (int s = 0; s < 6; ++s) {
    const double top = 200.0 + 200.0 * s;
    TResponse r;
    TFastForwardScratch scratch;
    FastResponse(periods, {100.0, 10.0, 1000.0}, {top, 1000.0}, r, scratch);
    std::string text = std::to_string(periods.size()) + "\n";
    for (std::size_t i = 0; i < periods.size(); ++i)
      text += FormatFloat("%.6e", periods[i]) + " " + FormatFloat("%.6e", r.RhoApp[i]) + " 5.000e-02\n";
    std::ofstream(dir / ("p" + std::to_string(s + 1) + ".mtx")) << text;
  }
  return dir;
}

// The rows of pixels in each column whose colour lies on the colour map
// below `rhoBelow` ohm.m (the layer's side of the host's resistivity).
std::vector<int> ConductiveRows(const QImage &image, const views::TSectionLayout &l, double rhoBelow) {
  std::vector<int> rows;
  for (int c = 0; static_cast<double>(c + 1) * l.ColumnWidth <= l.Plot.width() + 0.5; ++c) {
    const int x = static_cast<int>(l.Plot.left() + (c + 0.5) * l.ColumnWidth);
    int n = 0;
    for (int y = static_cast<int>(l.Plot.top()) + 1; y < static_cast<int>(l.Plot.bottom()); ++y) {
      const QColor p = image.pixelColor(x, y);
      int best = 1 << 30;
      double bestT = 0;
      for (int i = 0; i <= 255; ++i) {
        const QColor v = views::ViridisColour(i / 255.0);
        const int d = std::abs(v.red() - p.red()) + std::abs(v.green() - p.green()) + std::abs(v.blue() - p.blue());
        if (d < best) best = d, bestT = i / 255.0;
      }
      const double rho = std::pow(10.0, l.LogRhoMin + bestT * (l.LogRhoMax - l.LogRhoMin));
      if (best <= 6 && rho < rhoBelow) ++n;
    }
    rows.push_back(n);
  }
  return rows;
}

// The section's layout as the command drew it, from its own table.
views::TSectionLayout LayoutFromTable(const fs::path &csv, const fs::path &dir) {
  std::ifstream in(csv);
  std::string line;
  std::getline(in, line);
  std::map<std::string, TStationResult> stations;
  std::vector<std::string> order;
  while (std::getline(in, line)) {
    std::vector<std::string> f(1);
    for (char ch : line) {
      if (ch == ',')
        f.emplace_back();
      else
        f.back().push_back(ch);
    }
    if (!stations.count(f[0])) order.push_back(f[0]);
    TStationResult &r = stations[f[0]];
    r.Name = f[0];
    r.Steps = 1;
    r.Layers.push_back({std::stod(f[13]), std::stod(f[14])});
  }
  std::vector<TStationResult> results;
  for (const auto &name : order) results.push_back(stations[name]);
  (void)dir;
  return views::LayoutSection(views::SectionFromResults(results));
}

}  // namespace

// The line's target, a 1 km thick conductor at 0.2 to 1.2 km, is a band
// of many rows of pixels in every column of the default section, not a hair
// at the top of a section down to the mesh's bottom.
TEST(SurveySection, DeepeningConductorIsVisibleInTheDefaultSection) {
  App();
  const fs::path dir = DeepeningLine("deepening");
  const fs::path csv = dir / "line.csv", png = dir / "line.png";
  const TRun r = RunCli({"survey", dir.string(), "--jobs", "2", "--out", csv.string(), "--section", png.string()});
  ASSERT_EQ(r.Code, 0) << r.Err;
  const QImage image(QString::fromStdString(png.string()));
  ASSERT_FALSE(image.isNull());
  // The layout's columns and colours depend on the models only, not on the
  // depths of investigation: the table rebuilds them.
  const views::TSectionLayout table = LayoutFromTable(csv, dir);
  ASSERT_EQ(image.width(), table.Size.width());
  const std::vector<int> rows = ConductiveRows(image, table, std::sqrt(10.0 * 100.0));
  ASSERT_EQ(rows.size(), 6u);
  for (std::size_t c = 0; c < rows.size(); ++c) EXPECT_GT(rows[c], 8) << "column " << c + 1;

  // A station that cannot be read keeps a hatched column of its own, and
  // the caption names it with its reason: one line more below.
  std::ofstream(dir / "p7.mtx") << "not a sounding\n";
  const fs::path withRefused = dir / "refused.png";
  const TRun refused = RunCli({"survey", dir.string(), "--jobs", "2", "--out", (dir / "r.csv").string(), "--section",
                               withRefused.string()});
  ASSERT_EQ(refused.Code, 3) << refused.Err;
  const QImage marked(QString::fromStdString(withRefused.string()));
  EXPECT_NEAR(marked.width() - image.width(), table.ColumnWidth, 1.0);
  EXPECT_GT(marked.height(), image.height());
  fs::remove_all(dir);
}

struct TOptionCase {
  std::string Name;
  std::vector<std::string> Args;
  std::string Message;
};

class SurveySectionOptions : public ::testing::TestWithParam<TOptionCase> {};

TEST_P(SurveySectionOptions, RefusedWithAReason) {
  const TOptionCase &c = GetParam();
  std::vector<std::string> args{"survey", "nowhere.mtx"};
  args.insert(args.end(), c.Args.begin(), c.Args.end());
  const TRun r = RunCli(args);
  EXPECT_EQ(r.Code, 1) << r.Err;
  EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SurveySectionOptions,
    ::testing::Values(
        TOptionCase{"Zero", {"--section", "x.png", "--depth-max", "0"},
                    "--depth-max: give the section's bottom depth in m, a number above 0"},
        TOptionCase{"Negative", {"--section", "x.png", "--depth-max", "-500"}, "--depth-max: give the section's bottom depth in m"},
        TOptionCase{"Text", {"--section", "x.png", "--depth-max", "deep"}, "--depth-max: \"deep\" is not a number"},
        TOptionCase{"Infinite", {"--section", "x.png", "--depth-max", "inf"}, "--depth-max: "},
        TOptionCase{"DepthMaxWithoutSection", {"--depth-max", "1000"}, "--depth-max draws the section: give --section FILE too"},
        TOptionCase{"LogDepthWithoutSection", {"--log-depth"}, "--log-depth draws the section: give --section FILE too"}),
    [](const ::testing::TestParamInfo<TOptionCase> &param) { return param.param.Name; });
