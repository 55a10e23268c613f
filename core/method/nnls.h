// Conventions: docs/methods/dplus.md
// Non-negative least squares: the x >= 0 that minimises |A x - b|, by the
// active-set method of Lawson and Hanson (Solving Least Squares Problems,
// 1974, chapter 23), with the unconstrained sub-problems solved by Eigen's
// column-pivoted QR.
#pragma once
#include <Eigen/Dense>
#include <atomic>
#include <vector>

namespace orvika {

struct TNnlsResult {
  Eigen::VectorXd X;            // the solution, every entry >= 0
  std::vector<Eigen::Index> Passive;  // indices of the positive entries, ascending
  double ResidualNorm = 0.0;    // |A x - b|
  int Iterations = 0;           // sub-problems solved
  bool Converged = false;       // false when the iteration cap or a cancel stopped it
  bool Cancelled = false;       // cancel was set: X is the last feasible point, not the solution
};

// start: indices to try as the positive set first (a warm start from a
// neighbouring problem); the result does not depend on it, only the work.
// cancel is looked at before each column enters.
TNnlsResult SolveNnls(const Eigen::MatrixXd &a, const Eigen::VectorXd &b,
                      const std::vector<Eigen::Index> &start = {}, const std::atomic<bool> *cancel = nullptr);

}  // namespace orvika
