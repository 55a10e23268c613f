// Conventions: docs/methods/smooth-model.md
// One linearised step of the smooth model: the model m minimising
//   |A m - b|^2 + mu |R m|^2
// for any multiplier mu, where A is the weighted sensitivity matrix, b the
// weighted data moved to the current model (W (d - F(m0)) + A m0) and R the
// first or second differences of m. Solved once per step in a form that is
// well conditioned for every mu: with y = [m's first p values or slopes,
// R m], m = T y (T the inverse of that square triangular change of
// variables), the penalty falls on y's last entries alone (standard form).
// The p free entries are eliminated by projecting onto the complement of
// their columns, and the rest comes from one SVD, U S V^T, of the projected
// columns; then for every mu
//   y_penalised = V diag(s / (s^2 + mu)) U^T b,
// which divides by nothing smaller than 2 sqrt(mu) s and so never loses
// precision to a small singular value, at O(layers^2) per mu.
//
// With a reference model (off unless asked for; the depth of investigation
// asks, docs/methods/doi.md) the penalty gains a smallness term:
//   |A m - b|^2 + mu (|R m|^2 + alpha |m - m_ref|^2),
// whose matrix P = R^T R + alpha I is positive definite: with its Cholesky
// factor P = L^T L and y = L (m - m_ref) it is in standard form with no
// free entries, y = V diag(s / (s^2 + mu)) U^T (b - A m_ref) from one SVD of
// A L^-1.
#pragma once
#include <Eigen/Dense>

namespace orvika {

enum class TRoughnessOrder { First = 1, Second = 2 };

// |R m|^2 with R the first or second differences.
double Roughness(const Eigen::VectorXd &model, TRoughnessOrder order);
// R^T R, layers x layers: the penalty's matrix without a reference.
Eigen::MatrixXd RoughnessPenalty(Eigen::Index layers, TRoughnessOrder order);

// The smallness term of a reference model: alpha |m - m_ref|^2 with m_ref a
// half-space of log10 resistivity LogRho. Weight 0: no such term.
struct TReferenceModel {
  double Weight = 0.0;  // alpha
  double LogRho = 0.0;
  bool On() const { return Weight > 0.0; }
};
// |R m|^2 + alpha |m - m_ref|^2: what the multiplier weighs.
double ModelNorm(const Eigen::VectorXd &model, TRoughnessOrder order, const TReferenceModel &reference);

class TSmoothSystem {
 public:
  TSmoothSystem(const Eigen::MatrixXd &a, const Eigen::VectorXd &b, const Eigen::VectorXd &model,
                TRoughnessOrder order, const TReferenceModel &reference = {});
  // The model the multiplier gives (mu > 0).
  Eigen::VectorXd ModelAt(double multiplier) const;
  // The largest singular value of the projected, penalised columns (0 when
  // the data see nothing beyond the free entries): the scale of mu.
  double LargestSingularValue() const { return singular_.size() > 0 ? singular_(0) : 0.0; }

 private:
  void BuildWithReference(const Eigen::MatrixXd &a, const Eigen::VectorXd &b, TRoughnessOrder order,
                          const TReferenceModel &reference);

  bool referenced_ = false;     // the smallness term is on: y = L (m - m_ref)
  Eigen::MatrixXd whiten_;      // L, upper triangular
  Eigen::VectorXd reference_;   // m_ref
  Eigen::Index free_;           // p: 1 or 2 (0 with a reference)
  Eigen::MatrixXd change_;      // C, with T = C^-1
  Eigen::MatrixXd penalised_;   // B2 = (A T)[:, p:]
  Eigen::VectorXd residual_;    // b - B1 y1 of the current model
  Eigen::VectorXd currentFree_; // y1 of the current model
  Eigen::MatrixXd freeSolve_;   // pseudo-inverse of B1 on the directions the data see
  Eigen::MatrixXd right_;       // V
  Eigen::VectorXd singular_;    // s
  Eigen::VectorXd projected_;   // U^T b
};

}  // namespace orvika
