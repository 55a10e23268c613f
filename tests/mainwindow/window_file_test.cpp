// Loading a sounding file through the window: what a good file puts in
// every view, long soundings, and a full round trip from a student's file
// to an inversion step. Refused files are in window_refusal_test.cpp.
#include "tests/mainwindow/window_file_testing.h"

class WindowFileTest : public QObject, public TFileWindow {
  Q_OBJECT
 private slots:
  void init() { OpenForm(); }
  void cleanup() { CloseForm(); }

  void sampleFileFillsEveryView() {
    StepTwice();  // so that the views a load must clear hold something
    auto *model = Get<TPlotPanel>("ModelPanel");
    // Noted before the load, to show later that the model plot was left alone.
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
    // The count line and seven points.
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
    // A plot layer counts one point more than it was given: seven points show as 8, and the
    // emptied layer 2 below shows 1.
    QCOMPARE(curve->LayerPointCount(1), 8);
    QCOMPARE(double(curve->LayerPoint(1, 4).y), std::log10(33.87));
    QCOMPARE(curve->LayerPointCount(2), 1);
    QCOMPARE(model->LayerPointCount(1), modelPoints);
    QCOMPARE(double(model->LayerPoint(1, 1).x), modelTop);

    const orvika::TWorkspace &ws = form->Workspace();
    auto *data = Get<TSerie>("DataSeries");
    QCOMPARE(data->Count(), 7);
    for (int i = 0; i < 7; ++i) {
      // Series count from 0 and the workspace from 1, so entry 0 is labelled "1" and is compared
      // with element 1.
      QCOMPARE(data->Label(i), QString::number(i + 1));
      QCOMPARE(data->XValue(i), ws.SoundingLogPeriod[i + 1]);
      QCOMPARE(data->YValue(i), ws.SoundingLogRhoApp[i + 1]);
    }
    QCOMPARE(Get<TSerie>("ExcludedSeries")->Count(), 0);
    auto *cursor = Get<TSerie>("CursorSeries");
    QCOMPARE(cursor->Count(), 1);
    // The cursor starts on the first point, whose period of 1.000E-003 has the logarithm -3.
    QCOMPARE(cursor->XValue(0), -3.0);
    QCOMPARE(cursor->YValue(0), ws.SoundingLogRhoApp[1]);
    auto *upDown = Get<TUpDown>("UpDown1");
    QCOMPARE(upDown->Minimum(), 1);
    QCOMPARE(upDown->Maximum(), 7);
    QCOMPARE(upDown->Position(), 1);

    auto *chart5 = Get<TChart>("Chart5");
    // The expected limits have four decimals, so the tolerance is half a unit of the last one.
    QVERIFY(std::abs(chart5->YGraphMin() - 1.2298) < 5e-5);
    QVERIFY(std::abs(chart5->YGraphMax() - 2.7285) < 5e-5);
    auto *slider = Get<QSlider>("TrackBar2");
    QCOMPARE(slider->minimum(), 25);
    QCOMPARE(slider->maximum(), 55);
    // Position 28 is a tenth of the way from 25 to 55. A tenth of the chart's range below its top
    // is 2.7285 - 0.14987 = 2.5786, the logarithm of about 379, which the label shows.
    QCOMPARE(slider->value(), 28);
    QCOMPARE(Get<QLabel>("Label2")->text(), QStringLiteral("  379"));
    auto *line = Get<TSerie>("InitialModelSeries");
    QCOMPARE(line->Count(), 2);
    QCOMPARE(line->YValue(0), orvika::Log10(ws.InitialRho));
    // The label holds a whole number, so the stored value only has to round to it.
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
    // The hint is no refusal: the file is loaded, and all four points count, the excluded one
    // included.
    QCOMPARE(Message(), NotInvertible);
    QCOMPARE(form->Workspace().SoundingCount, 4);
    QCOMPARE(form->Workspace().PointIncluded[4], 0);
    auto *stars = Get<TSerie>("ExcludedSeries");
    QCOMPARE(stars->Count(), 1);
    QCOMPARE(stars->XValue(0), form->Workspace().SoundingLogPeriod[4]);
  }

  void onePointFileLoads() {
    // Put there by hand, so that the empty message below shows that the load cleared it.
    Get<QLabel>("StatusPanel1")->setText(PressStart);
    Choose(Write("one.mtx", "1\n10 100 0.05\n"));
    QVERIFY(!NoticeShown());
    QVERIFY(Message().isEmpty());
    QCOMPARE(Get<TSerie>("SlopeSeries")->Count(), 0);
    auto *chart4 = Get<TChart>("Chart4");
    // One point has no slope to range the chart by, yet the axis must still have some width.
    QVERIFY(chart4->YGraphMin() < chart4->YGraphMax());
    auto *upDown = Get<TUpDown>("UpDown1");
    QCOMPARE(upDown->Minimum(), 1);
    QCOMPARE(upDown->Maximum(), 1);
    // Up from the only point: the position has to stay within 1 to 1.
    upDown->Press(true);
    QCOMPARE(upDown->Position(), 1);
    QTest::mouseClick(Get<QPushButton>("Button5"), Qt::LeftButton);
    QCOMPARE(form->Workspace().PointIncluded[1], 0);
  }

  void cursorCoversLargeSoundings() {
    // Above 32767, so a position or limit kept in 16 bits would not hold it.
    constexpr int n = 40000;
    Choose(Write("large.mtx", RisingSounding(n)));
    QVERIFY(!NoticeShown());
    QCOMPARE(form->Workspace().SoundingCount, n);
    auto *upDown = Get<TUpDown>("UpDown1");
    QCOMPARE(upDown->Maximum(), n);
    QCOMPARE(upDown->property("maximum").toInt(), n);
    // Jumps to the last point but one, so that a single press tests the step onto the end of the
    // range.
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
    ORVIKA_TRY_COMPARE(memo1->blockCount(), shorter + 1);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QCOMPARE(memo1->toPlainText(), listing());

    Choose(Write("long.mtx", RisingSounding(longer)));
    ORVIKA_TRY_COMPARE(memo1->blockCount(), longer + 1);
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
    // Seven points less the excluded one.
    QCOMPARE(ws.SubsetCount, 6);
    QCOMPARE(ws.LayerCount, 6);
    QCOMPARE(ws.IterationCount, 1);
    QCOMPARE(MemoLines(form.get(), "Memo2").size(), 6);
    QCOMPARE(MemoLines(form.get(), "Memo3").size(), 1);
    QCOMPARE(Get<TSerie>("MisfitSeries")->Count(), 1);
    // Two points for each of the six layers and the one an empty plot layer already counts: 2 * 6
    // + 1 = 13.
    QCOMPARE(Get<TPlotPanel>("ModelPanel")->LayerPointCount(1), 13);
    // The subset skips the excluded point.
    QCOMPARE(ws.Period[3], 1.0);
  }

  void nothingLoadsBeforeAgreement() {
    // Replaces the window that init opened with one where nobody has agreed. The reporter belonged
    // to the old window, so it is set again.
    form = std::make_unique<TForm1>();
    form->SetErrorReporter([this](const QString &message) { reported << message; });
    // A copy, not a reference, or the comparison below would set the workspace against itself.
    const orvika::TWorkspace before = form->Workspace();
    Choose(Write("early.mtx", SampleFile));
    QVERIFY(form->Workspace() == before);
    QCOMPARE(BoxText(), QStringLiteral("*.mtx"));
    QVERIFY(!NoticeShown());
  }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(WindowFileTest)
#include "window_file_test.moc"
