/*
 * Takes one sounding from its source to a survey row: install it into the workspace, apply the
 * point choices, start the inversion, step it, then read the model back. The workspace carries the
 * data, the include flags and the model between these stages, while TStationRun carries the
 * failure, the message and the counts. The first failure ends the run, and later stages rely on
 * the order, since installing sets the flags that the point choices then change.
 */
#include "core/batch/stationinversion.h"

#include <algorithm>
#include "core/method/depthorder.h"
#include "core/formats/edisoundingtext.h"
#include "core/base/numtext.h"
#include "core/method/texts.h"

namespace orvika {

namespace {

bool Names(const std::vector<std::int32_t> &list, std::int32_t k) {
  return std::find(list.begin(), list.end(), k) != list.end();
}

std::string PeriodText(double period) { return FormatFloat("%.4e", period) + " s"; }

std::string PointsBelowLimit(const TWorkspace &ws, double limit) {
  std::int32_t below = 0;
  // Sounding arrays are indexed from 1. The comparison is strict, so a point exactly at the limit
  // is not counted.
  for (std::int32_t i = 1; i <= ws.SoundingCount; ++i) below += ws.SoundingError[i] < limit;
  return std::to_string(below);
}

// The start's refusal with what it refused: "... (points that break the
// depth order: 6 at 1.778E-001 s)"; the remedy is left to the front end.
std::string CannotStartText(const TWorkspace &ws, const TStationSettings &s, const TStartResult &start) {
  std::string text = texts::StartOutcomeText(start.Outcome);
  if (start.Outcome == TStartOutcome::NotInvertible) {
    text += " (points that break the depth order:";
    for (std::size_t i = 0; i < start.BreakingPoints.size(); ++i) {
      const std::int32_t k = start.BreakingPoints[i];
      text += (i ? ", " : " ") + std::to_string(k) + " at " + PeriodText(ws.SoundingPeriod[k]);
    }
    text += ")";
  } else if (start.Outcome == TStartOutcome::SubsetTooSmall) {
    text += " (" + PointsBelowLimit(ws, s.ErrorLimit) + " of " + std::to_string(ws.SoundingCount) +
            " points have an error below the limit " + FormatFloat("%.4e", s.ErrorLimit) + ", " +
            std::to_string(MinSubsetCount) + " are needed)";
  }
  return text;
}

TStationRemedy CannotStartRemedy(TStartOutcome outcome) {
  if (outcome == TStartOutcome::NotInvertible) return TStationRemedy::LeaveOutDepthOrderBreakers;
  if (outcome == TStartOutcome::SubsetTooSmall) return TStationRemedy::RaiseErrorLimit;
  return TStationRemedy::None;
}

}  // namespace

double LabelRounded(double value) {
  // The pattern pads to five characters, so 12.4 becomes "   12"; ParseControlReal strips the
  // spaces that ParseReal would reject. 0.4 comes back as 0, and so does a text that is not a
  // number.
  return ParseControlReal(FormatFloat("%5.0f", value, '.'), '.').value_or(0.0);
}

bool ApplyPointChoices(TWorkspace &ws, const TStationSettings &s, TStationRun &run) {
  // Both lists are checked in full before a flag is touched, so a bad number leaves the workspace
  // as it was.
  for (const auto *list : {&s.Exclude, &s.Include}) {
    for (const std::int32_t k : *list) {
      if (k >= 1 && k <= ws.SoundingCount) continue;
      run.Failure = TStationFailure::BadPointNumber;
      run.BadList = list == &s.Exclude ? TPointList::Exclude : TPointList::Include;
      std::string message = "\"";
      message += std::to_string(k);
      message += "\" is not a point number from 1 to ";
      message += std::to_string(ws.SoundingCount);
      run.Message = std::move(message);
      return false;
    }
  }
  for (const std::int32_t k : s.Exclude) ws.PointIncluded[k] = 0;
  // Include is applied after Exclude, so a point named in both ends up included.
  for (const std::int32_t k : s.Include) ws.PointIncluded[k] = 1;

  if (s.AutoExclude) {
    std::vector<std::int32_t> drops;
    // A point the user included by number stays, even where it breaks the order.
    for (const std::int32_t k : PointsBreakingDepthOrder(ws))
      if (!Names(s.Include, k)) drops.push_back(k);
    ExcludePoints(ws, drops);
    for (const std::int32_t k : drops) run.AutoExcluded.push_back({k, ws.SoundingPeriod[k]});
  }
  return true;
}

TStationRun InvertLoadedStation(TWorkspace &ws, const TStationSettings &s, const std::atomic<bool> *cancel,
                                const TStationProgress *progress) {
  const auto begin = [progress](const std::string &what) {
    if (progress && progress->Begin) progress->Begin(what);
  };
  const auto end = [progress] {
    if (progress && progress->End) progress->End();
  };
  TStationRun run;
  if (!ApplyPointChoices(ws, s, run)) return run;

  TStartSettings start;
  start.StepLength = s.StepLength;
  // Rounding comes before the start, so the start, and run.Applied with it, see whole ohm.m: a
  // limit of 99.6 acts as 100.
  start.InitialRho = LabelRounded(s.InitialRho.value_or(ws.InitialRho));
  start.RhoMin = LabelRounded(s.RhoMin);
  start.RhoMax = LabelRounded(s.RhoMax);
  ws.Engine = s.Engine;
  run.Applied = start;
  begin("starting on " + std::to_string(ws.SoundingCount) + " points");
  run.Start = StartInversion(ws, start);
  end();
  // Kept apart from the other refusals because the fault lies in the settings, not the data, and
  // because a small positive value may have become 0 only through rounding.
  if (run.Start.Outcome == TStartOutcome::NonPositiveSettings) {
    run.Failure = TStationFailure::BadSettings;
    run.Message = std::string(texts::StartOutcomeText(run.Start.Outcome)) + " (after rounding to whole ohm.m)";
    return run;
  }
  if (run.Start.Outcome != TStartOutcome::Ready) {
    run.Failure = TStationFailure::CannotStart;
    run.Message = CannotStartText(ws, s, run.Start);
    run.Remedy = CannotStartRemedy(run.Start.Outcome);
    return run;
  }
  for (std::int32_t i = 0; i < s.Steps; ++i) {
    // The flag is looked at only between steps, so a step under way is finished and its RMS kept.
    // Relaxed order is enough because no other data is read on the strength of the flag.
    if (cancel && cancel->load(std::memory_order_relaxed)) {
      run.Cancelled = true;
      break;
    }
    begin("step " + std::to_string(i + 1) + " of " + std::to_string(s.Steps));
    const TStepOutcome outcome = InversionStep(ws, s.StepLength);
    end();
    if (outcome == TStepOutcome::NotFinite) {
      run.Failure = TStationFailure::NotFinite;
      run.Message = texts::StepOutcomeText(outcome);
      return run;
    }
    // Any other outcome ends the stepping without a failure. That last call adds no RMS, so
    // Rms.size() is the number of steps made, which the survey row reports.
    if (outcome != TStepOutcome::Done) break;
    run.Rms.push_back(ws.Rms);
  }
  return run;
}

// On failure the source is moved into run; on success it stays with the caller, who has to move it
// into the run that is returned.
bool InstallStationSource(TSoundingSource &source, const std::string &path, const TStationSettings &s, TWorkspace &ws,
                          TStationRun &run) {
  // An EDI file inverts exactly as the sounding file convert prints for it.
  const TReadResult read = source.Kind == TSoundingKind::Edi ? EdiSoundingAsFile(source.Edi) : source.Read;
  if (read.Status != TReadStatus::Ok) {
    const bool open = read.Status == TReadStatus::CannotOpen;
    run.Failure = open ? TStationFailure::CannotOpen : TStationFailure::Unreadable;
    run.Message = open ? "cannot open " + path + ": " + read.Reason : "Unable to read file: " + read.Reason;
    run.Source = std::move(source);
    return false;
  }
  InstallSounding(ws, read.Data, s.ErrorLimit);
  // Counted here, while the flags still reflect the error limit alone; after ApplyPointChoices the
  // user's own exclusions would be counted too. With 3 points over the limit and one of them named
  // in Include, the count is 2.
  for (std::int32_t i = 1; i <= ws.SoundingCount; ++i)
    run.ExcludedByError += ws.PointIncluded[i] != 1 && !Names(s.Include, i);
  return true;
}

TStationRun InvertStationSource(TSoundingSource source, const std::string &path, const TStationSettings &s,
                                TWorkspace &ws, const std::atomic<bool> *cancel, const TStationProgress *progress) {
  TStationRun installed;
  if (!InstallStationSource(source, path, s, ws, installed)) return installed;
  TStationRun run = InvertLoadedStation(ws, s, cancel, progress);
  // InvertLoadedStation returns a new run that knows nothing of the intake, so the count and the
  // source are carried over, also when the inversion failed.
  run.ExcludedByError = installed.ExcludedByError;
  run.Source = std::move(source);
  return run;
}

TStationRun PrepareStationSource(TSoundingSource source, const std::string &path, const TStationSettings &s,
                                 TWorkspace &ws) {
  TStationRun run;
  if (!InstallStationSource(source, path, s, ws, run)) return run;
  run.Source = std::move(source);
  // The result needs no test: a bad point number is already recorded in run.Failure, which the
  // caller checks.
  ApplyPointChoices(ws, s, run);
  return run;
}

TStationRun InvertStationFile(const std::string &path, const TStationSettings &s, TWorkspace &ws,
                              const std::atomic<bool> *cancel) {
  return InvertStationSource(ReadSoundingSource(path, s.Edi), path, s, ws, cancel);
}

TStationResult StationRowOf(const TStationInput &in, const TStationRun &run) {
  // The row begins as refused and the caller turns it to Done. Without a failure the message is
  // empty, and so is the reason.
  TStationResult r = RefusedStation(in, run.Message);
  const TEdiImport &edi = run.Source.Edi;
  if (run.Source.Kind == TSoundingKind::Edi && edi.Latitude && edi.Longitude)
    r.Position = TCoordinates{*edi.Latitude, *edi.Longitude};
  r.ExcludedByError = run.ExcludedByError;
  r.ExcludedAutomatically = static_cast<std::int32_t>(run.AutoExcluded.size());
  return r;
}

// Must run while ws still holds this station. A cancelled run has no Failure and would come out as
// Done, so the caller has to check Cancelled first.
TStationResult StationResultOf(const TStationInput &in, const TStationRun &run, const TWorkspace &ws) {
  TStationResult r = StationRowOf(in, run);
  if (run.Failure != TStationFailure::None) return r;
  r.Status = TStationStatus::Done;
  r.PointsUsed = ws.SubsetCount;
  r.Steps = static_cast<std::int32_t>(run.Rms.size());
  r.FirstRms = ws.FirstRms;
  r.FinalRms = ws.Rms;
  // Resistivities count from 1 but tops from 0: layer 1 starts at Depth[0], layer 2 at Depth[1].
  for (std::int32_t k = 1; k <= ws.LayerCount; ++k) r.Layers.push_back({ws.Depth[k - 1], ws.ModelRho[k]});
  return r;
}

}  // namespace orvika
