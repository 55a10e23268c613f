#include "cli/picture.h"

#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>
#include "core/method/inversion.h"
#include "core/method/penetration.h"
#include "core/method/viewrules.h"
#include "plotpanel/plotformat.h"
#include "plotpanel/plotpanel.h"
#include "views/curves.h"
#include "views/ensembleplot.h"
#include "views/fonts.h"
#include "views/interpretation.h"
#include "views/interpretationensemble.h"
#include "views/interpretationmethods.h"
#include "views/interpretationtensor.h"
#include "views/logplot.h"
#include "views/lclcolors.h"
#include "views/panelsetup.h"
#include "views/pictureexport.h"

namespace orvika::cli {

namespace {

constexpr int ObservedDotSize = 6;  // the window's medium symbol size

void DrawInversion(const TWorkspace &ws, TPlotPanel &curve, TPlotPanel &model) {
  views::AddObservedPoints(curve, ws);
  views::AddCalculatedPoints(curve, ws);
  model.SetYMax(ws.ModelDepthRangeKm > 0 ? ws.ModelDepthRangeKm : DefaultDepthRangeKm);
  views::AddStaircase(model, ws.ModelRho, ws.Depth, ws.LayerCount);
}

// A layered model (rho and thickness 1..L) as a staircase, the axes
// chosen to show every interface and resistivity; where the model has a
// depth of investigation doiM (m), the range shows DoiAxisMultiple times it
// (not a mesh's deepest interface) and the staircase fades below it.
void DrawLayeredModel(const DArray &rho, const DArray &thickness, std::int32_t L, TPlotPanel &model,
                      double doiM = std::numeric_limits<double>::quiet_NaN()) {
  DArray depth(static_cast<std::size_t>(L) + 1, 0.0);
  for (std::int32_t k = 1; k < L; ++k) depth[k] = depth[k - 1] + thickness[k];
  // The half-space is drawn down to the bottom of the smallest range that shows the interfaces.
  const bool seen = std::isfinite(doiM) && doiM > 0;
  const double lastKm = depth[L - 1] / MetresPerKm;
  const double rangeKm = DepthRangeShowing(seen ? std::min(lastKm, views::DoiAxisMultiple * doiM / MetresPerKm) : lastKm);
  depth[L] = std::max(rangeKm, lastKm) * MetresPerKm;
  model.SetYMax(rangeKm);
  model.SetYInterval(DepthIntervalForRange(rangeKm));
  double largest = 0;
  for (std::int32_t k = 1; k <= L; ++k) largest = std::max(largest, rho[k]);
  const double xMax = largest > 1000 ? 10000 : 1000;
  model.SetXMax(xMax);
  if (seen)
    views::AddStaircaseToDoi(model, rho, depth, L, doiM, static_cast<double>(model.XMin()), xMax);
  else
    views::AddStaircase(model, rho, depth, L);
}

// The depth of investigation of a fitted model: its method's own, else
// the penetration of the points it fitted.
double FittedDoiM(const TPictureRequest &r, const TMtData &fitted) {
  return DoiOrPenetration(r.FittedDoiM, PenetrationDepthM(fitted));
}

void DrawForward(const TPictureRequest &r, TPlotPanel &curve, TPlotPanel &model) {
  for (std::int32_t i = 1; i <= r.Forward->Count; ++i)
    curve.AddPoint(views::CalculatedColour(), views::CalculatedLayer, r.Forward->Period[i], r.Forward->AppRho[i]);
  DrawLayeredModel(*r.ForwardRho, *r.ForwardThickness, r.ForwardLayers, model);
}

// The sounding's points, the smooth model's response at the points it
// fitted, and its staircase.
void DrawSmooth(const TPictureRequest &r, TPlotPanel &curve, TPlotPanel &model) {
  views::AddObservedPoints(curve, *r.Workspace);
  const TOccamResult &fit = *r.Smooth;
  for (std::size_t i = 0; i < r.SmoothData->Size() && i < fit.Response.RhoApp.size(); ++i)
    curve.AddPoint(views::CalculatedColour(), views::CalculatedLayer, r.SmoothData->Period[i], fit.Response.RhoApp[i]);
  const auto L = static_cast<std::int32_t>(fit.Resistivity.size());
  DArray rho(fit.Resistivity.size() + 1, 0.0), thickness(fit.Resistivity.size() + 1, 0.0);
  for (std::size_t k = 0; k < fit.Resistivity.size(); ++k) rho[k + 1] = fit.Resistivity[k];
  for (std::size_t k = 0; k < fit.Mesh.Thickness.size(); ++k) thickness[k + 1] = fit.Mesh.Thickness[k];
  DrawLayeredModel(rho, thickness, L, model, FittedDoiM(r, *r.SmoothData));
}

// The layered model's response and staircase, and around it the envelope
// of the models within the margin; the resistivity axis widened by decades
// to hold the envelope (down to 0.01 ohm.m: below, the envelope runs to the
// edge, which says the data do not bound it).
void DrawLayered(const TPictureRequest &r, TPlotPanel &curve, TPlotPanel &model) {
  views::AddObservedPoints(curve, *r.Workspace);
  const TLayeredResult &fit = *r.Layered;
  for (std::size_t i = 0; i < r.LayeredData->Size() && i < fit.Response.RhoApp.size(); ++i)
    curve.AddPoint(views::CalculatedColour(), views::CalculatedLayer, r.LayeredData->Period[i], fit.Response.RhoApp[i]);
  const auto L = static_cast<std::int32_t>(fit.Model.Rho.size());
  DArray rho(fit.Model.Rho.size() + 1, 0.0), thickness(fit.Model.Rho.size() + 1, 0.0);
  for (std::size_t k = 0; k < fit.Model.Rho.size(); ++k) rho[k + 1] = fit.Model.Rho[k];
  for (std::size_t k = 0; k < fit.Model.Thickness.size(); ++k) thickness[k + 1] = fit.Model.Thickness[k];
  DrawLayeredModel(rho, thickness, L, model, FittedDoiM(r, *r.LayeredData));
  const TLayeredEnvelope envelope = LayeredEnvelope(fit);
  views::AddLayeredEnvelope(model, envelope, static_cast<double>(model.YMax()) * MetresPerKm);
  constexpr double LeastShown = 0.01, MostShown = 1e6;
  double low = static_cast<double>(model.XMin()), high = static_cast<double>(model.XMax());
  for (double v : envelope.Low) low = std::min(low, std::max(v, LeastShown));
  for (double v : envelope.High) high = std::max(high, std::min(v, MostShown));
  model.SetXMin(std::pow(10.0, std::floor(std::log10(low))));
  model.SetXMax(std::pow(10.0, std::ceil(std::log10(high))));
}

// A picture drawn by a painter, saved where the request says.
std::string SaveDrawing(const TPictureRequest &request, const views::TPicture &picture) {
  const QString path = QFile::decodeName(QByteArray::fromStdString(request.Path));
  const QString problem = views::SavePicture(picture, path, request.Scale);
  return problem.isEmpty() ? std::string() : QFile::encodeName(problem).toStdString();
}

// The interpretation window's panels and table, at the window's first size.
std::string WriteInterpretation(const TPictureRequest &request) {
  const TWorkspace &ws = *request.Workspace;
  const views::TSoundingPoints points = views::SoundingPoints(ws);
  std::vector<views::TInterpretedModel> models = views::StandardModels(ws, request.Models);
  // What the window computes in the background, here at once.
  std::vector<std::string> background;
  for (const std::string &key : views::BackgroundModelKeys())
    if (request.Models.empty() || std::find(request.Models.begin(), request.Models.end(), key) != request.Models.end())
      background.push_back(key);
  if (!background.empty())
    for (views::TInterpretedModel &m : views::BackgroundModels(views::ComputeMethods(IncludedMtData(ws), background)))
      models.push_back(std::move(m));
  // The ensemble only when named: it takes seconds.
  if (std::find(request.Models.begin(), request.Models.end(), views::EnsembleModelKey) != request.Models.end())
    models.push_back(views::RunEnsembleModel(IncludedMtData(ws)));
  return SaveDrawing(request, {views::InterpretationPictureSize(), [&](QPainter &painter) {
                               views::DrawInterpretation(painter, views::InterpretationPictureSize(), points, models);
                             }});
}

// The ensemble's band, interfaces and layer counts.
std::string WriteEnsemblePicture(const TPictureRequest &request) {
  const QSize size = views::EnsemblePictureSize();
  return SaveDrawing(request, {size, [&](QPainter &painter) {
                               views::DrawEnsemble(painter, size, *request.Ensemble);
                             }});
}

// The skew beta with its errors and limits, the ellipticity with its
// limit and the strike, each point coloured by its verdict, one above the
// other on the same period axis, and the station's line below: the
// interpretation window's Dimensionality panels. A file without a full
// tensor has none of them: the picture is refused with the window's line.
std::string WriteTensorPicture(const TPictureRequest &request) {
  const views::TDimensionalityView view = views::DimensionalityView(*request.Tensor);
  if (!view.HasTensor) return view.Summary.toStdString();
  // The window says what the colours are in a tooltip; a picture in a legend.
  views::TPlotContent skew = view.Skew;
  skew.Legend = true;
  const QSize size(760, 900);
  return SaveDrawing(request, {size, [&](QPainter &painter) {
                               const QFontMetricsF fm(painter.font());
                               const double line = fm.height() + 8;
                               const double panel = (size.height() - line) / 3.0;
                               painter.fillRect(QRectF(QPointF(), QSizeF(size)), Qt::white);
                               painter.setPen(Qt::black);
                               const views::TPlotContent *panels[3] = {&skew, &view.Ellipticity, &view.Strike};
                               for (int k = 0; k < 3; ++k)
                                 views::DrawPlot(painter, QRectF(0, k * panel, size.width(), panel), *panels[k]);
                               painter.drawText(QRectF(8, 3 * panel, size.width() - 16, line),
                                                Qt::AlignLeft | Qt::AlignVCenter, view.Summary);
                             }});
}

}  // namespace

std::string WritePicture(const TPictureRequest &request) {
  if (request.Tensor) return WriteTensorPicture(request);
  if (request.Interpretation && request.Workspace) return WriteInterpretation(request);
  if (request.Ensemble && request.EnsembleOptions) return WriteEnsemblePicture(request);
  QWidget host;
  host.setAttribute(Qt::WA_DontShowOnScreen);
  // The panels take the window's font and colour, so the picture looks like the window.
  host.setFont(views::WindowFont());
  QPalette palette = host.palette();
  palette.setColor(QPalette::Window, ToQColor(clSkyBlue));
  host.setPalette(palette);
  host.setAutoFillBackground(true);
  TPlotPanel curve(&host);
  TPlotPanel model(&host);
  SetupCurvePanel(curve);
  SetupModelPanel(model);
  curve.SetDevicePixelRatio(request.Scale);
  model.SetDevicePixelRatio(request.Scale);
  // Pictures are read by people, so their labels take the user's separator,
  // as in the window; only the text output stays with a period for scripts.
  curve.SetDecimalSeparator(plotpanel::UserDecimalSeparator());
  model.SetDecimalSeparator(plotpanel::UserDecimalSeparator());
  curve.SetPlotPenWidth(ObservedDotSize);
  model.move(curve.x() + curve.width(), curve.y());
  host.resize(model.x() + model.width() + PanelLeft, curve.y() + curve.height() + PanelTop);
  curve.HoldUpdates(true);
  model.HoldUpdates(true);
  model.ClearLayer(views::ModelLayer);
  if (request.Layered) {
    DrawLayered(request, curve, model);
  } else if (request.Smooth) {
    DrawSmooth(request, curve, model);
  } else if (request.Workspace) {
    DrawInversion(*request.Workspace, curve, model);
  }
  if (request.Forward) DrawForward(request, curve, model);
  curve.HoldUpdates(false);
  model.HoldUpdates(false);

  // PNG, SVG or PDF by the name's extension; SVG and PDF as vector drawings.
  const QString path = QFile::decodeName(QByteArray::fromStdString(request.Path));
  const QString problem = views::SavePicture(views::WidgetPicture(host), path, request.Scale);
  if (!problem.isEmpty()) return QFile::encodeName(problem).toStdString();
  return {};
}

}  // namespace orvika::cli
