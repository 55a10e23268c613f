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

using namespace orvika::testing;

// The arguments come by value so that the command's name can be put in front. What goes to stdout
// is dropped, and error is overwritten by each call, so it holds the stderr text of the latest run
// alone.
int RunPlot(std::vector<std::string> args, std::string &error) {
  std::ostringstream out, err;
  args.insert(args.begin(), "plot");
  const int code = orvika::cli::Run(args, out, err, orvika::cli::WritePicture);
  error = err.str();
  return code;
}

// 25 points of a three-layer earth with phases; the spiked point's rho_a a
// hundredth of the earth's, so that its Bostick depth breaks the depth order.
void WriteLayeredSounding(const std::string &path, int spiked = 0) {
  std::vector<double> periods;
  for (int i = 0; i < 25; ++i) periods.push_back(std::pow(10.0, -2.0 + 4.0 * i / 24.0));
  orvika::TResponse r;
  orvika::ForwardResponse(orvika::TForwardEngine::Fast, periods, {100.0, 10.0, 1000.0}, {400.0, 1600.0}, r);
  std::ofstream file(path);
  file << periods.size() << '\n';
  for (std::size_t i = 0; i < periods.size(); ++i)
    file << periods[i] << ' ' << r.RhoApp[i] * (static_cast<int>(i) + 1 == spiked ? 0.01 : 1.0) << " 0.05 "
         << r.Phase[i] << " 2\n";
}

