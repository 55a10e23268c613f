// What the curve and model panels show: the observed and calculated
// apparent resistivities and the model staircase, in the colours and on
// the layers the window and orvika-cli's pictures share.
#pragma once
#include <QColor>
#include <cstdint>
#include "core/base/arrays.h"
#include "core/method/layered.h"
#include "core/method/workspace.h"

class TPlotPanel;

namespace orvika::views {

inline constexpr int ObservedLayer = 1;    // curve panel
inline constexpr int CalculatedLayer = 2;  // curve panel
inline constexpr int ModelLayer = 1;       // model panel
// The least and the greatest resistivity of the models within the margin
// around a layered model, one staircase each.
inline constexpr int EnvelopeLowLayer = 2;   // model panel
inline constexpr int EnvelopeHighLayer = 3;  // model panel

QColor ObservedColour();
QColor CalculatedColour();
QColor ModelColour();
QColor EnvelopeColour();

// Adds the loaded sounding's points 1..SoundingCount.
void AddObservedPoints(TPlotPanel &curve, const TWorkspace &ws);
// Adds the response of the model at the subset's periods 1..SubsetCount.
void AddCalculatedPoints(TPlotPanel &curve, const TWorkspace &ws);
// Adds two vertices per layer 1..layers: rho[k] from depth[k-1] to
// depth[k], depths in metres drawn in km.
void AddStaircase(TPlotPanel &model, const DArray &rho, const DArray &depthM, std::int32_t layers);
// The same staircase for the pictures of the fitting methods: full-strength
// down to its depth of investigation doiM (m), paler below it (on the
// FadedModelLayer) with a grey line across the panel there (DoiLineLayer,
// from xMin to xMax); the plain staircase when doiM is not a depth. The
// teaching window keeps AddStaircase.
inline constexpr int FadedModelLayer = 4;  // model panel
inline constexpr int DoiLineLayer = 5;     // model panel
QColor FadedModelColour();
void AddStaircaseToDoi(TPlotPanel &model, const DArray &rho, const DArray &depthM, std::int32_t layers, double doiM,
                       double xMin, double xMax);
// The equivalence envelope's two staircases, the last interval drawn down
// to bottomM (m).
void AddLayeredEnvelope(TPlotPanel &model, const TLayeredEnvelope &envelope, double bottomM);
// The vertical line of a uniform model from the surface to bottomKm.
void AddUniformModel(TPlotPanel &model, double rho, double bottomKm);

}  // namespace orvika::views
