#include "core/method/texts.h"

#include "core/base/numtext.h"

namespace orvika::texts {

const char *StartOutcomeText(TStartOutcome outcome) {
  switch (outcome) {
    case TStartOutcome::SubsetTooSmall:
      return SubsetTooSmall;
    case TStartOutcome::NotInvertible:
      return NotInvertible;
    case TStartOutcome::NonPositiveData:
      return NonPositiveData;
    case TStartOutcome::NonPositiveSettings:
      return NonPositiveSettings;
    case TStartOutcome::LimitsOutOfOrder:
      return LimitsOutOfOrder;
    case TStartOutcome::NonFiniteResponse:
      return NonFiniteResponse;
    case TStartOutcome::Ready:
      break;
  }
  return nullptr;
}

std::string PointCeilingText(std::int64_t included, std::int64_t ceiling) {
  return std::to_string(included) + " points are more than the " + std::to_string(ceiling) +
         " this method serves in seconds";
}

std::string TooManyPointsText(std::int32_t included, std::int32_t ceiling, const char *holder) {
  std::string text = std::to_string(included);
  text += " points, ";
  text += holder;
  text += " limit is " + std::to_string(ceiling) + ": use orvika-cli";
  return text;
}

const char *StepOutcomeText(TStepOutcome outcome) {
  switch (outcome) {
    case TStepOutcome::NotFinite:
      return StepNotFinite;
    // Null covers more than success: LimitReached and NotReady have no text either, so a caller
    // must tell them from Done by the outcome itself.
    case TStepOutcome::Done:
    case TStepOutcome::LimitReached:
    case TStepOutcome::NotReady:
      break;
  }
  return nullptr;
}

std::string LimitRangeText(double rhoMin, double rhoMax) {
  return FormatFloat("%.0f", rhoMin) + " to " + FormatFloat("%.0f", rhoMax) + " ohm.m";
}

std::string LimitsBeyondSlidersText(const TDataLimits &rule) {
  // Whole numbers up to a million, beyond it two digits, so the widest
  // range of the domain still fits the line.
  constexpr double wholeBelow = 1e6;
  const auto number = [](double v) { return FormatFloat(v < wholeBelow ? "%.0f" : "%.2e", v); };
  // Tested first, because this message leaves the range out.
  if (!rule.ContainsData) return "Data below 1 ohm.m: past the limit sliders";
  return "Data need " + number(rule.RhoMin) + " to " + number(rule.RhoMax) + " ohm.m: past the limit sliders";
}

std::string RmsRiseNote(const std::vector<double> &rms) {
  std::size_t first = 0, rises = 0, lowest = 0;
  for (std::size_t i = 1; i < rms.size(); ++i) {
    if (rms[i] > rms[i - 1]) {
      if (rises++ == 0) first = i;
    }
    if (rms[i] < rms[lowest]) lowest = i;
  }
  if (rises == 0) return "";
  const auto number = [](double v) { return FormatFloat("%8.4e", v); };
  std::string text = "The RMS rose at step " + std::to_string(first + 1) + " (from " + number(rms[first - 1]) +
                     " to " + number(rms[first]) + ")";
  if (rises > 1) text += " and at " + std::to_string(rises - 1) + (rises == 2 ? " later step" : " later steps");
  // A lowest RMS before the last step is a model the steps walked away from.
  if (lowest + 1 < rms.size())
    return text + "; the lowest, " + number(rms[lowest]) + ", came after step " + std::to_string(lowest + 1) +
           ": fewer steps or a shorter step length keep it";
  return text + "; the steps still ended at the lowest: a shorter step length makes them steadier";
}

}  // namespace orvika::texts
