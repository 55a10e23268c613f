#include "cli/ensembleoptions.h"

namespace orvika::cli {

namespace {

// Every count fits 32 bits; the core keeps the iterations in 64.
constexpr auto MaxIterations = static_cast<std::int32_t>(MaxEnsembleIterations);

}  // namespace

std::set<std::string> EnsembleOptionNames() {
  return {"--iterations", "--chains", "--seed", "--max-layers", "--burn-in", "--thin", "--until-converged", "--budget",
          "--temperatures", "--max-temperature"};
}

std::optional<std::string> ReadEnsembleOptions(const TOptions &o, TEnsembleOptions &e) {
  auto iterations = static_cast<std::int32_t>(e.Iterations);
  auto thin = static_cast<std::int32_t>(e.Thin);
  auto burnIn = static_cast<std::int32_t>(e.BurnIn);
  auto budget = static_cast<std::int32_t>(e.Budget);
  if (auto p = CountOption(o, "--iterations", 1, MaxIterations, iterations)) return p;
  if (auto p = CountOption(o, "--budget", 1, MaxIterations, budget)) return p;
  if (auto p = CountOption(o, "--chains", 1, MaxEnsembleChains, e.Chains)) return p;
  if (auto p = CountOption(o, "--jobs", 1, MaxEnsembleJobs, e.Jobs)) return p;
  if (auto p = CountOption(o, "--max-layers", 1, MaxEnsembleLayers, e.MaxLayers)) return p;
  if (auto p = CountOption(o, "--burn-in", 0, MaxIterations - 1, burnIn)) return p;
  if (auto p = CountOption(o, "--thin", 1, MaxIterations, thin)) return p;
  if (auto p = CountOption(o, "--temperatures", 1, MaxEnsembleTemperatures, e.Temperatures)) return p;
  std::string error;
  if (auto t = NumberOption(o, "--max-temperature", error)) e.MaxTemperature = *t;
  if (!error.empty()) return error;
  if (auto p = ReadSeed(o, e.Seed)) return p;
  e.Iterations = iterations;
  e.Thin = thin;
  e.BurnIn = burnIn;
  e.Budget = budget;
  // Iterations named alone ask for that run exactly; the rounds go on only
  // when asked for again (or by their budget).
  if (o.Values.count("--iterations")) e.UntilConverged = false;
  if (o.Values.count("--until-converged") || o.Values.count("--budget")) e.UntilConverged = true;
  if (TRefusal refusal = EnsembleOptionsRefusal(e)) return refusal.Reason;
  return std::nullopt;
}

}  // namespace orvika::cli
