// How the program sets up its two plot panels: the apparent-resistivity
// curve (log-log) and the model (resistivity against depth, downwards).
// The window and the command-line pictures share these so they look alike.
#pragma once

class TPlotPanel;

namespace orvika {

inline constexpr int PanelTop = 3;
inline constexpr int PanelLeft = 3;
inline constexpr int CurvePanelWidth = 452;
inline constexpr int ModelPanelWidth = 413;
inline constexpr int PlotPanelHeight = 295;
inline constexpr int PanelMarksFontSize = 9;

// Places the panel at 3, 3 (452 x 295) and sets its axes, captions and title.
void SetupCurvePanel(TPlotPanel &panel);

// Places the panel at 3, 3 (413 x 295) and sets its axes, captions and title.
void SetupModelPanel(TPlotPanel &panel);

}  // namespace orvika
