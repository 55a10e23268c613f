// Pictures of command-line runs: drawn off screen by the window's plot panels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <sstream>
#include "cli/cli.h"
#include "cli/picture.h"
#include "core/method/workspace.h"
#include "plotpanel/plotpanel.h"
#include "views/curves.h"
#include "tests/cli/qtapp.h"

namespace {

using namespace orvika::testing;

struct TPictureCase {
  const char *Name;
  std::vector<std::string> Args;
};

class Picture : public ::testing::TestWithParam<TPictureCase> {};

TEST_P(Picture, HoldsBothPanelsWithTheirPoints) {
  App();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.filePath(QStringLiteral("plot.png")).toStdString();
  std::vector<std::string> args = GetParam().Args;
  args.insert(args.end(), {"--plot", path});
  std::ostringstream out, err;
  ASSERT_EQ(orvika::cli::Run(args, out, err, orvika::cli::WritePicture), 0) << err.str();

  QImage image(QString::fromStdString(path));
  ASSERT_FALSE(image.isNull());
  // The curve panel (452 wide) and the model panel (413 wide) side by side.
  EXPECT_GE(image.width(), 452 + 413);
  EXPECT_GE(image.height(), 295);
  EXPECT_GT(CountPixels(image, qRgb(255, 0, 0)), 40) << "calculated curve";
  EXPECT_GT(CountPixels(image, qRgb(0, 0, 0)), 200) << "model, frame text";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Picture,
    ::testing::Values(TPictureCase{"Invert", {"invert", "--example", "--steps", "3"}},
                      TPictureCase{"Forward", {"forward", "--rho", "100,10,300",
                                               "--thickness", "500,500"}}),
    [](const auto &param) { return std::string(param.param.Name); });

// Black pixels right of the curve panel: the model panel's frame, marks and staircase.
int ModelPanelBlack(const QImage &image) {
  constexpr int ModelPanelLeft = 3 + 452;
  return CountPixels(image.copy(ModelPanelLeft, 0, image.width() - ModelPanelLeft, image.height()),
                     qRgb(0, 0, 0));
}

TEST(Picture, ModelPanelShowsTheStaircase) {
  App();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string withPath = dir.filePath(QStringLiteral("with.png")).toStdString();
  const std::string withoutPath = dir.filePath(QStringLiteral("without.png")).toStdString();
  // The same run drawn twice: as it is, and with the model's layers taken away.
  auto writer = [&](const orvika::cli::TPictureRequest &request) {
    orvika::cli::TPictureRequest with = request;
    with.Path = withPath;
    orvika::TWorkspace noModel = *request.Workspace;
    noModel.LayerCount = 0;
    orvika::cli::TPictureRequest without = request;
    without.Path = withoutPath;
    without.Workspace = &noModel;
    const std::string problem = orvika::cli::WritePicture(with);
    return problem.empty() ? orvika::cli::WritePicture(without) : problem;
  };
  std::ostringstream out, err;
  ASSERT_EQ(orvika::cli::Run({"invert", "--example", "--steps", "3", "--plot", "x.png"}, out, err, writer), 0)
      << err.str();
  const QImage with(QString::fromStdString(withPath));
  const QImage without(QString::fromStdString(withoutPath));
  ASSERT_FALSE(with.isNull());
  ASSERT_FALSE(without.isNull());
  // 30 layers over the 2 km range: the steps run down the whole panel height at least once.
  EXPECT_GT(ModelPanelBlack(with) - ModelPanelBlack(without), 200);
}

// --scale 2: the same picture at twice the resolution, its lines drawn finely rather than
// each pixel doubled.
TEST(Picture, ScaleDrawsAtThatResolution) {
  App();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage images[2];
  for (int scale : {1, 2}) {
    const std::string path =
        dir.filePath(QStringLiteral("plot%1.png").arg(scale)).toStdString();
    std::ostringstream out, err;
    ASSERT_EQ(orvika::cli::Run({"invert", "--example", "--steps", "3", "--plot", path, "--scale",
                                std::to_string(scale)},
                               out, err, orvika::cli::WritePicture),
              0)
        << err.str();
    images[scale - 1] = QImage(QString::fromStdString(path));
    ASSERT_FALSE(images[scale - 1].isNull());
  }
  EXPECT_EQ(images[1].size(), images[0].size() * 2);
  // Red calculated curve: about four times the pixels, and some of its 2 x 2 blocks
  // are not of one colour.
  const int coarse = CountPixels(images[0], qRgb(255, 0, 0));
  const int fine = CountPixels(images[1], qRgb(255, 0, 0));
  EXPECT_GT(fine, 2 * coarse);
  int mixed = 0;
  for (int y = 0; y + 1 < images[1].height(); y += 2)
    for (int x = 0; x + 1 < images[1].width(); x += 2) {
      const QRgb a = images[1].pixel(x, y);
      if (images[1].pixel(x + 1, y) != a || images[1].pixel(x, y + 1) != a ||
          images[1].pixel(x + 1, y + 1) != a)
        ++mixed;
    }
  EXPECT_GT(mixed, 200);
}

TEST(Picture, UnwritablePathIsReported) {
  App();
  std::ostringstream out, err;
  const int code = orvika::cli::Run(
      {"invert", "--example", "--steps", "1", "--plot", "/nonexistent-dir/orvika/plot.png"}, out,
      err, orvika::cli::WritePicture);
  EXPECT_EQ(code, orvika::cli::ExitPicture);
  EXPECT_NE(err.str().find("Cannot save /nonexistent-dir/orvika/plot.png"), std::string::npos) << err.str();
}

}  // namespace

