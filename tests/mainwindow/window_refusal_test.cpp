// A sounding file the window refuses: everything stays as it was, the
// "Unable to read file" notice and its "OK", an unopenable file, and a
// path used whole.
#include "tests/mainwindow/window_file_testing.h"

// moc requires QObject to be the first base class. TFileWindow supplies the window, the temporary
// folder and the helpers that write a file and choose it.
class WindowRefusalTest : public QObject, public TFileWindow {
  Q_OBJECT
 private slots:
  void init() { OpenForm(); }
  void cleanup() { CloseForm(); }

  void brokenFileKeepsEverything_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // The header promises three points and two follow, so the reason has to name the first one
    // that is absent. Points are counted from 1.
    QTest::newRow("fewer points than the count") << QByteArray("3\n1 10 0.05\n2 20 0.05\n")
                                                 << QStringLiteral("point 3");
    QTest::newRow("decimal comma") << QByteArray("2\n1 10 0.05\n2 20,5 0.05\n")
                                   << QStringLiteral("\"20,5\"");
    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("zero resistivity") << QByteArray("2\n1 10 0.05\n2 0 0.05\n")
                                      << QStringLiteral("Point 2");
    QTest::newRow("equal periods") << QByteArray("2\n1 10 0.05\n1 20 0.05\n")
                                   << QStringLiteral("Points 1 and 2");
    // The count still fits a 32-bit int, whose limit is 2147483647, so the refusal cannot come
    // from a number that is too large to parse.
    QTest::newRow("huge count") << QByteArray("2000000000\n1 10 0.05\n2 20 0.05\n3 30 0.05\n")
                                << QString();
    // The token has no space to break at, which puts the reason line to the test: it has to stay
    // inside the panel and uncut.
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
    // A start and two steps give the window a model, curves and an iteration count that a careless
    // load could destroy.
    StepTwice();
    Get<QTabWidget>("PageControl1")->setCurrentIndex(orvika::window::PageCurve);
    const TShown before = TShown::Of(form.get());
    const QString broken = Write("broken.mtx", bytes);

    Choose(broken);

