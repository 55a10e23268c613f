// The two plots as the main window sets them up at start: their labels, the upward y
// caption, the frame kept clear of text, and where a model line lands.
// With ORVIKA_PLOT_PICTURES set to a folder, the pictures are also written there.
#include <QtTest>
#include <QtWidgets>
#include <cmath>

#include "views/panelsetup.h"
#include "plotpanel/plotpanel.h"
#include "tests/plotpanel/plotpixels.h"

using namespace plottest;

namespace {

const QColor Gray(0x80, 0x80, 0x80);
const QColor Blue(Qt::blue);
const QColor Red(Qt::red);
const QColor Black(Qt::black);
constexpr int MediumSymbolSize = 6;

QFont MarksFont() { return QFont("Times New Roman", orvika::PanelMarksFontSize); }

// The window's own font, which the panels take for their margins and title.
QFont WindowFont() {
  QFont f("Times New Roman");
  f.setPixelSize(17);
  return f;
}

struct TRecorder {
  QList<long double> Values;
  QStringList Incoming;
  TWriteAxisEvt Event() {
    return [this](QWidget *, long double v, QString &text, QFont &, bool &) {
      Values << v;
      Incoming << text;
    };
  }
};

void SetUpCurvePanel(TPlotPanel &p) { orvika::SetupCurvePanel(p); }

void SetUpModelPanel(TPlotPanel &p) {
  orvika::SetupModelPanel(p);
  p.AddPoint(Black, 1, 0, 0);  // the uniform model of a resistivity not yet chosen
  p.AddPoint(Black, 1, 0, 2);
}

// An example sounding: 31 periods 10^(k/5), observed in layer 1 and calculated in layer 2.
void AddSounding(TPlotPanel &p) {
  p.SetPlotPenWidth(MediumSymbolSize);
  p.HoldUpdates(true);
  for (int k = -15; k <= 15; ++k) {
    const long double period = std::pow(10.0L, k / 5.0L);
    p.AddPoint(Blue, 1, period, 100 + 170 * (k + 15) / 30.0L + 20 * std::sin(k / 3.0L));
    if (k < 15) p.AddPoint(Red, 2, period, 100 + 170 * (k + 15) / 30.0L);
  }
  p.HoldUpdates(false);
}

void AddStaircase(TPlotPanel &p) {
  p.ClearLayer(1);
  const long double steps[][2] = {{100, 0}, {100, 0.3L}, {10, 0.3L}, {10, 0.8L},
                                  {300, 0.8L}, {300, 2}};
  for (const auto &s : steps) p.AddPoint(Black, 1, s[0], s[1]);
}

// Every pixel of the frame still has the grid colour.
bool FrameIntact(const QImage &Image, const QRect &Plot, const QColor &Colour) {
  for (int x = Plot.left(); x <= Plot.right(); ++x)
    if (!Is(Image, x, Plot.top(), Colour) || !Is(Image, x, Plot.bottom(), Colour)) return false;
  for (int y = Plot.top(); y <= Plot.bottom(); ++y)
    if (!Is(Image, Plot.left(), y, Colour) || !Is(Image, Plot.right(), y, Colour)) return false;
  return true;
}

void SavePicture(const TPlotPanel &Panel, const QString &Name) {
  const QString folder = qEnvironmentVariable("ORVIKA_PLOT_PICTURES");
  if (folder.isEmpty()) return;
  QVERIFY(Panel.PlotBMP().save(folder + "/" + Name + ".png"));
}

}  // namespace

class StartPanelsTest : public QObject {
  Q_OBJECT
 private:
  QWidget Owner;

 private slots:
  void initTestCase() {
    Owner.setFont(WindowFont());
    Owner.resize(759, 357);
  }

  void CurvePanelLabels() {
    TPlotPanel panel(&Owner);
    TRecorder x;
    TRecorder y;
    panel.SetOnXMarksWrite(x.Event());
    panel.SetOnYMarksWrite(y.Event());
    SetUpCurvePanel(panel);
    QCOMPARE(y.Values.mid(y.Values.size() - 4), (QList<long double>{1, 10, 100, 1000}));
    QCOMPARE(y.Incoming.mid(y.Incoming.size() - 4), (QStringList{"", "1", "10", "100"}));
    QCOMPARE(x.Incoming.mid(x.Incoming.size() - 10),
             (QStringList{"", "100000", "10000", "1000", "100", "10", "1", "0.1", "1E-2",
                          "1E-3"}));
    QCOMPARE(panel.PlotPen().color(), Blue);
    QVERIFY(FrameIntact(panel.PlotBMP(), panel.PlotRect(), Gray));
  }

