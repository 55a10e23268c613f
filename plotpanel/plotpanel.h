// TPlotPanel: the program's own x-y plot with linear or log10 axes, grid,
// value labels, captions, a title and eight layers of coloured points,
// drawn into an off-screen picture that paintEvent only copies.
#pragma once
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "plotpanel/plotaxes.h"

class QPainter;

enum TPlotMode { pmDot = 0, pmLine = 1, pmBar = 2 };

struct Txyc {
  long double x = 0.0L;
  long double y = 0.0L;
  QColor c;
};

// Asked before each value label: Value in; AxisText (in: the previous
// label's text), AxisFont and EventHandled in/out. Set EventHandled to
// draw AxisText instead of the panel's own format. On an inverted linear
// y axis Value is the grid value, and a handled text is drawn as given.
using TWriteAxisEvt = std::function<void(QWidget *Sender, long double Value, QString &AxisText,
                                         QFont &AxisFont, bool &EventHandled)>;

class TPlotPanel : public QFrame {
  Q_OBJECT
 public:
  static constexpr int LayerCountMax = 8;

  // Create: the owner becomes the parent. 300 x 200, defaults of every property.
  explicit TPlotPanel(QWidget *Owner = nullptr);
  ~TPlotPanel() override;

  // Properties: getter P(), setter SetP(value). Every setter but
  // SetLayerOption redraws.
  QColor GridColor() const;
  void SetGridColor(const QColor &v);
  QColor BackColor() const;
  void SetBackColor(const QColor &v);
  int Margin() const;
  void SetMargin(int v);
  TPlotMode PlotMode() const;
  void SetPlotMode(TPlotMode v);
  QPen PlotPen() const;
  void SetPlotPen(const QPen &v);
  // Changes of the owned pen also redraw.
  void SetPlotPenWidth(int w);
  void SetPlotPenColor(const QColor &c);
  QString Title() const;
  void SetTitle(const QString &v);
  bool LayerOption() const;
  void SetLayerOption(bool v);
  long double XMin() const;
  void SetXMin(long double v);
  long double XMax() const;
  void SetXMax(long double v);
  bool XScaleLog() const;
  void SetXScaleLog(bool v);
  bool XMarks() const;
  void SetXMarks(bool v);
  QFont XMarksFont() const;
  void SetXMarksFont(const QFont &v);
  long double XInterval() const;
  void SetXInterval(long double v);
  QString XLabel() const;
  void SetXLabel(const QString &v);
  long double YMin() const;
  void SetYMin(long double v);
  long double YMax() const;
  void SetYMax(long double v);
  bool YScaleLog() const;
  void SetYScaleLog(bool v);
  bool YInverted() const;
  void SetYInverted(bool v);
  bool YMarks() const;
  void SetYMarks(bool v);
  QFont YMarksFont() const;
  void SetYMarksFont(const QFont &v);
  long double YInterval() const;
  void SetYInterval(long double v);
  QString YLabel() const;
  void SetYLabel(const QString &v);
  TWriteAxisEvt OnXMarksWrite() const;
  void SetOnXMarksWrite(TWriteAxisEvt v);
  TWriteAxisEvt OnYMarksWrite() const;
  void SetOnYMarksWrite(TWriteAxisEvt v);
  int BevelWidth() const;
  void SetBevelWidth(int v);
  // The decimal separator of the value labels' own texts; '.' until set.
  QChar DecimalSeparator() const;
  void SetDecimalSeparator(QChar v);
  QColor Color() const;  // the panel's own colour around the plot
  void SetColor(const QColor &v);
  // How many picture pixels one logical pixel spans, 1 to 4. By default (0 set) it follows
  // the screen the panel is shown on, so the picture stays sharp on a high-density screen;
  // a positive value is kept whatever the screen (pictures written to files).
  qreal DevicePixelRatio() const;
  void SetDevicePixelRatio(qreal v);

