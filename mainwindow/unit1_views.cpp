// The result views: what the handlers write into the charts, panels and
// tables, and the views' own controls (the tab changes, the model plot's
// range sliders and the convergence chart's restore).
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStringList>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include "core/method/inversion.h"
#include "core/formats/listings.h"
#include "core/method/viewrules.h"
#include "mainwindow/listingfeed.h"
#include "mainwindow/tachart.h"
#include "mainwindow/unit1.h"
#include "plotpanel/plotpanel.h"
#include "views/curves.h"
#include "views/lclcolors.h"

using orvika::ToQColor;

namespace {

// The pointers are used without a test, so the buttons must exist before a tab handler runs.
void ShowCommandButtons(std::initializer_list<QPushButton *> buttons, bool visible) {
  for (QPushButton *b : buttons) b->setVisible(visible);
}

// Newlines go only between entries: an empty vector gives an empty string, and the last line has
// no newline after it.
QString JoinLines(const std::vector<std::string> &lines) {
  QStringList joined;
  joined.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string &line : lines) joined << QString::fromStdString(line);
  return joined.join(u'\n');
}

}  // namespace

// Each tab handler sets the state of all three buttons outright, so the result does not depend on
// which tab was open before.
void TForm1::TabSheet1Show() { ShowCommandButtons({Button3, Button2, Button8}, true); }
void TForm1::TabSheet4Show() { ShowCommandButtons({Button3, Button2, Button8}, true); }
void TForm1::TabSheet2Show() { ShowCommandButtons({Button3, Button2, Button8}, true); }
void TForm1::TabSheet3Show() { ShowCommandButtons({Button3, Button2, Button8}, true); }
// The one tab that hides the buttons; showing another of these tabs brings them back.
void TForm1::TabSheet5Show() { ShowCommandButtons({Button3, Button2, Button8}, false); }

// A result of zero or less leaves the present axis maximum in place.
void TForm1::TrackBar5Change() {
  const double xMax = orvika::ResistivityMaxForPosition(TrackBar5->value());
  if (xMax > 0.0) ModelPanel->SetXMax(xMax);
}

void TForm1::TrackBar7Click() {
  orvika::TWorkspace &ws = FWorkspace;
  // Stored first, because the staircase below is built from the whole workspace and must see the
  // new range.
  ws.ModelDepthRangeKm = orvika::DepthRangeForPosition(TrackBar7->value(), ws.ModelDepthRangeKm);
  ModelPanel->ClearLayer(1);
  // Between a sounding load and the next start Depth belongs to the new
  // sounding; only the layers it has depths for are drawn.
  const int layers = orvika::BuildModelStaircase(ws);
  ModelPanel->SetYMax(ws.ModelDepthRangeKm);
  DrawModelStaircase(layers);
  ModelPanel->SetYInterval(orvika::DepthIntervalForRange(ws.ModelDepthRangeKm));
}

// With 8 iterations the x axis runs from 0 to 9, which leaves a free unit after the last one.
void TForm1::Chart2DblClick() {
  const orvika::TWorkspace &ws = FWorkspace;
  Chart2->SetXGraphMin(0.0);
  Chart2->SetXGraphMax(ws.IterationCount + 1);
  Chart2->SetYGraphMin(0.0);
  Chart2->SetYGraphMax(ws.FirstRms + orvika::RestoreRmsMargin);
}

void TForm1::FillMemo1() {
  // The feed writes from its own copy: the listing is of the sounding as loaded.
  struct TPoints {
    orvika::DArray Period, RhoApp, Error;
  };
  const orvika::TWorkspace &ws = FWorkspace;
  const std::int32_t n = orvika::HeldCount(ws.SoundingCount, ws.SoundingPeriod, ws.SoundingRhoApp, ws.SoundingError);
  // Copies elements 0 to n, keeping the unused element 0 so that a line number is also an array
  // index. The min keeps the end iterator inside an array shorter than n + 1.
  const auto head = [n](const orvika::DArray &a) {
    return orvika::DArray(a.begin(), a.begin() + std::min<std::ptrdiff_t>(std::ptrdiff_t{n} + 1, std::ssize(a)));
  };
  // Shared ownership lets copies of the callback use one set of arrays and keeps them alive as
  // long as a copy exists.
  const auto points = std::make_shared<const TPoints>(
      TPoints{head(ws.SoundingPeriod), head(ws.SoundingRhoApp), head(ws.SoundingError)});
  const char separator = SeparatorForCore();
  const std::int32_t count = ws.SoundingCount;
  // The range is half open: first 0 and last 3 give the count line and points 1 and 2, with no
  // newline at the end.
  Memo1Feed->Start(std::int64_t{n} + 1, [points, separator, count](std::int64_t first, std::int64_t last) {
    std::string text;
    for (std::int64_t line = first; line < last; ++line) {
      if (line > first) text += '\n';
      text += line == 0 ? std::to_string(count)
                        : orvika::SoundingListingLine(points->Period[line], points->RhoApp[line],
                                                      points->Error[line], separator);
    }
    return QString::fromStdString(text);
  });
}

