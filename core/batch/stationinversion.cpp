#include "core/batch/stationinversion.h"

#include <algorithm>

#include "core/method/datalimits.h"
#include "core/method/doi.h"
#include "core/method/mtdata.h"
#include "core/method/penetration.h"
#include "core/base/numtext.h"
#include "core/method/texts.h"

namespace orvika {

namespace {

std::string PeriodText(double period) { return FormatFloat("%.4e", period) + " s"; }

// Why too few points are left to start on, each count once: the error
// limit's, the depth order's (--auto-exclude) and the rest (left out by
// hand). They exclude one another: the depth-order rule looks only at the
// points the limit and the choices left in.
struct TLeftOut {
  std::int32_t Included = 0, ByError = 0, ByDepthOrder = 0, ByDimensionality = 0, ByHand = 0;
};

TLeftOut LeftOut(const TWorkspace &ws, const TStationRun &run) {
  TLeftOut l;
  for (std::int32_t i = 1; i <= ws.SoundingCount; ++i) l.Included += ws.PointIncluded[i] == 1;
  l.ByError = run.ExcludedByError;
  l.ByDepthOrder = static_cast<std::int32_t>(run.AutoExcluded.size());
  l.ByDimensionality = static_cast<std::int32_t>(run.NonOneDExcluded.size());
  l.ByHand = std::max(0, ws.SoundingCount - l.Included - l.ByError - l.ByDepthOrder - l.ByDimensionality);
  return l;
}

// ": 11 have an error at or above the limit 1.000E-001, 2 break the depth
// order", or nothing when every point is in.
std::string LeftOutWhy(const TLeftOut &l, const TStationSettings &s) {
  std::string why;
  const auto add = [&why](std::int32_t count, const std::string &what) {
    if (count > 0) why += (why.empty() ? ": " : ", ") + std::to_string(count) + " " + what;
  };
  add(l.ByError, "have an error at or above the limit " + FormatFloat("%.4e", s.ErrorLimit));
  add(l.ByDepthOrder, "break the depth order");
  add(l.ByDimensionality, "are not 1-D");
  add(l.ByHand, "are excluded");
  return why;
}

// The start's refusal with what it refused: "... (points that break the
// depth order: 6 at 1.778E-001 s)", "... (4 of 17 points are left, 5 are
// needed: 11 have an error at or above the limit 1.000E-001, 2 break the
// depth order)"; the remedy is left to the front end.
std::string CannotStartText(const TWorkspace &ws, const TStationSettings &s, const TStationRun &run) {
  const TStartResult &start = run.Start;
  std::string text = texts::StartOutcomeText(start.Outcome);
  if (start.Outcome == TStartOutcome::NotInvertible) {
    text += " (points that break the depth order:";
    for (std::size_t i = 0; i < start.BreakingPoints.size(); ++i) {
      const std::int32_t k = start.BreakingPoints[i];
      text += (i ? ", " : " ") + std::to_string(k) + " at " + PeriodText(ws.SoundingPeriod[k]);
    }
    text += ")";
  } else if (start.Outcome == TStartOutcome::SubsetTooSmall) {
    const TLeftOut l = LeftOut(ws, run);
    text += " (" + std::to_string(l.Included) + " of " + std::to_string(ws.SoundingCount) + " points are left, " +
            std::to_string(MinSubsetCount) + " are needed" + LeftOutWhy(l, s) + ")";
  }
  return text;
}

// What would leave more points to start on: a higher error limit for the
// points it left out, taking points back in for the others; nothing for a
// sounding that has too few points.
TStationRemedy LeftOutRemedy(const TWorkspace &ws, const TStationRun &run) {
  const TLeftOut l = LeftOut(ws, run);
  const bool takeIn = l.ByDepthOrder + l.ByDimensionality + l.ByHand > 0;
  if (l.ByError > 0) return takeIn ? TStationRemedy::RaiseErrorLimitOrTakeIn : TStationRemedy::RaiseErrorLimit;
  return takeIn ? TStationRemedy::TakeIn : TStationRemedy::None;
}

TStationRemedy CannotStartRemedy(const TWorkspace &ws, const TStationRun &run) {
  if (run.Start.Outcome == TStartOutcome::NotInvertible) return TStationRemedy::LeaveOutDepthOrderBreakers;
  if (run.Start.Outcome != TStartOutcome::SubsetTooSmall) return TStationRemedy::None;
  return LeftOutRemedy(ws, run);
}

// The message of an intake refused for a point number; BadList names the list.
std::string BadPointText(const TIntake &intake) {
  std::string text = "\"";
  text.append(std::to_string(intake.BadPoint)).append("\" is not a point number from 1 to ");
  return text.append(std::to_string(intake.PointCount));
}

// The start's limits and initial model when they come from the data; the
// settings' own when the data give none (no included point: the start
// refuses them anyway).
void ApplyDataLimits(const TWorkspace &ws, const TStationSettings &s, TStartSettings &start, TStationRun &run) {
  const std::optional<TWindowDataLimits> limits = WindowLimitsFromData(ws);
  if (!limits) return;
  start.RhoMin = limits->Sliders.RhoMin;
  start.RhoMax = limits->Sliders.RhoMax;
  if (!s.InitialRho) start.InitialRho = limits->InitialRho;
  if (!limits->Sliders.Reached) run.LimitsNote = texts::LimitsBeyondSlidersText(limits->Rule);
}

// Takes what the intake did into the run; false when it refused.
bool TakeIntake(const TWorkspace &ws, const TIntake &intake, const TIntakeChoices &c, const TStationSettings &s,
                TStationRun &run) {
  if (intake.Failure != TIntakeFailure::None) {
    run.Failure = TStationFailure::BadPointNumber;
    run.BadList = intake.Failure == TIntakeFailure::BadExclude ? TPointList::Exclude : TPointList::Include;
    run.Refusal = Refuse(BadPointText(intake));
    return false;
  }
  run.ExcludedByError = intake.ExcludedByError;
  if (c.ExcludeBreakers) run.AutoExcluded = intake.Breaking;
  run.NonOneDExcluded = intake.NotOneD;
  // Every method's memory and time grow with the points it fits: the
  // ceiling refuses before the method allocates for them.
  if (const std::int32_t included = LeftOut(ws, run).Included; s.MaxPoints > 0 && included > s.MaxPoints) {
    run.Failure = TStationFailure::TooManyPoints;
    run.Refusal = Refuse(texts::PointCeilingText(included, s.MaxPoints));
    run.Remedy = TStationRemedy::RaisePointCeiling;
    return false;
  }
  return true;
}

// The start with the rounded settings (the limits from where `limits`
// says), then the steps, on the points ws now includes.
void StartAndStep(TWorkspace &ws, const TStationSettings &s, TLimitsSource limits, const std::atomic<bool> *cancel,
                  const TStationProgress *progress, TStationRun &run) {
  const auto begin = [progress](const std::string &what) {
    if (progress && progress->Begin) progress->Begin(what);
  };
  const auto end = [progress] {
    if (progress && progress->End) progress->End();
  };
  TStartSettings start;
  start.StepLength = s.StepLength;
  start.InitialRho = LabelRounded(s.InitialRho.value_or(ws.InitialRho));
  start.RhoMin = LabelRounded(s.RhoMin);
  start.RhoMax = LabelRounded(s.RhoMax);
  run.LimitsFrom = limits;
  if (limits == TLimitsSource::Data) ApplyDataLimits(ws, s, start, run);
  ws.Engine = s.Engine;
  run.Applied = start;
  run.SettingsApplied = true;
  begin("starting on " + std::to_string(ws.SoundingCount) + " points");
  run.Start = StartInversion(ws, start);
  end();
  if (run.Start.Outcome == TStartOutcome::NonPositiveSettings) {
    run.Failure = TStationFailure::BadSettings;
    run.Refusal = Refuse(std::string(texts::StartOutcomeText(run.Start.Outcome)) + " (after rounding to whole ohm.m)");
    return;
  }
  if (run.Start.Outcome != TStartOutcome::Ready) {
    run.Failure = TStationFailure::CannotStart;
    run.Refusal = Refuse(CannotStartText(ws, s, run));
    run.Remedy = CannotStartRemedy(ws, run);
    return;
  }
  for (std::int32_t i = 0; i < s.Steps; ++i) {
    if (cancel && cancel->load(std::memory_order_relaxed)) {
      run.Cancelled = true;
      break;
    }
    begin("step " + std::to_string(i + 1) + " of " + std::to_string(s.Steps));
    const TStepOutcome outcome = InversionStep(ws, s.StepLength);
    end();
    if (outcome == TStepOutcome::NotFinite) {
      run.Failure = TStationFailure::NotFinite;
      run.Refusal = Refuse(texts::StepOutcomeText(outcome));
      return;
    }
    if (outcome != TStepOutcome::Done) break;
    run.Rms.push_back(ws.Rms);
  }
}

}  // namespace

const char *LimitsSourceName(TLimitsSource source) {
  switch (source) {
    case TLimitsSource::Default: return "default";
    case TLimitsSource::Options: return "options";
    case TLimitsSource::Data: return "data";
  }
  return "default";
}

TLimitsSource LimitsSourceFor(TLimitsSource chosen, TSoundingKind kind) {
  return chosen == TLimitsSource::Default && kind == TSoundingKind::TransferFunction ? TLimitsSource::Data : chosen;
}

TBreakersChoice BreakersFor(TBreakersChoice chosen, TSoundingKind kind) {
  if (chosen != TBreakersChoice::Default) return chosen;
  return ExcludesBreakersByDefault(kind) ? TBreakersChoice::LeaveOut : TBreakersChoice::Keep;
}

TIntakeChoices IntakeChoicesFor(const TStationSettings &s, TSoundingKind kind) {
  TIntakeChoices c = s;
  c.ExcludeBreakers = BreakersFor(s.Breakers, kind) == TBreakersChoice::LeaveOut;
  return c;
}

TStationRun InvertLoadedStation(TWorkspace &ws, const TStationSettings &s, const std::atomic<bool> *cancel,
                                const TStationProgress *progress) {
  TStationRun run;
  if (ApplyStationChoices(ws, s, run)) StartAndStep(ws, s, s.Limits, cancel, progress, run);
  return run;
}

bool InstallStationSource(TSoundingSource &source, const std::string &path, const TStationSettings &s, TWorkspace &ws,
                          TStationRun &run) {
  const TReadResult read = IntakeRead(source);
  if (read.Status != TReadStatus::Ok) {
    const bool open = read.Status == TReadStatus::CannotOpen;
    run.Failure = open ? TStationFailure::CannotOpen : TStationFailure::Unreadable;
    run.Refusal = Refuse(open ? "cannot open " + path + ": " + read.Refusal.Reason
                              : std::string(texts::UnableToReadFile) + ": " + read.Refusal.Reason);
    return false;
  }
  TIntakeChoices c = IntakeChoicesFor(s, source.Kind);
  // A transfer-function file's verdicts come with it; a sounding file has
  // none, unless the caller kept those of the file it was converted from
  // (the Python module's arrays of a transfer-function file).
  if (source.Kind == TSoundingKind::TransferFunction) c.Verdicts = PointVerdicts(source);
  return TakeIntake(ws, InstallIntake(ws, read.Data, c), c, s, run);
}

bool ApplyStationChoices(TWorkspace &ws, const TStationSettings &s, TStationRun &run) {
  const TIntakeChoices c = IntakeChoicesFor(s, TSoundingKind::SoundingFile);
  return TakeIntake(ws, ApplyPointChoices(ws, c), c, s, run);
}

TStationRun InvertStationSource(TSoundingSource source, const std::string &path, const TStationSettings &s,
                                TWorkspace &ws, const std::atomic<bool> *cancel, const TStationProgress *progress) {
  TStationRun run;
  if (InstallStationSource(source, path, s, ws, run))
    StartAndStep(ws, s, LimitsSourceFor(s.Limits, source.Kind), cancel, progress, run);
  run.Source = std::move(source);
  return run;
}

TStationRun LoadStationSource(TSoundingSource source, const std::string &path, const TStationSettings &s,
                              TWorkspace &ws) {
  TStationRun run;
  InstallStationSource(source, path, s, ws, run);
  run.Source = std::move(source);
  return run;
}

TStationRun InvertStationFile(const std::string &path, const TStationSettings &s, TWorkspace &ws,
                              const std::atomic<bool> *cancel) {
  return InvertStationSource(ReadSoundingSource(path, s.Tf), path, s, ws, cancel);
}

void RefuseMethod(const TWorkspace &ws, const TStationSettings &s, std::string message, TStationRun &run) {
  run.Failure = TStationFailure::CannotStart;
  const TLeftOut l = LeftOut(ws, run);
  if (l.Included < ws.SoundingCount)
    message += " (" + std::to_string(l.Included) + " of " + std::to_string(ws.SoundingCount) +
                   " points are used" + LeftOutWhy(l, s) + ")";
  run.Refusal = Refuse(std::move(message));
  run.Remedy = LeftOutRemedy(ws, run);
}

std::string StationFailureMessage(const TStationRun &run, const TStationWords &words) {
  if (run.Failure == TStationFailure::BadPointNumber)
    return std::string(run.BadList == TPointList::Exclude ? words.Exclude : words.Include) + ": " + run.Refusal.Reason;
  std::string hint;
  switch (run.Remedy) {
    case TStationRemedy::None: break;
    case TStationRemedy::LeaveOutDepthOrderBreakers: hint = words.LeaveOutHint; break;
    case TStationRemedy::RaiseErrorLimit: hint = words.RaiseLimitHint; break;
    case TStationRemedy::TakeIn: hint = words.TakeInHint; break;
    case TStationRemedy::RaisePointCeiling:
      if (words.RaisePointsHint) hint = words.RaisePointsHint;
      break;
    case TStationRemedy::RaiseErrorLimitOrTakeIn:
      // A front end with one way to do both (the page's clicks) says it once.
      hint = words.RaiseLimitHint;
      if (hint != words.TakeInHint) hint += std::string(", ") + words.TakeInHint;
      break;
  }
  if (hint.empty()) return run.Refusal.Reason;
  std::string text = run.Refusal.Reason;
  if (!text.empty() && text.back() == ')')
    text.insert(text.size() - 1, std::string("; ") + hint);
  else
    text += std::string(" (") + hint + ")";
  return text;
}

TStationResult StationRowOf(const TStationInput &in, const TStationRun &run) {
  TStationResult r = RefusedStation(in, run.Refusal.Reason);
  const TTfImport &edi = run.Source.Import;
  if (run.Source.Kind == TSoundingKind::TransferFunction && edi.Latitude && edi.Longitude)
    r.Position = TCoordinates{*edi.Latitude, *edi.Longitude};
  if (run.Source.Kind == TSoundingKind::TransferFunction) r.Dimensionality = edi.Dimensionality;
  r.ExcludedByError = run.ExcludedByError;
  r.ExcludedAutomatically = static_cast<std::int32_t>(run.AutoExcluded.size());
  return r;
}

TStationResult StationResultOf(const TStationInput &in, const TStationRun &run, const TWorkspace &ws) {
  TStationResult r = StationRowOf(in, run);
  if (run.SettingsApplied)
    r.Limits = TStationLimits{run.Applied.RhoMin, run.Applied.RhoMax, LimitsSourceName(run.LimitsFrom)};
  if (run.Failure != TStationFailure::None) return r;
  r.PointsUsed = ws.SubsetCount;
  r.Steps = static_cast<std::int32_t>(run.Rms.size());
  r.FirstRms = ws.FirstRms;
  r.FinalRms = ws.Rms;
  for (std::int32_t k = 1; k <= ws.LayerCount; ++k) r.Layers.push_back({ws.Depth[k - 1], ws.ModelRho[k]});
  r.DeepestSeenM = PenetrationDepthM(IncludedMtData(ws));
  r.DoiM = DoiTeaching(IncludedMtData(ws));
  return r;
}

std::string AutoExcludedLine(const TAutoExcludedPoint &point) {
  return "point " + std::to_string(point.Number) + " (period " + FormatFloat("%.4e", point.Period) +
         " s) left out: " + DepthOrderReason;
}

std::vector<std::int32_t> AutoExcludedNumbers(const TStationRun &run) {
  std::vector<std::int32_t> numbers;
  for (const TAutoExcludedPoint &p : run.AutoExcluded) numbers.push_back(p.Number);
  return numbers;
}

}  // namespace orvika
