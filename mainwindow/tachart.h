// A small chart layer over Qt Charts offering what the window asks of a
// chart and of a chart series: fixed graph ranges, titles, footer, axis
// titles, rectangle zoom where allowed, double click; series with lines
// and/or pointers, per-point colour and label.
#pragma once
#include <QChartView>
#include <QColor>
#include <QFont>
#include <QLineSeries>
#include <QPointer>
#include <QString>
#include <vector>

class QRubberBand;
class QValueAxis;

enum TSeriesPointerStyle { psRectangle, psCircle, psStar };

class TChart;

// One series of a chart. It is a QXYSeries (a QLineSeries) whose
// objectName is its program name ("DataSeries", ...), reachable with
// findChild<TSerie*>(name) from the window. The stored points (x, y,
// label, colour) are the truth and the drawing follows them; Qt's own point
// list stays empty (it would redo its geometry at every added point), so
// read the points with Count, XValue, YValue, Label and PointColor.
class TSerie : public QLineSeries {
  Q_OBJECT
 public:
  // Created owned by the chart and added to its series list.
  TSerie(TChart *owner, const QString &name);
  ~TSerie() override;

  void SetShowLines(bool v);
  bool ShowLines() const;
  void SetShowPoints(bool v);
  bool ShowPoints() const;
  void SetPointerStyle(TSeriesPointerStyle v);
  TSeriesPointerStyle PointerStyle() const;
  void SetPointerSize(int v);  // HorizSize and VertSize
  int PointerSize() const;
  void SetPointerPenColor(const QColor &c);
  QColor PointerPenColor() const;
  void SetPointerPenWidth(int w);
  int PointerPenWidth() const;
  void SetSeriesColor(const QColor &c);
  QColor SeriesColor() const;
  void SetTitle(const QString &t);
  QString Title() const;

  // Add a point with x, y, label and colour. The colour fills the point's
  // pointer; lines keep the series colour.
  void AddXY(double x, double y, const QString &label, const QColor &colour);
  // Add a value at the next x: 1 + the rounded x of the last point, or 1 when empty.
  void AddY(double y, const QString &label, const QColor &colour);
  void Clear();

  int Count() const;
  double XValue(int i) const;  // 0-based
  double YValue(int i) const;
  QString Label(int i) const;
  QColor PointColor(int i) const;

 private:
  struct TPoint {
    double x;
    double y;
    QString label;
    QColor colour;
  };
  void Changed();

  QPointer<TChart> FOwner;
  std::vector<TPoint> FPoints;
  bool FShowLines = true;
  bool FShowPoints = false;
  TSeriesPointerStyle FPointerStyle = psRectangle;
  int FPointerSize = 4;
  QColor FPointerPenColor = Qt::black;
  int FPointerPenWidth = 1;
  QColor FSeriesColor = Qt::black;
};

// A chart: a QChartView with one horizontal and one vertical QValueAxis,
// whose ranges are only what the program sets.
class TChart : public QChartView {
  Q_OBJECT
 public:
  explicit TChart(QWidget *parent = nullptr);
  ~TChart() override;

  double XGraphMin() const;
  void SetXGraphMin(double v);
  double XGraphMax() const;
  void SetXGraphMax(double v);
  double YGraphMin() const;
  void SetYGraphMin(double v);
  double YGraphMax() const;
  void SetYGraphMax(double v);

  // Title and footer: text (lines joined by '\n'), font, colour, background, visible.
  void SetTitleText(const QString &t);
  QString TitleText() const;
  void SetTitleFont(const QFont &f);
  void SetTitleColor(const QColor &c);
  void SetTitleBackground(const QColor &c);
  void SetTitleVisible(bool v);
  bool TitleVisible() const;
  void SetFootText(const QString &t);
  QString FootText() const;
  void SetFootFont(const QFont &f);
  void SetFootColor(const QColor &c);
  void SetFootBackground(const QColor &c);
  void SetFootVisible(bool v);
  bool FootVisible() const;

  void SetBottomAxisTitle(const QString &t);
  QString BottomAxisTitle() const;
  void SetBottomAxisVisible(bool v);
  void SetLeftAxisTitle(const QString &t);
  QString LeftAxisTitle() const;
  void SetLeftAxisVisible(bool v);

  void SetBackColor(const QColor &c);  // plot area; clWhite unless changed
  void SetZoomEnabled(bool v);         // rectangle zoom by dragging
  bool ZoomEnabled() const;

  std::vector<TSerie *> Series() const;

 signals:
  void DoubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  friend class TSerie;
  class TBand;
  class TSeriesLayer;

  void SeriesChanged();
  void UpdateLayout();
  void UpdateTicks();
  void SetAxisRange(QValueAxis *axis, double lo, double hi);
  int AxisLength(const QValueAxis *axis) const;
  QRectF ZoomRect(const QPoint &to) const;

  QValueAxis *FAxisX = nullptr;
  QValueAxis *FAxisY = nullptr;
  TBand *FTitle = nullptr;
  TBand *FFoot = nullptr;
  TSeriesLayer *FLayer = nullptr;
  QRubberBand *FRubberBand = nullptr;
  QPoint FZoomOrigin;
  bool FZoomEnabled = false;
};
