// The window at the edges of what the method takes in: more included points
// than Start/Restart inverts, limits out of order, and a start whose model
// cannot be stepped and whose response overflows.
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>

#include "core/method/domain.h"
#include "core/method/texts.h"
#include "plotpanel/plotpanel.h"
#include "tests/fixtures.h"
#include "tests/mainwindow/window_testing.h"

class WindowDomainTest : public QObject {
  Q_OBJECT
  std::unique_ptr<TForm1> form;
  QTemporaryDir dir;

  QString Write(const char *name, const orvika::TSoundingData &d) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    std::ofstream(path.toStdString(), std::ios::binary) << orvika::fixtures::SoundingFileText(d);
    return path;
  }
  void Load(const QString &path) {
    QVERIFY(QMetaObject::invokeMethod(form.get(), "FileNameEdit1AcceptFileName", Q_ARG(QString, path)));
  }
  QString Message() { return Find<QLabel>(form.get(), "StatusPanel1")->text(); }
  int CalculatedPoints() { return Find<TPlotPanel>(form.get(), "CurvePanel")->LayerPointCount(2); }

 private slots:
  void init() { OpenWindow(form, true); }
  void cleanup() { CloseWindow(form); }

  void aboveTheCeilingStartIsRefusedButTheSoundingIsShown() {
    const int n = orvika::texts::WindowPointCeiling + 1;
    Load(Write("many.txt", orvika::fixtures::SoundingOf(
                               n, [n](int i) { return std::pow(10.0, -3.0 + 6.0 * (i - 1) / (n - 1)); },
                               [](int) { return 100.0; })));
    QCOMPARE(form->Workspace().SoundingCount, n);
    const int drawn = CalculatedPoints();
    QVERIFY(Find<QPlainTextEdit>(form.get(), "Memo1")->blockCount() >= n);
    Invoke(form.get(), "Button3Click");
    QCOMPARE(Message(), QStringLiteral(" ") + QString::fromStdString(orvika::texts::TooManyPointsText(n)));
    QVERIFY(Message().contains(QStringLiteral("1001 points")) && Message().contains(QStringLiteral("1000")) &&
            Message().contains(QStringLiteral("orvika-cli")));
    // Readable whole in the message line, at the largest count a file can hold.
    auto *line = Find<QLabel>(form.get(), "StatusPanel1");
    const QString widest = QStringLiteral(" ") + QString::fromStdString(orvika::texts::TooManyPointsText(
                                                     std::numeric_limits<std::int32_t>::max()));
    QVERIFY2(line->fontMetrics().horizontalAdvance(widest) <= line->contentsRect().width(), qPrintable(widest));
    QVERIFY(!form->Workspace().StepReady);
    QCOMPARE(CalculatedPoints(), drawn);
  }

  void limitsOutOfOrderAreRefused() {
    Load(Write("seven.txt", orvika::fixtures::SoundingOf(
                                7, [](int i) { return std::pow(10.0, i - 4.0); }, [](int) { return 100.0; })));
    // The sliders' ranges keep the limits apart; the labels they write are
    // what Start/Restart reads, so the core's check is the one that holds.
    Find<QLabel>(form.get(), "Label10")->setText(QStringLiteral(" 1000"));
    Find<QLabel>(form.get(), "Label12")->setText(QStringLiteral("   10"));
    const orvika::TWorkspace before = form->Workspace();
    Invoke(form.get(), "Button3Click");
    QCOMPARE(Message(), QStringLiteral(" ") + QString::fromLatin1(orvika::texts::LimitsOutOfOrder));
    QVERIFY(form->Workspace() == before);
  }

  void anOverflowingResponseIsNotDrawn() {
    // Resistivities at both ends of the range, alternating: the depths fall,
    // the start model has layers of negative thickness and its response
    // overflows. The window says why and draws no calculated curve.
    Load(Write("alternating.txt",
               orvika::fixtures::SoundingOf(
                   6, [](int i) { return std::pow(10.0, -6.0 + 2.4 * (i - 1)); },
                   [](int i) { return i % 2 ? orvika::ApparentRhoRange.Low : orvika::ApparentRhoRange.High; })));
    const int drawn = CalculatedPoints();
    Invoke(form.get(), "Button3Click");
    // The refusal keeps its text and goes on to count the points that break the order.
    QVERIFY2(Message().startsWith(QStringLiteral(" ") + QString::fromLatin1(orvika::texts::NotInvertible)),
             qPrintable(Message()));
    QCOMPARE(CalculatedPoints(), drawn);
    for (const char *name : {"Label2", "Label10", "Label12"}) {
      const QString text = Find<QLabel>(form.get(), name)->text();
      QVERIFY2(!text.contains(u"nan", Qt::CaseInsensitive) && !text.contains(u"inf", Qt::CaseInsensitive),
               qPrintable(text));
    }
  }
};

QTEST_MAIN(WindowDomainTest)
#include "window_domain_test.moc"
