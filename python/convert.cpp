#include "python/bindings.h"

#include <algorithm>
#include <cmath>

#include "core/base/numtext.h"
#include "core/method/settingtexts.h"

namespace orvika::python {

py::array_t<double> ToNumpy(const std::vector<double> &v) {
  py::array_t<double> a(static_cast<py::ssize_t>(v.size()));
  std::copy(v.begin(), v.end(), a.mutable_data());
  return a;
}

// TArray is C-contiguous double by its flags, so the pointer range covers the values in order. The
// result is a copy that stays usable after the GIL is released.
std::vector<double> ToVector(const TArray &a, const char *name) {
  if (a.ndim() != 1) throw py::value_error(std::string(name) + " must be a one-dimensional array");
  return {a.data(), a.data() + a.size()};
}

namespace {

// An int or a float, numpy's included; never a bool.
bool IsNumber(py::handle v) {
  return !py::isinstance<py::bool_>(v) && (PyIndex_Check(v.ptr()) || PyFloat_Check(v.ptr()));
}

}  // namespace

std::int64_t WholeKeyword(const py::dict &k, const char *name, std::int64_t low, std::int64_t high) {
  const py::handle v = k[name];
  const bool number = IsNumber(v);
  if (number) {
    const double d = v.cast<double>();
    if (std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(low) && d <= static_cast<double>(high))
      return static_cast<std::int64_t>(d);
  }
  throw py::value_error(WholeNumberRangeText(name, low, high));
}

double PositiveKeyword(const py::dict &k, const char *name, double high) {
  const py::handle v = k[name];
  const bool number = IsNumber(v);
  const double d = number ? v.cast<double>() : std::nan("");
  if (!(d > 0.0) || !(d <= high)) throw py::value_error(PositiveAtMostText(name, high));
  return d;
}

TDataUse DataUseOf(const std::string &name) {
  if (const auto use = DataUseFromName(name)) return *use;
  throw py::value_error("use: give rho, phase or both");
}

TVerdict VerdictOf(const std::string &name) {
  for (const TVerdict v : {TVerdict::Undefined, TVerdict::OneD, TVerdict::TwoD, TVerdict::ThreeD})
    if (name == VerdictName(v)) return v;
  throw py::value_error("verdict: give 1-D, 2-D, 3-D or an empty text, not \"" + name + "\"");
}

TForwardEngine EngineOf(const std::string &name) {
  if (const auto e = ForwardEngineFromName(name)) return *e;
  throw py::value_error("engine: give exact or fast");
}

TTfOptions TfOptionsOf(const std::string &mode, double errorFloor, double staticShift, const std::string &rotate) {
  TTfOptions o;
  if (!rotate.empty()) {
    const auto r = ParseTfRotation(rotate);
    if (!r) throw py::value_error("rotate: " + std::string(TfRotationChoicesText()));
    o.Rotation = *r;
  }
  const auto m = ParseTfMode(mode);
  if (!m) throw py::value_error("mode: " + TfModeChoicesText());
  o.Mode = *m;
  if (!(errorFloor >= 0.0 && errorFloor <= 1.0))
    throw py::value_error("error_floor: give a number from 0 to 1");
  o.ErrorFloor = errorFloor;
  if (!StaticShiftInRange(staticShift))
    throw py::value_error("static_shift: " + StaticShiftRangeText());
  o.StaticShift = staticShift;
  return o;
}

void CheckAll(const std::vector<double> &values, const TDomainRange &range) {
  for (const double v : values)
    if (auto refusal = OutsideDomain(v, range)) throw py::value_error(refusal.Reason);
}

void CheckGiven(const std::vector<double> &values, const TDomainRange &range) {
  for (const double v : values)
    if (!std::isnan(v))
      if (auto refusal = OutsideDomain(v, range)) throw py::value_error(refusal.Reason);
}

TSoundingData SoundingData(const TArray &period, const TArray &rho, const TArray &error, const TArray &phase,
                           const TArray &phaseError) {
  const auto p = ToVector(period, "period"), r = ToVector(rho, "rho_a"), e = ToVector(error, "error");
  const auto ph = ToVector(phase, "phase"), pe = ToVector(phaseError, "phase_error");
  if (r.size() != p.size() || e.size() != p.size() || ph.size() != p.size() || pe.size() != p.size())
    throw py::value_error("period, rho_a, error, phase and phase_error must have the same length");
  if (p.empty()) throw py::value_error("a sounding needs at least one point");
  CheckAll(p, PeriodRange);
  CheckAll(r, ApparentRhoRange);
  CheckAll(e, ErrorRange);
  CheckGiven(ph, PhaseRange);
  CheckGiven(pe, PhaseErrorRange);
  for (std::size_t i = 0; i < p.size(); ++i)
    if (std::isnan(ph[i]) != std::isnan(pe[i]))
      throw py::value_error("point " + std::to_string(i + 1) + " has a phase without its error or an error without a phase");
  // Compares neighbours only: periods 1, 1 are refused, while 1, 10, 1 pass.
  for (std::size_t i = 1; i < p.size(); ++i)
    if (p[i] == p[i - 1]) throw py::value_error("two consecutive points have the same period");
  TSoundingData d;
  d.Count = static_cast<std::int32_t>(p.size());
  // Slot 0 is padding: {5, 7} becomes {0, 5, 7}, while Count stays 2.
  const auto oneBased = [](const std::vector<double> &v) {
    DArray a(v.size() + 1, 0.0);
    std::copy(v.begin(), v.end(), a.begin() + 1);
    return a;
  };
  d.Period = oneBased(p);
  d.RhoApp = oneBased(r);
  d.Error = oneBased(e);
  d.Phase = oneBased(ph);
  d.PhaseError = oneBased(pe);
  return d;
}

}  // namespace orvika::python
