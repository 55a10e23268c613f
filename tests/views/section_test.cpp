// The survey's section picture: one coloured column per inverted station,
// a colour bar, and real vector files.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <set>
#include "views/section.h"

using namespace orvika;
using namespace orvika::views;

namespace {

// One application for all tests, built on first use, as a process may have only one. The arguments
// are static because Qt keeps referring to them for as long as the application lives. The name is
// a writable array since argv takes non-const pointers.
QGuiApplication &App() {
  static int argc = 1;
  static char name[] = "section_test";
  static char *argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

TStationResult Station(const std::string &name, double topRho, double lowerRho, double lat, double lon) {
  TStationResult r;
  r.Name = name;
  r.File = name + ".mtx";
  r.Position = TCoordinates{lat, lon};
  r.FinalRms = 0.0125;
  r.Steps = 20;
  r.Layers = {{0.0, topRho}, {800.0, lowerRho}};
  return r;
}

// Five done stations given east to west, and one refused between them.
std::vector<TStationResult> Survey() {
  std::vector<TStationResult> s = {Station("e", 3000, 30, 0, 0.4), Station("d", 1000, 30, 0, 0.3),
                                   Station("c", 300, 30, 0, 0.2)};
  TStationResult refused;
  refused.Name = "bad";
  refused.Refusal = Refuse("cannot open");
  s.push_back(refused);
  s.push_back(Station("b", 100, 30, 0, 0.1));
  s.push_back(Station("a", 10, 30, 0, 0.0));
  return s;
}

QByteArray ReadAll(const QString &path) {
  QFile f(path);
  // A file that cannot be opened marks the test as failed and yields no bytes, so the checks on
  // the content fail as well.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

}  // namespace

TEST(ViridisColour, PublishedValuesAtTheEndsAndTheMiddle) {
  // The last two cases lie outside 0 to 1 and must give the end colours, so values beyond the
  // scale are clamped. The tolerance of 1 allows for rounding to whole colour steps.
  const std::pair<double, QRgb> cases[] = {
      {0.0, qRgb(68, 1, 84)}, {0.5, qRgb(33, 145, 140)}, {1.0, qRgb(253, 231, 37)},
      {-3.0, qRgb(68, 1, 84)}, {7.0, qRgb(253, 231, 37)}};
  for (const auto &[t, rgb] : cases) {
    const QColor c = ViridisColour(t);
    EXPECT_NEAR(c.red(), qRed(rgb), 1) << t;
    EXPECT_NEAR(c.green(), qGreen(rgb), 1) << t;
    EXPECT_NEAR(c.blue(), qBlue(rgb), 1) << t;
  }
  // Luminance rises along the whole map, as a uniform map's must, so the
  // section also reads in grey.
  auto luminance = [](const QColor &c) {
    // Undoes the sRGB gamma first, because the luminance weights apply to linear light and not to
    // the stored values.
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  // Compares 100 neighbouring pairs, each of which must get strictly brighter.
  for (int i = 1; i <= 100; ++i)
    EXPECT_GT(luminance(ViridisColour(i / 100.0)), luminance(ViridisColour((i - 1) / 100.0))) << i;
}

TEST(SectionFromResults, DoneStationsInProfileOrder) {
  const TSection section = SectionFromResults(Survey());
  std::vector<std::string> names;
  for (const auto &c : section.Columns) names.push_back(c.Name);
  // The refused station has no position: it follows the done ones, marked.
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d", "e", "bad"}));
  EXPECT_EQ(section.Columns[0].FinalRms, 0.0125);
  EXPECT_EQ(section.Columns[5].Refused, "cannot open");
  EXPECT_TRUE(section.Columns[5].Layers.empty());
  EXPECT_TRUE(section.Columns[0].Refused.empty());

  auto unstepped = Survey();
  unstepped[0].Steps = 0;
  EXPECT_FALSE(std::isfinite(SectionFromResults(unstepped).Columns[4].FinalRms)) << "no step, no RMS to show";
}

TEST(WriteSectionPicture, PngShowsOneColumnPerDoneStationAndAColourBar) {
  App();
  QTemporaryDir dir;
  const TSection section = SectionFromResults(Survey());
  const TSectionLayout l = LayoutSection(section);
  EXPECT_DOUBLE_EQ(l.LogRhoMin, 1.0);
  EXPECT_DOUBLE_EQ(l.LogRhoMax, 4.0);
  const QString path = dir.filePath(QStringLiteral("section.PNG"));
  ASSERT_EQ(WriteSectionPicture(section, path.toStdString()), "");
  const QImage image(path);
  ASSERT_EQ(image.size(), l.Size);

  // Across the top layer: five runs of colour, each the colour of its
  // station's resistivity, then the refused station's hatched column.
  const int row = static_cast<int>(l.Plot.top() + 10);
  std::vector<QRgb> runs;
  for (int x = static_cast<int>(l.Plot.left()) + 2; x < static_cast<int>(l.Plot.left() + 5 * l.ColumnWidth) - 1; ++x) {
    const QRgb c = image.pixel(x, row);
    if (runs.empty() || runs.back() != c) runs.push_back(c);
  }
  const double tops[] = {10, 100, 300, 1000, 3000};
  ASSERT_EQ(runs.size(), std::size(tops));
  for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i], SectionColour(l, tops[i]).rgb()) << i;
  EXPECT_EQ(std::set<QRgb>(runs.begin(), runs.end()).size(), runs.size());

  // Below the interface at 800 m every column shows the lower layer.
  const int deep = static_cast<int>(l.Plot.top() + l.Plot.height() * 0.9 / l.DepthKm + 5);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const int x = static_cast<int>(l.Plot.left() + (static_cast<double>(i) + 0.5) * l.ColumnWidth);
    EXPECT_EQ(image.pixel(x, deep), SectionColour(l, 30).rgb()) << i;
  }

