// orvika-cli plot: the interpretation window's panels as a picture, with
// the models asked for, and its refusals.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <sstream>
#include "cli/cli.h"
#include "cli/picture.h"
#include "tests/cli/qtapp.h"
#include "core/method/mtdata.h"
#include "core/method/response.h"
#include "views/interpretation.h"
#include "views/interpretationensemble.h"
#include "views/interpretationmethods.h"

namespace {

using orvika::testing::App;
using orvika::testing::CountPixels;

int RunPlot(std::vector<std::string> args, std::string &error) {
  std::ostringstream out, err;
  args.insert(args.begin(), "plot");
  const int code = orvika::cli::Run(args, out, err, orvika::cli::WritePicture);
  error = err.str();
  return code;
}

class Plot : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    ASSERT_TRUE(dir.isValid());
  }
  std::string Path(const char *name) { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
  QTemporaryDir dir;
};

}  // namespace

// Each model in its colour, and only the models asked for.
TEST_F(Plot, DrawsTheModelsAskedFor) {
  struct Case {
    const char *models;
    bool teaching, nb;
  };
  for (const Case &c : {Case{nullptr, true, true}, Case{"nb", false, true}, Case{"teaching", true, false}}) {
    const std::string path = Path("plot.png");
    std::vector<std::string> args{"--example", "--steps", "5", "--out", path};
    if (c.models) args.insert(args.end(), {"--models", c.models});
    std::string error;
    ASSERT_EQ(RunPlot(args, error), 0) << error;
    const QImage image(QString::fromStdString(path));
    ASSERT_EQ(image.size(), orvika::views::InterpretationPictureSize());
    EXPECT_EQ(CountPixels(image, orvika::views::TeachingModelColour().rgb()) > 100, c.teaching) << (c.models ? c.models : "");
    EXPECT_EQ(CountPixels(image, orvika::views::NiblettBostickColour().rgb()) > 50, c.nb) << (c.models ? c.models : "");
    EXPECT_GT(CountPixels(image, orvika::views::ObservedPointColour().rgb()), 100);
  }
}

// The ensemble takes seconds: drawn only when named, then its band, its
// P50 line and its row.
TEST_F(Plot, DrawsTheEnsembleOnlyWhenNamed) {
  const auto ensemblePixels = [&](const char *models) {
    std::vector<std::string> args{"--example", "--steps", "5", "--out", Path("plot.png")};
    if (models) args.insert(args.end(), {"--models", models});
    std::string error;
    EXPECT_EQ(RunPlot(args, error), 0) << error;
    return CountPixels(QImage(QString::fromStdString(Path("plot.png"))), orvika::views::EnsembleModelColour().rgb());
  };
  EXPECT_EQ(ensemblePixels(nullptr), 0);
  EXPECT_GT(ensemblePixels("nb,ensemble"), 100);
  std::string error;
  ASSERT_EQ(RunPlot({"--example", "--models", "ensemble", "--out", Path("plot.svg")}, error), 0) << error;
  QFile svg(QString::fromStdString(Path("plot.svg")));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(svg.readAll().contains("P5-P95 and P50 of 4000 models"));
}

// A sounding with phases: the smooth model and the best possible fit are
// drawn as the window draws them, each only when asked for.
TEST_F(Plot, DrawsTheBackgroundModelsOfASoundingWithPhases) {
  const std::string sounding = Path("phases.mtx");
  {
    std::vector<double> periods;
    for (int i = 0; i < 25; ++i) periods.push_back(std::pow(10.0, -2.0 + 4.0 * i / 24.0));
    orvika::TResponse r;
    orvika::ForwardResponse(orvika::TForwardEngine::Fast, periods, {100.0, 10.0, 1000.0}, {400.0, 1600.0}, r);
    std::ofstream file(sounding);
    file << periods.size() << '\n';
    for (std::size_t i = 0; i < periods.size(); ++i)
      file << periods[i] << ' ' << r.RhoApp[i] << " 0.05 " << r.Phase[i] << " 2\n";
  }
  struct Case {
    const char *models;
    bool smooth, best;
  };
  for (const Case &c : {Case{nullptr, true, true}, Case{"dplus", false, true}, Case{"smooth,nb", true, false}}) {
    const std::string path = Path("plot.png");
    std::vector<std::string> args{sounding, "--steps", "5", "--out", path};
    if (c.models) args.insert(args.end(), {"--models", c.models});
    std::string error;
    ASSERT_EQ(RunPlot(args, error), 0) << error;
    const QImage image(QString::fromStdString(path));
    const std::string name = c.models ? c.models : "";
    EXPECT_EQ(CountPixels(image, orvika::views::SmoothModelColour().rgb()) > 100, c.smooth) << name;
    EXPECT_EQ(CountPixels(image, orvika::views::BestFitModelColour().rgb()) > 100, c.best) << name;
  }
}

TEST_F(Plot, VectorPicturesAndScale) {
  std::string error;
  ASSERT_EQ(RunPlot({"--example", "--out", Path("plot.svg")}, error), 0) << error;
  QFile svg(QString::fromStdString(Path("plot.svg")));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QByteArray text = svg.readAll();
  EXPECT_TRUE(text.contains("<svg"));
  EXPECT_TRUE(text.contains("Teaching model"));
  EXPECT_TRUE(text.contains("RMS rho_a"));
  ASSERT_EQ(RunPlot({"--example", "--out", Path("plot2.png"), "--scale", "2"}, error), 0) << error;
  EXPECT_EQ(QImage(QString::fromStdString(Path("plot2.png"))).size(), orvika::views::InterpretationPictureSize() * 2);
}

TEST_F(Plot, Refusals) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char *said;
  };
  const std::vector<Case> cases{
      {{"--example"}, 1, "plot needs --out PICTURE"},
      {{"--example", "--out", Path("p.gif")}, 1, ".png, .svg or .pdf"},
      {{"--example", "--out", Path("p.png"), "--models", "occam"}, 1, "\"occam\" is not a model; give some of teaching, nb, smooth, dplus, ensemble"},
      {{"--example", "--out", Path("p.png"), "--models", "nb,nb"}, 1, "\"nb\" is given twice"},
      {{"--out", Path("p.png")}, 1, "plot needs one sounding FILE or --example"},
      {{Path("missing.mtx"), "--out", Path("p.png")}, 2, "missing.mtx"},
      {{"--example", "--out", "/nonexistent-dir/orvika/p.png"}, 5, "/nonexistent-dir/orvika/p.png"},
  };
  for (const Case &c : cases) {
    std::string error;
    EXPECT_EQ(RunPlot(c.args, error), c.code) << c.said;
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
  }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("p.png"))));
}
