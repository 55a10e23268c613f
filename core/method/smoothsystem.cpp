#include "core/method/smoothsystem.h"

#include <algorithm>

namespace orvika {

namespace {

// A free direction the data see this much less than the whole system is
// held at the current model's value (the level of a phase-only fit, which
// the data fix only through the displacement currents).
constexpr double FreeDirectionFloor = 1e-3;

// The square change of variables y = C m: the first p entries of m (for
// second differences: m_0 and the first slope), then R m.
Eigen::MatrixXd ChangeOfVariables(Eigen::Index layers, TRoughnessOrder order) {
  Eigen::MatrixXd c = Eigen::MatrixXd::Zero(layers, layers);
  c(0, 0) = 1.0;
  const Eigen::Index p = static_cast<Eigen::Index>(order);
  if (order == TRoughnessOrder::Second) {
    c(1, 0) = -1.0;
    c(1, 1) = 1.0;
  }
  for (Eigen::Index k = p; k < layers; ++k) {
    if (order == TRoughnessOrder::First) {
      c(k, k - 1) = -1.0;
      c(k, k) = 1.0;
    } else {
      c(k, k - 2) = 1.0;
      c(k, k - 1) = -2.0;
      c(k, k) = 1.0;
    }
  }
  return c;
}

// m = C^-1 y by forward substitution: C is unit lower triangular with
// `band` entries below its diagonal.
Eigen::VectorXd Unchanged(const Eigen::MatrixXd &c, Eigen::Index band, const Eigen::VectorXd &y) {
  Eigen::VectorXd m = y;
  for (Eigen::Index k = 1; k < m.size(); ++k)
    for (Eigen::Index j = std::max<Eigen::Index>(0, k - band); j < k; ++j) m(k) -= c(k, j) * m(j);
  return m;
}

// A C^-1, row by row: C^-T a^T by back substitution.
Eigen::MatrixXd TimesUnchanged(const Eigen::MatrixXd &a, const Eigen::MatrixXd &c, Eigen::Index band) {
  Eigen::MatrixXd out = a;
  const Eigen::Index n = a.cols();
  for (Eigen::Index k = n - 2; k >= 0; --k)
    for (Eigen::Index j = k + 1; j <= std::min(n - 1, k + band); ++j) out.col(k) -= c(j, k) * out.col(j);
  return out;
}

}  // namespace

double Roughness(const Eigen::VectorXd &m, TRoughnessOrder order) {
  double sum = 0.0;
  for (Eigen::Index k = static_cast<Eigen::Index>(order); k < m.size(); ++k) {
    const double d = order == TRoughnessOrder::First ? m(k) - m(k - 1) : m(k) - 2.0 * m(k - 1) + m(k - 2);
    sum += d * d;
  }
  return sum;
}

Eigen::MatrixXd RoughnessPenalty(Eigen::Index layers, TRoughnessOrder order) {
  const Eigen::Index p = static_cast<Eigen::Index>(order);
  if (layers <= p) return Eigen::MatrixXd::Zero(layers, layers);
  const Eigen::MatrixXd r = ChangeOfVariables(layers, order).bottomRows(layers - p);
  return r.transpose() * r;
}

double ModelNorm(const Eigen::VectorXd &m, TRoughnessOrder order, const TReferenceModel &reference) {
  double norm = Roughness(m, order);
  if (reference.On()) norm += reference.Weight * (m.array() - reference.LogRho).square().sum();
  return norm;
}

void TSmoothSystem::BuildWithReference(const Eigen::MatrixXd &a, const Eigen::VectorXd &b, TRoughnessOrder order,
                                       const TReferenceModel &reference) {
  referenced_ = true;
  free_ = 0;
  const Eigen::Index layers = a.cols();
  const Eigen::MatrixXd penalty =
      RoughnessPenalty(layers, order) + reference.Weight * Eigen::MatrixXd::Identity(layers, layers);
  whiten_ = penalty.llt().matrixU();
  reference_ = Eigen::VectorXd::Constant(layers, reference.LogRho);
  // A L^-1: solve L^T X^T = A^T.
  const Eigen::MatrixXd whitened =
      whiten_.transpose().triangularView<Eigen::Lower>().solve(a.transpose()).transpose();
  Eigen::BDCSVD<Eigen::MatrixXd> svd(whitened, Eigen::ComputeThinU | Eigen::ComputeThinV);
  right_ = svd.matrixV();
  singular_ = svd.singularValues();
  projected_ = svd.matrixU().transpose() * (b - a * reference_);
}

TSmoothSystem::TSmoothSystem(const Eigen::MatrixXd &a, const Eigen::VectorXd &b, const Eigen::VectorXd &model,
                             TRoughnessOrder order, const TReferenceModel &reference)
    : free_(static_cast<Eigen::Index>(order)) {
  if (reference.On()) {
    BuildWithReference(a, b, order, reference);
    return;
  }
  const Eigen::Index layers = a.cols();
  change_ = ChangeOfVariables(layers, order);
  // C is unit lower triangular with small integer entries: T = C^-1 applies
  // exactly by substitution.
  const Eigen::MatrixXd bt = TimesUnchanged(a, change_, free_);
  const Eigen::MatrixXd b1 = bt.leftCols(free_);
  penalised_ = bt.rightCols(layers - free_);
  currentFree_ = (change_ * model).head(free_);
  residual_ = b - b1 * currentFree_;

  // The free columns: an orthonormal basis Q of the directions the data
  // see, and the pseudo-inverse on them.
  Eigen::JacobiSVD<Eigen::MatrixXd> freeSvd(b1, Eigen::ComputeThinU | Eigen::ComputeThinV);
  const double scale = bt.norm();
  Eigen::Index rank = 0;
  while (rank < freeSvd.singularValues().size() && freeSvd.singularValues()(rank) > FreeDirectionFloor * scale)
    ++rank;
  const Eigen::MatrixXd q = freeSvd.matrixU().leftCols(rank);
  freeSolve_ = freeSvd.matrixV().leftCols(rank) *
               freeSvd.singularValues().head(rank).cwiseInverse().asDiagonal() * q.transpose();

  const Eigen::MatrixXd projected = penalised_ - q * (q.transpose() * penalised_);
  Eigen::BDCSVD<Eigen::MatrixXd> svd(projected, Eigen::ComputeThinU | Eigen::ComputeThinV);
  right_ = svd.matrixV();
  singular_ = svd.singularValues();
  projected_ = svd.matrixU().transpose() * residual_;
}

Eigen::VectorXd TSmoothSystem::ModelAt(double multiplier) const {
  const Eigen::VectorXd filter =
      singular_.array() / (singular_.array().square() + multiplier) * projected_.array();
  if (referenced_) return reference_ + whiten_.triangularView<Eigen::Upper>().solve(right_ * filter);
  Eigen::VectorXd y(change_.cols());
  y.tail(penalised_.cols()) = right_ * filter;
  y.head(free_) = currentFree_ + freeSolve_ * (residual_ - penalised_ * y.tail(penalised_.cols()));
  return Unchanged(change_, free_, y);
}

}  // namespace orvika