  // The colour bar runs from the map's low end at the bottom to its high end at the top.
  const int barX = static_cast<int>(l.ColourBar.center().x());
  const QColor bottom = image.pixelColor(barX, static_cast<int>(l.ColourBar.bottom()) - 2);
  const QColor top = image.pixelColor(barX, static_cast<int>(l.ColourBar.top()) + 2);
  EXPECT_NEAR(bottom.red(), ViridisColour(0).red(), 3);
  EXPECT_NEAR(bottom.blue(), ViridisColour(0).blue(), 3);
  EXPECT_NEAR(top.red(), ViridisColour(1).red(), 3);
  EXPECT_NEAR(top.green(), ViridisColour(1).green(), 3);
  std::set<QRgb> barColours;
  for (int y = static_cast<int>(l.ColourBar.top()) + 1; y < static_cast<int>(l.ColourBar.bottom()); ++y)
    barColours.insert(image.pixel(barX, y));
  EXPECT_GT(barColours.size(), 60u);
}

TEST(WriteSectionPicture, SvgIsVectorShapesNotAnImage) {
  App();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("section.svg"));
  ASSERT_EQ(WriteSectionPicture(SectionFromResults(Survey()), path.toStdString()), "");
  QXmlStreamReader xml(ReadAll(path));
  int shapes = 0, images = 0, texts = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const auto name = xml.name();
    if (name == QLatin1String("path") || name == QLatin1String("rect") || name == QLatin1String("polyline")) ++shapes;
    if (name == QLatin1String("image")) ++images;
    if (name == QLatin1String("text")) ++texts;
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  // Five stations with two layers each make the 10.
  EXPECT_GE(shapes, 10 + 128);  // the layers and the colour bar's bands at least
  EXPECT_EQ(images, 0);
  // The five station names alone are not enough; other labels must be text too.
  EXPECT_GT(texts, 5);
}

TEST(WriteSectionPicture, PdfIsVectorShapesNotAnImage) {
  App();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("section.pdf"));
  ASSERT_EQ(WriteSectionPicture(SectionFromResults(Survey()), path.toStdString()), "");
  const QByteArray pdf = ReadAll(path);
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  // PDF object dictionaries are readable even when their streams are compressed, so a plain byte
  // search finds an embedded image.
  EXPECT_FALSE(pdf.contains("/Subtype /Image")) << "the picture went into the PDF as a bitmap";
  EXPECT_TRUE(pdf.contains("/Font"));
}

// The PDF page as every picture's: one logical pixel at the screen's logical
// resolution, not one point.
TEST(WriteSectionPicture, PdfPageFollowsTheScreensResolution) {
  App();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("section.pdf"));
  const TSection section = SectionFromResults(Survey());
  ASSERT_EQ(WriteSectionPicture(section, path.toStdString()), "");
  const QByteArray pdf = ReadAll(path);
  const qsizetype at = pdf.indexOf("/MediaBox [");
  ASSERT_GE(at, 0);
  const QList<QByteArray> box = pdf.mid(at + 11, pdf.indexOf(']', at) - at - 11).simplified().split(' ');
  ASSERT_EQ(box.size(), 4);
  const double pointsPerPixel = 72.0 / QGuiApplication::primaryScreen()->logicalDotsPerInch();
  const QSize size = LayoutSection(section).Size;
  EXPECT_NEAR(box[2].toDouble(), size.width() * pointsPerPixel, 1.0);
  EXPECT_NEAR(box[3].toDouble(), size.height() * pointsPerPixel, 1.0);
}

