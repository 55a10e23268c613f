#include "core/batch/surveyprofile.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace orvika {

namespace {

constexpr double EarthRadiusM = 6371000.0;
constexpr double Pi = 3.14159265358979323846;
constexpr double Radians = Pi / 180.0;

bool Usable(const std::optional<TCoordinates> &p) {
  return p && std::isfinite(p->Latitude) && std::isfinite(p->Longitude) &&
         std::abs(p->Latitude) <= 90.0;
}

// The longitude difference folded into -180..180, so a line across the
// date line stays in one piece.
double LongitudeOffset(double longitude, double reference) {
  double d = std::fmod(longitude - reference, 360.0);
  if (d >= 180.0) d -= 360.0;
  if (d < -180.0) d += 360.0;
  return d;
}

}  // namespace

std::vector<std::size_t> ProfileOrder(const std::vector<std::optional<TCoordinates>> &positions) {
  const std::size_t n = positions.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (n < 2 || !std::all_of(positions.begin(), positions.end(), Usable)) return order;

  // Longitudes relative to the first station, then the mean position.
  const double reference = positions[0]->Longitude;
  double meanLat = 0, meanLon = 0;
  for (const auto &p : positions) {
    meanLat += p->Latitude;
    meanLon += LongitudeOffset(p->Longitude, reference);
  }
  meanLat /= static_cast<double>(n);
  meanLon /= static_cast<double>(n);
  const double eastScale = EarthRadiusM * Radians * std::cos(meanLat * Radians);
  const double northScale = EarthRadiusM * Radians;
  std::vector<double> east(n), north(n);
  double sxx = 0, syy = 0, sxy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    east[i] = (LongitudeOffset(positions[i]->Longitude, reference) - meanLon) * eastScale;
    north[i] = (positions[i]->Latitude - meanLat) * northScale;
    sxx += east[i] * east[i];
    syy += north[i] * north[i];
    sxy += east[i] * north[i];
  }
  // Principal axis of the 2 x 2 scatter matrix; an undefined angle (all
  // points equal) gives 0, and every distance is then 0: input order.
  const double angle = 0.5 * std::atan2(2.0 * sxy, sxx - syy);
  double ux = std::cos(angle), uy = std::sin(angle);
  // The angle lies in -90..90 degrees, so ux >= 0: west to east. A line
  // straight north-south (ux at the rounding level) runs south to north.
  if (ux < 1e-12 && uy < 0) {
    ux = -ux;
    uy = -uy;
  }
  std::vector<double> along(n);
  for (std::size_t i = 0; i < n; ++i) along[i] = east[i] * ux + north[i] * uy;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return along[a] < along[b]; });
  return order;
}

}  // namespace orvika
