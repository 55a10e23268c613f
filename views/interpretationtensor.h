// Conventions: docs/methods/interpretation-window.md
// The interpretation window's "Dimensionality" tab: the loaded
// transfer-function file's tensor analysis (core/formats/tftensor.h) drawn
// against period, the phase-tensor skew beta, the ellipticity and the
// strike, each point coloured by its period's verdict, and the station in
// one line. The numbers are those of orvika-cli tensor for the same file:
// angles from north, the strike modulo 90.
#pragma once
#include <QColor>
#include <QString>
#include <optional>
#include "core/formats/tftensor.h"
#include "core/method/tensor.h"
#include "views/logplot.h"

namespace orvika::views {

// The colour of a verdict's points, and the series' name ("1-D", ...;
// "no verdict" for a period that has none).
QColor VerdictColour(TVerdict verdict);
QString VerdictSeriesName(TVerdict verdict);

// The line a sounding file or the example gets: it holds one curve, no tensor.
QString NoTensorText();
// The line a transfer-function file without a tensor to analyse gets.
QString NoTensorAnalysisText(const TStationTensor &tensor);

struct TDimensionalityView {
  bool HasTensor = false;  // false: Summary is the one line saying why
  TPlotContent Skew, Ellipticity, Strike;
  QString Summary;
};

// The view of the loaded file's analysis; none: a sounding file or the example.
TDimensionalityView DimensionalityView(const std::optional<TStationTensor> &tensor,
                                       const TTensorOptions &options = {});

// The station in one line: its strike (both readings of the ambiguity),
// the share of its 1-D periods and its worst verdict.
QString DimensionalitySummaryText(const TTfDimensionality &d);

// The panels' tooltip: what the colours and the lines are.
QString DimensionalityTip(const TTensorOptions &options = {});

}  // namespace orvika::views