TEST(WriteSectionPicture, RefusesUnknownTypesAndUnwritablePlaces) {
  App();
  QTemporaryDir dir;
  const TSection section = SectionFromResults(Survey());
  // In the last name only the final extension counts, so it is refused in spite of the ".png".
  for (const char *name : {"section.jpg", "section", "section.png.txt"}) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_NE(WriteSectionPicture(section, path.toStdString()), "") << name;
    EXPECT_FALSE(QFile::exists(path)) << name;
  }
  // The type is supported here; the save fails because the folder does not exist.
  EXPECT_NE(WriteSectionPicture(section, dir.filePath(QStringLiteral("no/section.png")).toStdString()), "");
}

TEST(LayoutSection, WidthFollowsTheStationsUpToALimit) {
  for (std::size_t n : {1u, 5u, 40u, 400u, 5000u, 100000u}) {
    TSection section;
    section.Columns.resize(n, TSectionColumn{"s", 0.1, {{0.0, 100.0}}, {}, {}, NAN, {}});
    const TSectionLayout l = LayoutSection(section);
    EXPECT_NEAR(l.Plot.width(), std::max(200.0, l.ColumnWidth * static_cast<double>(n)), 1e-6) << n;
    EXPECT_LE(l.Size.width(), 4400) << n;
    EXPECT_GE(l.LabelEvery * l.ColumnWidth, 16.0) << n << ": labels would overlap";
    EXPECT_GT(l.ColourBar.left(), l.Plot.right()) << n;
  }
}

