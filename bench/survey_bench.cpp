// Stations per second of a whole survey, on one thread and on two, and the
// parallel efficiency (rate on two / twice the rate on one), on the fast
// engine (the survey's default) and on the exact one. The survey is
// synthetic: 200 stations from varied layered models through the forward
// tool, 41 to 57 periods each, with 2 % noise from a seeded generator, so
// every run inverts the same data. On a machine shared with other work the
// wall-clock efficiency says little, so the CPU time per station is shown
// too: equal on one and two threads means the threads do not slow each
// other down (no shared data, no false sharing).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "core/method/example.h"
#include "core/method/inversion.h"
#include "core/formats/soundingfile.h"
#include "core/batch/stationinversion.h"
#include "core/batch/surveyrun.h"
#include "core/method/synthetic.h"

namespace {

using namespace orvika;

constexpr int SurveyStations = 200;
constexpr double NoiseFraction = 0.02;
constexpr double DataError = 0.02;  // under the include limit: every point is used

// splitmix64: small, fast and the same on every platform, unlike the
// standard library's distributions.
struct TRandom {
  std::uint64_t State;
  std::uint64_t Next() {
    std::uint64_t z = (State += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  double Uniform() { return (static_cast<double>(Next() >> 11) + 0.5) * 0x1.0p-53; }  // (0, 1)
  double Gauss() {  // Box-Muller
    const double u = Uniform(), v = Uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
  }
};

std::vector<TSoundingData> MakeSurvey(int stations) {
  std::vector<TSoundingData> survey;
  TRandom random{20261216};
  for (int s = 0; s < stations; ++s) {
    const std::int32_t layers = MinForwardLayers + static_cast<std::int32_t>(random.Next() % 5);  // 3..7
    const std::int32_t perDecade = MinPerDecade + static_cast<std::int32_t>(random.Next() % 3);  // 41..57 points
    DArray rho(static_cast<std::size_t>(layers) + 1, 0.0), h(static_cast<std::size_t>(layers) + 1, 0.0);
    for (std::int32_t k = 1; k <= layers; ++k) {
      rho[k] = std::pow(10.0, 1.0 + 2.0 * random.Uniform());  // 10..1000 ohm.m
      h[k] = 100.0 + 1900.0 * random.Uniform();               // 100..2000 m
    }
    const TSyntheticSounding synthetic = ComputeSyntheticSounding(rho, h, layers, perDecade);
    TSoundingData data;
    data.Count = synthetic.Count;
    data.Period = synthetic.Period;
    data.RhoApp = synthetic.AppRho;
    data.Error.assign(synthetic.Period.size(), DataError);
    for (std::int32_t i = 1; i <= data.Count; ++i) data.RhoApp[i] *= 1.0 + NoiseFraction * random.Gauss();
    survey.push_back(std::move(data));
  }
  return survey;
}

// One station as `orvika-cli survey` inverts it with its defaults: the
// shared station pipeline, automatic initial resistivity, 50 steps.
TStationFunction Station(const std::vector<TSoundingData> &survey, TForwardEngine engine) {
  return [&survey, engine](const TStationInput &in, const std::atomic<bool> &cancel) -> std::optional<TStationResult> {
    TWorkspace ws;
    InstallSounding(ws, survey[std::stoul(in.Path)]);
    TStationSettings settings;
    settings.Engine = engine;
    const TStationRun run = InvertLoadedStation(ws, settings, &cancel);
    if (run.Cancelled) return std::nullopt;
    return StationResultOf(in, run, ws);
  };
}

std::vector<TStationInput> Inputs(int stations) {
  std::vector<TStationInput> inputs;
  for (int s = 0; s < stations; ++s) inputs.push_back({"st" + std::to_string(s), std::to_string(s), {}});
  return inputs;
}

using TKey = std::pair<int, int>;  // engine (0 fast, 1 exact), threads
std::map<TKey, double> RateByJobs;  // stations per second of the last run
std::map<TKey, double> CpuByJobs;   // process CPU seconds per station

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void Survey(benchmark::State &state) {
  static const std::vector<TSoundingData> survey = MakeSurvey(SurveyStations);
  const std::vector<TStationInput> inputs = Inputs(SurveyStations);
  const int engineIndex = static_cast<int>(state.range(0));
  const TStationFunction station = Station(survey, engineIndex ? TForwardEngine::Exact : TForwardEngine::Fast);
  const int jobs = static_cast<int>(state.range(1));
  const std::atomic<bool> never{false};
  std::size_t done = 0;
  double seconds = 0;
  double cpu = 0;
  for (auto _ : state) {
    const double cpuStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const TSurveyRun run = RunSurvey(inputs, station, jobs, never);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += ProcessCpuSeconds() - cpuStart;
    done = 0;
    for (const auto &r : run.Results) done += r && !r->Refusal;
    benchmark::DoNotOptimize(run);
  }
  const double rate = static_cast<double>(SurveyStations) * static_cast<double>(state.iterations()) / seconds;
  RateByJobs[{engineIndex, jobs}] = rate;
  CpuByJobs[{engineIndex, jobs}] = cpu / (static_cast<double>(SurveyStations) * static_cast<double>(state.iterations()));
  state.counters["stations_per_s"] = rate;
  state.counters["done"] = static_cast<double>(done);
}
BENCHMARK(Survey)->ArgNames({"exact", "jobs"})->ArgsProduct({{0, 1}, {1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto &[key, rate] : RateByJobs)
    std::printf("%s engine, %d thread(s): %.1f stations per second, %.2f ms CPU per station\n",
                key.first ? "exact" : "fast", key.second, rate, 1000.0 * CpuByJobs[key]);
  for (const int e : {0, 1}) {
    if (!RateByJobs.count({e, 1}) || !RateByJobs.count({e, 2})) continue;
    const char *name = e ? "exact" : "fast";
    std::printf("%s: parallel efficiency on 2 threads %.2f (wall clock), CPU per station 1 thread / 2 threads %.2f\n",
                name, RateByJobs[{e, 2}] / (2.0 * RateByJobs[{e, 1}]), CpuByJobs[{e, 1}] / CpuByJobs[{e, 2}]);
  }
  return 0;
}
