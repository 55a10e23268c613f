// The numbers the views and their sliders follow: which slider position
// means which value, and which ranges the charts and the model plot show.
// The window and orvika-cli both take them from here.
#pragma once
#include <cstddef>
#include <vector>
#include <array>
#include <vector>

namespace orvika {

// Period axis of the data charts, log10 s.
inline constexpr double LogPeriodMin = -4.0;
inline constexpr double LogPeriodMax = 4.0;

// Chart2's top: this much above the first RMS after step 1, and on a
// double click that restores the view.
inline constexpr double FirstRmsMargin = 0.025;
inline constexpr double RestoreRmsMargin = 0.05;

// The periods a calculated curve is drawn at, for the window, its pictures
// and the browser page alike: evenly in log period over the points' range,
// both ends included, at least DrawnPeriodsPerDecade per decade; none
// without a finite positive period.
inline constexpr double DrawnPeriodsPerDecade = 20.0;
std::vector<double> DrawnPeriods(const std::vector<double> &periods);

// TrackBar1: positions 1..10 are step lengths 0.1..1.0.
inline constexpr double StepLengthDivisor = 10.0;
double StepLengthFromSlider(int position);
// The position nearest a step length.
int SliderForStepLength(double stepLength);

// TrackBar3 and TrackBar4: position p is the limit 10^(p/10) ohm.m.
double LimitFromSlider(int position);
// The position nearest a limit.
int SliderForLimit(double rhoOhmM);
// TrackBar4, the lower limit: 1..10 ohm.m; TrackBar3, the upper: 100..10000.
inline constexpr int LowerLimitSliderMin = 0;
inline constexpr int LowerLimitSliderMax = 10;
inline constexpr int UpperLimitSliderMin = 20;
inline constexpr int UpperLimitSliderMax = 40;

// TrackBar2 follows Chart5's range: 20 steps per decade of log10(rho),
// rounded half to even.
int LogRhoSliderStep(double logRho);
// Where TrackBar2 stands after a load: a tenth of the way up its range.
int InitialLogRhoSliderPosition(int lo, int hi);
// The log10 of the initial resistivity a TrackBar2 position gives: the
// share of the range above the position, times Chart5's span. An empty
// slider range gives 0.
double InitialLogRhoFromSlider(int position, int lo, int hi, double chartMin, double chartMax);

// The model plot's depth ranges, km, for TrackBar7 positions 1..5.
inline constexpr std::array<double, 5> DepthRangesKm = {1.0, 2.0, 3.0, 5.0, 9.0};
inline constexpr double DefaultDepthRangeKm = DepthRangesKm[1];
// TrackBar7 positions 1..5 -> 1, 2, 3, 5, 9 km; any other keeps current.
double DepthRangeForPosition(int position, double currentKm);
// The smallest range that shows a deepest interface at lastKm with a fifth
// to spare; the largest range when none does.
double DepthRangeShowing(double lastKm);
// Grid spacing of the depth axis: 1 above 6 km, 0.25 up to 1.1 km, else 0.5.
double DepthIntervalForRange(double rangeKm);
// TrackBar5 positions 1..4 -> 10, 100, 1000, 10000 ohm.m; 0 for any other.
double ResistivityMaxForPosition(int position);

// The phase axis, degrees: 0..90, the range of a layered earth, widened by
// 45-degree steps to every finite phase outside it (a 3-D effect the import
// keeps), so such a point is seen, not cut off.
struct TPhaseAxis {
  double Min = 0.0, Max = 90.0;
  std::size_t Outside = 0;  // phases outside 0..90
};
TPhaseAxis PhaseAxisFor(const std::vector<double> &phases);

}  // namespace orvika