// A smooth model's mesh (and an ensemble's grid) reaches far below what
// the data see: the section stops a little below the deepest depth the
// data see, not at the half-space's top thousands of km down; a teaching
// model, which has no such depth, still shows its deepest interface.
TEST(LayoutSection, DepthFollowsWhatTheDataSeeNotTheMesh) {
  TStationResult smooth = Station("smooth", 100, 10, 0, 0.1);
  smooth.Layers = {{0.0, 100.0}, {5000.0, 10.0}, {2'500'000.0, 1000.0}};
  smooth.DeepestSeenM = 18'000.0;
  const TSectionLayout alone = LayoutSection(SectionFromResults({smooth}));
  EXPECT_GE(alone.DepthKm, 18.0);
  EXPECT_LE(alone.DepthKm, 30.0);

  TStationResult teaching = Station("teaching", 100, 10, 0, 0.2);
  teaching.Layers = {{0.0, 100.0}, {40'000.0, 10.0}};
  const TSectionLayout both = LayoutSection(SectionFromResults({smooth, teaching}));
  EXPECT_GE(both.DepthKm, 40.0);
  EXPECT_LE(both.DepthKm, 60.0);
}

TEST(WriteSectionPicture, AnEmptySurveyStillDrawsAFrame) {
  App();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("empty.png"));
  // Without columns there is no resistivity or depth to take the scales from, yet the layout must
  // still give a picture of usable size.
  ASSERT_EQ(WriteSectionPicture(TSection{}, path.toStdString()), "");
  EXPECT_FALSE(QImage(path).isNull());
}

// The section's bottom follows the deepest depth of investigation
// (SectionDepthMargin times it, rounded up to 1, 2, 2.5 or 5 times a power
// of ten), or the bottom asked for; a log axis spans LogDepthDecades.
struct TDepthCase {
  const char *Name;
  std::vector<double> DoiM;
  TSectionOptions Options;
  double DepthKm, TopKm;
};

class SectionDepth : public ::testing::TestWithParam<TDepthCase> {};

TEST_P(SectionDepth, BottomFollowsTheDeepestDoi) {
  const TDepthCase &c = GetParam();
  std::vector<TStationResult> stations;
  for (std::size_t i = 0; i < c.DoiM.size(); ++i) {
    TStationResult s = Station("s" + std::to_string(i), 100, 10, 0, 0.1 * static_cast<double>(i));
    s.Layers = {{0.0, 100.0}, {300.0, 10.0}, {3'000'000.0, 1000.0}};  // a mesh's half-space far below
    s.DeepestSeenM = c.DoiM[i];
    stations.push_back(s);
  }
  const TSectionLayout l = LayoutSection(SectionFromResults(stations, c.Options));
  EXPECT_DOUBLE_EQ(l.DepthKm, c.DepthKm);
  EXPECT_DOUBLE_EQ(l.DepthTopKm, c.TopKm);
  EXPECT_DOUBLE_EQ(SectionDepthY(l, l.DepthKm), l.Plot.bottom());
  EXPECT_DOUBLE_EQ(SectionDepthY(l, l.DepthTopKm), l.Plot.top());
  if (c.Options.LogDepth)  // every decade the same height
    EXPECT_NEAR(SectionDepthY(l, l.DepthTopKm * 10) - l.Plot.top(), l.Plot.height() / LogDepthDecades, 1e-9);
  else
    EXPECT_NEAR(SectionDepthY(l, l.DepthKm / 2), l.Plot.center().y(), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SectionDepth,
    ::testing::Values(TDepthCase{"OneStation", {1800.0}, {}, 2.5, 0.0},
                      TDepthCase{"TheDeepestOfSeveral", {800.0, 18'000.0, 6000.0}, {}, 25.0, 0.0},
                      TDepthCase{"OneFarDeeperThanTheRestIsCut", {10'000.0, 14'000.0, 12'000.0, 4'000'000.0}, {}, 20.0, 0.0},
                      TDepthCase{"TwoFarApartBothCount", {10'000.0, 4'000'000.0}, {}, 5000.0, 0.0},
                      TDepthCase{"UnknownDoiTakesTheDeepestInterface", {NAN, 7000.0}, {}, 5000.0, 0.0},
                      TDepthCase{"Logarithmic", {3000.0}, {NAN, true}, 5.0, 0.005},
                      TDepthCase{"AskedFor", {18'000.0}, {1500.0, false}, 1.5, 0.0},
                      TDepthCase{"AskedForLogarithmic", {18'000.0}, {40'000.0, true}, 40.0, 0.04}),
    [](const ::testing::TestParamInfo<TDepthCase> &param) { return std::string(param.param.Name); });

// Below a station's depth of investigation its column is faded (the same
// colour through white), above it the colour is the resistivity's own; a
// refused station is hatched and named, with its reason, in the caption.
TEST(WriteSectionPicture, FadedBelowTheDoiAndRefusedStationsNamed) {
  App();
  QTemporaryDir dir;
  std::vector<TStationResult> stations = Survey();
  for (auto &s : stations) s.DeepestSeenM = 400.0;
  const TSection section = SectionFromResults(stations);
  const TSectionLayout l = LayoutSection(section);
  ASSERT_DOUBLE_EQ(l.DepthKm, 0.5);
  const QString path = dir.filePath(QStringLiteral("faded.png"));
  ASSERT_EQ(WriteSectionPicture(section, path.toStdString()), "");
  const QImage image(path);
  const int x = static_cast<int>(l.Plot.left() + 0.5 * l.ColumnWidth);  // station a, 10 ohm.m above 800 m
  const QColor full = SectionColour(l, 10);
  EXPECT_EQ(image.pixel(x, static_cast<int>(SectionDepthY(l, 0.3))), full.rgb());
  const QColor faded = image.pixelColor(x, static_cast<int>(SectionDepthY(l, 0.45)));
  EXPECT_NE(faded.rgb(), full.rgb());
  EXPECT_GT(faded.lightness(), full.lightness() + 60);

  const bool named = std::any_of(l.Caption.begin(), l.Caption.end(),
                                 [](const QString &line) { return line.contains(QStringLiteral("bad (cannot open)")); });
  EXPECT_TRUE(named) << l.Caption.join(QLatin1Char('|')).toStdString();
  std::set<QRgb> hatch;
  const int hx = static_cast<int>(l.Plot.left() + 5 * l.ColumnWidth);
  for (int dx = 2; dx < static_cast<int>(l.ColumnWidth) - 2; ++dx) hatch.insert(image.pixel(hx + dx, static_cast<int>(l.Plot.center().y())));
  EXPECT_GE(hatch.size(), 2u) << "a refused column is hatched, not filled";
}

// Names that do not fit turned under their columns are numbered, and the
// caption's key names them; short names stand as they are.
TEST(LayoutSection, LongNamesAreNumberedWithAKey) {
  EXPECT_FALSE(LayoutSection(SectionFromResults(Survey())).NameKey);
  auto stations = Survey();
  stations[0].Name = "a-station-whose-name-is-far-too-long-to-stand-under-a-column";
  const TSectionLayout l = LayoutSection(SectionFromResults(stations));
  EXPECT_TRUE(l.NameKey);
  ASSERT_FALSE(l.Caption.isEmpty());
  EXPECT_TRUE(l.Caption.join(QLatin1Char(' ')).contains(QStringLiteral("a-station-whose-name")));
  EXPECT_TRUE(l.Caption.front().startsWith(QStringLiteral("Stations: 1 a, 2 b")));
}
