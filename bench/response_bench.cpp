// The response (rho_a and phase) of a layered model through ForwardResponse,
// the call orvika.forward makes: bench/python_bench.py sets the Python
// module's cost against these figures.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/method/response.h"

namespace {

// The model python_bench.py builds: periods log-spaced over 1e-3..1e3 s,
// resistivities 100 * 10^sin(0.7 k) ohm.m, thicknesses 50 + 30 k m.
void Response(benchmark::State &state) {
  const auto periods = static_cast<std::size_t>(state.range(0)), layers = static_cast<std::size_t>(state.range(1));
  std::vector<double> period(periods), rho(layers), thickness(layers - 1);
  for (std::size_t i = 0; i < periods; ++i)
    period[i] = std::pow(10.0, -3.0 + 6.0 * static_cast<double>(i) / static_cast<double>(std::max<std::size_t>(periods - 1, 1)));
  for (std::size_t k = 0; k < layers; ++k) rho[k] = 100.0 * std::pow(10.0, std::sin(0.7 * static_cast<double>(k + 1)));
  for (std::size_t k = 0; k + 1 < layers; ++k) thickness[k] = 50.0 + 30.0 * static_cast<double>(k + 1);
  orvika::TResponse out;
  for (auto _ : state) {
    orvika::ForwardResponse(orvika::TForwardEngine::Fast, period, rho, thickness, out);
    benchmark::DoNotOptimize(out.RhoApp.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Response)->Args({200, 200})->Args({30, 30});

}  // namespace

BENCHMARK_MAIN();