// The fitting methods' staircase: full-strength down to the depth of
// investigation, the rest on the faded layer, a line across there; without
// a depth, the plain staircase.
TEST(Picture, StaircaseFadesBelowTheDoi) {
  App();
  const orvika::DArray rho{0.0, 100.0, 10.0, 1000.0};
  const orvika::DArray depth{0.0, 500.0, 1500.0, 1e7};
  const auto points = [](const TPlotPanel &panel, int layer) {
    std::vector<std::pair<double, double>> out;
    for (int i = 1; i < panel.LayerPointCount(layer); ++i)
      out.emplace_back(static_cast<double>(panel.LayerPoint(layer, i).x), static_cast<double>(panel.LayerPoint(layer, i).y));
    return out;
  };
  using P = std::vector<std::pair<double, double>>;
  TPlotPanel faded;
  orvika::views::AddStaircaseToDoi(faded, rho, depth, 3, 2000.0, 1.0, 1000.0);
  EXPECT_EQ(points(faded, orvika::views::ModelLayer), (P{{100, 0}, {100, 0.5}, {10, 0.5}, {10, 1.5}, {1000, 1.5}, {1000, 2}}));
  EXPECT_EQ(points(faded, orvika::views::FadedModelLayer), (P{{1000, 2}, {1000, 1e4}}));
  EXPECT_EQ(points(faded, orvika::views::DoiLineLayer), (P{{1, 2}, {1000, 2}}));
  TPlotPanel plain;
  orvika::views::AddStaircaseToDoi(plain, rho, depth, 3, NAN, 1.0, 1000.0);
  EXPECT_EQ(points(plain, orvika::views::ModelLayer).size(), 6u);
  EXPECT_TRUE(points(plain, orvika::views::FadedModelLayer).empty());
}

// occam --plot of a sounding that sees 1 km shows its model faded below
// that; the teaching inversion's picture stays as the teaching window draws it.
TEST(Picture, SmoothModelPictureFadesTheTeachingOneDoesNot) {
  App();
  QTemporaryDir dir;
  const QString sounding = dir.filePath(QStringLiteral("short.mtx"));
  {
    QFile f(sounding);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 100 ohm.m over 10 ohm.m at 500 m, to 0.1 s: a Bostick depth near 700 m.
    f.write("6\n0.001 100 0.05\n0.003 100 0.05\n0.01 99 0.05\n0.02 90 0.05\n0.05 70 0.05\n0.1 50 0.05\n");
  }
  std::ostringstream out, err;
  const std::string occam = dir.filePath(QStringLiteral("occam.png")).toStdString();
  ASSERT_EQ(orvika::cli::Run({"occam", sounding.toStdString(), "--plot", occam}, out, err, orvika::cli::WritePicture), 0)
      << err.str();
  EXPECT_GT(CountPixels(QImage(QString::fromStdString(occam)), orvika::views::FadedModelColour().rgb()), 100);
  const std::string teaching = dir.filePath(QStringLiteral("teaching.png")).toStdString();
  ASSERT_EQ(orvika::cli::Run({"invert", sounding.toStdString(), "--plot", teaching}, out, err, orvika::cli::WritePicture), 0)
      << err.str();
  EXPECT_EQ(CountPixels(QImage(QString::fromStdString(teaching)), orvika::views::FadedModelColour().rgb()), 0);
}
