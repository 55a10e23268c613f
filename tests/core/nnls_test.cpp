#include "core/method/nnls.h"

#include <random>

#include <gtest/gtest.h>

namespace orvika {
namespace {

// The answer found without the method: the best least-squares solution over
// every subset of columns whose entries are all positive (the optimum is
// one of them), for problems small enough to try all 2^n subsets.
double BruteForceResidual(const Eigen::MatrixXd &a, const Eigen::VectorXd &b) {
  double best = b.norm();
  const auto n = static_cast<int>(a.cols());
  for (int mask = 1; mask < (1 << n); ++mask) {
    std::vector<Eigen::Index> cols;
    for (int j = 0; j < n; ++j)
      if (mask & (1 << j)) cols.push_back(j);
    Eigen::MatrixXd sub(a.rows(), static_cast<Eigen::Index>(cols.size()));
    for (std::size_t k = 0; k < cols.size(); ++k) sub.col(static_cast<Eigen::Index>(k)) = a.col(cols[k]);
    const Eigen::VectorXd s = sub.colPivHouseholderQr().solve(b);
    if (s.minCoeff() >= 0.0) best = std::min(best, (sub * s - b).norm());
  }
  return best;
}

struct TCase {
  const char *Name;
  Eigen::MatrixXd A;
  Eigen::VectorXd B;
  Eigen::VectorXd Expected;
};

TEST(Nnls, KnownAnswers) {
  Eigen::MatrixXd twoByThree(3, 2);
  twoByThree << 1, 0, 1, 1, 0, 1;
  Eigen::MatrixXd duplicate(2, 3);  // the first column twice: any split of 1 between them, x sums to 1
  duplicate << 1, 1, 0, 0, 0, 1;
  const std::vector<TCase> cases = {
      {"identity, one negative target", Eigen::Matrix3d::Identity(), Eigen::Vector3d(1, -2, 3), Eigen::Vector3d(1, 0, 3)},
      {"all negative: zero", Eigen::Matrix2d::Identity(), Eigen::Vector2d(-1, -5), Eigen::Vector2d(0, 0)},
      // Unconstrained least squares gives (2, -1); the constrained optimum
      // keeps the first column: x1 = (1 + 2) / 2.
      {"overdetermined, one bound active", twoByThree, Eigen::Vector3d(1, 2, -1), Eigen::Vector2d(1.5, 0)},
      {"interior solution", twoByThree, Eigen::Vector3d(1, 3, 2), Eigen::Vector2d(1, 2)},
  };
  for (const TCase &c : cases) {
    const TNnlsResult r = SolveNnls(c.A, c.B);
    EXPECT_TRUE(r.Converged) << c.Name;
    EXPECT_LT((r.X - c.Expected).norm(), 1e-12) << c.Name << ": " << r.X.transpose();
    EXPECT_NEAR(r.ResidualNorm, (c.A * c.Expected - c.B).norm(), 1e-12) << c.Name;
  }
  const TNnlsResult d = SolveNnls(duplicate, Eigen::Vector2d(1, -1));
  EXPECT_NEAR(d.X(0) + d.X(1), 1.0, 1e-12);
  EXPECT_EQ(d.X(2), 0.0);
}

// Random problems, over- and underdetermined: the optimality conditions
// hold (x >= 0, gradient A^T (b - A x) <= 0, = 0 where x > 0), the residual
// is the brute-force optimum's, and a warm start from any set gives it too.
TEST(Nnls, RandomProblemsMeetTheOptimalityConditionsAndTheBruteForceOptimum) {
  std::mt19937 rng(7);
  std::normal_distribution<double> normal;
  for (int trial = 0; trial < 60; ++trial) {
    const Eigen::Index rows = 3 + trial % 6;
    const Eigen::Index cols = 2 + trial % 7;
    Eigen::MatrixXd a(rows, cols);
    Eigen::VectorXd b(rows);
    for (Eigen::Index i = 0; i < rows; ++i) {
      b(i) = normal(rng);
      for (Eigen::Index j = 0; j < cols; ++j) a(i, j) = normal(rng);
    }
    const TNnlsResult r = SolveNnls(a, b);
    ASSERT_TRUE(r.Converged);
    EXPECT_GE(r.X.minCoeff(), 0.0);
    const Eigen::VectorXd g = a.transpose() * (b - a * r.X);
    for (Eigen::Index j = 0; j < cols; ++j) {
      EXPECT_LT(g(j), 1e-10) << "trial " << trial;
      if (r.X(j) > 0.0) {
        EXPECT_NEAR(g(j), 0.0, 1e-10) << "trial " << trial;
      }
    }
    EXPECT_NEAR(r.ResidualNorm, BruteForceResidual(a, b), 1e-10) << "trial " << trial;
    std::vector<Eigen::Index> start;
    for (Eigen::Index j = 0; j < cols; j += 2) start.push_back(j);
    EXPECT_NEAR(SolveNnls(a, b, start).ResidualNorm, r.ResidualNorm, 1e-10) << "trial " << trial;
  }
}

// Columns scaled over many orders of magnitude and nearly parallel, as the
// poles of a dense grid are: a non-negative combination that fits exactly is
// found (not necessarily the same one: the columns are nearly dependent).
TEST(Nnls, NearlyParallelColumnsOfAnExactCombination) {
  const int rows = 30;
  const int cols = 400;
  Eigen::MatrixXd a(rows, cols);
  for (int i = 0; i < rows; ++i) {
    const double w = std::pow(10.0, -3.0 + 6.0 * i / (rows - 1));
    for (int j = 0; j < cols; ++j) {
      const double lambda = std::pow(10.0, -5.0 + 10.0 * j / (cols - 1));
      a(i, j) = 1.0 / (lambda + w);
    }
  }
  Eigen::VectorXd truth = Eigen::VectorXd::Zero(cols);
  truth(50) = 2.0;
  truth(200) = 0.5;
  truth(330) = 7.0;
  const Eigen::VectorXd b = a * truth;
  const TNnlsResult r = SolveNnls(a, b);
  EXPECT_TRUE(r.Converged);
  EXPECT_LT(r.ResidualNorm, 1e-9 * b.norm());
}

}  // namespace
}  // namespace orvika
