// orvika-cli shift: the static factors a station's data suggest, from its
// two modes and from its neighbours, each with what it rests on. Nothing is
// applied: the factor goes to --static-shift of the command that inverts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <ostream>
#include "cli/options.h"
#include "cli/shiftoptions.h"
#include "core/batch/stationshift.h"
#include "core/method/shiftestimate.h"

namespace orvika::cli {

namespace {

std::string Short(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", v);
  return text;
}

void PrintModes(const TModeShift &s, std::ostream &out) {
  out << "From the modes: ";
  if (s.Refusal) {
    out << "none (" << s.Refusal.Reason << ")\n";
    return;
  }
  out << "rho_xy / rho_yx = " << Short(std::pow(10.0, s.Log10Ratio)) << " (log10 " << Short(s.Log10Ratio) << " +- "
      << Short(s.Log10RatioSd) << ") over " << s.Periods.size() << " of the " << s.Candidates << " periods of "
      << s.Chosen << ", " << Short(s.Periods.front()) << " to " << Short(s.Periods.back())
      << " s, where the phases agree\n"
      << "  to their geometric mean: xy times " << Short(s.FactorXy) << ", yx times " << Short(s.FactorYx)
      << " (log10 +- " << Short(s.Log10FactorSd) << ")\n";
}

void PrintNeighbours(const TNeighbourShift &s, const std::string &mode, bool given, std::ostream &out) {
  out << "From the neighbours (" << mode << "): ";
  if (!given) {
    out << "none given (name their files after FILE)\n";
    return;
  }
  if (s.Refusal) {
    out << "none (" << s.Refusal.Reason << ")\n";
    return;
  }
  out << "times " << Short(s.Factor);
  if (s.Snapped) out << " (" << Short(s.RawFactor) << ", within the tolerance of 1)";
  out << ", log10 " << Short(s.Log10Factor) << " +- " << Short(s.Log10FactorSd) << ", the median of "
      << s.Neighbours.size() << " neighbours over " << s.Periods.size() << " periods of the band "
      << Short(s.BandMin) << " to " << Short(s.BandMax) << " s:";
  for (const std::string &n : s.Neighbours) out << ' ' << n;
  out << '\n';
}

}  // namespace

int RunShift(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
  std::string error;
  auto o = SplitOptions(args, error);
  if (!o) return UsageError(err, error);
  if (o->Positional.empty()) return UsageError(err, "shift needs a FILE, and its neighbours' files after it");
  TTfOptions read;
  if (std::string bad = ReadTfOptions(*o, read); !bad.empty()) return UsageError(err, bad);
  TNeighbourShiftSettings near;
  if (auto e = ReadNeighbourShiftSettings(*o, near)) return UsageError(err, *e);
  const TStationShiftReport report = StationShiftOf(o->Positional, read, near);
  if (report.Refusal)
    return Fail(err, {report.CannotOpen ? ExitCannotOpen : ExitUnreadable, report.Refusal.Reason});
  const TModeShift &modes = report.Modes;
  const TNeighbourShift &neighbours = report.Neighbours;
  const bool given = report.NeighboursGiven;
  const std::string &path = report.Source;

  if (o->Values.count("--json")) {
    out << StationShiftJson(report);
  } else {
    out << "Static shift of " << report.Station << " (" << path << "): factors that multiply rho_a\n";
    PrintModes(modes, out);
    PrintNeighbours(neighbours, report.Mode, given, out);
    out << "Nothing is applied: give --static-shift F to the command that inverts.\n";
  }
  const bool none = modes.Refusal && (!given || neighbours.Refusal);
  return none ? ExitCannotStart : ExitOk;
}

}  // namespace orvika::cli
