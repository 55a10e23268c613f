// A whole smooth-model run, multiplier searches included, on a 40-period
// sounding with phases and 5 % noise, on the default mesh of 60 layers.
// `--data-out FILE` also writes the sounding (period, rho_a, relative
// error, phase, phase error per line) for bench/occam_numpy.py, the same
// method in plain numpy, run by hand on the same data:
//   occam_bench --data-out /tmp/occam.txt && python3 bench/occam_numpy.py /tmp/occam.txt
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>

#include "bench/ratioreporter.h"
#include "core/base/random.h"
#include "core/method/occam.h"

namespace {

orvika::TMtData Sounding() {
  const std::vector<double> rho = {100.0, 10.0, 1000.0};
  const std::vector<double> thickness = {1000.0, 3000.0};
  orvika::TMtData d;
  for (int i = 0; i < 40; ++i) d.Period.push_back(std::pow(10.0, -3.0 + 6.0 * i / 39.0));
  orvika::TResponse r;
  orvika::TFastForwardScratch scratch;
  orvika::FastResponse(d.Period, rho, thickness, r, scratch);
  orvika::TRandom noise(2024);
  const double error = 0.05;
  const double phaseError = orvika::PhaseFloorFor(error);
  for (std::size_t i = 0; i < d.Period.size(); ++i) {
    d.RhoApp.push_back(r.RhoApp[i] * std::pow(10.0, noise.Normal() * error / std::numbers::ln10));
    d.RhoError.push_back(error);
    d.Phase.push_back(r.Phase[i] + noise.Normal() * phaseError);
    d.PhaseError.push_back(phaseError);
  }
  return d;
}

void WholeRun(benchmark::State &state) {
  const orvika::TMtData data = Sounding();
  orvika::TOccamResult last;
  for (auto _ : state) {
    last = orvika::RunOccam(data, {});
    benchmark::DoNotOptimize(last.Resistivity.data());
  }
  state.counters["iterations"] = static_cast<double>(last.Iterations.size());
  state.counters["rms"] = last.Misfit.Rms;
  std::size_t trials = 0;
  for (const auto &it : last.Iterations) trials += it.Trials.size();
  state.counters["trials"] = static_cast<double>(trials);
}

BENCHMARK(WholeRun)->Unit(benchmark::kMillisecond);

bool WriteData(const char *path) {
  const orvika::TMtData d = Sounding();
  FILE *f = std::fopen(path, "w");
  if (!f) return false;
  for (std::size_t i = 0; i < d.Size(); ++i)
    std::fprintf(f, "%.17g %.17g %.17g %.17g %.17g\n", d.Period[i], d.RhoApp[i], d.RhoError[i], d.Phase[i],
                 d.PhaseError[i]);
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char **argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--data-out") != 0) continue;
    if (!WriteData(argv[i + 1])) {
      std::fprintf(stderr, "cannot write %s\n", argv[i + 1]);
      return 1;
    }
    for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
    argc -= 2;
    break;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("Whole smooth-model run, 40 periods with phase, 60 layers: %.2f ms CPU (goal: at most 50 ms)\n",
              reporter.Time("WholeRun") );
  benchmark::Shutdown();
  return 0;
}