  // Operations.
  void AddPoint(const QColor &Colour, int Layer, long double X, long double Y);
  void ClearLayer(int Layer);
  void ClearAll();
  void RefreshLayer(int Layer);
  void HoldUpdates(bool Value);
  void Redraw();
  // Draws what the screen shows inside the bevel, in panel coordinates, on any painter:
  // on a vector device the frame, grids, texts and points stay lines, rectangles and text.
  void PaintPicture(QPainter &Painter);

  // Read-only access for tests.
  int LayerPointCount(int Layer) const;  // points + 1 (the placeholder)
  Txyc LayerPoint(int Layer, int Index) const;
  // In panel coordinates: its logical pixel (x, y) is the panel's pixel (x, y). It is
  // (W - 2 BW) x (H - 2 BW) logical pixels, DevicePixelRatio() times as many picture pixels
  // each way (its devicePixelRatio() says so); the part from (2 BW, 2 BW) on is what the
  // screen shows.
  const QImage &PlotBMP() const;
  // The plot rectangle of the last redraw, frame included.
  QRect PlotRect() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  // A new panel font or colour changes the picture like any property.
  void changeEvent(QEvent *event) override;
  bool event(QEvent *event) override;

 private:
  struct TLayer {
    std::vector<Txyc> Points{Txyc{}};  // entry 0 is the placeholder
    long double LastX = 0.0L;          // pixel where its line ends, unrounded
    long double LastY = 0.0L;
  };

  void DrawPoint(const QColor &Colour, int Layer, long double X, long double Y);
  // Painter may be null: the line state still moves on.
  void PaintPoint(QPainter *Painter, const QColor &Colour, int Layer, long double X,
                  long double Y);
  void DrawGrids(QPainter &Painter, std::vector<long double> &XGrid,
                 std::vector<long double> &YGrid);
  void DrawTexts(QPainter &Painter, const std::vector<long double> &XGrid,
                 const std::vector<long double> &YGrid);
  void DrawMarks(QPainter &Painter, bool XAxis, const std::vector<long double> &Grid);
  // Onto Target, or onto PointBMP when Target is null.
  void ReplayLayers(QPainter *Target = nullptr);
  void CopyPointsToPicture();
  void EndHeldPainter();
  void ShowPicture();
  qreal PictureRatio() const;

  // Properties.
  QColor FGridColor;
  QColor FBackColor;
  int FMargin = 15;
  TPlotMode FPlotMode = pmLine;
  QPen FPlotPen;
  QString FTitle;
  bool FLayerOption = false;
  long double FXMin = 0.0L;
  long double FXMax = 10.0L;
  bool FXScaleLog = false;
  bool FXMarks = false;
  QFont FXMarksFont;
  long double FXInterval = 1.0L;
  QString FXLabel;
  long double FYMin = -1.0L;
  long double FYMax = 1.0L;
  bool FYScaleLog = false;
  bool FYInverted = false;
  bool FYMarks = false;
  QFont FYMarksFont;
  long double FYInterval = 1.0L;
  QString FYLabel;
  TWriteAxisEvt FOnXMarksWrite;
  TWriteAxisEvt FOnYMarksWrite;
  int FBevelWidth = 1;
  qreal FDevicePixelRatio = 0;  // 0: the screen's
  QChar FDecimalSeparator = u'.';

  // Point store.
  std::array<TLayer, LayerCountMax> FLayers;
  bool FNewLine = false;
  bool FHold = false;
  bool FCreated = false;
  bool FRedrawing = false;  // an axis event that assigns a property must not recurse

  // Drawing state of the last Redraw.
  int FTopMargin = 0;
  int FLeftMargin = 0;
  int FRightMargin = 0;
  int FBottomMargin = 0;
  int FPlotWidth = 0;
  int FPlotHeight = 0;
  plotpanel::TAxisMap FXMap;
  plotpanel::TAxisMap FYMap;
  QRect FPlotRect;
  QRect FInnerRect;
  QImage FPlotBMP;
  QImage FPointBMP;
  QImage FHeldPicture;  // what the screen keeps showing while updates are held
  std::unique_ptr<QPainter> FHeldPainter;  // on PointBMP, while updates are held
};
