#include "core/formats/intake.h"

#include <algorithm>
#include "core/method/depthorder.h"

namespace orvika {

namespace {

bool Names(const std::vector<std::int32_t> &list, std::int32_t k) {
  return std::find(list.begin(), list.end(), k) != list.end();
}

// The first number either list names outside 1..count.
TIntake CheckPointNumbers(const TIntakeChoices &c, std::int32_t count) {
  TIntake intake;
  intake.PointCount = count;
  for (const auto *list : {&c.Exclude, &c.Include}) {
    for (const std::int32_t k : *list) {
      if (k >= 1 && k <= count) continue;
      intake.Failure = list == &c.Exclude ? TIntakeFailure::BadExclude : TIntakeFailure::BadInclude;
      intake.BadPoint = k;
      return intake;
    }
  }
  return intake;
}

// The rules every intake applies to a sounding's points (1-based) and the
// include flags they start with: the explicit lists, then the depth order
// of what is still included.
void ChoosePoints(const DArray &period, const DArray &rhoApp, const DArray &error, IArray &included,
                  const TIntakeChoices &c, TIntake &intake) {
  for (const std::int32_t k : c.Exclude) included[static_cast<std::size_t>(k)] = 0;
  for (const std::int32_t k : c.Include) included[static_cast<std::size_t>(k)] = 1;

  if (c.ExcludeNonOneD)
    for (std::int32_t k = 1; k <= intake.PointCount; ++k) {
      const auto at = static_cast<std::size_t>(k);
      if (included[at] != 1 || at >= c.Verdicts.size() || Names(c.Include, k)) continue;
      const TVerdict v = c.Verdicts[at];
      if (v != TVerdict::TwoD && v != TVerdict::ThreeD) continue;
      intake.NotOneD.push_back({k, period[at], v});
      included[at] = 0;
    }

  std::vector<TDepthOrderPoint> points;
  std::vector<std::int32_t> numbers;
  for (std::int32_t k = 1; k <= intake.PointCount; ++k) {
    const auto at = static_cast<std::size_t>(k);
    if (included[at] != 1) continue;
    points.push_back({period[at], rhoApp[at], error[at]});
    numbers.push_back(k);
  }
  for (const std::size_t i : DepthOrderDrops(points)) {
    const std::int32_t k = numbers[i];
    // A point the user included by number stays, even where it breaks the order.
    if (Names(c.Include, k)) continue;
    intake.Breaking.push_back({k, period[static_cast<std::size_t>(k)]});
    if (c.ExcludeBreakers) included[static_cast<std::size_t>(k)] = 0;
  }
}

std::int32_t PointsOf(const TSoundingData &data) {
  return HeldCount(data.Count, data.Period, data.RhoApp, data.Error);
}

// The flags InstallSounding starts with, and how many of them the error
// limit leaves out that Include does not put back.
IArray FlagsByError(const TSoundingData &data, const TIntakeChoices &c, TIntake &intake) {
  IArray included(static_cast<std::size_t>(intake.PointCount) + 1, 0);
  for (std::int32_t k = 1; k <= intake.PointCount; ++k) {
    const auto at = static_cast<std::size_t>(k);
    included[at] = IncludedByError(data.Error[at], c.ErrorLimit) ? 1 : 0;
    intake.ExcludedByError += included[at] != 1 && !Names(c.Include, k);
  }
  return included;
}

}  // namespace

bool ExcludesBreakersByDefault(TSoundingKind kind) {
  return kind == TSoundingKind::TransferFunction ? TransferFunctionExcludesBreakers : SoundingFileExcludesBreakers;
}

std::vector<TVerdict> PointVerdicts(const TSoundingSource &source) {
  std::vector<TVerdict> verdicts;
  if (source.Kind != TSoundingKind::TransferFunction) return verdicts;
  // IntakeRead's points, in its order (TfReadResult keeps the import's).
  verdicts.push_back(TVerdict::Undefined);
  for (const TTfPoint &p : source.Import.Points) verdicts.push_back(p.Verdict);
  return verdicts;
}

TReadResult IntakeRead(const TSoundingSource &source) {
  return source.Kind == TSoundingKind::TransferFunction ? TfReadResult(source.Import) : source.Read;
}

TIntake CountIntake(const TSoundingData &data, const TIntakeChoices &c) {
  TIntake intake = CheckPointNumbers(c, PointsOf(data));
  if (intake.Failure != TIntakeFailure::None) return intake;
  IArray included = FlagsByError(data, c, intake);
  ChoosePoints(data.Period, data.RhoApp, data.Error, included, c, intake);
  return intake;
}

TIntake InstallIntake(TWorkspace &ws, const TSoundingData &data, const TIntakeChoices &c) {
  TIntake intake = CheckPointNumbers(c, PointsOf(data));
  if (intake.Failure != TIntakeFailure::None) return intake;
  FlagsByError(data, c, intake);
  intake.Installed = InstallSounding(ws, data, c.ErrorLimit);
  ChoosePoints(ws.SoundingPeriod, ws.SoundingRhoApp, ws.SoundingError, ws.PointIncluded, c, intake);
  return intake;
}

TIntake ApplyPointChoices(TWorkspace &ws, const TIntakeChoices &c) {
  const std::int32_t count =
      HeldCount(ws.SoundingCount, ws.SoundingPeriod, ws.SoundingRhoApp, ws.SoundingError, ws.PointIncluded);
  TIntake intake = CheckPointNumbers(c, count);
  if (intake.Failure != TIntakeFailure::None) return intake;
  ChoosePoints(ws.SoundingPeriod, ws.SoundingRhoApp, ws.SoundingError, ws.PointIncluded, c, intake);
  return intake;
}

}  // namespace orvika
