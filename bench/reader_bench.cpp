// Reading and installing large sounding files. Reports bytes per second;
// the complexity fit shows whether twice the points take twice the time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include "core/formats/soundingfile.h"

namespace {

// One file per size, written once per run.
const std::string &SoundingFile(std::int64_t points) {
  static std::map<std::int64_t, std::string> files;
  auto it = files.find(points);
  if (it != files.end()) return it->second;
  const auto path = std::filesystem::temp_directory_path() /
                    ("orvika_bench_" + std::to_string(points) + ".mtx");
  std::ofstream out(path, std::ios::binary);
  out << points << "\n";
  char line[96];
  for (std::int64_t i = 0; i < points; ++i) {
    // A smooth curve whose periods rise strictly, so every check passes.
    const double logT = -4.0 + 8.0 * static_cast<double>(i) / static_cast<double>(points);
    const double rho = 100.0 * (1.5 + std::sin(logT));
    std::snprintf(line, sizeof line, "%.9E %.6E 5.0E-002\n", std::pow(10.0, logT), rho);
    out << line;
  }
  return files.emplace(points, path.string()).first->second;
}

void BM_ReadAndInstall(benchmark::State &state) {
  const std::string &path = SoundingFile(state.range(0));
  const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
  for (auto _ : state) {
    orvika::TReadResult r = orvika::ReadSoundingFile(path);
    if (r.Status != orvika::TReadStatus::Ok) {
      state.SkipWithError(r.Refusal.Reason.c_str());
      break;
    }
    orvika::TWorkspace ws;
    orvika::InstallSounding(ws, r.Data);
    benchmark::DoNotOptimize(ws.InitialRho);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadAndInstall)
    ->Arg(250000)
    ->Arg(500000)
    ->Arg(1000000)
    ->Arg(2000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
