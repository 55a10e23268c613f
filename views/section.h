// The stitched resistivity section of a survey: one column per station,
// side by side in profile order, coloured by log10 resistivity, each faded
// below its station's depth of investigation; refused stations hatched.
// Drawn with QPainter only, so the same code fills a PNG, an SVG and a PDF
// (the vector files stay vector: rectangles, lines and text).
#pragma once
#include <QColor>
#include <QRectF>
#include <QSize>
#include <QStringList>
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
  // The station's depth of investigation, m (StationDoiM): the column is
  // drawn full-strength above it and faded below, where the data no longer
  // decide the model; the default depth of the section follows the deepest.
  // NaN: not known, nothing faded.
  double DoiM = std::numeric_limits<double>::quiet_NaN();
  // A refused station: why. Its column is hatched, without a model, and its
  // name and reason stand in the caption; empty for a done station.
  std::string Refused;
};

// The P5-P95 spread, in decades, that fills half a column's width.
inline constexpr double BandFullDecades = 4.0;

// The default bottom of the section: this multiple of the deepest
// station's depth of investigation (SectionDeepestDoiM), rounded up to 1,
// 2, 2.5 or 5 times a power of ten. A little room below the deepest DOI
// shows where the fading begins without giving the unseen depths the
// picture.
inline constexpr double SectionDepthMargin = 1.25;
// A station whose depth of investigation is more than this many times the
// stations' median does not set the default bottom (its column is cut
// there): one long-period station over a resistor, seeing thousands of km,
// must not squeeze every other station's model into the top pixels.
inline constexpr double SectionDoiOutlier = 4.0;

// The depth the default bottom follows, m: the deepest of the depths of
// investigation (finite, positive) at most SectionDoiOutlier times their
// median; NaN when there is none.
double SectionDeepestDoiM(const std::vector<double> &doiM);
// A logarithmic depth axis spans this many decades above its bottom.
inline constexpr int LogDepthDecades = 3;

// What the one asking for the section chose (orvika-cli survey's
// --depth-max and --log-depth).
struct TSectionOptions {
  double DepthMaxM = std::numeric_limits<double>::quiet_NaN();  // the bottom, m; NaN: from the DOIs
  bool LogDepth = false;
};

// The reason a bottom is refused (not a finite number above 0), empty when
// it is usable; the front end names its own option before it.
std::string SectionDepthMaxProblem(double depthMaxM);

struct TSection {
  std::vector<TSectionColumn> Columns;  // left to right
  TSectionOptions Options;
};

// The depth of investigation the section draws a station with: its
// method's own where the station's result carries one, else the
// penetration of its data (TStationResult::DeepestSeenM).
double StationDoiM(const TStationResult &result);

// The stations of a survey, in profile order. A refused station gets a
// hatched column: among the others in profile order when every station has a
// position, else after the done stations, in input order (a refused file
// has often given no position at all).
TSection SectionFromResults(const std::vector<TStationResult> &results, const TSectionOptions &options = {});

// Where everything goes, in the picture's pixels (the vector files use the
// same units).
struct TSectionLayout {
  QSize Size;
  QRectF Plot;              // the columns' area; depth DepthTopKm at its top
  double ColumnWidth = 0.0;
  QRectF ColourBar;         // low resistivity at the bottom
  double DepthKm = 1.0;     // depth at the bottom of Plot
  bool LogDepth = false;
  double DepthTopKm = 0.0;  // depth at the top of Plot: 0, or on a log axis LogDepthDecades above the bottom
  double LogRhoMin = 0.0;   // colour bar range, log10 ohm.m
  double LogRhoMax = 1.0;
  int LabelEvery = 1;       // names and RMS on every n-th column, so they never overlap
  double NameSpace = 70;    // the room for the turned names below the plot
  bool NameKey = false;     // names too long to turn: numbers under the columns, the key in the caption
  QStringList Caption;      // lines under the plot: the key, the refused stations, the elevation note
};

TSectionLayout LayoutSection(const TSection &section);

// The height in the plot, in pixels, of a depth in km (clamped to the plot).
double SectionDepthY(const TSectionLayout &layout, double km);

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
