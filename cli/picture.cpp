#include "cli/picture.h"

#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include "core/inversion.h"
#include "core/viewrules.h"
#include "mainwindow/lclcolors.h"
#include "plotpanel/panelsetup.h"
#include "plotpanel/plotpanel.h"

namespace orvika::cli {

namespace {

const QColor Observed(0, 0, 255);
const QColor Calculated(255, 0, 0);
const QColor ModelColour(0, 0, 0);
constexpr int CurveLayerObserved = 1;
constexpr int CurveLayerCalculated = 2;
constexpr int ModelLayer = 1;
constexpr int ObservedDotSize = 6;  // the window's medium symbol size
constexpr int WindowFontPixels = 17;

void DrawStaircase(TPlotPanel &panel, const DArray &rho, const DArray &depth, std::int32_t layers) {
  for (std::int32_t k = 1; k <= layers; ++k) {
    panel.AddPoint(ModelColour, ModelLayer, rho[k], depth[k - 1] / MetresPerKm);
    panel.AddPoint(ModelColour, ModelLayer, rho[k], depth[k] / MetresPerKm);
  }
}

void DrawInversion(const TWorkspace &ws, TPlotPanel &curve, TPlotPanel &model) {
  for (std::int32_t i = 1; i <= ws.SoundingCount; ++i)
    curve.AddPoint(Observed, CurveLayerObserved, ws.SoundingPeriod[i], ws.SoundingRhoApp[i]);
  for (std::int32_t j = 1; j <= ws.SubsetCount; ++j)
    curve.AddPoint(Calculated, CurveLayerCalculated, ws.Period[j], ws.CalcRhoApp[j]);
  model.SetYMax(ws.ModelDepthRangeKm > 0 ? ws.ModelDepthRangeKm : DefaultDepthRangeKm);
  DrawStaircase(model, ws.ModelRho, ws.Depth, HeldCount(ws.LayerCount, ws.ModelRho, ws.Depth));
}

void DrawForward(const TPictureRequest &r, TPlotPanel &curve, TPlotPanel &model) {
  for (std::int32_t i = 1; i <= r.Forward->Count; ++i)
    curve.AddPoint(Calculated, CurveLayerCalculated, r.Forward->Period[i], r.Forward->AppRho[i]);
  const std::int32_t L = r.ForwardLayers;
  DArray depth(static_cast<std::size_t>(L) + 1, 0.0);
  for (std::int32_t k = 1; k < L; ++k) depth[k] = depth[k - 1] + (*r.ForwardThickness)[k];
  // The half-space is drawn down to the bottom of the smallest range that shows the interfaces.
  const double lastKm = depth[L - 1] / MetresPerKm;
  const double rangeKm = DepthRangeShowing(lastKm);
  depth[L] = std::max(rangeKm, lastKm) * MetresPerKm;
  model.SetYMax(rangeKm);
  model.SetYInterval(DepthIntervalForRange(rangeKm));
  double largest = 0;
  for (std::int32_t k = 1; k <= L; ++k) largest = std::max(largest, (*r.ForwardRho)[k]);
  const double xMax = largest > 1000 ? 10000 : 1000;
  model.SetXMax(xMax);
  DrawStaircase(model, *r.ForwardRho, depth, L);
}

}  // namespace

std::string WritePicture(const TPictureRequest &request) {
  QWidget host;
  host.setAttribute(Qt::WA_DontShowOnScreen);
  // The panels take the window's font and colour, so the picture looks like the window.
  QFont font(QStringLiteral("Times New Roman"));
  font.setPixelSize(WindowFontPixels);
  host.setFont(font);
  QPalette palette = host.palette();
  palette.setColor(QPalette::Window, ToQColor(clSkyBlue));
  host.setPalette(palette);
  host.setAutoFillBackground(true);
  TPlotPanel curve(&host);
  TPlotPanel model(&host);
  SetupCurvePanel(curve);
  SetupModelPanel(model);
  curve.SetPlotPenWidth(ObservedDotSize);
  model.move(curve.x() + curve.width(), curve.y());
  host.resize(model.x() + model.width() + PanelLeft, curve.y() + curve.height() + PanelTop);
  curve.HoldUpdates(true);
  model.HoldUpdates(true);
  model.ClearLayer(ModelLayer);
  if (request.Workspace) DrawInversion(*request.Workspace, curve, model);
  if (request.Forward) DrawForward(request, curve, model);
  curve.HoldUpdates(false);
  model.HoldUpdates(false);

  QImage picture(host.size(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  host.render(&picture);
  QImageWriter writer(QString::fromStdString(request.Path), "png");
  if (!writer.write(picture))
    return "cannot write " + request.Path + ": " + writer.errorString().toStdString();
  return {};
}

}  // namespace orvika::cli
