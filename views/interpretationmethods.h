// Conventions: docs/methods/interpretation-window.md
// The models the interpretation window computes away from the screen: the
// smooth model (and what its multiplier search tried) and the best possible
// fit of any layered earth (D+) as entries of the models table. Computing them is a pure function of the included points,
// so it may run on any thread; turning the result into entries is cheap.
#pragma once
#include <QColor>
#include <QString>
#include <optional>
#include <string>
#include <vector>
#include "core/method/doi.h"
#include "core/method/dplus.h"
#include "core/method/mtdata.h"
#include "core/method/occam.h"
#include "views/interpretation.h"

namespace orvika::views {

QString SmoothModelName();
QColor SmoothModelColour();
QString BestFitModelName();
QColor BestFitModelColour();
// Their keys for orvika-cli plot --models, beside those of ModelMakers().
inline constexpr const char *SmoothModelKey = "smooth";
inline constexpr const char *BestFitModelKey = "dplus";
std::vector<std::string> BackgroundModelKeys();
// What a row says while its model is being computed.
QString ComputingNote();

// Everything computed from one set of included points.
struct TMethodResults {
  TMtData Data;
  std::vector<std::string> Keys;  // the models computed (BackgroundModelKeys())
  TOccamResult Smooth;
  TSmoothDoi SmoothDoi;  // the smooth model's depth of investigation
  TDplusResult Best;
};
// The methods' results for data (default settings and error floors), of
// the models of the given keys (every one when keys is empty). D+ takes a
// few milliseconds beside the smooth model's hundreds, so it comes with it.
// Thread-safe: touches nothing but its arguments.
TMethodResults ComputeMethods(const TMtData &data, const std::vector<std::string> &keys = {});

// The "Smooth model" entry: its staircase, response and misfit, or a row
// saying why there is none.
TInterpretedModel SmoothModel(const TMethodResults &results);
// The "Best possible fit (D+)" entry: the sheets, their response and the
// least misfit of any layered earth; a warning naming the periods that hold
// most of it when even that is above texts::NotOneDimensionalRms; or a row
// saying why there is none (no phases).
TInterpretedModel BestFitModel(const TMethodResults &results);
// A row of the given name that says its model is being computed.
TInterpretedModel PendingModel(const QString &name, const QColor &colour);
// The entries of the models results holds, in the window's order; rows that
// say "computing..." while there are no results.
std::vector<TInterpretedModel> BackgroundModels(const std::optional<TMethodResults> &results);

// The multiplier search of one iteration (0-based) of the smooth model: RMS
// against roughness of every multiplier tried, the chosen one marked, the
// target as a line. An empty panel when there is no such iteration.
TPlotContent SearchPanel(const TOccamResult &smooth, std::size_t iteration);
// Its tooltip: mu, roughness and the RMS it plots.
QString SearchPanelTip();

}  // namespace orvika::views
