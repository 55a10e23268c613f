// Where the plot panel puts things: the margins around the plot rectangle, worked out
// from text measurements, and the top-left corners of labels, title and captions.
#pragma once
#include <QPoint>

namespace plotpanel {

constexpr int TextGap = 2;         // beside the title and beside the sample label texts
constexpr int GridOverhang = 3;    // grid lines stick out of the frame; x labels sit below it
constexpr int YMarkCentreLift = 3; // y labels are centred this far above their line
constexpr int YMarkGap = 4;        // between a y label's right end and the frame

// Measurements in the panel's own font; a flag off means that text is not drawn.
struct TMarginTexts {
  bool HasTitle = false;
  int TitleHeight = 0;
  bool XMarks = false;
  int XMarkSampleHeight = 0;  // height of "0.00"
  bool HasXLabel = false;
  int XLabelHeight = 0;
  bool YMarks = false;
  int YMarkSampleWidth = 0;   // width of "0.000"
  bool HasYLabel = false;
  int YLabelHeight = 0;
};

struct TMargins {
  int Top = 0;
  int Left = 0;
  int Right = 0;
  int Bottom = 0;
};

TMargins ComputeMargins(int Margin, const TMarginTexts &Texts);

// An x label centred under its position, starting below the frame.
QPoint XMarkTopLeft(int Px, int TextWidth, int FrameBottom);
// A y label right-aligned left of the frame, centred a little above its line.
QPoint YMarkTopLeft(int Py, int TextWidth, int TextHeight, int LeftMargin);
QPoint TitleTopLeft(int Width, int TextWidth, int BevelWidth, int Margin);
QPoint XCaptionTopLeft(int Width, int Height, int TextWidth, int TextHeight, int BevelWidth,
                       int Margin);
// The upright caption's corner before turning: it then covers columns x..x+TextHeight-1
// and rows y+1..y+TextWidth.
QPoint YCaptionOrigin(int Height, int TextWidth, int BevelWidth, int Margin);

}  // namespace plotpanel
