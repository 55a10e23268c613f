/*
 * Works out the margins around the plot and the positions of its texts by integer arithmetic
 * alone, without drawing or keeping state. The caller measures the texts first. ComputeMargins
 * comes before the mark functions, which are given positions derived from its result.
 */
#include "plotpanel/plotlayout.h"

namespace plotpanel {

TMargins ComputeMargins(int Margin, const TMarginTexts &t) {
  TMargins m;
  m.Right = Margin;
  m.Top = t.HasTitle ? Margin + t.TitleHeight + TextGap : Margin;
  m.Bottom = t.XMarks ? Margin + t.XMarkSampleHeight + TextGap : Margin;
  if (t.HasXLabel) m.Bottom += t.XLabelHeight;
  m.Left = t.YMarks ? Margin + t.YMarkSampleWidth + TextGap : Margin;
  if (t.HasYLabel) m.Left += t.YLabelHeight;
  return m;
}

QPoint XMarkTopLeft(int Px, int TextWidth, int FrameBottom) {
  // The division truncates towards zero: a width of 7 gives -3, so the text covers Px - 3 to Px +
  // 3.
  return {Px + (-TextWidth) / 2, FrameBottom + GridOverhang};
}

QPoint YMarkTopLeft(int Py, int TextWidth, int TextHeight, int LeftMargin) {
  return {LeftMargin - TextWidth - YMarkGap, Py - YMarkCentreLift - TextHeight / 2};
}

QPoint TitleTopLeft(int Width, int TextWidth, int BevelWidth, int Margin) {
  return {(Width - TextWidth) / 2, 2 * BevelWidth + Margin / 2};
}

QPoint XCaptionTopLeft(int Width, int Height, int TextWidth, int TextHeight, int BevelWidth,
                       int Margin) {
  return {(Width - TextWidth) / 2, Height - (2 * BevelWidth + TextHeight + Margin / 2)};
}

QPoint YCaptionOrigin(int Height, int TextWidth, int BevelWidth, int Margin) {
  return {2 * BevelWidth + Margin / 2, (Height - TextWidth) / 2};
}

}  // namespace plotpanel
