// Loading a sounding file through the window: what a good file puts in
// every view, how a broken or missing file leaves everything as it was,
// the "Unable to read file" notice and its "OK", and a full round trip
// from a student's file to an inversion step.
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "core/formats/filebytes.h"
#include "core/formats/listings.h"
#include "core/base/mathutil.h"
#include "mainwindow/filenameedit.h"
#include "mainwindow/listingfeed.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "mainwindow/updown.h"
#include "plotpanel/plotpanel.h"
#include "tests/mainwindow/window_testing.h"
#include "tests/fixtures.h"

namespace {

// The sample file of the notes.
const QByteArray SampleFile = orvika::fixtures::NotesSample;

// Points 2 and 3 share rho * T, so their depths are equal; point 4's error
// of exactly 0.1 starts it excluded.
const QByteArray EqualDepthFile =
    "4 points\n"
    "0.5 40 0.05\n"
    "1 40 0.05 remark\n"
    "2 20 0.05\n"
    "8 60 0.1\n";

const QString PressStart = QStringLiteral(" Press <Start/Restart> button when ready");
const QString NotInvertible =
    QStringLiteral(" The data seem un-invertable, please exclude spurious points");

QStringList MemoLines(QObject *form, const char *memo) {
  const QString text = Find<QPlainTextEdit>(form, memo)->toPlainText();
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}

std::string Join(const std::vector<std::string> &lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\n" : "") + lines[i];
  return text;
}

// A sounding file of n points whose depths rise everywhere.
QByteArray RisingSounding(int n) {
  const orvika::TSoundingData d = orvika::fixtures::SoundingOf(
      n, [n](int i) { return std::pow(10.0, -4.0 + 8.0 * i / n); }, [](int) { return 100.0; });
  return QByteArray::fromStdString(orvika::fixtures::SoundingFileText(d));
}

// What a refused file must leave as it was.
struct TShown {
  orvika::TWorkspace ws;
  QString memo1, memo2, memo3, label2, message;
  int dataPoints = 0, stars = 0, misfitPoints = 0, slopePoints = 0, curve1 = 0, curve2 = 0,
      model1 = 0, slider2 = 0, upDownMax = 0;
  double chart5Min = 0.0, chart5Max = 0.0;

  static TShown Of(TForm1 *form) {
    TShown s;
    s.ws = form->Workspace();
    s.memo1 = Find<QPlainTextEdit>(form, "Memo1")->toPlainText();
    s.memo2 = Find<QPlainTextEdit>(form, "Memo2")->toPlainText();
    s.memo3 = Find<QPlainTextEdit>(form, "Memo3")->toPlainText();
    s.label2 = Find<QLabel>(form, "Label2")->text();
    s.message = Find<QLabel>(form, "StatusPanel1")->text();
    s.dataPoints = Find<TSerie>(form, "DataSeries")->Count();
    s.stars = Find<TSerie>(form, "ExcludedSeries")->Count();
    s.misfitPoints = Find<TSerie>(form, "MisfitSeries")->Count();
    s.slopePoints = Find<TSerie>(form, "SlopeSeries")->Count();
    s.curve1 = Find<TPlotPanel>(form, "CurvePanel")->LayerPointCount(1);
    s.curve2 = Find<TPlotPanel>(form, "CurvePanel")->LayerPointCount(2);
    s.model1 = Find<TPlotPanel>(form, "ModelPanel")->LayerPointCount(1);
    s.slider2 = Find<QSlider>(form, "TrackBar2")->value();
    s.upDownMax = Find<TUpDown>(form, "UpDown1")->Maximum();
    s.chart5Min = Find<TChart>(form, "Chart5")->YGraphMin();
    s.chart5Max = Find<TChart>(form, "Chart5")->YGraphMax();
    return s;
  }

  static void Compare(const TShown &a, const TShown &b) {
    QVERIFY(a.ws == b.ws);
    QCOMPARE(a.memo1, b.memo1);
    QCOMPARE(a.memo2, b.memo2);
    QCOMPARE(a.memo3, b.memo3);
    QCOMPARE(a.label2, b.label2);
    QCOMPARE(a.message, b.message);
    QCOMPARE(a.dataPoints, b.dataPoints);
    QCOMPARE(a.stars, b.stars);
    QCOMPARE(a.misfitPoints, b.misfitPoints);
    QCOMPARE(a.slopePoints, b.slopePoints);
    QCOMPARE(a.curve1, b.curve1);
    QCOMPARE(a.curve2, b.curve2);
    QCOMPARE(a.model1, b.model1);
    QCOMPARE(a.slider2, b.slider2);
    QCOMPARE(a.upDownMax, b.upDownMax);
    QCOMPARE(a.chart5Min, b.chart5Min);
    QCOMPARE(a.chart5Max, b.chart5Max);
  }
};

}  // namespace

class WindowFileTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<TForm1> form;
  std::unique_ptr<QTemporaryDir> dir;
  QStringList reported;

  template <typename T>
  T *Get(const char *name) {
    return Find<T>(form.get(), name);
  }
  QString Write(const QString &name, const QByteArray &bytes) { return WriteFile(dir->filePath(name), bytes); }
  // The user picks the file in the browse dialog.
  void Choose(const QString &path) { ChooseFile(form.get(), path); }
  QString BoxText() { return Get<TFileNameEdit>("FileNameEdit1")->Text(); }
  QString Message() { return Get<QLabel>("StatusPanel1")->text(); }
  bool SteppingEnabled() {
    return Get<QPushButton>("Button2")->isEnabled() && Get<QPushButton>("Button8")->isEnabled();
  }
  bool SteppingDisabled() {
    return !Get<QPushButton>("Button2")->isEnabled() && !Get<QPushButton>("Button8")->isEnabled();
  }
  bool NoticeShown() { return Get<QFrame>("Panel8")->isVisible(); }
  void StepTwice() {
    Invoke(form.get(), "Button2Click");
    Invoke(form.get(), "Button2Click");
  }
  void MoveCursorTo(int k) {
    auto *upDown = Get<TUpDown>("UpDown1");
    while (upDown->Position() < k) upDown->Press(true);
  }

 private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    reported.clear();
    OpenWindow(form, true);
    form->SetErrorReporter([this](const QString &message) { reported << message; });
  }
  void cleanup() {
    CloseWindow(form);
    dir.reset();
  }

  void sampleFileFillsEveryView() {
    StepTwice();  // so that the views a load must clear hold something
    auto *model = Get<TPlotPanel>("ModelPanel");
    const int modelPoints = model->LayerPointCount(1);
    const double modelTop = double(model->LayerPoint(1, 1).x);
    const QString path = Write("sample.mtx", SampleFile);

    Choose(path);

    QVERIFY(reported.isEmpty());
    QVERIFY(!NoticeShown());
    QCOMPARE(BoxText(), path);
    QCOMPARE(Get<QLabel>("Label15")->text(), QStringLiteral("*.mtx"));
    QCOMPARE(Get<QTabWidget>("PageControl1")->currentIndex(), orvika::window::PageParameters);
    QVERIFY(SteppingDisabled());
    QVERIFY(Get<QPushButton>("Button3")->isEnabled());
    QVERIFY(Message().isEmpty());

    const QStringList memo1 = MemoLines(form.get(), "Memo1");
    QCOMPARE(memo1.size(), 8);
    QCOMPARE(memo1[0], QStringLiteral("7"));
    QCOMPARE(memo1[1], QStringLiteral("1.000E-003 9.961E+001 5.0E-002"));
    QCOMPARE(memo1[7], QStringLiteral("1.000E+003 2.682E+002 5.0E-002"));
    QVERIFY(MemoLines(form.get(), "Memo2").isEmpty());
    QVERIFY(MemoLines(form.get(), "Memo3").isEmpty());
    QCOMPARE(Get<TSerie>("MisfitSeries")->Count(), 0);

    // The observed curve is the new sounding; the calculated one is gone;
    // the model plot keeps the old model until the next start.
    auto *curve = Get<TPlotPanel>("CurvePanel");
    QCOMPARE(curve->LayerPointCount(1), 8);
    QCOMPARE(double(curve->LayerPoint(1, 4).y), std::log10(33.87));
    QCOMPARE(curve->LayerPointCount(2), 1);
    QCOMPARE(model->LayerPointCount(1), modelPoints);
    QCOMPARE(double(model->LayerPoint(1, 1).x), modelTop);

    const orvika::TWorkspace &ws = form->Workspace();
    auto *data = Get<TSerie>("DataSeries");
    QCOMPARE(data->Count(), 7);
    for (int i = 0; i < 7; ++i) {
      QCOMPARE(data->Label(i), QString::number(i + 1));
      QCOMPARE(data->XValue(i), ws.SoundingLogPeriod[i + 1]);
      QCOMPARE(data->YValue(i), ws.SoundingLogRhoApp[i + 1]);
    }
    QCOMPARE(Get<TSerie>("ExcludedSeries")->Count(), 0);
    auto *cursor = Get<TSerie>("CursorSeries");
    QCOMPARE(cursor->Count(), 1);
    QCOMPARE(cursor->XValue(0), -3.0);
    QCOMPARE(cursor->YValue(0), ws.SoundingLogRhoApp[1]);
    auto *upDown = Get<TUpDown>("UpDown1");
    QCOMPARE(upDown->Minimum(), 1);
    QCOMPARE(upDown->Maximum(), 7);
    QCOMPARE(upDown->Position(), 1);

    auto *chart5 = Get<TChart>("Chart5");
    QVERIFY(std::abs(chart5->YGraphMin() - 1.2298) < 5e-5);
    QVERIFY(std::abs(chart5->YGraphMax() - 2.7285) < 5e-5);
    auto *slider = Get<QSlider>("TrackBar2");
    QCOMPARE(slider->minimum(), 25);
    QCOMPARE(slider->maximum(), 55);
    QCOMPARE(slider->value(), 28);
    QCOMPARE(Get<QLabel>("Label2")->text(), QStringLiteral("  379"));
    auto *line = Get<TSerie>("InitialModelSeries");
    QCOMPARE(line->Count(), 2);
    QCOMPARE(line->YValue(0), orvika::Log10(ws.InitialRho));
    QVERIFY(std::abs(ws.InitialRho - 379.0) < 0.5);

    // Slopes of the whole sounding, on a chart ranged for seven points.
    QCOMPARE(Get<TSerie>("SlopeSeries")->Count(), 6);
    QCOMPARE(Get<TChart>("Chart4")->XGraphMax(), 8.0);

    // The slider's own value for its start position differs from the
    // loaded one, and the line follows the slider.
    slider->setValue(30);
    slider->setValue(28);
    QCOMPARE(Get<QLabel>("Label2")->text(), QStringLiteral("  396"));
    QCOMPARE(line->YValue(0), orvika::Log10(396.0));
    QCOMPARE(Message(), PressStart);
  }

  void uninvertibleDataGetTheHint() {
    Choose(Write("equal.mtx", EqualDepthFile));
    QCOMPARE(Message(), NotInvertible);
    QCOMPARE(form->Workspace().SoundingCount, 4);
    QCOMPARE(form->Workspace().PointIncluded[4], 0);
    auto *stars = Get<TSerie>("ExcludedSeries");
    QCOMPARE(stars->Count(), 1);
    QCOMPARE(stars->XValue(0), form->Workspace().SoundingLogPeriod[4]);
  }

  void onePointFileLoads() {
    Get<QLabel>("StatusPanel1")->setText(PressStart);
    Choose(Write("one.mtx", "1\n10 100 0.05\n"));
    QVERIFY(!NoticeShown());
    QVERIFY(Message().isEmpty());
    QCOMPARE(Get<TSerie>("SlopeSeries")->Count(), 0);
    auto *chart4 = Get<TChart>("Chart4");
    QVERIFY(chart4->YGraphMin() < chart4->YGraphMax());
    auto *upDown = Get<TUpDown>("UpDown1");
    QCOMPARE(upDown->Minimum(), 1);
    QCOMPARE(upDown->Maximum(), 1);
    upDown->Press(true);
    QCOMPARE(upDown->Position(), 1);
    QTest::mouseClick(Get<QPushButton>("Button5"), Qt::LeftButton);
    QCOMPARE(form->Workspace().PointIncluded[1], 0);
  }

  void brokenFileKeepsEverything_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("fewer points than the count") << QByteArray("3\n1 10 0.05\n2 20 0.05\n")
                                                 << QStringLiteral("point 3");
    QTest::newRow("decimal comma") << QByteArray("2\n1 10 0.05\n2 20,5 0.05\n")
                                   << QStringLiteral("\"20,5\"");
    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("zero resistivity") << QByteArray("2\n1 10 0.05\n2 0 0.05\n")
                                      << QStringLiteral("Point 2");
    QTest::newRow("equal periods") << QByteArray("2\n1 10 0.05\n1 20 0.05\n")
                                   << QStringLiteral("Points 1 and 2");
    QTest::newRow("huge count") << QByteArray("2000000000\n1 10 0.05\n2 20 0.05\n3 30 0.05\n")
                                << QString();
    QTest::newRow("long token")
        << QByteArray("2\n1 10 0.05\n2 20.000000000000000000000000000000000000ohm 0.05\n")
        << QStringLiteral("Point 2");
  }
  void brokenFileKeepsEverything() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString previous = Write("good.mtx", SampleFile);
    Choose(previous);
    Invoke(form.get(), "Button3Click");
    StepTwice();
    Get<QTabWidget>("PageControl1")->setCurrentIndex(orvika::window::PageCurve);
    const TShown before = TShown::Of(form.get());
    const QString broken = Write("broken.mtx", bytes);

    Choose(broken);

    QVERIFY(reported.isEmpty());
    TShown::Compare(TShown::Of(form.get()), before);
    QCOMPARE(Get<QTabWidget>("PageControl1")->currentIndex(), orvika::window::PageCurve);
    QVERIFY(NoticeShown());
    QVERIFY(!Get<QTabWidget>("PageControl1")->isEnabled());
    QVERIFY(!Get<QPushButton>("Button3")->isEnabled());
    QVERIFY(SteppingDisabled());
    QVERIFY(Get<QPushButton>("Button1")->isEnabled());
    QCOMPARE(BoxText(), broken);

    // One short line says why, inside the panel.
    auto *panel = Get<QFrame>("Panel8");
    auto *why = panel->findChild<QLabel *>(QStringLiteral("Panel8Reason"));
    QVERIFY(why);
    QVERIFY(why->isVisible());
    QVERIFY(!why->text().isEmpty());
    QVERIFY2(why->text().remove(QChar(0x200B)).contains(reason), qPrintable(why->text()));
    QVERIFY(panel->width() >= 170 && panel->height() >= 122);
    QVERIFY(panel->rect().contains(why->geometry()));
    QVERIFY(why->heightForWidth(why->width()) <= why->height());
    auto *ok = Get<QPushButton>("Button7");
    QVERIFY(panel->rect().contains(ok->geometry()));
    QVERIFY(!ok->geometry().intersects(why->geometry()));
    QVERIFY(form->rect().contains(panel->geometry()));

    QTest::mouseClick(ok, Qt::LeftButton);

    QVERIFY(!NoticeShown());
    QCOMPARE(BoxText(), previous);
    QVERIFY(Get<QTabWidget>("PageControl1")->isEnabled());
    QVERIFY(Get<QPushButton>("Button3")->isEnabled());
    QVERIFY(SteppingEnabled());
    TShown::Compare(TShown::Of(form.get()), before);
    Invoke(form.get(), "Button2Click");
    QCOMPARE(form->Workspace().IterationCount, 3);
  }

  void okAfterAFailedLoad_data() {
    QTest::addColumn<bool>("loadFirst");
    QTest::addColumn<bool>("startAfterLoad");
    QTest::addColumn<bool>("moveSlider");
    QTest::addColumn<bool>("steppingAfterOk");
    QTest::newRow("example, untouched") << false << false << false << true;
    QTest::newRow("example, a limit changed") << false << false << true << true;
    QTest::newRow("loaded and started") << true << true << false << true;
    QTest::newRow("loaded, started, a limit changed") << true << true << true << true;
    // The model still belongs to the example while Depth holds the new
    // sounding: no step may run until Start/Restart.
    QTest::newRow("loaded, not started") << true << false << false << false;
    QTest::newRow("loaded, not started, a limit changed") << true << false << true << false;
  }
  void okAfterAFailedLoad() {
    QFETCH(bool, loadFirst);
    QFETCH(bool, startAfterLoad);
    QFETCH(bool, moveSlider);
    QFETCH(bool, steppingAfterOk);
    if (loadFirst) Choose(Write("good.mtx", SampleFile));
    if (startAfterLoad) Invoke(form.get(), "Button3Click");
    if (moveSlider) Get<QSlider>("TrackBar3")->setValue(25);
    Choose(Write("short.mtx", "5\n1 10 0.05\n"));
    QVERIFY(NoticeShown());
    Invoke(form.get(), "Button7Click");
    QCOMPARE(SteppingEnabled(), steppingAfterOk);
    QVERIFY(Get<QPushButton>("Button3")->isEnabled());
    if (!steppingAfterOk) {
      const int layers = form->Workspace().LayerCount;
      Invoke(form.get(), "Button2Click");
      QCOMPARE(form->Workspace().IterationCount, 0);
      QCOMPARE(form->Workspace().LayerCount, layers);
      Invoke(form.get(), "Button3Click");
      QVERIFY(SteppingEnabled());
    }
  }

  // A model whose depth check failed may not be stepped; "OK" on a later
  // notice must not offer steps that could not run.
  void okAfterAFailedDepthCheckKeepsSteppingOff() {
    Choose(Write("uninvertible.mtx",
                 "6\n0.01 300 0.05\n1 100 0.05\n2 50 0.05\n8 40 0.05\n20 30 0.05\n50 30 0.05\n"));
    Invoke(form.get(), "Button3Click");
    QCOMPARE(Message(), NotInvertible + QStringLiteral(" (1 point breaks the depth order: ringed in red)"));
    QVERIFY(SteppingDisabled());
    Choose(Write("short.mtx", "5\n1 10 0.05\n"));
    QVERIFY(NoticeShown());
    Invoke(form.get(), "Button7Click");
    QVERIFY(Get<QPushButton>("Button3")->isEnabled());
    QVERIFY(SteppingDisabled());
    Invoke(form.get(), "Button8Click");
    QCOMPARE(form->Workspace().IterationCount, 0);
    QVERIFY(MemoLines(form.get(), "Memo3").isEmpty());

    // Excluding one of the two points of equal depth lets the start pass.
    form->Workspace().PointIncluded[3] = 0;
    Invoke(form.get(), "Button3Click");
    QVERIFY(Message().isEmpty());
    QVERIFY(SteppingEnabled());
  }

  void okWithoutTheNoticeChangesNothing() {
    const QString path = Write("good.mtx", SampleFile);
    Choose(path);
    Invoke(form.get(), "Button7Click");
    QCOMPARE(BoxText(), path);
    QVERIFY(SteppingDisabled());
  }

  void onlyOkLeadsOutOfTheNotice() {
    const QString broken = Write("short.mtx", "5\n1 10 0.05\n");
    Choose(broken);
    const TShown before = TShown::Of(form.get());
    Choose(Write("good.mtx", SampleFile));
    TShown::Compare(TShown::Of(form.get()), before);
    QCOMPARE(BoxText(), broken);
    QVERIFY(NoticeShown());
    Invoke(form.get(), "Button7Click");
    QCOMPARE(BoxText(), QStringLiteral("*.mtx"));
  }

  // A device would read until the memory ran out, a named pipe wait for a
  // writer that never comes: the window refuses both before opening them.
  void unopenableFileIsReportedAndChangesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing.mtx" << QString::fromLocal8Bit(std::strerror(ENOENT));
    QTest::newRow("endless device") << "/dev/zero" << QString::fromLatin1(orvika::NotARegularFile);
    QTest::newRow("named pipe") << "pipe.mtx" << QString::fromLatin1(orvika::NotARegularFile);
  }
  void unopenableFileIsReportedAndChangesNothing() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QString previous = Write("good.mtx", SampleFile);
    Choose(previous);
    const TShown before = TShown::Of(form.get());
    const QString path = name.startsWith(u'/') ? name : dir->filePath(name);
    if (name == QLatin1String("pipe.mtx")) QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    Choose(path);

    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported[0], QStringLiteral("Cannot open file %1: %2").arg(path, reason));
    QCOMPARE(BoxText(), previous);
    QVERIFY(!NoticeShown());
    QVERIFY(Get<QTabWidget>("PageControl1")->isEnabled());
    TShown::Compare(TShown::Of(form.get()), before);
  }

  void pathIsUsedWhole_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("longer than 255") << QString(200, u'x') << QString(80, u'y') + ".mtx";
    QTest::newRow("non-ASCII name") << QStringLiteral("données") << QStringLiteral("sondage_ρ.mtx");
  }
  void pathIsUsedWhole() {
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QVERIFY(QDir(dir->path()).mkpath(folder));
    const QString path = Write(folder + "/" + name, SampleFile);
    QVERIFY(!path.isEmpty());
    // A path cut at 255 characters would open this one-point file instead.
    if (path.size() > 255) {
      QFile decoy(path.left(255));
      QVERIFY(decoy.open(QIODevice::WriteOnly));
      decoy.write("1\n10 100 0.05\n");
    }
    Choose(path);
    QVERIFY(reported.isEmpty());
    QVERIFY(!NoticeShown());
    QCOMPARE(form->Workspace().SoundingCount, 7);
    QCOMPARE(BoxText(), path);
  }

  void cursorCoversLargeSoundings() {
    constexpr int n = 40000;
    Choose(Write("large.mtx", RisingSounding(n)));
    QVERIFY(!NoticeShown());
    QCOMPARE(form->Workspace().SoundingCount, n);
    auto *upDown = Get<TUpDown>("UpDown1");
    QCOMPARE(upDown->Maximum(), n);
    QCOMPARE(upDown->property("maximum").toInt(), n);
    upDown->SetPosition(n - 1);
    upDown->Press(true);
    QCOMPARE(upDown->Position(), n);
    auto *cursor = Get<TSerie>("CursorSeries");
    QCOMPARE(cursor->XValue(0), form->Workspace().SoundingLogPeriod[n]);
    QTest::mouseClick(Get<QPushButton>("Button5"), Qt::LeftButton);
    QCOMPARE(form->Workspace().PointIncluded[n], 0);
    QCOMPARE(Get<TSerie>("ExcludedSeries")->Count(), 1);
  }

  // A long listing fills in behind the window's events; a new load meanwhile
  // replaces it whole, with nothing of the old one left at its end.
  void longListingFillsInAndANewLoadReplacesIt() {
    constexpr int longer = 3 * TListingFeed::SliceLines;
    constexpr int shorter = TListingFeed::SliceLines + 5;
    const auto listing = [this] {
      return QString::fromStdString(Join(orvika::SoundingListing(form->Workspace(), '.')));
    };
    auto *memo1 = Get<QPlainTextEdit>("Memo1");

    Choose(Write("long.mtx", RisingSounding(longer)));
    QCOMPARE(memo1->blockCount(), TListingFeed::SliceLines);
    QCOMPARE(MemoLines(form.get(), "Memo1")[0], QString::number(longer));
    QCoreApplication::processEvents();
    QVERIFY(memo1->blockCount() > TListingFeed::SliceLines);
    QVERIFY(memo1->blockCount() < longer + 1);

    Choose(Write("shorter.mtx", RisingSounding(shorter)));
    QTRY_COMPARE(memo1->blockCount(), shorter + 1);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QCOMPARE(memo1->toPlainText(), listing());

    Choose(Write("long.mtx", RisingSounding(longer)));
    QTRY_COMPARE(memo1->blockCount(), longer + 1);
    QCOMPARE(memo1->toPlainText(), listing());
  }

  void studentFileLoadsEditsAndInverts() {
    Choose(Write("student.mtx", SampleFile));
    MoveCursorTo(3);
    QTest::mouseClick(Get<QPushButton>("Button5"), Qt::LeftButton);
    QCOMPARE(Get<TSerie>("ExcludedSeries")->Count(), 1);
    QTest::mouseClick(Get<QPushButton>("Button3"), Qt::LeftButton);
    QVERIFY(SteppingEnabled());
    QTest::mouseClick(Get<QPushButton>("Button2"), Qt::LeftButton);
    const orvika::TWorkspace &ws = form->Workspace();
    QCOMPARE(ws.SubsetCount, 6);
    QCOMPARE(ws.LayerCount, 6);
    QCOMPARE(ws.IterationCount, 1);
    QCOMPARE(MemoLines(form.get(), "Memo2").size(), 6);
    QCOMPARE(MemoLines(form.get(), "Memo3").size(), 1);
    QCOMPARE(Get<TSerie>("MisfitSeries")->Count(), 1);
    QCOMPARE(Get<TPlotPanel>("ModelPanel")->LayerPointCount(1), 13);
    // The subset skips the excluded point.
    QCOMPARE(ws.Period[3], 1.0);
  }

  void nothingLoadsBeforeAgreement() {
    form = std::make_unique<TForm1>();
    form->SetErrorReporter([this](const QString &message) { reported << message; });
    const orvika::TWorkspace before = form->Workspace();
    Choose(Write("early.mtx", SampleFile));
    QVERIFY(form->Workspace() == before);
    QCOMPARE(BoxText(), QStringLiteral("*.mtx"));
    QVERIFY(!NoticeShown());
  }
};

QTEST_MAIN(WindowFileTest)
#include "window_file_test.moc"
