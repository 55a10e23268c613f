// What leaves the window and what comes in besides the browse box: pictures
// of every chart and plot panel, the table memos saved as text and CSV,
// failed saves, a file named on the command line and a dropped file.
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>
#include <cmath>
#include <memory>
#include <string>
#include "core/formats/listings.h"
#include "mainwindow/filenameedit.h"
#include "mainwindow/listingfeed.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "plotpanel/plotpanel.h"
#include "tests/fixtures.h"
#include "tests/mainwindow/window_testing.h"

namespace {

// What a vector drawing is made of.
const QStringList DrawingElements = {"path", "polyline", "polygon", "line", "rect", "circle", "text"};

// These are object names for Find, and the tests handle what they find as plain QWidgets, so
// charts and plot panels can share one list.
const char *const PictureWidgets[] = {"Chart2", "Chart4", "Chart5", "Chart6", "CurvePanel",
                                      "ModelPanel"};
const char *const Memos[] = {"Memo1", "Memo2", "Memo3", "Memo6"};

// The text must match exactly, dots included. A null result means no such action, and callers
// check for it before use.
QAction *ActionOf(QWidget *w, const QString &text) {
  for (QAction *a : w->actions())
    if (a->text() == text) return a;
  return nullptr;
}

// A file that can't be opened gives a marker and not empty bytes. The marker is no PDF header, is
// an unclosed XML element and makes a single CSV row, so the checks on saved files fail on it.
QByteArray Contents(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
  return f.readAll();
}

// Splits at each comma and knows nothing of quotes, so it suits only tables whose fields hold no
// comma.
QList<QStringList> CsvRows(const QByteArray &bytes) {
  QList<QStringList> rows;
  // The newline that ends the last row leaves an empty piece: "a,b\n1,2\n" splits into three, and
  // skipping the empty one gives two rows.
  for (const QByteArray &line : bytes.split('\n'))
    if (!line.isEmpty()) rows << QString::fromUtf8(line).split(u',');
  return rows;
}

// An empty result from WriteFile counts as failure. QVERIFY returns only from this helper, so the
// failure is recorded but the calling test runs on.
void Put(const QString &path, const QByteArray &bytes) { QVERIFY(!WriteFile(path, bytes).isEmpty()); }

// Plays a drag by hand: the enter event first, then the drop. sendEvent delivers at once, so the
// mime data on the stack outlives both events.
void Drop(QWidget *form, const QString &path) {
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(path)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form, &enter);
  // Qt sends no drop to a widget that did not accept the enter, so a refusal ends the drag here.
  if (!enter.isAccepted()) return;
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form, &drop);
}

}  // namespace

class WindowExportTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TForm1> form;
  // Messages the window gave its error reporter, in order. Tests that expect no trouble compare
  // this with an empty list at the end.
  QStringList reported;
  QString answer;  // what the save dialog answers
  // The start path the window handed to the save dialog the last time it asked. cleanup leaves it
  // alone, so it means something only after a save was triggered in the same test.
  QString proposed;
  QTemporaryDir dir;

  // The two hooks belong to the window, so they are set again for each one opened. With agree
  // false the window still waits for Button6Click.
  void Open(bool agree) {
    OpenWindow(form, agree);
    form->SetErrorReporter([this](const QString &message) { reported << message; });
    // Takes the place of the dialog and returns at once, so a test must set answer before it
    // triggers a save.
    form->SetSaveFileAsker([this](const QString &, const QString &start, const QString &) {
      proposed = start;
      return answer;
    });
  }

  // The action's slots run inside trigger(), so the saved file or the clipboard can be read as
  // soon as this returns.
  void Trigger(const char *widget, const char *action) {
    QWidget *w = Find<QWidget>(form.get(), widget);
    QVERIFY(w);
    QAction *a = ActionOf(w, QString::fromLatin1(action));
    QVERIFY2(a, action);
    a->trigger();
  }

  // What the window shows after a file was taken, to compare two ways of opening.
  QStringList Shown() {
    // A list lets QCOMPARE name the first entry that differs. A visible Panel8 is the sign of a
    // refused file, so good and bad files can go through the same comparison.
    return {Find<QPlainTextEdit>(form.get(), "Memo1")->toPlainText(),
            Find<TFileNameEdit>(form.get(), "FileNameEdit1")->Text(),
            Find<QFrame>(form.get(), "Panel8")->isVisible() ? "refused" : "taken",
            QString::number(form->Workspace().SoundingCount)};
  }

 private slots:
  void initTestCase() {
    UsePrivateSettings(QStringLiteral("window_export_test"));
  }
  void cleanup() {
    CloseWindow(form);
    reported.clear();
    answer.clear();
  }

  void everyPictureHasCopyAndSaveAfterASeparator() {
    Open(true);
    for (const char *name : PictureWidgets) {
      QWidget *w = Find<QWidget>(form.get(), name);
      QVERIFY2(w, name);
      // With this policy Qt builds the context menu from the widget's own actions, so checking the
      // list and its order checks the menu.
      QCOMPARE(w->contextMenuPolicy(), Qt::ActionsContextMenu);
      const QList<QAction *> actions = w->actions();
      QVERIFY(actions.size() >= 3);
      const qsizetype copy = actions.indexOf(ActionOf(w, "Copy picture"));
      // A missing action gives -1, and 0 would leave no room for the separator, so this also
      // guards the index copy - 1 below.
      QVERIFY2(copy > 0, name);
      QVERIFY(actions[copy - 1]->isSeparator());
      QCOMPARE(actions[copy + 1]->text(), QStringLiteral("Save picture as..."));
    }
    for (const char *name : Memos) {
      QWidget *w = Find<QWidget>(form.get(), name);
      for (const char *text : {"Copy", "Select All", "Save as..."}) QVERIFY2(ActionOf(w, text), text);
    }
  }

  void copyPictureGivesTheClipboardTheWidgetAtItsRatio() {
    Open(true);
    // An image left from before would otherwise let the test pass without any copy.
    QGuiApplication::clipboard()->clear();
    Trigger("Chart5", "Copy picture");
    const QImage image = QGuiApplication::clipboard()->image();
    QWidget *chart = Find<QWidget>(form.get(), "Chart5");
    // The size is in device pixels: a chart of 400 by 300 at ratio 2 must give an image of 800 by
    // 600.
    QCOMPARE(image.size(), chart->size() * chart->devicePixelRatioF());
  }

  void savedPicturesAreRealVectorFiles() {
    Open(true);
    // A start and one step, so that the plots have curves to draw before they are saved.
    Invoke(form.get(), "Button3Click");
    Invoke(form.get(), "Button2Click");
    for (const char *name : {"CurvePanel", "Chart5", "Chart2"}) {
      answer = dir.filePath(QString::fromLatin1(name) + ".svg");
      Trigger(name, "Save picture as...");
      QXmlStreamReader xml(Contents(answer));
      int paths = 0, images = 0;
      // atEnd() is also true after a parse error, so a broken file ends the loop and hasError()
      // below tells the two cases apart.
      while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (DrawingElements.contains(xml.name().toString())) ++paths;
        if (xml.name() == QLatin1String("image")) ++images;
      }
      QVERIFY2(!xml.hasError(), name);
      // A bitmap wrapped in SVG is valid XML too, so the test asks for both several drawn elements
      // and no image element.
      QVERIFY2(paths > 5, name);
      QCOMPARE(images, 0);

      answer = dir.filePath(QString::fromLatin1(name) + ".pdf");
      Trigger(name, "Save picture as...");
      const QByteArray pdf = Contents(answer);
      QVERIFY(pdf.startsWith("%PDF-"));
      // This is how a PDF marks an embedded bitmap.
      QVERIFY2(!pdf.contains("/Subtype /Image"), name);

      answer = dir.filePath(QString::fromLatin1(name) + ".png");
      Trigger(name, "Save picture as...");
      QVERIFY(!QImage(answer).isNull());
    }
    QCOMPARE(reported, QStringList());
  }

  void memosSaveAsShownAndAsCsvInFull() {
    Open(true);
    Invoke(form.get(), "Button3Click");
    for (int i = 0; i < 3; ++i) Invoke(form.get(), "Button2Click");
    Invoke(form.get(), "Button9Click");
    const orvika::TWorkspace &ws = form->Workspace();

    answer = dir.filePath("model.txt");
    Trigger("Memo2", "Save as...");
    // Trimming lets the file end with a newline the memo doesn't have; the text between must be
    // equal.
    QCOMPARE(QString::fromUtf8(Contents(answer)).trimmed(),
             Find<QPlainTextEdit>(form.get(), "Memo2")->toPlainText().trimmed());

    answer = dir.filePath("model.csv");
    Trigger("Memo2", "Save as...");
    const QList<QStringList> model = CsvRows(Contents(answer));
    // One heading row, then one row per layer. The workspace counts from 1, so row k is layer k
    // with no shift.
    QCOMPARE(model.size(), ws.LayerCount + 1);
    // QCOMPARE allows doubles a relative difference of only about 1e-12, so a value cut to the few
    // digits of a listing would fail.
    for (int k = 1; k <= ws.LayerCount; ++k) QCOMPARE(model[k][1].toDouble(), ws.ModelRho[k]);

    answer = dir.filePath("data.csv");
    Trigger("Memo1", "Save as...");
    const QList<QStringList> data = CsvRows(Contents(answer));
    QCOMPARE(data.size(), ws.SoundingCount + 1);
    QCOMPARE(data[0].size(), 7);  // with the calculated rho_a and phase after a start
    for (int i = 1; i <= ws.SoundingCount; ++i) QCOMPARE(data[i][1].toDouble(), ws.SoundingPeriod[i]);

    answer = dir.filePath("rms.csv");
    Trigger("Memo3", "Save as...");
    const QList<QStringList> rms = CsvRows(Contents(answer));
    // The heading and one row for each of the three steps, so row 3 is the last step.
    QCOMPARE(rms.size(), 4);
    QCOMPARE(rms[3][1].toDouble(), ws.Rms);  // the last step's, bit for bit

    answer = dir.filePath("forward.csv");
    Trigger("Memo6", "Save as...");
    const QList<QStringList> forward = CsvRows(Contents(answer));
    QCOMPARE(forward.size(), 42);
    QCOMPARE(forward[1][0].toDouble(), 1e-4);
    QCOMPARE(reported, QStringList());
  }

  // A long listing is still filling in behind the window: saving it, or
  // selecting all of it, takes the whole listing all the same.
  void aListingStillFillingInIsSavedAndSelectedWhole() {
    Open(true);
    // The listing has n + 1 lines, the count and then the points, which is four more than two
    // slices. It can't be complete after the first slice.
    const int n = 2 * TListingFeed::SliceLines + 3;
    const QString file = dir.filePath("long.mtx");
    Put(file, QByteArray::fromStdString(orvika::fixtures::SoundingFileText(orvika::fixtures::SoundingOf(
                  n, [n](int i) { return std::pow(10.0, -4.0 + 8.0 * i / n); }, [](int) { return 100.0; }))));
    auto *memo1 = Find<QPlainTextEdit>(form.get(), "Memo1");
    std::string whole;
    // Run before each of the two actions, since each needs a listing that is still incomplete.
    const auto load = [&] {
      ChooseFile(form.get(), file);
      QCOMPARE(form->Workspace().SoundingCount, n);
      // Without this check the test could pass on a listing that was already complete and prove
      // nothing.
      QVERIFY(memo1->blockCount() < n + 1);
      whole.clear();
      // The expected text comes from the workspace and not from the memo, which is still short at
      // this point.
      for (const std::string &line : orvika::SoundingListing(form->Workspace(), '.')) whole += line + '\n';
    };

    load();
    answer = dir.filePath("data.txt");
    Trigger("Memo1", "Save as...");
    QCOMPARE(Contents(answer), QByteArray::fromStdString(whole));

    load();
    Trigger("Memo1", "Select All");
    // Qt separates lines in selected text with a paragraph separator, so it is turned back into a
    // newline. The last line has none after it, so one is added to match whole.
    QCOMPARE(memo1->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n') + u'\n',
             QString::fromStdString(whole));
    QCOMPARE(reported, QStringList());
  }

  void aFailedSaveSaysWhereAndWhyAndChangesNothing() {
    Open(true);
    // Folders named as the files would be: a picture and a table as target.
    QVERIFY(QDir(dir.path()).mkpath("folder.svg"));
    // Has a file inside, so that the test can see whether a save aimed at the folder harms its
    // contents.
    QVERIFY(QDir(dir.path()).mkpath("folder.txt"));
    const QString kept = dir.filePath("folder.txt/kept.csv");
    Put(kept, "old\n");
    struct TCase {
      QString Path;  // without the extension
      const char *Reason;
    };
    // Each path is tried with both extensions, six saves in all. The second becomes folder.svg and
    // folder.txt, the folders made above.
    const TCase cases[] = {
        {dir.filePath("none/fit"), "does not exist"},
        {dir.filePath("folder"), "is a folder"},
        {QStringLiteral("/proc/orvika-window-test"), "Cannot save"},
    };
    for (const TCase &c : cases) {
      for (const bool picture : {true, false}) {
        // Cleared for each save, so a size of 1 means exactly one message for this one.
        reported.clear();
        answer = c.Path + (picture ? ".svg" : ".txt");
        Trigger(picture ? "ModelPanel" : "Memo1", picture ? "Save picture as..." : "Save as...");
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported[0].contains(answer) && reported[0].contains(c.Reason),
                 qPrintable(reported[0]));
      }
    }
    QCOMPARE(Contents(kept), QByteArray("old\n"));
    // Hidden files are listed too, so a leftover temporary file would show.
    QCOMPARE(QDir(dir.filePath("folder.txt")).entryList(QDir::Files | QDir::Hidden),
             QStringList{"kept.csv"});
  }

  void theLastFolderIsRememberedBetweenRuns() {
    Open(true);
    // A folder other than dir, so that the proposed path can only come from this save.
    QTemporaryDir other;
    answer = other.filePath("fit.png");
    Trigger("CurvePanel", "Save picture as...");
    CloseWindow(form);
    Open(true);
    answer.clear();
    // The first save was a picture and this is a table, so both kinds must share the remembered
    // folder.
    Trigger("Memo2", "Save as...");
    QCOMPARE(QFileInfo(proposed).absolutePath(), QFileInfo(other.path()).absoluteFilePath());
  }

  void commandLineAndDropOpenAsTheBrowseBoxDoes() {
    const QString good = dir.filePath("good.mtx");
    Put(good, orvika::fixtures::NotesSample);
    const QString bad = dir.filePath("bad.mtx");
    // Announces three points but gives one.
    Put(bad, "3\n0.1 10 0.05\n");
    for (const QString &file : {good, bad}) {
      Open(true);
      ChooseFile(form.get(), file);
      // What browsing shows is the reference for the other two ways, whether the file is taken or
      // refused.
      const QStringList browsed = Shown();
      CloseWindow(form);

      // Named on the command line: nothing happens before "Agree".
      Open(false);
      form->OpenFileAfterAgreement(file);
      QCOMPARE(form->Workspace().SoundingCount, 0);
      Invoke(form.get(), "Button6Click");
      QCOMPARE(Shown(), browsed);
      CloseWindow(form);

      // Dropped: refused before "Agree", taken after it.
      Open(false);
      Drop(form.get(), file);
      QCOMPARE(form->Workspace().SoundingCount, 0);
      Invoke(form.get(), "Button6Click");
      const QStringList example = Shown();
      Drop(form.get(), file);
      QCOMPARE(Shown(), browsed);
      // If the drop left the window as it was after "Agree", the comparison above would prove
      // little.
      QVERIFY(Shown() != example);
      CloseWindow(form);
    }
    // Even bad.mtx must add nothing here: its refusal doesn't go through the error reporter.
    QCOMPARE(reported, QStringList());
  }
};

QTEST_MAIN(WindowExportTest)
#include "window_export_test.moc"
