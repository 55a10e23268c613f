// Soundings the tests of every library share: the notes' sample file and
// a builder for soundings made to show one behaviour.
#pragma once
#include <cstdio>
#include <cmath>
#include <string>
#include <vector>
#include "core/formats/soundingfile.h"

namespace orvika::fixtures {

// The sample file the notes show: seven points, 0.001 s to 1000 s, errors 0.05.
inline constexpr const char *NotesSample =
    "7\n"
    "1.000E-003 9.961E+001 5.0E-002\n"
    "1.000E-002 1.121E+002 5.0E-002\n"
    "1.000E-001 3.592E+001 5.0E-002\n"
    "1.000E+000 3.387E+001 5.0E-002\n"
    "1.000E+001 1.106E+002 5.0E-002\n"
    "1.000E+002 2.116E+002 5.0E-002\n"
    "1.000E+003 2.682E+002 5.0E-002\n";

// A sounding from its points 1..n (element 0 of each column is added
// here), every error the same.
inline TSoundingData Sounding(const std::vector<double> &periods, const std::vector<double> &rhos,
                              double error = 0.05) {
  TSoundingData d;
  d.Count = static_cast<std::int32_t>(periods.size());
  d.Period.assign(1, 0.0);
  d.RhoApp.assign(1, 0.0);
  d.Error.assign(1, 0.0);
  for (std::size_t i = 0; i < periods.size(); ++i) {
    d.Period.push_back(periods[i]);
    d.RhoApp.push_back(i < rhos.size() ? rhos[i] : 0.0);
    d.Error.push_back(error);
  }
  return d;
}

// A sounding of n points whose period and resistivity follow rules of i = 1..n.
template <typename PeriodOf, typename RhoOf>
TSoundingData SoundingOf(int n, PeriodOf period, RhoOf rho, double error = 0.05) {
  std::vector<double> periods, rhos;
  for (int i = 1; i <= n; ++i) {
    periods.push_back(period(i));
    rhos.push_back(rho(i));
  }
  return Sounding(periods, rhos, error);
}

// Eight points, two a decade, whose full-length steps (step length 1.0)
// overshoot: from the third step on most steps raise the RMS.
inline TSoundingData OvershootingSounding() {
  std::vector<double> periods;
  for (int i = 0; i < 8; ++i) periods.push_back(std::pow(10.0, 0.5 * i - 2.0));
  return Sounding(periods, {50, 125, 312, 156, 109, 273, 684, 1025});
}

// The sounding as a file holds it: the count, then "period rho error" lines.
inline std::string SoundingFileText(const TSoundingData &d) {
  std::string text = std::to_string(d.Count) + "\n";
  char line[96];
  for (std::int32_t i = 1; i <= d.Count; ++i) {
    std::snprintf(line, sizeof line, "%.6e %.17g %.17g\n", d.Period[i], d.RhoApp[i], d.Error[i]);
    text += line;
  }
  return text;
}

}  // namespace orvika::fixtures
