// Conventions: docs/methods/static-shift.md
#include "core/method/jointtem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <Eigen/Dense>

#include "core/method/layeredfit.h"
#include "core/method/temforward.h"

namespace orvika {

namespace {

using Eigen::Index;
using Eigen::MatrixXd;
using Eigen::VectorXd;

constexpr double Ln10 = 2.302585092994046;
// The TEM Jacobian by forward differences in log10 of each parameter: a
// step of 1e-3 decades moves dB/dt by about 0.2 %, far above the forward's
// 1e-4 and small beside any curvature that matters.
constexpr double TemStep = 1e-3;
// The search for the start: the MT-alone model moved along its invariance,
// rho x F and h x sqrt(F), log10 F from -2 to 2 in quarter decades.
constexpr double StartSpan = 2.0;
constexpr double StartStep = 0.25;

Index At(std::size_t j) { return static_cast<Index>(j); }

bool Stop(const std::atomic<bool> *cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// Parameters: the layered problem's 2N - 1 (log10 rho, log10 h), then one
// log10 F per MT sounding when the factors are free.
class TJoint {
 public:
  TJoint(const std::vector<TMtData> &mt, const TTemData &tem, const TJointSettings &s, const std::atomic<bool> *cancel)
      : Tem(tem), Settings(s), Cancel(cancel), N(s.Layers) {
    for (const TMtData &d : mt) {
      Data.push_back(WeighData(d, s.Use, s.Floors));
      Periods.push_back(d.Period);
    }
    for (std::size_t m = 0; m < mt.size(); ++m) Problems.emplace_back(Periods[m], Data[m], N, cancel);
    for (std::size_t g = 0; g < tem.Times.size(); ++g) {
      const double rel = std::max(std::abs(tem.Errors[g] / tem.DBdt[g]), s.TemFloor);
      TemLog.push_back(std::log10(std::abs(tem.DBdt[g])));
      TemSigma.push_back(rel / Ln10);
    }
  }

  std::size_t ModelCount() const { return 2 * N - 1; }
  std::size_t Count() const { return ModelCount() + (Settings.EstimateShift ? Problems.size() : 0); }
  std::size_t DataCount() const {
    std::size_t n = TemLog.size();
    for (const auto &d : Data) n += d.size();
    return n;
  }
  double Lower(std::size_t j) const { return j < ModelCount() ? Problems[0].Lower(j) : -JointShiftLog10Limit; }
  double Upper(std::size_t j) const { return j < ModelCount() ? Problems[0].Upper(j) : JointShiftLog10Limit; }
  VectorXd ModelPart(const VectorXd &p) const { return p.head(At(ModelCount())); }
  double Shift(const VectorXd &p, std::size_t m) const {
    return Settings.EstimateShift ? p[At(ModelCount() + m)] : 0.0;
  }
  bool Cancelled() const { return Stop(Cancel); }

  std::vector<double> TemOf(const VectorXd &p) const {
    const TLayeredModel model = Problems[0].ModelOf(ModelPart(p));
    DArray rho = {0.0}, h = {0.0};
    for (double r : model.Rho) rho.push_back(r);
    for (double t : model.Thickness) h.push_back(t);
    h.push_back(0.0);
    const DArray times(Tem.Times.begin(), Tem.Times.end());
    const DArray d = CentralLoopStepOff(times, Tem.LoopRadius, static_cast<std::int32_t>(N), rho, h);
    return std::vector<double>(d.begin(), d.end());
  }

  // (datum - prediction) / sigma: each MT sounding's, its rho_a predicted
  // as the model's divided by F (log10 rho - log10 F), then the gates'.
  VectorXd Residual(const VectorXd &p) const {
    VectorXd r(At(DataCount()));
    Index row = 0;
    const VectorXd model = ModelPart(p);
    for (std::size_t m = 0; m < Problems.size(); ++m) {
      const VectorXd rm = Problems[m].Residual(model);
      for (std::size_t i = 0; i < Data[m].size(); ++i)
        r[row++] = rm[At(i)] + (Data[m][i].IsPhase ? 0.0 : Shift(p, m) / Data[m][i].Sigma);
    }
    const std::vector<double> tem = TemOf(p);
    for (std::size_t g = 0; g < tem.size(); ++g) r[row++] = (TemLog[g] - LogAbs(tem[g])) / TemSigma[g];
    return r;
  }

  // d prediction / d p over sigma; NaN rows when stopped midway.
  MatrixXd Jacobian(const VectorXd &p) const {
    MatrixXd j = MatrixXd::Zero(At(DataCount()), At(Count()));
    Index row = 0;
    const VectorXd model = ModelPart(p);
    for (std::size_t m = 0; m < Problems.size(); ++m) {
      const MatrixXd jm = Problems[m].Jacobian(model);
      j.block(row, 0, jm.rows(), jm.cols()) = jm;
      if (Settings.EstimateShift)
        for (std::size_t i = 0; i < Data[m].size(); ++i)
          if (!Data[m][i].IsPhase) j(row + At(i), At(ModelCount() + m)) = -1.0 / Data[m][i].Sigma;
      row += jm.rows();
    }
    const std::vector<double> base = TemOf(p);
    for (std::size_t k = 0; k < ModelCount(); ++k) {
      if (Cancelled()) return j;
      VectorXd q = p;
      q[At(k)] += TemStep;
      const std::vector<double> moved = TemOf(q);
      for (std::size_t g = 0; g < base.size(); ++g)
        j(row + At(g), At(k)) = (LogAbs(moved[g]) - LogAbs(base[g])) / TemStep / TemSigma[g];
    }
    return j;
  }

  const TTemData &Tem;
  const TJointSettings &Settings;
  const std::atomic<bool> *Cancel;
  std::size_t N;
  std::vector<std::vector<TDatum>> Data;
  std::vector<std::vector<double>> Periods;
  std::vector<layered::TProblem> Problems;
  std::vector<double> TemLog, TemSigma;

 private:
  static double LogAbs(double v) { return std::log10(std::abs(v)); }
};

TRefusal TemRefusal(const TTemData &tem) {
  if (tem.Times.empty()) return Refuse("the TEM sounding has no gates");
  if (tem.DBdt.size() != tem.Times.size() || tem.Errors.size() != tem.Times.size())
    return Refuse("the TEM sounding's gates, values and errors differ in number");
  if (!(tem.LoopRadius > 0.0) || !std::isfinite(tem.LoopRadius)) return Refuse("the TEM loop is not a positive size");
  for (std::size_t g = 0; g < tem.Times.size(); ++g) {
    if (!(tem.Times[g] > 0.0) || !std::isfinite(tem.Times[g])) return Refuse("a TEM gate's time is not positive");
    if (!(std::abs(tem.DBdt[g]) > 0.0) || !std::isfinite(tem.DBdt[g])) return Refuse("a TEM gate's dB/dt is zero or not a number");
  }
  return {};
}

}  // namespace

std::string ShiftNeedsTemText() {
  return "from MT data alone the static factor cannot be found: the model with every resistivity times g^2 and "
         "every thickness times g fits rho_a times g^2 with the same phase exactly as well; a TEM sounding, which "
         "galvanic distortion does not touch, fixes it";
}

TJointResult FitJointTem(const std::vector<TMtData> &mt, const TTemData &tem, const TJointSettings &settings,
                         const std::atomic<bool> *cancel) {
  TJointResult out;
  if (mt.empty()) {
    out.Refusal = Refuse("no MT sounding to fit");
    return out;
  }
  if (settings.Layers < 1 || settings.Layers > MaxLayeredLayers) {
    out.Refusal = Refuse("the number of layers must be from 1 to " + std::to_string(MaxLayeredLayers));
    return out;
  }
  if ((out.Refusal = TemRefusal(tem))) return out;
  for (const TMtData &d : mt)
    if ((out.Refusal = TooFewDataRefusal(WeighData(d, settings.Use, settings.Floors).size()))) return out;

  // The MT-alone fit of the first sounding: its shape is right, its level
  // (and so its depths) is what the factor moves.
  TLayeredSettings alone;
  alone.Layers = settings.Layers;
  alone.Use = settings.Use;
  alone.Floors = settings.Floors;
  alone.Limits = false;
  const TLayeredResult first = FitLayered(mt[0], alone, cancel);
  if (first.Cancelled || Stop(cancel)) {
    out.Cancelled = true;
    return out;
  }
  if ((out.Refusal = first.Refusal)) return out;
  out.MtAlone = first.Model;

  const TJoint problem(mt, tem, settings, cancel);
  const std::size_t n = settings.Layers;
  VectorXd base(At(problem.Count()));
  for (std::size_t k = 0; k < n; ++k) base[At(k)] = std::log10(first.Model.Rho[k]);
  for (std::size_t k = 0; k + 1 < n; ++k) base[At(n + k)] = std::log10(first.Model.Thickness[k]);

  // Along the invariance: the model times F (depths times sqrt F) with each
  // sounding's factor set to what best fits it then; the start is the
  // candidate with the least joint chi^2, which only the TEM gates decide
  // when the factors are free.
  VectorXd start = base;
  double best = std::numeric_limits<double>::infinity();
  for (double c = -StartSpan; c <= StartSpan + 1e-9; c += StartStep) {
    if (Stop(cancel)) {
      out.Cancelled = true;
      return out;
    }
    VectorXd p = base;
    for (std::size_t k = 0; k < n; ++k) p[At(k)] += c;
    for (std::size_t k = 0; k + 1 < n; ++k) p[At(n + k)] += c / 2.0;
    bool inside = true;
    for (std::size_t j = 0; j < problem.ModelCount(); ++j)
      inside = inside && p[At(j)] >= problem.Lower(j) && p[At(j)] <= problem.Upper(j);
    if (!inside) continue;
    if (settings.EstimateShift)
      for (std::size_t m = 0; m < mt.size(); ++m) {
        // The factor that best fits sounding m's rho_a at this level.
        const TResponse r = problem.Problems[m].ResponseOf(problem.ModelPart(p));
        double sum = 0.0, count = 0.0;
        for (const TDatum &d : problem.Data[m])
          if (!d.IsPhase) {
            sum += std::log10(r.RhoApp[d.Point]) - d.Value;
            count += 1.0;
          }
        p[At(problem.ModelCount() + m)] =
            std::clamp(count > 0.0 ? sum / count : 0.0, -JointShiftLog10Limit, JointShiftLog10Limit);
      }
    const double chi2 = problem.Residual(p).squaredNorm();
    if (chi2 < best) {
      best = chi2;
      start = p;
    }
  }

  const layered::TFit fit = layered::MinimiseProblem(
      problem, start, MatrixXd::Identity(At(problem.Count()), At(problem.Count())));
  if (problem.Cancelled()) {
    out.Cancelled = true;
    return out;
  }
  out.Iterations = fit.Iterations;
  out.Model = problem.Problems[0].ModelOf(problem.ModelPart(fit.P));

  // The covariance (J^T J)^-1 at the fit, through its eigenvalues (a
  // direction the data do not see is left out rather than inverted).
  const MatrixXd j = problem.Jacobian(fit.P);
  const Eigen::SelfAdjointEigenSolver<MatrixXd> eigen(j.transpose() * j);
  const VectorXd &ev = eigen.eigenvalues();
  const double top = ev.size() ? ev[ev.size() - 1] : 0.0;
  VectorXd inv = VectorXd::Zero(ev.size());
  for (Index i = 0; i < ev.size(); ++i)
    if (ev[i] > 1e-14 * top) inv[i] = 1.0 / ev[i];
  const MatrixXd cov = eigen.eigenvectors() * inv.asDiagonal() * eigen.eigenvectors().transpose();
  for (std::size_t k = 0; k < n; ++k) out.Log10RhoSd.push_back(std::sqrt(std::max(cov(At(k), At(k)), 0.0)));
  for (std::size_t k = 0; k + 1 < n; ++k)
    out.Log10HSd.push_back(std::sqrt(std::max(cov(At(n + k), At(n + k)), 0.0)));

  const VectorXd model = problem.ModelPart(fit.P);
  double chi2All = 0.0;
  std::size_t countAll = 0;
  for (std::size_t m = 0; m < mt.size(); ++m) {
    const double s = problem.Shift(fit.P, m);
    out.StaticShift.push_back(std::pow(10.0, s));
    const std::size_t at = problem.ModelCount() + m;
    out.Log10ShiftSd.push_back(settings.EstimateShift ? std::sqrt(std::max(cov(At(at), At(at)), 0.0)) : 0.0);
    TResponse r = problem.Problems[m].ResponseOf(model);
    TResponse shifted = r;
    for (double &v : shifted.RhoApp) v /= std::pow(10.0, s);
    out.MtMisfit.push_back(Misfit(problem.Data[m], shifted.RhoApp, shifted.Phase));
    chi2All += out.MtMisfit.back().Chi2;
    countAll += out.MtMisfit.back().Count;
    out.MtResponse.push_back(std::move(r));
  }
  out.TemResponse = problem.TemOf(fit.P);
  double temChi2 = 0.0;
  for (std::size_t g = 0; g < out.TemResponse.size(); ++g) {
    const double d = (problem.TemLog[g] - std::log10(std::abs(out.TemResponse[g]))) / problem.TemSigma[g];
    temChi2 += d * d;
  }
  out.TemRms = std::sqrt(temChi2 / static_cast<double>(out.TemResponse.size()));
  chi2All += temChi2;
  countAll += out.TemResponse.size();
  out.Rms = std::sqrt(chi2All / static_cast<double>(countAll));
  return out;
}

}  // namespace orvika
