/*
 * Paints a fixed landscape into an image, back to front: sky with sun and clouds, three ridges,
 * trees, then the logger with its electrode lines. The helpers share one painter, work in absolute
 * pixels of the picture, and leave their pen and brush set for whatever is drawn next. The order
 * of the calls therefore decides both what covers what and which pen is in force.
 */
#include "mainwindow/landscape.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace orvika {

namespace {

void DrawSky(QPainter &p) {
  QLinearGradient sky(0, 0, 0, 220);
  sky.setColorAt(0.0, QColor(70, 130, 200));
  sky.setColorAt(1.0, QColor(200, 225, 245));
  p.fillRect(0, 0, LandscapeWidth, LandscapeHeight, sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 236, 150));
  p.drawEllipse(QPointF(360, 60), 26, 26);
  p.setBrush(QColor(255, 255, 255, 200));
  for (const QPointF &c : {QPointF(90, 50), QPointF(115, 42), QPointF(140, 52)}) {
    p.drawEllipse(c, 26, 14);
  }
}

// The outline runs from the bottom left corner over the tops to the right edge at height base,
// then down, so all below it is filled. The tops must run left to right and begin at x = 0, or the
// left side slopes up from the corner.
void DrawRidge(QPainter &p, const QColor &colour, int base, const std::initializer_list<QPointF> &tops) {
  QPolygonF ridge;
  ridge << QPointF(0, LandscapeHeight);
  for (const QPointF &t : tops) ridge << t;
  ridge << QPointF(LandscapeWidth, base) << QPointF(LandscapeWidth, LandscapeHeight);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(ridge);
}

void DrawTree(QPainter &p, qreal x, qreal ground, qreal height) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(95, 70, 45));
  // With ground 262 and height 44 the trunk spans y 251 to 262 and the crown 218 to 253.2, so they
  // overlap and leave no gap.
  p.drawRect(QRectF(x - 2, ground - height * 0.25, 4, height * 0.25));
  p.setBrush(QColor(35, 100, 55));
  p.drawPolygon(QPolygonF({QPointF(x, ground - height), QPointF(x - height * 0.25, ground - height * 0.2),
                           QPointF(x + height * 0.25, ground - height * 0.2)}));
}

// A field station: a logger box with its electrode lines across the grass.
void DrawStation(QPainter &p) {
  // The lines come first so that the box covers the point where they meet.
  p.setPen(QPen(QColor(40, 40, 40), 1.5));
  p.drawLine(QPointF(230, 300), QPointF(120, 318));
  p.drawLine(QPointF(230, 300), QPointF(345, 318));
  p.drawLine(QPointF(230, 300), QPointF(215, 278));
  p.drawLine(QPointF(230, 300), QPointF(250, 336));
  p.setBrush(QColor(210, 160, 40));
  p.drawRect(QRectF(220, 290, 22, 14));
  p.setBrush(QColor(60, 60, 60));
  for (const QPointF &e : {QPointF(120, 318), QPointF(345, 318), QPointF(215, 278), QPointF(250, 336)}) {
    p.drawEllipse(e, 3, 3);
  }
}

}  // namespace

QImage DrawLandscape() {
  QImage image(LandscapeWidth, LandscapeHeight, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  DrawSky(p);
  DrawRidge(p, QColor(130, 150, 180), 150,
            {QPointF(0, 170), QPointF(60, 110), QPointF(120, 150), QPointF(190, 80),
             QPointF(260, 140), QPointF(330, 95), QPointF(400, 135)});
  // The snow caps repeat the far ridge's peaks at (190, 80) and (330, 95); move a peak and its cap
  // must follow.
  p.setBrush(QColor(245, 245, 250));
  p.drawPolygon(QPolygonF({QPointF(190, 80), QPointF(174, 98), QPointF(204, 96)}));
  p.drawPolygon(QPolygonF({QPointF(330, 95), QPointF(318, 108), QPointF(342, 106)}));
  DrawRidge(p, QColor(95, 140, 85), 205,
            {QPointF(0, 210), QPointF(80, 185), QPointF(170, 205), QPointF(260, 180),
             QPointF(360, 200)});
  DrawRidge(p, QColor(125, 175, 95), 250,
            {QPointF(0, 255), QPointF(120, 240), QPointF(240, 258), QPointF(340, 245)});
  for (const qreal x : {30.0, 55.0, 390.0, 415.0, 435.0}) DrawTree(p, x, 262, 44);
  DrawStation(p);
  return image;
}

}  // namespace orvika
