// Conventions: docs/methods/interpretation-window.md
// The model ensemble as the interpretation window shows it: a row of the
// models table, the P5-P95 band with the P50 line in the model panel, and
// the histograms of interface depth and of the number of layers. The
// ensemble runs only when asked (it takes seconds), so its row also says
// what state it is in while there is no result to show.
#pragma once
#include <QColor>
#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>
#include "core/method/ensemble.h"
#include "views/interpretation.h"

namespace orvika::views {

QString EnsembleModelName();  // "Ensemble"
QColor EnsembleModelColour();
// Its key for orvika-cli plot --models; drawn only when named (it takes seconds).
inline constexpr const char *EnsembleModelKey = "ensemble";

// The settings the window runs with: the core's defaults (TEnsembleOptions,
// as orvika-cli's), the given iterations per chain (the first round's when
// until converged), chains and seed, and one thread per chain
// up to the cores less one (the window keeps a core; the result does not
// depend on the threads).
TEnsembleOptions WindowEnsembleOptions(std::int64_t iterations, int chains = TEnsembleOptions{}.Chains,
                                       std::uint64_t seed = TEnsembleOptions{}.Seed,
                                       bool untilConverged = TEnsembleOptions{}.UntilConverged);
// The spin box's range and first value of the iterations per chain.
inline constexpr std::int64_t EnsembleIterationsMin = 1000;
inline constexpr std::int64_t EnsembleIterationsMax = 10000000;
std::int64_t EnsembleIterationsDefault();

// Where the ensemble of the window stands when it has no result to show.
enum class TEnsembleState {
  NotRun,   // never run for these points
  Running,  // running; fraction done 0..1
  Dropped,  // a result or a run was dropped: the included points changed
};
// The row of that state: no band, a note saying what to do or how far it
// is (with the R-hat of the last round ended, when one has: NaN else).
TInterpretedModel EnsembleStateModel(TEnsembleState state, double fraction = 0.0, double rhat = NAN,
                                     std::int64_t rhatIterations = 0);
// "running: 35 %", or "running: 35 %; R-hat 1.234 after 200000 iterations".
QString EnsembleRunningNote(double fraction, double rhat = NAN, std::int64_t rhatIterations = 0);

// The row of a result: the band from P5 to P95 and the P50 line over the
// depth grid's cells (the top cell up to the surface, the bottom one the
// half-space: above and below the prior's depth range every model has one
// resistivity), with a note on the models kept; or the reason there is none.
TInterpretedModel EnsembleModel(const TEnsembleResult &result,
                                double penetrationM = std::numeric_limits<double>::quiet_NaN());
// The row of the first round of the window's first settings on data, run at once.
TInterpretedModel RunEnsembleModel(const TMtData &data);

// The cell boundaries of a log-spaced grid given by its cell centres: the
// log midpoints, and half a cell beyond the first and last centre (n + 1
// values; none for fewer than two centres).
std::vector<double> CellEdges(const std::vector<double> &centres);

// The kept models' RMS, median; NaN when none was kept.
double MedianKeptRms(const TEnsembleResult &result);

// Interfaces per model in each depth cell, against depth (down; on the
// given depth axis, the model panel's, else on the grid's decades); and the
// share of the models with each number of layers. Empty panels for a
// result without kept models (or none: nullptr).
TPlotContent InterfacePanel(const TEnsembleResult *result, const std::optional<TPlotAxis> &depth = std::nullopt);
TPlotContent LayerCountPanel(const TEnsembleResult *result);

}  // namespace orvika::views
