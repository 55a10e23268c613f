/*
 * Formats the bar, count and times of a long run and redraws them over the same terminal line.
 * Draw asks the throttle first, so the text is built only when it will be shown, and remembers the
 * widest line for Clear to blank.
 */
#include "cli/surveyprogress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace orvika::cli {

namespace {
constexpr std::size_t ProgressBarWidth = 24;
}  // namespace

std::string ClockText(double seconds) {
  // Negative, infinite and NaN times read 0:00. Rounding comes before the split, so 59.6 s reads
  // 1:00 and not 0:60.
  const long long s = seconds > 0 && std::isfinite(seconds) ? std::llround(seconds) : 0;
  char buffer[48];
  if (s >= 3600)
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(buffer, sizeof buffer, "%lld:%02lld", s / 60, s % 60);
  return buffer;
}

std::string ProgressLine(std::size_t done, std::size_t total, double elapsedSeconds, std::string_view unit) {
  const std::size_t shown = std::min(done, total);
  // Whole cells, rounded down: 12 of 200 fills 12 * 24 / 200 = 1. A total of zero shows a full bar
  // and avoids the division.
  const std::size_t filled = total ? shown * ProgressBarWidth / total : ProgressBarWidth;
  std::string line = "[";
  line.append(filled, '#').append(ProgressBarWidth - filled, '.').append("]");
  const std::string totalText = std::to_string(total);
  std::string doneText = std::to_string(shown);
  doneText.insert(0, totalText.size() - std::min(totalText.size(), doneText.size()), ' ');
  line += " " + doneText + "/" + totalText + " " + std::string(unit) + "  elapsed " + ClockText(elapsedSeconds) + "  left ";
  if (shown == 0)
    line += "-:--";
  else
    line += ClockText(elapsedSeconds / static_cast<double>(shown) * static_cast<double>(total - shown));
  return line;
}

bool TProgressThrottle::ShouldDraw(double nowSeconds, bool final) {
  // Drawn lets the first line through even within MinInterval of the start.
  if (!final && Drawn && nowSeconds - Last < MinInterval) return false;
  Drawn = true;
  Last = nowSeconds;
  return true;
}

void TSurveyProgress::Draw(std::size_t done, std::size_t total) {
  if (!On) return;
  const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  if (!Throttle.ShouldDraw(now, done == total)) return;
  const std::string line = ProgressLine(done, total, now, Unit);
  Err << '\r' << line << std::flush;
  Width = std::max(Width, line.size());
}

void TSurveyProgress::Clear() {
  if (On && Width) Err << '\r' << std::string(Width, ' ') << '\r' << std::flush;
}

}  // namespace orvika::cli