  void ModelPanelLabelsCountDownwards() {
    TPlotPanel panel(&Owner);
    TRecorder x;
    TRecorder y;
    panel.SetOnXMarksWrite(x.Event());
    panel.SetOnYMarksWrite(y.Event());
    SetUpModelPanel(panel);
    // Each label is told the text of the one below it: 2 at the bottom, 0 at the top.
    QCOMPARE(y.Values.mid(y.Values.size() - 5), (QList<long double>{0, 0.5L, 1, 1.5L, 2}));
    QCOMPARE(y.Incoming.mid(y.Incoming.size() - 5), (QStringList{"", "2", "1.5", "1", "0.5"}));
    QCOMPARE(x.Values.mid(x.Values.size() - 5), (QList<long double>{10000, 1000, 100, 10, 1}));
    QVERIFY(FrameIntact(panel.PlotBMP(), panel.PlotRect(), Gray));
    // The two points of resistivity 0 lie far left of the axis.
    QCOMPARE(panel.LayerPointCount(1), 3);
    QVERIFY(BoundingBox(panel.PlotBMP().copy(panel.PlotRect()), Black).isEmpty());
  }

  void ModelLineRunsFromTheTopEdge() {
    TPlotPanel panel(&Owner);
    SetUpModelPanel(panel);
    panel.ClearLayer(1);
    panel.AddPoint(Black, 1, 100, 0);
    panel.AddPoint(Black, 1, 100, 2);
    const QRect plot = panel.PlotRect();
    const int x = qRound(plot.width() * 2 / 3.0);
    QCOMPARE(BoundingBox(panel.PlotBMP().copy(plot), Black), QRect(x, 0, 1, plot.height()));
  }

  void YCaptionReadsUpwards() {
    TPlotPanel panel(&Owner);
    SetUpCurvePanel(panel);
    const QString caption = panel.YLabel();
    const QFontMetrics fm(MarksFont());
    QImage upright(fm.horizontalAdvance(caption), fm.height(), QImage::Format_RGB32);
    upright.fill(panel.Color());
    {
      QPainter p(&upright);
      p.setFont(MarksFont());
      p.setPen(Black);
      p.drawText(0, fm.ascent(), caption);
    }
    // Turned a quarter anticlockwise: the first letter at the bottom.
    const QImage turned = upright.transformed(QTransform().rotate(-90));
    const int x0 = 2 + 20 / 2;
    const int y0 = (295 - upright.width()) / 2;
    QCOMPARE(panel.PlotBMP().copy(x0, y0 + 1, upright.height(), upright.width()), turned);
    QVERIFY(x0 + upright.height() <= panel.PlotRect().left());
  }

  void StartPictures() {
    TPlotPanel curve(&Owner);
    SetUpCurvePanel(curve);
    AddSounding(curve);
    QCOMPARE(curve.LayerPointCount(1), 32);
    QCOMPARE(curve.LayerPointCount(2), 31);
    const QRect plot = curve.PlotRect();
    const QImage inside = curve.PlotBMP().copy(plot);
    // Thirty calculated points, 4-pixel squares over the observed 6-pixel ones.
    int red = 0;
    for (int y = 0; y < inside.height(); ++y)
      for (int x = 0; x < inside.width(); ++x) red += Is(inside, x, y, Red);
    QCOMPARE(red, 30 * 4 * 4);
    SavePicture(curve, "curvepanel");

    TPlotPanel model(&Owner);
    SetUpModelPanel(model);
    AddStaircase(model);
    QVERIFY(!BoundingBox(model.PlotBMP().copy(model.PlotRect()), Black).isEmpty());
    SavePicture(model, "modelpanel");
  }
};

QTEST_MAIN(StartPanelsTest)
#include "startpanels_test.moc"
