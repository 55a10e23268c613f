#include "core/method/nnls.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/base/cancel.h"

namespace orvika {

namespace {

// The least-squares solution on the columns of the passive set.
Eigen::VectorXd SolveOnPassive(const Eigen::MatrixXd &a, const Eigen::VectorXd &b,
                               const std::vector<Eigen::Index> &passive) {
  Eigen::MatrixXd sub(a.rows(), static_cast<Eigen::Index>(passive.size()));
  for (std::size_t k = 0; k < passive.size(); ++k) sub.col(static_cast<Eigen::Index>(k)) = a.col(passive[k]);
  return sub.colPivHouseholderQr().solve(b);
}

// Lawson and Hanson's inner loop: from a feasible x whose positive entries
// lie in the passive set, move towards the sub-problem's solution until it
// is positive on the whole passive set, dropping the entries that reach 0.
void SettlePassiveSet(const Eigen::MatrixXd &a, const Eigen::VectorXd &b, Eigen::VectorXd &x,
                      std::vector<Eigen::Index> &passive, int &iterations) {
  while (!passive.empty()) {
    const Eigen::VectorXd s = SolveOnPassive(a, b, passive);
    ++iterations;
    double alpha = 1.0;
    std::size_t blocking = passive.size();
    for (std::size_t k = 0; k < passive.size(); ++k) {
      const double sk = s(static_cast<Eigen::Index>(k));
      const double xk = x(passive[k]);
      if (sk <= 0.0 && xk / (xk - sk) < alpha) {
        alpha = xk / (xk - sk);
        blocking = k;
      }
    }
    std::vector<Eigen::Index> kept;
    for (std::size_t k = 0; k < passive.size(); ++k) {
      const Eigen::Index j = passive[k];
      const double xj = x(j) + alpha * (s(static_cast<Eigen::Index>(k)) - x(j));
      // The blocking entry lands on 0 up to rounding: drop it exactly.
      x(j) = k == blocking || xj <= 0.0 ? 0.0 : xj;
      if (x(j) > 0.0) kept.push_back(j);
    }
    const bool settled = kept.size() == passive.size();
    passive.swap(kept);
    if (settled) return;
  }
}

// A warm start: the given set, less the columns whose sub-problem entries
// are not positive, until the sub-problem's solution is positive. Any such
// set with that solution is a feasible point to go on from.
void WarmStart(const Eigen::MatrixXd &a, const Eigen::VectorXd &b, Eigen::VectorXd &x,
               std::vector<Eigen::Index> &passive, int &iterations) {
  while (!passive.empty()) {
    const Eigen::VectorXd s = SolveOnPassive(a, b, passive);
    ++iterations;
    std::vector<Eigen::Index> kept;
    for (std::size_t k = 0; k < passive.size(); ++k)
      if (s(static_cast<Eigen::Index>(k)) > 0.0) kept.push_back(passive[k]);
    if (kept.size() == passive.size()) {
      for (std::size_t k = 0; k < passive.size(); ++k) x(passive[k]) = s(static_cast<Eigen::Index>(k));
      return;
    }
    passive.swap(kept);
  }
}

}  // namespace

TNnlsResult SolveNnls(const Eigen::MatrixXd &a, const Eigen::VectorXd &b, const std::vector<Eigen::Index> &start,
                      const std::atomic<bool> *cancel) {
  const Eigen::Index n = a.cols();
  TNnlsResult r;
  r.X = Eigen::VectorXd::Zero(n);
  std::vector<Eigen::Index> passive;
  std::vector<char> inPassive(static_cast<std::size_t>(n), 0);
  for (Eigen::Index j : start)
    if (j >= 0 && j < n && !inPassive[static_cast<std::size_t>(j)]) {
      inPassive[static_cast<std::size_t>(j)] = 1;
      passive.push_back(j);
    }
  std::sort(passive.begin(), passive.end());
  WarmStart(a, b, r.X, passive, r.Iterations);

  // A column enters when its gradient exceeds rounding: A^T (b - A x) is
  // computed to about eps * |a_j| * |b| times the size.
  const double size = 10.0 * std::numeric_limits<double>::epsilon() * static_cast<double>(std::max(a.rows(), n));
  const Eigen::VectorXd tolerance = size * b.norm() * a.colwise().norm().transpose();
  const int cap = static_cast<int>(3 * n) + 30;
  r.Converged = true;
  // Columns whose entry came out non-positive as they entered: in exact
  // arithmetic the entering column always stays, so only a sub-problem that
  // is singular to rounding refuses it. They wait until the set changes.
  std::vector<char> refused(static_cast<std::size_t>(n), 0);
  for (;;) {
    std::fill(inPassive.begin(), inPassive.end(), 0);
    for (Eigen::Index j : passive) inPassive[static_cast<std::size_t>(j)] = 1;
    const Eigen::VectorXd gradient = a.transpose() * (b - a * r.X);
    Eigen::Index best = -1;
    double bestValue = 0.0;
    for (Eigen::Index j = 0; j < n; ++j)
      if (!inPassive[static_cast<std::size_t>(j)] && !refused[static_cast<std::size_t>(j)] && gradient(j) > tolerance(j) &&
          gradient(j) > bestValue) {
        best = j;
        bestValue = gradient(j);
      }
    if (best < 0) break;
    if (CancelRequested(cancel)) {
      r.Converged = false;
      r.Cancelled = true;
      break;
    }
    if (r.Iterations >= cap) {
      r.Converged = false;
      break;
    }
    passive.insert(std::upper_bound(passive.begin(), passive.end(), best), best);
    SettlePassiveSet(a, b, r.X, passive, r.Iterations);
    if (r.X(best) == 0.0) {
      refused[static_cast<std::size_t>(best)] = 1;
    } else {
      std::fill(refused.begin(), refused.end(), 0);
    }
  }
  r.Passive = passive;
  r.ResidualNorm = (a * r.X - b).norm();
  return r;
}

}  // namespace orvika
