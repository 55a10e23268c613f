// The survey's progress line on a terminal: a bar, the stations done and
// the time left, redrawn in place at most ten times a second.
#pragma once
#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace orvika::cli {

// The progress line of a run on a terminal, without line end:
//   "[#########.........]  12/200 stations  elapsed 0:07  left 1:49"
// The time left is the mean time per finished station times the stations
// still to do; before the first station finishes it reads "left -:--".
// unit names what is counted ("stations", "iterations").
std::string ProgressLine(std::size_t done, std::size_t total, double elapsedSeconds,
                         std::string_view unit = "stations");

// Minutes and seconds ("1:09"), or hours too ("2:01:09").
std::string ClockText(double seconds);

// Lets a progress line through at most ten times a second; the final
// line (all done) always goes through.
class TProgressThrottle {
 public:
  static constexpr double MinInterval = 0.1;  // s
  bool ShouldDraw(double nowSeconds, bool final);

 private:
  bool Drawn = false;
  double Last = 0.0;
};

// The line itself, drawn on err when on; Clear() erases it before the summary.
class TSurveyProgress {
 public:
  TSurveyProgress(std::ostream &err, bool on, std::string unit = "stations")
      : Err(err), On(on), Unit(std::move(unit)) {}
  void Draw(std::size_t done, std::size_t total);
  void Clear();
  // What the line counts from now on, e.g. with a figure of the run so far.
  void SetUnit(std::string unit) { Unit = std::move(unit); }

 private:
  std::ostream &Err;
  bool On;
  std::string Unit;
  std::size_t Width = 0;
  TProgressThrottle Throttle;
  std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
};

}  // namespace orvika::cli
