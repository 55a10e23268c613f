// The interpretation window's "Dimensionality" tab: a transfer-function
// file's verdicts, beta with its error, ellipticity and strike per period
// and the station's line are those orvika-cli tensor --json prints for the
// same file, whether the window was open when the file came or opened after;
// a sounding file and the example say in one line that they have no tensor;
// the panels keep their room at the window's first size.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QProcess>
#include <QTabWidget>
#include <QtTest>
#include <cmath>
#include <memory>
#include "mainwindow/edidialog.h"
#include "mainwindow/interpretationwindow.h"
#include "mainwindow/unit1.h"
#include "tests/mainwindow/window_testing.h"
#include "views/interpretationtensor.h"

namespace {

const char *const TensorPanels[] = {"InterpretationSkewPanel", "InterpretationEllipticityPanel",
                                    "InterpretationStrikePanel"};

QString Fixture(const char *name) { return QStringLiteral(ORVIKA_TEST_DATA_DIR "/") + QLatin1String(name); }

QJsonObject CliTensor(const QString &path) {
  QProcess cli;
  cli.start(QStringLiteral(ORVIKA_CLI_PROGRAM), {QStringLiteral("tensor"), QStringLiteral("--json"), path});
  if (!cli.waitForFinished(OrvikaWaitMs) || cli.exitCode() != 0) return {};
  return QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
}

// The point at that period in the panel's series of that verdict, if any.
struct TShownPoint {
  double Value = NAN, Err = NAN;
};
std::optional<TShownPoint> PointAt(TInterpretationPanel *panel, const QString &verdict, double period) {
  for (const orvika::views::TPlotSeries &s : panel->Content().Series) {
    if (s.Name != verdict) continue;
    for (std::size_t i = 0; i < s.X.size(); ++i)
      if (std::fabs(s.X[i] / period - 1.0) < 1e-12) return TShownPoint{s.Y[i], s.High[i] - s.Y[i]};
  }
  return std::nullopt;
}

// The same number to the last few bits (the window and the command line run
// the same analysis; only the JSON's text lies between).
bool Same(double shown, const QJsonValue &printed) {
  return printed.isDouble() && std::fabs(shown - printed.toDouble()) <= 1e-9 * std::max(1.0, std::fabs(shown));
}

}  // namespace

class WindowDimensionalityTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<TForm1> form;

  TInterpretationWindow *Open() {
    Invoke(form.get(), "OpenInterpretationWindow");
    TInterpretationWindow *w = form->InterpretationWindow();
    Find<QTabWidget>(w, "InterpretationTabs")->setCurrentWidget(Find<QWidget>(w, "InterpretationDimensionalityBox"));
    return w;
  }
  QString Summary(TInterpretationWindow *w) { return Find<QLabel>(w, "DimensionalitySummary")->text(); }
  void VerifyNoTensor(TInterpretationWindow *w) {
    for (const char *name : TensorPanels) QVERIFY2(!Find<QWidget>(w, name)->isVisible(), name);
    QVERIFY(!Find<QWidget>(w, "DimensionalityChoice")->isVisible());
    QCOMPARE(Summary(w), orvika::views::NoTensorText());
    QVERIFY(!Summary(w).contains(u'\n'));
  }

 private slots:
  void initTestCase() { UsePrivateSettings(QStringLiteral("window_dimensionality_test")); }
  void init() {
    OpenWindow(form, true);
    form->SetEdiDialogRunner([](TEdiDialog &) { return true; });
  }
  void cleanup() { CloseWindow(form); }

  void showsWhatTheCommandLinePrints_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("openFirst");
    // Every period 2-D, strike 35 degrees; 1-D, 1-D, 2-D and 3-D periods;
    // a Z-file in axes turned from north, every period 1-D.
    QTest::newRow("strike35 open first") << Fixture("edi/twod_strike35_tipper.edi") << true;
    QTest::newRow("strike35 opened after") << Fixture("edi/twod_strike35_tipper.edi") << false;
    QTest::newRow("mixed verdicts") << Fixture("edi/mixed_verdicts.edi") << true;
    QTest::newRow("rotated zfile") << Fixture("zfile/rotated.zrr") << false;
  }
  void showsWhatTheCommandLinePrints() {
    QFETCH(QString, path);
    QFETCH(bool, openFirst);
    if (openFirst) VerifyNoTensor(Open());  // the example has none
    ChooseFile(form.get(), path);
    TInterpretationWindow *w = Open();
    const QJsonObject cli = CliTensor(path);
    const QJsonArray periods = cli.value(QStringLiteral("periods")).toArray();
    QVERIFY2(!periods.isEmpty(), qPrintable(path));

    auto *skew = Find<TInterpretationPanel>(w, "InterpretationSkewPanel");
    auto *ellipticity = Find<TInterpretationPanel>(w, "InterpretationEllipticityPanel");
    auto *strike = Find<TInterpretationPanel>(w, "InterpretationStrikePanel");
    std::size_t shown = 0;
    int worst = 0;
    const QStringList verdicts{QStringLiteral("1-D"), QStringLiteral("2-D"), QStringLiteral("3-D")};
    for (const QJsonValue &value : periods) {
      const QJsonObject p = value.toObject();
      const double period = p.value(QStringLiteral("period_s")).toDouble();
      const QString verdict = p.value(QStringLiteral("verdict")).toString();
      const QString at = QStringLiteral("%1 s of %2").arg(period).arg(path);
      QVERIFY2(verdicts.contains(verdict), qPrintable(at));
      worst = std::max(worst, static_cast<int>(verdicts.indexOf(verdict)));
      const auto b = PointAt(skew, verdict, period);
      QVERIFY2(b && Same(b->Value, p.value(QStringLiteral("beta_deg"))) &&
                   Same(b->Err, p.value(QStringLiteral("beta_deg_err"))),
               qPrintable(at));
      const auto e = PointAt(ellipticity, verdict, period);
      QVERIFY2(e && Same(e->Value, p.value(QStringLiteral("ellipticity"))) &&
                   Same(e->Err, p.value(QStringLiteral("ellipticity_err"))),
               qPrintable(at));
      const QJsonValue printedStrike = p.value(QStringLiteral("strike_deg"));
      const auto s = PointAt(strike, verdict, period);
      // A 1-D period has no strike: none printed, none drawn.
      QVERIFY2(printedStrike.isNull() ? !s : s && Same(s->Value, printedStrike), qPrintable(at));
      ++shown;
    }
    QCOMPARE(shown, static_cast<std::size_t>(periods.size()));

    const QString line = Summary(w);
    const QJsonValue stationStrike = cli.value(QStringLiteral("strike_deg"));
    const QString strikeText =
        stationStrike.isNull() ? QStringLiteral("No strike")
                               : QStringLiteral("Strike %1 or").arg(stationStrike.toDouble(), 0, 'f', 1);
    QVERIFY2(line.startsWith(strikeText), qPrintable(line));
    QVERIFY2(line.contains(QStringLiteral("%1 of %2 periods 1-D")
                               .arg(cli.value(QStringLiteral("one_d_periods")).toInt())
                               .arg(cli.value(QStringLiteral("periods_with_verdict")).toInt())),
             qPrintable(line));
    QVERIFY2(line.endsWith(QStringLiteral("worst ") + verdicts[worst]), qPrintable(line));
  }

  // The station with a known strike: the line says 35 degrees; in a wide
  // window the three panels stand side by side, in the first one (on the
  // test's small screen) the list shows one at a time; every panel shown
  // has its room and draws its points in their verdict's colour.
  void drawsTheStrike35Station_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("first size") << QSize() << false;
    QTest::newRow("wide") << QSize(1280, 800) << true;
  }
  void drawsTheStrike35Station() {
    QFETCH(QSize, size);
    QFETCH(bool, sideBySide);
    QSettings().remove(QStringLiteral("InterpretationWindow/geometry"));
    ChooseFile(form.get(), Fixture("edi/twod_strike35_tipper.edi"));
    TInterpretationWindow *w = Open();
    if (size.isValid()) w->resize(size);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
    QVERIFY2(Summary(w).startsWith(QStringLiteral("Strike 35.0 or 125.0 deg from north")), qPrintable(Summary(w)));
    auto *choice = Find<QComboBox>(w, "DimensionalityChoice");
    QCOMPARE(choice->isVisible(), !sideBySide);
    const QColor twoD = orvika::views::VerdictColour(orvika::TVerdict::TwoD);
    for (int panel = 0; panel < 3; ++panel) {
      if (!sideBySide) {
        choice->setCurrentIndex(panel);
        QCoreApplication::processEvents();
      }
      std::vector<QRect> places;
      for (const char *name : {"InterpretationSkewPanel", "InterpretationEllipticityPanel", "InterpretationStrikePanel",
                               "DimensionalitySummary"}) {
        auto *widget = Find<QWidget>(w, name);
        const bool chosen =
            sideBySide || qstrcmp(name, TensorPanels[panel]) == 0 || qstrcmp(name, "DimensionalitySummary") == 0;
        QCOMPARE(widget->isVisible(), chosen);
        if (!chosen) continue;
        const QRect place(widget->mapTo(w, QPoint()), widget->size());
        QVERIFY2(w->rect().contains(place), name);
        for (const QRect &other : places) QVERIFY2(!place.intersects(other), name);
        places.push_back(place);
      }
      auto *shown = Find<QWidget>(w, TensorPanels[panel]);
      QVERIFY2(shown->width() >= 130, TensorPanels[panel]);  // room for the frame between the axis texts
      const QImage picture = shown->grab().toImage();
      bool coloured = false;
      for (int y = 0; y < picture.height() && !coloured; ++y)
        for (int x = 0; x < picture.width() && !coloured; ++x) coloured = picture.pixelColor(x, y) == twoD;
      QVERIFY2(coloured, TensorPanels[panel]);
    }
  }

  // A sounding file after a transfer-function file: the tab says in one
  // line that there is no tensor; so does the example before any file.
  void soundingFileHasNoTensor() {
    ChooseFile(form.get(), Fixture("edi/twod_strike35_tipper.edi"));
    TInterpretationWindow *w = Open();
    QVERIFY(Find<QWidget>(w, "InterpretationSkewPanel")->isVisible());  // the list's first
    ChooseFile(form.get(), Fixture("sounding/shield_like.txt"));
    VerifyNoTensor(w);
  }
};

QTEST_MAIN(WindowDimensionalityTest)
#include "window_dimensionality_test.moc"
