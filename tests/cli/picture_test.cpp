// Pictures of command-line runs: drawn off screen by the window's plot panels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <sstream>
#include "cli/cli.h"
#include "cli/picture.h"
#include "core/method/workspace.h"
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