void TForm1::FillMemo2() {
  Memo2->setPlainText(JoinLines(orvika::ModelTable(FWorkspace, SeparatorForCore())));
}

void TForm1::DrawCalculatedCurve() {
  const orvika::TWorkspace &ws = FWorkspace;
  CurvePanel->HoldUpdates(true);
  orvika::views::AddCalculatedPoints(*CurvePanel, ws);
  CurvePanel->HoldUpdates(false);
}

void TForm1::DrawObservedCurve() {
  const orvika::TWorkspace &ws = FWorkspace;
  // The hold is paired with the release below, so clearing and refilling the layer fall within one
  // held update.
  CurvePanel->HoldUpdates(true);
  CurvePanel->ClearLayer(orvika::views::ObservedLayer);
  orvika::views::AddObservedPoints(*CurvePanel, ws);
  CurvePanel->HoldUpdates(false);
}

// Points are numbered from 1, so the arrays need elements up to index SoundingCount. The label
// comes from PointNumber, not from the loop index.
void TForm1::DrawDataPoints() {
  const orvika::TWorkspace &ws = FWorkspace;
  DataSeries->Clear();
  for (std::int32_t i = 1; i <= ws.SoundingCount; ++i) {
    DataSeries->AddXY(ws.SoundingLogPeriod[i], ws.SoundingLogRhoApp[i],
                      QString::number(ws.PointNumber[i]), ToQColor(orvika::clBlack));
  }
}

void TForm1::DrawExcludedStars() {
  const orvika::TWorkspace &ws = FWorkspace;
  ExcludedSeries->Clear();
  for (std::int32_t i = 1; i <= ws.SoundingCount; ++i) {
    // Anything other than 1 counts as excluded, the same test Button5Click uses when it flips a
    // point.
    if (ws.PointIncluded[i] != 1) {
      ExcludedSeries->AddXY(ws.SoundingLogPeriod[i], ws.SoundingLogRhoApp[i], QString(),
                            ToQColor(orvika::clGray));
    }
  }
}

// The old cursor is cleared before the range check, so a position outside 1..SoundingCount leaves
// no cursor on the chart.
void TForm1::DrawCursor(int k) {
  const orvika::TWorkspace &ws = FWorkspace;
  CursorSeries->Clear();
  if (k < 1 || k > ws.SoundingCount) return;
  CursorSeries->AddXY(ws.SoundingLogPeriod[k], ws.SoundingLogRhoApp[k], QString(),
                      ToQColor(orvika::clRed));
}

// Takes y as a base-10 logarithm: a resistivity of 100 is drawn at 2.
void TForm1::DrawInitialModelLine(double y) {
  InitialModelSeries->Clear();
  InitialModelSeries->AddXY(orvika::LogPeriodMin, y, QString(), ToQColor(orvika::clBlue));
  InitialModelSeries->AddXY(orvika::LogPeriodMax, y, QString(), ToQColor(orvika::clBlue));
}

// Both setRange and setValue can emit valueChanged, so signals stay blocked until return. The
// range goes first because setValue clamps: on a slider of 0..10, position 40 would become 10
// before a range of 0..50 took effect.
void TForm1::SetSliderQuietly(QSlider *slider, int min, int max, int position) {
  const QSignalBlocker quiet(slider);
  slider->setRange(min, max);
  slider->setValue(position);
}

void TForm1::DrawModelStaircase(int layers) {
  const orvika::TWorkspace &ws = FWorkspace;
  ModelPanel->HoldUpdates(true);
  orvika::views::AddStaircase(*ModelPanel, ws.ModelRho, ws.Depth, layers);
  ModelPanel->HoldUpdates(false);
}

void TForm1::DrawSlopes(const orvika::TSlopeRange &range, int n) {
  // Fewer than two points give no slope; the chart then shows an empty,
  // ordinary range instead of the seeds of the search.
  constexpr double SlopeMargin = 0.1;
  constexpr double EmptySlopeHalfRange = 1.0;
  SlopeSeries->Clear();
  // Limits the loop by the Slope array as well as by the count; n is used only for the width of
  // the x axis.
  const int count = orvika::HeldCount(range.Count, FWorkspace.Slope);
  for (int i = 1; i <= count; ++i) {
    SlopeSeries->AddXY(i, FWorkspace.Slope[i], QString(), ToQColor(orvika::clBlack));
  }
  Chart4->SetXGraphMin(0.0);
  Chart4->SetXGraphMax(n + 1);
  if (count >= 1) {
    // The margin also keeps the axis from collapsing when all slopes are equal: 0.5 alone gives
    // 0.4 to 0.6.
    Chart4->SetYGraphMin(range.Smallest - SlopeMargin);
    Chart4->SetYGraphMax(range.Largest + SlopeMargin);
  } else {
    Chart4->SetYGraphMin(-EmptySlopeHalfRange);
    Chart4->SetYGraphMax(EmptySlopeHalfRange);
  }
}