// GoogleTest builds a new fixture for each test, so each has its own folder, which QTemporaryDir
// removes at the end.
class Plot : public ::testing::Test {
 protected:
  // The application must exist before a picture with text is drawn. A failed assertion here keeps
  // the test body from running.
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
  // A null models entry leaves --models off the command line, and both models are then expected.
  for (const Case &c : {Case{nullptr, true, true}, Case{"nb", false, true}, Case{"teaching", true, false}}) {
    const std::string path = Path("plot.png");
    std::vector<std::string> args{"--example", "--steps", "5", "--out", path};
    if (c.models) args.insert(args.end(), {"--models", c.models});
    std::string error;
    ASSERT_EQ(RunPlot(args, error), 0) << error;
    const QImage image(QString::fromStdString(path));
    ASSERT_EQ(image.size(), orvika::views::InterpretationPictureSize());
    // The comparison works both ways: a model asked for must have more pixels of its colour than
    // the threshold, and one not asked for must stay at or below it.
    EXPECT_EQ(CountPixels(image, orvika::views::TeachingModelColour().rgb()) > 100, c.teaching) << (c.models ? c.models : "");
    EXPECT_EQ(CountPixels(image, orvika::views::NiblettBostickColour().rgb()) > 50, c.nb) << (c.models ? c.models : "");
    // The observed points are drawn whichever models are chosen.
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
  EXPECT_TRUE(svg.readAll().contains("8000 models (8 chains x 100000 iterations): P5-P95, P50"));
}

// A sounding with phases: the smooth model and the best possible fit are
// drawn as the window draws them, each only when asked for.
TEST_F(Plot, DrawsTheBackgroundModelsOfASoundingWithPhases) {
  const std::string sounding = Path("phases.mtx");
  WriteLayeredSounding(sounding);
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
  // The labels are looked for as plain text, so the SVG has to keep its text as text and not as
  // outlines.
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

namespace {

// What a command handed its picture writer: the points it took in and the
// teaching model it made, and the models plot asked for.
struct TDrawn {
  bool Called = false;
  std::vector<int> Included;
  std::vector<double> ModelRho, Depth;
  bool StepReady = false;
  std::vector<std::string> Models;
};

struct TCommandRun {
  int Code = 0;
  std::string Err;
  TDrawn Drawn;
};

TCommandRun RunCapturing(std::vector<std::string> args) {
  TCommandRun run;
  // The first count + 1 values (index 0 unused), as far as the array holds them.
  const auto head = [](const auto &array, std::int32_t count) {
    const std::size_t n = std::min(array.size(), static_cast<std::size_t>(std::max(count, 0)) + 1);
    return std::vector<typename std::decay_t<decltype(array)>::value_type>(array.begin(), array.begin() + n);
  };
  const orvika::cli::TPictureWriter writer = [&run, &head](const orvika::cli::TPictureRequest &r) {
    const orvika::TWorkspace &ws = *r.Workspace;
    run.Drawn = {true,       head(ws.PointIncluded, ws.SoundingCount), head(ws.ModelRho, ws.LayerCount),
                 head(ws.Depth, ws.LayerCount), ws.StepReady, r.Models};
    return orvika::cli::WritePicture(r);
  };
  std::ostringstream out, err;
  run.Code = orvika::cli::Run(args, out, err, writer);
  run.Err = err.str();
  return run;
}

}  // namespace

// plot takes in the points and starts the teaching model as invert does
// with the same options: the same points, the same model, the same
// refusals; a start the data refuse leaves out only the teaching model.
TEST_F(Plot, TakesInTheSoundingAsInvertDoes) {
  const std::string spiked = Path("spiked.mtx"), clean = Path("clean.mtx");
  WriteLayeredSounding(spiked, 12);
  WriteLayeredSounding(clean);
  using Args = std::vector<std::string>;
  struct Case {
    const char *name;
    std::string file;
    Args options;
    const char *models;  // nullptr: all
    int invertCode, plotCode;
    bool drawn, teaching;
  };
  const std::vector<Case> cases{
      {"breaker refused", spiked, {}, "teaching", 4, 4, false, false},
      {"breaker, others drawn", spiked, {}, nullptr, 4, 4, true, false},
      {"breaker, no teaching asked", spiked, {}, "smooth,dplus", 4, 0, true, false},
      {"auto-exclude", spiked, {"--auto-exclude"}, nullptr, 0, 0, true, true},
      {"exclude", spiked, {"--exclude", "12,3"}, "teaching,nb", 0, 0, true, true},
      {"include wins over auto-exclude", spiked, {"--auto-exclude", "--include", "12"}, nullptr, 4, 4, true, false},
      {"start options", clean,
       {"--initial-rho", "50", "--rho-min", "5", "--rho-max", "2000", "--step-length", "0.3", "--engine", "fast",
        "--max-error", "0.04", "--include", "1,2,3,4,5,6,7,8"},
       nullptr, 0, 0, true, true},
      {"limits data", clean, {"--limits", "data", "--steps", "7"}, "teaching", 0, 0, true, true},
      {"limits out of order", clean, {"--rho-min", "500", "--rho-max", "100"}, nullptr, 1, 1, false, false},
  };
  for (const Case &c : cases) {
    Args invert{"invert", c.file, "--plot", Path("invert.png")};
    Args plot{"plot", c.file, "--out", Path("plot.png")};
    invert.insert(invert.end(), c.options.begin(), c.options.end());
    plot.insert(plot.end(), c.options.begin(), c.options.end());
    if (c.models) plot.insert(plot.end(), {"--models", c.models});
    QFile::remove(QString::fromStdString(Path("plot.png")));
    const TCommandRun i = RunCapturing(invert), p = RunCapturing(plot);
    EXPECT_EQ(i.Code, c.invertCode) << c.name << ": " << i.Err;
    EXPECT_EQ(p.Code, c.plotCode) << c.name << ": " << p.Err;
    EXPECT_EQ(p.Drawn.Called, c.drawn) << c.name;
    EXPECT_EQ(QFile::exists(QString::fromStdString(Path("plot.png"))), c.drawn) << c.name;
    if (i.Code != 0 && p.Code != 0) {
      // The same reason, naming the remedy where there is one.
      const std::string reason = i.Err.substr(i.Err.rfind("orvika-cli: ") + 12);
      EXPECT_NE(p.Err.find(reason), std::string::npos) << c.name << ": " << p.Err;
    }
    if (c.invertCode == 4) {
      EXPECT_NE(i.Err.find("--auto-exclude leaves them out"), std::string::npos) << c.name;
    }
    if (!p.Drawn.Called) continue;
    const bool teachingAsked = !c.models || std::string(c.models).find("teaching") != std::string::npos;
    const bool teachingKept = std::find(p.Drawn.Models.begin(), p.Drawn.Models.end(), "teaching") != p.Drawn.Models.end();
    EXPECT_EQ(p.Drawn.StepReady && (p.Drawn.Models.empty() || teachingKept), c.teaching) << c.name;
    EXPECT_EQ(teachingAsked && p.Code == 4, p.Err.find("the teaching model is left out") != std::string::npos)
        << c.name << ": " << p.Err;
    const QImage image(QString::fromStdString(Path("plot.png")));
    EXPECT_EQ(CountPixels(image, orvika::views::TeachingModelColour().rgb()) > 100, c.teaching) << c.name;
    if (!c.models) {
      EXPECT_GT(CountPixels(image, orvika::views::SmoothModelColour().rgb()), 100) << c.name;
    }
    if (!c.teaching) continue;
    ASSERT_EQ(i.Code, 0) << c.name;
    EXPECT_EQ(p.Drawn.Included, i.Drawn.Included) << c.name;
    EXPECT_EQ(p.Drawn.ModelRho, i.Drawn.ModelRho) << c.name;
    EXPECT_EQ(p.Drawn.Depth, i.Drawn.Depth) << c.name;
    // The points left out said alike.
    EXPECT_EQ(p.Err, i.Err) << c.name;
  }
}
