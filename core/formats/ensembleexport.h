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
};

// The document. Resistivities are log10 ohm.m, depths m at the depth cells'
// centres (log-spaced); a statistic of a cell without any kept model (a run
// stopped in its burn-in) is null. "interface_probability" is the interface
// histogram divided by the kept models; "layer_count" counts the kept models
// with 1..max_layers layers; "log10_rho_histogram" holds one row of counts
// per depth cell over the bins between "log10_rho_bin_edges". The misfit
// trace holds a chain's RMS every thin iterations, burn-in included.
// "converged", "rhat_max", "ess_bulk_min", "ess_tail_min" judge the run
// (docs/methods/ensemble.md); "rhat", "ess_bulk", "ess_tail" hold each depth
// cell's, "diagnostics" those of the layer count and the misfit; "thin" and
// "burn_in" are the run's, "iterations_run" the iterations per chain done.
std::string EnsembleJson(const TEnsembleResult &result, const TEnsembleRun &run);

// Every kept model of every chain in long form, one row per layer:
// "chain,draw,layers,layer,top_m,log10_rho_ohm_m,rms" (chain and draw from
// 0, layer from 1 at the top; top_m the interface above the layer, 0 for
// the first; rms the model's misfit, on each of its rows).
std::string EnsembleSamplesCsv(const TEnsembleResult &result);

// "depth_m,p5,p50,p95,mean,interface_probability", then a row per depth
// cell; empty fields where a statistic has no value.
std::string EnsembleCsv(const TEnsembleResult &result);

}  // namespace orvika
