// Conventions: docs/methods/ensemble.md
// A model ensemble for scripts: one JSON document with the statistics, the
// histograms, the chains' acceptance rates and misfit traces and the
// settings that reproduce it; and a CSV table, one row per depth cell.
#pragma once
#include <string>
#include "core/method/ensemble.h"

namespace orvika {

struct TEnsembleRun {
  std::string Source;  // the sounding file's name as given
  TEnsembleOptions Options;
  double StaticShift = 1.0;  // rho_a of the file times this, by hand (docs/methods/static-shift.md)
};

// The document. Resistivities are log10 ohm.m, depths m at the depth cells'
// centres (log-spaced); a statistic of a cell without any kept model (a run
// stopped in its burn-in) is null. "interface_probability" is the interface
// histogram divided by the kept models; "layer_count" counts the kept models
// with 1..max_layers layers; "log10_rho_histogram" holds one row of counts
// per depth cell over the bins between "log10_rho_bin_edges". The misfit
// trace holds a chain's RMS every thin iterations, burn-in included.
std::string EnsembleJson(const TEnsembleResult &result, const TEnsembleRun &run);

// "depth_m,p5,p50,p95,mean,interface_probability", then a row per depth
// cell; empty fields where a statistic has no value.
std::string EnsembleCsv(const TEnsembleResult &result);

}  // namespace orvika
