// Conventions: docs/methods/interpretation-window.md
// What the interpretation window shows: the sounding's points, every model
// of it side by side, and the table of their misfits. A method joins the
// window as one TInterpretedModel; the panels and the table follow.
#pragma once
#include <QColor>
#include <QSize>
#include <QString>
#include <limits>
#include <optional>
#include <string>
#include <vector>
#include "core/method/mtdata.h"
#include "views/logplot.h"

class QPainter;

namespace orvika {
struct TWorkspace;
}

namespace orvika::views {

// The phase panel's grid spacing in degrees.
inline constexpr double PhaseGridStep = 15.0;

// How a model stands in the model panel.
enum class TModelShape {
  Staircase,  // Rho[k] from Depth[k] down to Depth[k + 1]; the last down to the panel's bottom
  Band,       // between RhoLow and RhoHigh over the same layers, Rho (if any) a line through it
  Points,     // Rho[k] at Depth[k] (a transform, not layers)
  Sheets,     // thin conductors of Conductance[k] at Depth[k], in an insulator: no resistivity
};

// One model of the sounding: a row of the table, a curve in the rho_a and
// phase panels (where it has a response) and a drawing in the model panel.
struct TInterpretedModel {
  QString Name;
  QColor Colour;
  // Its response at ResponsePeriod (s, ascending), drawn as a line; empty
  // when the model predicts no data.
  std::vector<double> ResponsePeriod, ResponseRho, ResponsePhase;
  TModelShape Shape = TModelShape::Staircase;
  std::vector<double> Depth;  // m: layer tops (Depth[0] = 0) or the points' depths
  std::vector<double> Rho, RhoLow, RhoHigh;  // ohm.m
  std::vector<double> Conductance;           // Sheets: S at each depth; infinite: a perfect conductor
  // A band's line: what Rho is ("P50"); the line's series is "Name BandLine".
  QString BandLine;
  // The legend's words for a band, "Name: BandCaption", and for its line,
  // "Name BandLine BandLineCaption" (the ensemble's unless told otherwise).
  QString BandCaption = QStringLiteral("P5-P95 of the models kept");
  QString BandLineCaption = QStringLiteral("(median)");
  // Through the one misfit (mtdata.h) at the included points; none without a response.
  std::optional<TMisfit> Fit;
  // The method's own figure of merit where it has one, with what it is.
  QString OwnFigure;
  // The best possible fit of any layered earth: the table measures every
  // other model's RMS against its RMS.
  bool Bound = false;
  // What the window says above the table about this model, when not empty.
  QString Warning;
  // The depth of investigation, m: the model panel draws the model faded
  // below it (the data no longer decide it there) and stops its depth axis
  // at DoiAxisMultiple times the deepest of the models'. Until a method
  // gives its own, the data's penetration (core/method/penetration.h); NaN:
  // not known, nothing faded.
  double DoiM = std::numeric_limits<double>::quiet_NaN();
};

// The model panel's depth axis ends at the decade at or below this multiple
// of the deepest depth of investigation among the models (rounded up to a
// decade): far enough to show the faded part, not the mesh's half-space
// thousands of km down.
inline constexpr double DoiAxisMultiple = 3.0;

// The sounding as the panels draw it: every point, excluded ones marked.
struct TSoundingPoints {
  std::vector<double> Period, Rho, RhoError, Phase, PhaseError;
  std::vector<bool> Excluded;
};
TSoundingPoints SoundingPoints(const TWorkspace &ws);

QColor TeachingModelColour();
QColor NiblettBostickColour();
QColor ObservedPointColour();
QColor WarningColour();  // the text of a model's warning

// "Teaching model": the teaching window's current model with its response;
// none until a start has made a model that can be stepped. OwnFigure holds
// the teaching method's RMS (unweighted, of log10 rho_a) after a step.
std::optional<TInterpretedModel> TeachingModel(const TWorkspace &ws, const TErrorFloors &floors = {});
// "Niblett-Bostick": the transform of the included points; no response.
std::optional<TInterpretedModel> NiblettBostickModel(const TWorkspace &ws);
// Every model the window shows, each under a short key for the command
// line, in the window's order; a new method is one more entry.
// The teaching model's key: the one model that needs a start.
inline constexpr const char *TeachingModelKey = "teaching";
struct TModelMaker {
  const char *Key;  // TeachingModelKey, "nb"
  std::optional<TInterpretedModel> (*Make)(const TWorkspace &ws);
};
const std::vector<TModelMaker> &ModelMakers();
// The models of the given keys (every maker when keys is empty), in the window's order.
std::vector<TInterpretedModel> StandardModels(const TWorkspace &ws, const std::vector<std::string> &keys = {});

// The three panels.
TPlotContent RhoPanel(const TSoundingPoints &points, const std::vector<TInterpretedModel> &models);
TPlotContent PhasePanel(const TSoundingPoints &points, const std::vector<TInterpretedModel> &models);
TPlotContent ModelPanel(const std::vector<TInterpretedModel> &models);
// The deepest depth of investigation among the models, m; NaN when none has one.
double DeepestDoiM(const std::vector<TInterpretedModel> &models);

// The RMS of the bound among the models (see TInterpretedModel::Bound),
// when there is one with a misfit.
std::optional<double> BestPossibleRms(const std::vector<TInterpretedModel> &models);

// The table's columns and a model's cells ("-" where a figure is missing):
// "RMS / best" is the model's RMS over bestRms, for every model but the bound.
QStringList ModelTableHeader();
// What each column measures, for the headers' tooltips.
QStringList ModelTableHeaderTips();
// The two RMS the window shows, each under one name.
QString WeightedRmsName();
QString TeachingRmsName();
// The model panel's tooltip: every kind of drawing and term in it.
QString ModelPanelTip();
QStringList ModelTableRow(const TInterpretedModel &model, std::optional<double> bestRms = std::nullopt);
// Every model's warning, one a line.
QString ModelWarnings(const std::vector<TInterpretedModel> &models);

// The size of the picture orvika-cli plot writes, in logical pixels, and
// the window's first size where the screen has room for it.
inline QSize InterpretationPictureSize() { return {1280, 800}; }
// The window's first size and font on a screen of that available area
// (logical pixels, QScreen::availableGeometry): the picture's size, but at
// most WindowScreenShare of the area each way, so that it fits a laptop and
// a projector at QT_SCALE_FACTOR=2; its fonts shrink with it, to no less
// than SmallestFontScale of the usual size, so the panels keep their room.
inline constexpr double WindowScreenShare = 0.9;
inline constexpr double SmallestFontScale = 0.8;
struct TWindowFit {
  QSize Size;
  double FontScale = 1.0;
};
TWindowFit InterpretationWindowFit(const QSize &available);

// Everything the window shows, as one picture for reports: the rho_a and
// phase panels on the left, the model panel on the right, the table below.
void DrawInterpretation(QPainter &painter, const QSize &size, const TSoundingPoints &points,
                        const std::vector<TInterpretedModel> &models);

}  // namespace orvika::views
