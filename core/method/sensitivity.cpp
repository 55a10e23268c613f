#include "core/method/sensitivity.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "core/base/forwardconstants.h"

// The recursion, as the fast engine runs it: s_k = sqrt((sigma_k + eps w) mu0 w / 2)
// is the real part of layer k's wave number (1 + i) s_k, and c_k = a_k / s_k
// stands for the impedance at the top of layer k up to a factor common to
// all layers. From the half-space (c = 1 / s) upwards, with q = s_k c_{k+1}
// and the layer factor E = exp(-(1 - i) 2 s_k h_k):
//   c_k = (1 / s_k) (N / D),  N = (1 + q) - (1 - q) E,  D = (1 + q) + (1 - q) E.
// Its local derivatives:
//   dc_k / dc_{k+1} = 4 E / D^2
//   dc_k / ds_k     = (N' D - N D') / (s_k D^2) - c_k / s_k,
//     N' = c_{k+1} (1 + E) - (1 - q) E',  D' = c_{k+1} (1 - E) + (1 - q) E',
//     E' = -(1 - i) 2 h_k E,
// and ds_k / dm_k = -(ln 10 / 2) s_k sigma_k / (sigma_k + eps w) for
// m_k = log10 rho_k. A thickness enters through E alone:
//   dc_k / dh_k = -2 (1 - q)(1 + q) E_h / (s_k D^2),  E_h = -(1 - i) 2 s_k E,
// and d / d log10 h_k = ln 10 h_k d / dh_k; it chains to the surface as
// layer k's resistivity does. A passive layer has Re q > 0 and |E| < 1, so D never
// vanishes. At the surface a = s_0 c_0 with s_0 real: rho_a = |a|^2 rho_0,
// phase = 45 - arg a (degrees), so
//   d log10 rho_a / dm_k = 2 Re(dc_0/dm_k / c_0) / ln 10  (+ the term of
//     s_0^2 rho_0 = mu0 w (1 + eps w rho_0) / 2 for k = 0),
//   d phase / dm_k = -(180 / pi) Im(dc_0/dm_k / c_0).

namespace orvika {

namespace {

using Complex = std::complex<double>;

// Layer phases 2 s h beyond this leave E below 1e-304: the layer acts as
// infinitely thick, as in the fast engine.
constexpr double PhaseCap = 700.0;
constexpr double Degrees = 180.0 / std::numbers::pi;

struct TLayerSteps {
  std::vector<Complex> DcDLower;  // dc_k / dc_{k+1}
  std::vector<Complex> DcDm;      // dc_k / dm_k, with c_{k+1} held
  std::vector<Complex> DcDlogH;   // dc_k / d log10 h_k, with c_{k+1} held
};

}  // namespace

TSensitivity ResponseSensitivity(const std::vector<double> &periods, const std::vector<double> &resistivities,
                                 const std::vector<double> &thicknesses) {
  const std::size_t n = periods.size();
  const std::size_t layers = resistivities.size();
  TSensitivity out;
  out.Layers = layers;
  out.Response.RhoApp.assign(n, NAN);
  out.Response.Phase.assign(n, NAN);
  out.LogRhoApp.assign(n * layers, 0.0);
  out.Phase.assign(n * layers, 0.0);
  if (layers == 0) return out;
  out.LogRhoAppH.assign(n * (layers - 1), 0.0);
  out.PhaseH.assign(n * (layers - 1), 0.0);
  const double mu0 = ForwardMagneticConstant();
  TLayerSteps steps{std::vector<Complex>(layers), std::vector<Complex>(layers), std::vector<Complex>(layers)};
  for (std::size_t i = 0; i < n; ++i) {
    const double omega = ForwardAngularFrequency(periods[i]);
    const double eo = PermittivityTerm * omega;
    const double mo = mu0 * omega;
    auto wave = [&](std::size_t k) { return std::sqrt(0.5 * ((1.0 / resistivities[k] + eo) * mo)); };
    auto waveDm = [&](std::size_t k, double s) {
      const double sigma = 1.0 / resistivities[k];
      return -0.5 * std::numbers::ln10 * s * sigma / (sigma + eo);
    };
    // Up from the half-space.
    double s = wave(layers - 1);
    Complex c = 1.0 / s;
    steps.DcDm[layers - 1] = -1.0 / (s * s) * waveDm(layers - 1, s);
    for (std::size_t k = layers - 1; k-- > 0;) {
      s = wave(k);
      const double h = k < thicknesses.size() ? thicknesses[k] : 0.0;
      const double t = 2.0 * s * h;
      const Complex e = t < PhaseCap ? std::exp(-t) * Complex(std::cos(t), std::sin(t)) : Complex(0.0);
      const Complex eDs = Complex(-2.0 * h, 2.0 * h) * e;
      const Complex q = s * c;
      const Complex num = (1.0 + q) - (1.0 - q) * e;
      const Complex den = (1.0 + q) + (1.0 - q) * e;
      const Complex next = num / (s * den);
      const Complex numDs = c * (1.0 + e) - (1.0 - q) * eDs;
      const Complex denDs = c * (1.0 - e) + (1.0 - q) * eDs;
      steps.DcDLower[k] = 4.0 * e / (den * den);
      steps.DcDm[k] = ((numDs * den - num * denDs) / (s * den * den) - next / s) * waveDm(k, s);
      const Complex eDh = Complex(-2.0 * s, 2.0 * s) * e;
      steps.DcDlogH[k] = -2.0 * (1.0 - q) * (1.0 + q) * eDh / (s * den * den) * (std::numbers::ln10 * h);
      c = next;
    }
    // The surface, and down again chaining the derivatives.
    const Complex a = s * c;
    const double rho0 = resistivities[0];
    out.Response.RhoApp[i] = std::norm(a) * rho0;
    out.Response.Phase[i] = PhaseFromSurfaceFactor(a.real(), a.imag());
    Complex chain = 1.0 / c;
    double *rowRho = &out.LogRhoApp[i * layers];
    double *rowPhase = &out.Phase[i * layers];
    for (std::size_t k = 0; k < layers; ++k) {
      const Complex dLog = chain * steps.DcDm[k];
      rowRho[k] = 2.0 * dLog.real() / std::numbers::ln10;
      rowPhase[k] = -Degrees * dLog.imag();
      if (k + 1 < layers) {
        const Complex dLogH = chain * steps.DcDlogH[k];
        out.LogRhoAppH[i * (layers - 1) + k] = 2.0 * dLogH.real() / std::numbers::ln10;
        out.PhaseH[i * (layers - 1) + k] = -Degrees * dLogH.imag();
      }
      chain *= steps.DcDLower[k];
    }
    rowRho[0] += eo * rho0 / (1.0 + eo * rho0);
  }
  return out;
}

Eigen::MatrixXd WeightedSensitivity(const TSensitivity &j, const std::vector<TDatum> &data) {
  const auto layers = static_cast<Eigen::Index>(j.Layers);
  Eigen::MatrixXd a(static_cast<Eigen::Index>(data.size()), layers);
  for (Eigen::Index r = 0; r < a.rows(); ++r) {
    const TDatum &d = data[static_cast<std::size_t>(r)];
    for (Eigen::Index k = 0; k < layers; ++k) {
      const auto layer = static_cast<std::size_t>(k);
      a(r, k) = (d.IsPhase ? j.PhaseAt(d.Point, layer) : j.LogRhoAppAt(d.Point, layer)) / d.Sigma;
    }
  }
  return a;
}

}  // namespace orvika
