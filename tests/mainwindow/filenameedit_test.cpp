// The file-name box: read-only text, the accept handler deciding whether
// the box takes a chosen path, and where the browse dialog starts.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "mainwindow/filenameedit.h"

namespace {

// Runs `act` on the browse dialog once it is up, and again every 10 ms for
// as long as it stays up: on a busy machine the dialog may give its name box
// the focus (and so empty it) after the first try, and accept() then finds
// no file. After ten seconds the dialog is rejected, so a fault fails the
// test instead of hanging it. Keep the timer while Browse() runs.
std::unique_ptr<QTimer> WhenDialogOpens(std::function<void(QFileDialog *)> act) {
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(10);
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer.get(), &QTimer::timeout, [act, tries] {
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (++*tries > 1000) {
      dialog->reject();
      return;
    }
    act(dialog);
  });
  timer->start();
  return timer;
}

// Types the file's whole path into the dialog's name box, as a user may.
// selectFile() would leave the box empty once the box has the focus, which
// the dialog gives it when the system gets round to it; accept() then finds
// no file and the dialog stays open.
void ChooseFile(QFileDialog *dialog, const QString &path) {
  auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
  QVERIFY(name);
  name->setText(path);
}

// Writes a one-point sounding. The file is closed when f goes out of scope, so its content is on
// disk before the path is used.
QString MakeFile(const QTemporaryDir &dir, const QString &name) {
  const QString path = dir.filePath(name);
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write("1\n1 100 0.05\n");
  return path;
}

}  // namespace

class TFileNameEditTest : public QObject {
  Q_OBJECT
 private slots:
  void StartsWithTheWildcardAndCannotBeTyped();
  void HandlerDecidesWhetherTheBoxTakesThePath_data();
  void HandlerDecidesWhetherTheBoxTakesThePath();
  void HandlerRunsBeforeTheBoxChanges();
  void TextPropertyReadsAndWrites();
  void BrowseStartsInTheCurrentFolderWithTheFilter();
  void BrowseStartsAtTheLastFile();
  void CancelledBrowseChangesNothing();
};

void TFileNameEditTest::StartsWithTheWildcardAndCannotBeTyped() {
  TFileNameEdit e;
  QCOMPARE(e.Text(), QStringLiteral("*.mtx"));
  auto *line = e.findChild<QLineEdit *>();
  QVERIFY(line);
  QVERIFY(line->isReadOnly());
  e.show();
  line->setFocus();
  // The keys go straight to the inner line edit, so it is its read-only state that has to discard
  // them.
  QTest::keyClicks(line, QStringLiteral("abc"));
  QCOMPARE(e.Text(), QStringLiteral("*.mtx"));
}

void TFileNameEditTest::HandlerDecidesWhetherTheBoxTakesThePath_data() {
  QTest::addColumn<int>("answer");  // -1: no handler, 0: refuses, 1: accepts
  QTest::addColumn<QString>("expected");
  QTest::newRow("accepted") << 1 << QStringLiteral("/data/new.mtx");
  QTest::newRow("refused") << 0 << QStringLiteral("/data/old.mtx");
  QTest::newRow("no handler") << -1 << QStringLiteral("/data/new.mtx");
}

void TFileNameEditTest::HandlerDecidesWhetherTheBoxTakesThePath() {
  QFETCH(int, answer);
  QFETCH(QString, expected);
  TFileNameEdit e;
  e.SetText(QStringLiteral("/data/old.mtx"));
  QStringList offered;
  // For -1 no handler is installed at all, which must count as acceptance.
  if (answer >= 0)
    e.SetOnAcceptFileName([&](const QString &p) {
      offered << p;
      return answer == 1;
    });
  e.Accept(QStringLiteral("/data/new.mtx"));
  QCOMPARE(e.Text(), expected);
  // Comparing the whole list also proves that the handler was asked exactly once.
  if (answer >= 0) QCOMPARE(offered, QStringList{QStringLiteral("/data/new.mtx")});
}

void TFileNameEditTest::HandlerRunsBeforeTheBoxChanges() {
  TFileNameEdit e;
  QString textDuringHandler;
  e.SetOnAcceptFileName([&](const QString &) {
    // Reading the box from inside the handler shows that the old text is still there while the
    // answer is pending.
    textDuringHandler = e.Text();
    return true;
  });
  e.Accept(QStringLiteral("/tmp/b.mtx"));
  QCOMPARE(textDuringHandler, QStringLiteral("*.mtx"));
  QCOMPARE(e.Text(), QStringLiteral("/tmp/b.mtx"));
}

void TFileNameEditTest::TextPropertyReadsAndWrites() {
  TFileNameEdit e;
  // setProperty returns true only for a declared property; a misspelt name would just add a
  // dynamic one and return false.
  QVERIFY(e.setProperty("text", QStringLiteral("/x/y.mtx")));
  QCOMPARE(e.property("text").toString(), QStringLiteral("/x/y.mtx"));
  QCOMPARE(e.Text(), QStringLiteral("/x/y.mtx"));
}

void TFileNameEditTest::BrowseStartsInTheCurrentFolderWithTheFilter() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString file = MakeFile(dir, QStringLiteral("sounding.mtx"));
  const QString oldCurrent = QDir::currentPath();
  QDir::setCurrent(dir.path());
  TFileNameEdit e;
  QString offered;
  e.SetOnAcceptFileName([&](const QString &p) {
    offered = p;
    return true;
  });
  QString startedIn;
  QStringList filters;
  const auto driver = WhenDialogOpens([&](QFileDialog *d) {
    startedIn = d->directory().absolutePath();
    filters = d->nameFilters();
    ChooseFile(d, file);
    QMetaObject::invokeMethod(d, "accept");
  });
  e.Browse();
  QDir::setCurrent(oldCurrent);
  QCOMPARE(QFileInfo(startedIn).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
  // Every format first, so that a folder of EDI files does not look empty.
  const QStringList offeredKinds{QStringLiteral("Every readable file (*.mtx *.edi *.j *.dat *.zmm *.zrr *.zss *.xml)"),
                                 QStringLiteral("Soundings (*.mtx)"),
                                 QStringLiteral("MT transfer functions (*.edi *.j *.dat *.zmm *.zrr *.zss *.xml)"),
                                 QStringLiteral("All files (*)")};
  QCOMPARE(filters, offeredKinds);
  QCOMPARE(QFileInfo(offered).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
  QCOMPARE(e.Text(), offered);
}

void TFileNameEditTest::BrowseStartsAtTheLastFile() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString file = MakeFile(dir, QStringLiteral("last.mtx"));
  TFileNameEdit e;
  e.SetText(file);
  QString startedIn;
  const auto driver = WhenDialogOpens([&](QFileDialog *d) {
    startedIn = d->directory().absolutePath();
    d->reject();
  });
  e.Browse();
  QCOMPARE(QFileInfo(startedIn).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
}

void TFileNameEditTest::CancelledBrowseChangesNothing() {
  TFileNameEdit e;
  e.SetText(QStringLiteral("/data/old.mtx"));
  bool called = false;
  e.SetOnAcceptFileName([&](const QString &) {
    called = true;
    return true;
  });
  const auto driver = WhenDialogOpens([](QFileDialog *d) { d->reject(); });
  QTest::mouseClick(e.BrowseButton(), Qt::LeftButton);
  QVERIFY(!called);
  QCOMPARE(e.Text(), QStringLiteral("/data/old.mtx"));
}

QTEST_MAIN(TFileNameEditTest)
#include "filenameedit_test.moc"
