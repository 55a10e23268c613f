#include "core/method/dplus.h"
#include "core/method/texts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <Eigen/Dense>

#include "core/base/cancel.h"
#include "core/base/forwardconstants.h"
#include "core/method/nnls.h"

namespace orvika {

namespace {

constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

// One datum in the metric of ln c: log10 rho_a = log10(omega mu0) +
// (2 / ln 10) Re ln c and phase = 90 + (180 / pi) Im ln c, so the misfit of
// mtdata.h is a weighted misfit of ln c with these targets and sigmas.
struct TLogDatum {
  std::size_t Point = 0;
  bool Imaginary = false;
  double Target = 0.0;
  double Sigma = 0.0;
};

struct TProblem {
  std::vector<double> Omega;     // per point
  std::vector<TDatum> Data;      // as the misfit weighs them
  std::vector<TLogDatum> Log;    // the same, in ln c
  std::vector<double> Lambda;    // the grid: column k + 2 is the pole Lambda[k]
  Eigen::MatrixXd BasisRe;       // points x columns: constant, 1/(i omega), poles
  Eigen::MatrixXd BasisIm;
};

std::vector<double> PoleGrid(double omegaLow, double omegaHigh, const TDplusOptions &options) {
  const double first = std::log10(omegaLow) - options.DecadesBeyond;
  const double last = std::log10(omegaHigh) + options.DecadesBeyond;
  const double perDecade = std::max(options.PolesPerDecade, 1.0);
  const auto count = static_cast<std::size_t>(std::ceil((last - first) * perDecade)) + 1;
  std::vector<double> grid(count);
  for (std::size_t k = 0; k < count; ++k) grid[k] = std::pow(10.0, first + static_cast<double>(k) / perDecade);
  return grid;
}

TProblem MakeProblem(const TMtData &data, std::vector<TDatum> weighed, const TDplusOptions &options) {
  TProblem p;
  const double mu0 = ForwardMagneticConstant();
  p.Data = std::move(weighed);
  for (double period : data.Period) p.Omega.push_back(ForwardAngularFrequency(period));
  for (const TDatum &d : p.Data) {
    const double omega = p.Omega[d.Point];
    if (d.IsPhase) {
      p.Log.push_back({d.Point, true, (d.Value - 90.0) / DegreesPerRadian, d.Sigma / DegreesPerRadian});
    } else {
      p.Log.push_back({d.Point, false, (d.Value - std::log10(omega * mu0)) * std::numbers::ln10 / 2.0,
                       d.Sigma * std::numbers::ln10 / 2.0});
    }
  }
  const auto [low, high] = std::minmax_element(p.Omega.begin(), p.Omega.end());
  p.Lambda = PoleGrid(*low, *high, options);
  const auto points = static_cast<Eigen::Index>(p.Omega.size());
  const auto columns = static_cast<Eigen::Index>(p.Lambda.size() + 2);
  p.BasisRe.resize(points, columns);
  p.BasisIm.resize(points, columns);
  for (Eigen::Index i = 0; i < points; ++i) {
    const double w = p.Omega[static_cast<std::size_t>(i)];
    p.BasisRe(i, 0) = 1.0;
    p.BasisIm(i, 0) = 0.0;
    p.BasisRe(i, 1) = 0.0;
    p.BasisIm(i, 1) = -1.0 / w;
    for (Eigen::Index k = 2; k < columns; ++k) {
      const double lambda = p.Lambda[static_cast<std::size_t>(k - 2)];
      const double d = lambda * lambda + w * w;
      p.BasisRe(i, k) = lambda / d;
      p.BasisIm(i, k) = -w / d;
    }
  }
  return p;
}

// The admittance of the weights at every point.
std::vector<std::complex<double>> AdmittanceAt(const TProblem &p, const Eigen::VectorXd &weights) {
  const Eigen::VectorXd re = p.BasisRe * weights;
  const Eigen::VectorXd im = p.BasisIm * weights;
  std::vector<std::complex<double>> c(p.Omega.size());
  for (std::size_t i = 0; i < c.size(); ++i)
    c[i] = {re(static_cast<Eigen::Index>(i)), im(static_cast<Eigen::Index>(i))};
  return c;
}

// chi^2 of admittances in the misfit's metric; infinite where c is 0 or not
// a number (no finite rho_a).
double Chi2Of(const TProblem &p, const std::vector<std::complex<double>> &c) {
  double chi2 = 0.0;
  for (const TLogDatum &d : p.Log) {
    const std::complex<double> lc = std::log(c[d.Point]);
    const double r = (d.Target - (d.Imaginary ? lc.imag() : lc.real())) / d.Sigma;
    chi2 += r * r;
  }
  return std::isfinite(chi2) ? chi2 : INFINITY;
}

// The misfit linearised about admittances cRef: ln c ~ ln cRef - 1 + c / cRef
// is affine in the weights, so the least misfit with non-negative weights is
// an NNLS problem. Columns are scaled to unit length (the sign constraint
// does not mind) and scaled back.
TNnlsResult LinearisedFit(const TProblem &p, const std::vector<std::complex<double>> &cRef,
                          const std::vector<Eigen::Index> &start, const std::atomic<bool> *cancel) {
  // Phases alone do not see the scale of c (rho_a): one more row holds
  // |c| near the reference at the first datum's point, so that the step
  // cannot run off along that direction. It is 0 at the reference, so a
  // fixed point of the steps is still optimal for the misfit itself.
  const bool scaleFree = std::all_of(p.Log.begin(), p.Log.end(), [](const TLogDatum &d) { return d.Imaginary; });
  const auto data = static_cast<Eigen::Index>(p.Log.size());
  const Eigen::Index rows = data + (scaleFree ? 1 : 0);
  const Eigen::Index columns = p.BasisRe.cols();
  Eigen::MatrixXd a(rows, columns);
  Eigen::VectorXd b(rows);
  for (Eigen::Index r = 0; r < rows; ++r) {
    TLogDatum d = p.Log[static_cast<std::size_t>(std::min(r, data - 1))];
    if (r == data) d = {p.Log.front().Point, false, std::log(std::abs(cRef[p.Log.front().Point])), p.Log.front().Sigma};
    const std::complex<double> inv = 1.0 / cRef[d.Point];
    const std::complex<double> lc = std::log(cRef[d.Point]);
    const auto i = static_cast<Eigen::Index>(d.Point);
    // Re or Im of basis * inv, over sigma.
    if (d.Imaginary) {
      a.row(r) = (p.BasisRe.row(i) * inv.imag() + p.BasisIm.row(i) * inv.real()) / d.Sigma;
      b(r) = (d.Target - lc.imag()) / d.Sigma;
    } else {
      a.row(r) = (p.BasisRe.row(i) * inv.real() - p.BasisIm.row(i) * inv.imag()) / d.Sigma;
      b(r) = (d.Target - lc.real() + 1.0) / d.Sigma;
    }
  }
  Eigen::VectorXd scale = a.colwise().norm();
  for (Eigen::Index k = 0; k < columns; ++k) scale(k) = scale(k) > 0.0 ? 1.0 / scale(k) : 0.0;
  a = a * scale.asDiagonal();
  TNnlsResult fit = SolveNnls(a, b, start, cancel);
  fit.X = fit.X.cwiseProduct(scale);
  return fit;
}

// The admittance the data themselves give, the point the first fit is
// linearised about; a point without phase takes 45 degrees.
std::vector<std::complex<double>> ObservedAdmittance(const TMtData &data, const TProblem &p) {
  const double mu0 = ForwardMagneticConstant();
  std::vector<std::complex<double>> c(p.Omega.size());
  for (std::size_t i = 0; i < c.size(); ++i) {
    const double phase = i < data.Phase.size() && std::isfinite(data.Phase[i]) ? data.Phase[i] : 45.0;
    c[i] = std::polar(std::sqrt(data.RhoApp[i] / (p.Omega[i] * mu0)), (phase - 90.0) / DegreesPerRadian);
  }
  return c;
}

const char *Refusal(const TMtData &data, const std::vector<TDatum> &weighed) {
  for (std::size_t i = 0; i < data.Size(); ++i)
    if (!(data.Period[i] > 0.0 && std::isfinite(data.Period[i]) && data.RhoApp[i] > 0.0 &&
          std::isfinite(data.RhoApp[i])))
      return "A period or resistivity is not a positive number: exclude that point";
  if (weighed.empty()) return texts::NoIncludedPoints;
  if (std::none_of(weighed.begin(), weighed.end(), [](const TDatum &d) { return d.IsPhase; }))
    return "The best possible fit needs phases: these data have apparent resistivities only";
  return nullptr;
}

TSpectrum SpectrumOf(const TProblem &p, const Eigen::VectorXd &weights) {
  TSpectrum s;
  s.Constant = weights(0);
  if (weights(1) > 0.0) s.Terms.push_back({0.0, weights(1)});
  for (std::size_t k = 0; k < p.Lambda.size(); ++k) {
    const double w = weights(static_cast<Eigen::Index>(k + 2));
    if (w > 0.0) s.Terms.push_back({p.Lambda[k], w});
  }
  return s;
}

// Moves the weights towards target, halving the step until chi^2 falls.
// False when it falls by less than 1e-9 relative, or not at all.
bool StepTowards(const TProblem &p, const Eigen::VectorXd &target, Eigen::VectorXd &weights,
                 std::vector<std::complex<double>> &c, double &chi2) {
  const Eigen::VectorXd direction = target - weights;
  for (double t = 1.0; t > 1e-12; t /= 2.0) {
    const Eigen::VectorXd trial = weights + t * direction;
    std::vector<std::complex<double>> cTrial = AdmittanceAt(p, trial);
    const double chi2Trial = Chi2Of(p, cTrial);
    if (chi2Trial < chi2) {
      const bool worthIt = chi2 - chi2Trial > 1e-9 * chi2;
      weights = trial;
      c = std::move(cTrial);
      chi2 = chi2Trial;
      return worthIt;
    }
  }
  return false;
}

}  // namespace

void ApparentFromAdmittance(std::complex<double> c, double omega, double &rhoApp, double &phaseDegrees) {
  rhoApp = omega * ForwardMagneticConstant() * std::norm(c);
  phaseDegrees = 90.0 + std::arg(c) * DegreesPerRadian;
}

TResponse SpectrumResponse(const TSpectrum &spectrum, const std::vector<double> &periods) {
  TResponse r;
  r.RhoApp.resize(periods.size());
  r.Phase.resize(periods.size());
  for (std::size_t i = 0; i < periods.size(); ++i) {
    const double omega = ForwardAngularFrequency(periods[i]);
    ApparentFromAdmittance(Admittance(spectrum, omega), omega, r.RhoApp[i], r.Phase[i]);
  }
  return r;
}

// The first fit is linearised about the data, Parker's own approach; then
// Gauss-Newton steps relinearise about the fit's admittance and solve the
// NNLS again, each step halved until chi^2 falls (a mix of two non-negative
// weight vectors is non-negative). A fixed point satisfies the optimality
// conditions of the misfit itself, since the linearised misfit has the same
// gradient there.
TDplusResult BestPossibleFit(const TMtData &data, const TErrorFloors &floors, TDataUse use,
                             const TDplusOptions &options, const std::atomic<bool> *cancel) {
  TDplusResult result;
  const auto stopped = [&result] {
    result.Cancelled = true;
    result.Refusal = Refuse(StoppedOnRequest);
    return result;
  };
  const std::vector<TDatum> weighed = WeighData(data, use, floors);
  if (const char *why = Refusal(data, weighed)) {
    result.Refusal = Refuse(why);
    return result;
  }
  // One period's two data are fitted exactly by one sheet (its depth and
  // conductance): the least misfit of so few is zero whatever they are.
  if (TRefusal few = TooFewDataRefusal(weighed.size())) {
    result.Refusal = Refuse("The best possible fit cannot be found: " + few.Reason);
    return result;
  }
  const TProblem p = MakeProblem(data, weighed, options);
  if (CancelRequested(cancel)) return stopped();
  TNnlsResult fit = LinearisedFit(p, ObservedAdmittance(data, p), {}, cancel);
  if (fit.Cancelled) return stopped();
  Eigen::VectorXd weights = fit.X;
  std::vector<std::complex<double>> c = AdmittanceAt(p, weights);
  double chi2 = Chi2Of(p, c);
  // Every admittance of the first fit is non-zero for data of a layered
  // earth; data far outside one (phases nowhere in 0..90) may give none.
  if (!std::isfinite(chi2)) {
    result.Refusal = Refuse("No layered earth's response comes near these data: check their phases");
    return result;
  }

  for (int step = 0; step < options.MaxSteps; ++step) {
    fit = LinearisedFit(p, c, fit.Passive, cancel);
    if (fit.Cancelled) return stopped();
    result.Steps = step + 1;
    if (!StepTowards(p, fit.X, weights, c, chi2)) break;
  }

  result.Spectrum = SpectrumOf(p, weights);
  result.Model = SheetsFromSpectrum(result.Spectrum);
  result.Response = SpectrumResponse(result.Spectrum, data.Period);
  result.Misfit = Misfit(p.Data, result.Response.RhoApp, result.Response.Phase);
  return result;
}

}  // namespace orvika
