// The stitched resistivity section of a survey: one column per inverted
// station, side by side in profile order, coloured by log10 resistivity.
// Drawn with QPainter only, so the same code fills a PNG, an SVG and a PDF
// (the vector files stay vector: rectangles, lines and text).
#pragma once
#include <QColor>
#include <QRectF>
#include <QSize>
#include <limits>
#include <string>
#include <vector>
#include "core/batch/survey.h"
#include "views/pictureexport.h"

class QPainter;

namespace orvika::views {

struct TSectionColumn {
  std::string Name;
  double FinalRms = 0.0;             // not finite: no step was made, nothing is shown
  std::vector<TLayerResult> Layers;  // top to bottom; the last one the half-space
  // An ensemble's column: P5 and P95 per layer (Layers holds the median);
  // their spread is drawn as a grey bar at the column's right edge.
  std::vector<double> LowOhmM;
  std::vector<double> HighOhmM;
  // Where the data stop seeing (TStationResult::DeepestSeenM): the section
  // reaches that far below the deepest column, not to a mesh's half-space.
  double DeepestSeenM = std::numeric_limits<double>::quiet_NaN();
};

// The P5-P95 spread, in decades, that fills half a column's width.
inline constexpr double BandFullDecades = 4.0;

struct TSection {
  std::vector<TSectionColumn> Columns;  // left to right
};

// The done stations of a survey, in profile order among themselves
// (refused stations have no model and get no column).
TSection SectionFromResults(const std::vector<TStationResult> &results);

// Where everything goes, in the picture's pixels (the vector files use the
// same units).
struct TSectionLayout {
  QSize Size;
  QRectF Plot;              // the columns' area; depth 0 at its top
  double ColumnWidth = 0.0;
  QRectF ColourBar;         // low resistivity at the bottom
  double DepthKm = 1.0;     // depth at the bottom of Plot
  double LogRhoMin = 0.0;   // colour bar range, log10 ohm.m
  double LogRhoMax = 1.0;
  int LabelEvery = 1;       // names and RMS on every n-th column, so they never overlap
};

TSectionLayout LayoutSection(const TSection &section);

// The viridis colour map (perceptually uniform, readable in grey and by
// most colour-blind readers) at t in 0..1; t outside is clamped.
QColor ViridisColour(double t);

// The colour of a resistivity on the section's colour bar.
QColor SectionColour(const TSectionLayout &layout, double rhoOhmM);

void PaintSection(QPainter &painter, const TSection &section, const TSectionLayout &layout);

// The section as a picture for the one picture writer.
TPicture SectionPicture(const TSection &section);

// Writes the section as PNG, SVG or PDF, chosen by the path's extension
// (any letter case), as every picture is saved (SavePicture: atomic, the
// same resolution rules). Needs a QGuiApplication. Returns an error text,
// empty on success.
std::string WriteSectionPicture(const TSection &section, const std::string &path);

}  // namespace orvika::views