    // Bad contents lead to the notice in the window. Only a file that cannot be opened produces a
    // reported message.
    QVERIFY(reported.isEmpty());
    TShown::Compare(TShown::Of(form.get()), before);
    QCOMPARE(Get<QTabWidget>("PageControl1")->currentIndex(), orvika::window::PageCurve);
    QVERIFY(NoticeShown());
    // While the notice is up, the tabs, the start and the stepping are blocked, but "Exit" keeps
    // working.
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
    // Zero-width spaces let a long token wrap but would break the search, so they are removed
    // first. text() returns a copy, so the label itself does not change.
    QVERIFY2(why->text().remove(QChar(0x200B)).contains(reason), qPrintable(why->text()));
    QVERIFY(panel->width() >= 170 && panel->height() >= 122);
    QVERIFY(panel->rect().contains(why->geometry()));
    // The height the wrapped text needs at this width must not exceed the label's height, or its
    // last line would be cut off.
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
    // Two steps were made before the refused file, so one more makes three. A model that had been
    // reset would give 1.
    QCOMPARE(form->Workspace().IterationCount, 3);
  }

  void okAfterAFailedLoad_data() {
    QTest::addColumn<bool>("loadFirst");
    QTest::addColumn<bool>("startAfterLoad");
    QTest::addColumn<bool>("moveSlider");
    // Stepping comes back unless a sounding was loaded and not yet started. Moving the limit
    // slider makes no difference to the outcome, which is why each case appears with and without
    // it.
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
    // The slider opens at 30, labelled 1000, so 25 is a real change and its handler runs.
    if (moveSlider) Get<QSlider>("TrackBar3")->setValue(25);
    Choose(Write("short.mtx", "5\n1 10 0.05\n"));
    QVERIFY(NoticeShown());
    Invoke(form.get(), "Button7Click");
    QCOMPARE(SteppingEnabled(), steppingAfterOk);
    QVERIFY(Get<QPushButton>("Button3")->isEnabled());
    if (!steppingAfterOk) {
      const int layers = form->Workspace().LayerCount;
      // The handler is called directly although its button is disabled, so it has to refuse by
      // itself. The iteration and layer counts show whether it did.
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
    // Points 2 and 3 have the same product of period and resistivity, 1 x 100 and 2 x 50, and so
    // come out at the same depth. The later of the two breaks the rising order.
    Choose(Write("uninvertible.mtx",
                 "6\n0.01 300 0.05\n1 100 0.05\n2 50 0.05\n8 40 0.05\n20 30 0.05\n50 30 0.05\n"));
    Invoke(form.get(), "Button3Click");
    QCOMPARE(Message(), NotInvertible + QStringLiteral(" (1 point breaks the depth order: ringed in red)"));
    QVERIFY(SteppingDisabled());
    Choose(Write("short.mtx", "5\n1 10 0.05\n"));
    QVERIFY(NoticeShown());
    Invoke(form.get(), "Button7Click");
    // "OK" gives back the start, which is the way out of this state, but not the steps.
    QVERIFY(Get<QPushButton>("Button3")->isEnabled());
    QVERIFY(SteppingDisabled());
    Invoke(form.get(), "Button8Click");
    QCOMPARE(form->Workspace().IterationCount, 0);
    QVERIFY(MemoLines(form.get(), "Memo3").isEmpty());

    // Excluding one of the two points of equal depth lets the start pass.
    form->Workspace().PointIncluded[3] = 0;
    // The start reads the flag set above. The products left are 3, 100, 320, 600 and 1500, which
    // rise throughout.
    Invoke(form.get(), "Button3Click");
    QVERIFY(Message().isEmpty());
    QVERIFY(SteppingEnabled());
  }

  void okWithoutTheNoticeChangesNothing() {
    const QString path = Write("good.mtx", SampleFile);
    Choose(path);
    // No notice is up, so the handler must neither put an older path back nor switch stepping on
    // before the first start.
    Invoke(form.get(), "Button7Click");
    QCOMPARE(BoxText(), path);
    QVERIFY(SteppingDisabled());
  }

  void onlyOkLeadsOutOfTheNotice() {
    const QString broken = Write("short.mtx", "5\n1 10 0.05\n");
    Choose(broken);
    const TShown before = TShown::Of(form.get());
    // This file is valid, yet choosing it has no effect while the notice waits for its "OK".
    Choose(Write("good.mtx", SampleFile));
    TShown::Compare(TShown::Of(form.get()), before);
    QCOMPARE(BoxText(), broken);
    QVERIFY(NoticeShown());
    Invoke(form.get(), "Button7Click");
    // No file had been accepted before the broken one, so the box returns to its opening text.
    QCOMPARE(BoxText(), QStringLiteral("*.mtx"));
  }

  // A device would read until the memory ran out, a named pipe wait for a
  // writer that never comes: the window refuses both before opening them.
  void unopenableFileIsReportedAndChangesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // The expected text comes from the system in the local encoding, so the row holds under any
    // language setting.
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
    // The pipe has to exist before it is chosen, otherwise the row would only repeat the missing
    // file.
    if (name == QLatin1String("pipe.mtx")) QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    Choose(path);

    QCOMPARE(reported.size(), 1);
    // arg() with two arguments replaces both places in one pass, so a percent sign inside the path
    // is not taken for a place marker.
    QCOMPARE(reported[0], QStringLiteral("Cannot open file %1: %2").arg(path, reason));
    QCOMPARE(BoxText(), previous);
    QVERIFY(!NoticeShown());
    QVERIFY(Get<QTabWidget>("PageControl1")->isEnabled());
    TShown::Compare(TShown::Of(form.get()), before);
  }

  void pathIsUsedWhole_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    // Folder and name make 285 characters together with the slash, while each part alone stays
    // below the usual limit of 255 for one name.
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
      // The decoy is closed at the end of this block, which writes its contents out before the
      // window reads anything.
      QFile decoy(path.left(255));
      QVERIFY(decoy.open(QIODevice::WriteOnly));
      decoy.write("1\n10 100 0.05\n");
    }
    Choose(path);
    QVERIFY(reported.isEmpty());
    QVERIFY(!NoticeShown());
    // Seven points prove that the sample was read; the decoy would give 1.
    QCOMPARE(form->Workspace().SoundingCount, 7);
    QCOMPARE(BoxText(), path);
  }
};

QTEST_MAIN(WindowRefusalTest)
#include "window_refusal_test.moc"
