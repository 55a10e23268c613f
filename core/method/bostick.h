// Conventions: docs/methods/niblett-bostick.md
// The Niblett-Bostick transform: a quick image of resistivity against depth
// read straight off a sounding, one point per datum.
//
// The conventions, derived in that note:
// - Depth D = sqrt(rho_a T / (2 pi mu0)), the penetration depth of a
//   half-space of resistivity rho_a at period T.
// - Slope form: rho_NB = rho_a (1 + m) / (1 - m) with m = d log rho_a / d log T
//   (the slope against PERIOD: rho_a rising with period, m > 0, means
//   resistivity rising with depth, and rho_NB > rho_a).
// - Phase form: rho_NB = rho_a (pi / (2 phi) - 1), phi the impedance phase in
//   radians (e^{+i omega t}, 0..pi/2), from m ~ 1 - 4 phi / pi.
// Both give rho_NB = rho_a over a half-space (m = 0, phi = pi/4). Where the
// formula leaves the 1-D range (|m| >= 1, phi outside (0, pi/2)) the point
// has no resistivity (NaN).
#pragma once
#include <limits>
#include <vector>

namespace orvika {

struct TMtData;

enum class TBostickSource { Phase, Slope };

struct TBostickPoint {
  double Period = 0.0;  // s, of the datum
  double Depth = 0.0;   // m
  double Rho = 0.0;     // ohm.m; NaN where the transform is undefined
  TBostickSource Source = TBostickSource::Phase;
};

// sqrt(rho_a T / (2 pi mu0)), m.
double BostickDepth(double period, double rhoApp);

// The shallowest and the deepest Bostick depth of the points (m): the
// depths the data see. NaN for no points.
struct TBostickDepthRange {
  double Shallowest = std::numeric_limits<double>::quiet_NaN();
  double Deepest = std::numeric_limits<double>::quiet_NaN();
};
TBostickDepthRange BostickDepthRange(const std::vector<double> &period, const std::vector<double> &rhoApp);
// rho_a (pi / (2 phi) - 1), phi in degrees; NaN outside 0 < phi < 90.
double NiblettBostickFromPhase(double rhoApp, double phaseDegrees);
// rho_a (1 + m) / (1 - m), m = d log rho_a / d log T; NaN outside -1 < m < 1.
double NiblettBostickFromSlope(double rhoApp, double slope);

// d log rho_a / d log T at each point of periods (ascending, distinct) and
// rhoApp: the three-point derivative on the uneven log grid inside, the
// one-sided slope at the ends; 0 for a single point.
std::vector<double> LogSlopes(const std::vector<double> &periods, const std::vector<double> &rhoApp);

// The transform of every point of the data (period ascending): the phase
// form where a point has a finite phase, the slope form (slopes over all
// the points) where it has none.
std::vector<TBostickPoint> NiblettBostick(const TMtData &data);

}  // namespace orvika
