#include "core/method/convergence.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>

namespace orvika {

namespace {

std::size_t ShortestChain(const TChainDraws &chains) {
  std::size_t n = chains.empty() ? 0 : chains.front().size();
  for (const auto &c : chains) n = std::min(n, c.size());
  return n;
}

bool AllSame(const TChainDraws &chains) {
  double low = INFINITY, high = -INFINITY;
  for (const auto &c : chains)
    for (double v : c) {
      low = std::min(low, v);
      high = std::max(high, v);
    }
  return !(high > low);
}

// Inverse of the standard normal distribution function (Acklam's rational
// approximation, relative error below 1.2e-9, refined by one Halley step on
// erfc): z-scores of ranks need no more.
double InverseNormal(double p) {
  static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                             1.383577518672690e+02, -3.066479806614716e+01, 2.506628277459239e+00};
  static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                             6.680131188771972e+01, -1.328068155288572e+01};
  static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                             -2.549732539343734e+00, 4.374664141464968e+00, 2.938163982698783e+00};
  static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                             3.754408661907416e+00};
  const double low = 0.02425;
  double x;
  if (p < low) {
    const double q = std::sqrt(-2.0 * std::log(p));
    x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
  } else if (p <= 1.0 - low) {
    const double q = p - 0.5, r = q * q;
    x = (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
        (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1.0);
  } else {
    const double q = std::sqrt(-2.0 * std::log(1.0 - p));
    x = -(((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
        ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1.0);
  }
  const double e = 0.5 * std::erfc(-x / std::sqrt(2.0)) - p;
  const double u = e * std::sqrt(2.0 * 3.14159265358979323846) * std::exp(x * x / 2.0);
  return x - u / (1.0 + x * u / 2.0);
}

// In-place radix-2 transform; size a power of two. inverse: without the 1/n.
void Fft(std::vector<std::complex<double>> &a, bool inverse) {
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = 2.0 * 3.14159265358979323846 / static_cast<double>(len) * (inverse ? 1.0 : -1.0);
    const std::complex<double> w(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> wk(1.0, 0.0);
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wk *= w;
      }
    }
  }
}

// The biased autocovariance (divided by n) of a chain at lags 0..n-1, by
// the transform of the series padded to twice its length (no wrap-around).
std::vector<double> Autocovariance(const std::vector<double> &x, std::size_t n) {
  double mean = 0.0;
  for (std::size_t i = 0; i < n; ++i) mean += x[i];
  mean /= static_cast<double>(n);
  std::size_t size = 1;
  while (size < 2 * n) size <<= 1;
  std::vector<std::complex<double>> a(size);
  for (std::size_t i = 0; i < n; ++i) a[i] = x[i] - mean;
  Fft(a, false);
  for (auto &v : a) v = std::norm(v);
  Fft(a, true);
  std::vector<double> acov(n);
  for (std::size_t t = 0; t < n; ++t) acov[t] = a[t].real() / static_cast<double>(size) / static_cast<double>(n);
  return acov;
}

TChainDraws Indicator(const TChainDraws &chains, double threshold) {
  TChainDraws out = chains;
  for (auto &c : out)
    for (double &v : c) v = v <= threshold ? 1.0 : 0.0;
  return out;
}

// The q-quantile of the pooled draws (interpolated order statistics).
double PooledQuantile(const TChainDraws &chains, double q) {
  std::vector<double> all;
  for (const auto &c : chains) all.insert(all.end(), c.begin(), c.end());
  std::sort(all.begin(), all.end());
  const double at = q * static_cast<double>(all.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(at));
  const std::size_t above = std::min(below + 1, all.size() - 1);
  return all[below] + (at - static_cast<double>(below)) * (all[above] - all[below]);
}

}  // namespace

TChainDraws SplitChains(const TChainDraws &chains) {
  const std::size_t half = ShortestChain(chains) / 2;
  const std::size_t n = ShortestChain(chains);
  TChainDraws out;
  for (const auto &c : chains) {
    out.emplace_back(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(half));
    out.emplace_back(c.begin() + static_cast<std::ptrdiff_t>(n - half), c.begin() + static_cast<std::ptrdiff_t>(n));
  }
  return out;
}

TChainDraws RankNormalise(const TChainDraws &chains) {
  const std::size_t n = ShortestChain(chains);
  std::vector<std::pair<double, std::size_t>> all;
  for (std::size_t m = 0; m < chains.size(); ++m)
    for (std::size_t i = 0; i < n; ++i) all.emplace_back(chains[m][i], m * n + i);
  std::sort(all.begin(), all.end());
  const double s = static_cast<double>(all.size());
  TChainDraws out(chains.size(), std::vector<double>(n));
  for (std::size_t i = 0; i < all.size();) {
    std::size_t j = i;
    while (j < all.size() && all[j].first == all[i].first) ++j;
    // Ranks i+1..j share their mean.
    const double rank = 0.5 * static_cast<double>(i + 1 + j);
    const double z = InverseNormal((rank - 0.375) / (s + 0.25));
    for (std::size_t k = i; k < j; ++k) out[all[k].second / n][all[k].second % n] = z;
    i = j;
  }
  return out;
}

double BasicRhat(const TChainDraws &chains) {
  const std::size_t m = chains.size(), n = ShortestChain(chains);
  if (m < 2 || n < 2) return NAN;
  if (AllSame(chains)) return 1.0;
  std::vector<double> means(m);
  double w = 0.0;
  for (std::size_t c = 0; c < m; ++c) {
    means[c] = std::accumulate(chains[c].begin(), chains[c].begin() + static_cast<std::ptrdiff_t>(n), 0.0) /
               static_cast<double>(n);
    double ss = 0.0;
    for (std::size_t i = 0; i < n; ++i) ss += (chains[c][i] - means[c]) * (chains[c][i] - means[c]);
    w += ss / static_cast<double>(n - 1);
  }
  w /= static_cast<double>(m);
  const double grand = std::accumulate(means.begin(), means.end(), 0.0) / static_cast<double>(m);
  double b = 0.0;
  for (double mu : means) b += (mu - grand) * (mu - grand);
  b *= static_cast<double>(n) / static_cast<double>(m - 1);
  const double nn = static_cast<double>(n);
  const double varPlus = (nn - 1.0) / nn * w + b / nn;
  return w > 0.0 ? std::sqrt(varPlus / w) : INFINITY;
}

double BasicEss(const TChainDraws &chains) {
  const std::size_t m = chains.size(), n = ShortestChain(chains);
  if (m < 1 || n < 4) return NAN;
  const double draws = static_cast<double>(m * n);
  if (AllSame(chains)) return draws;
  const double nn = static_cast<double>(n);
  // rho_t = 1 - (W - mean_m(acov_m(t))) / var+, with W and var+ as R-hat's.
  std::vector<double> meanAcov(n, 0.0), means(m);
  for (std::size_t c = 0; c < m; ++c) {
    const std::vector<double> acov = Autocovariance(chains[c], n);
    for (std::size_t t = 0; t < n; ++t) meanAcov[t] += acov[t] / static_cast<double>(m);
    means[c] = std::accumulate(chains[c].begin(), chains[c].begin() + static_cast<std::ptrdiff_t>(n), 0.0) / nn;
  }
  const double w = meanAcov[0] * nn / (nn - 1.0);
  double varPlus = w * (nn - 1.0) / nn;
  if (m > 1) {
    const double grand = std::accumulate(means.begin(), means.end(), 0.0) / static_cast<double>(m);
    double b = 0.0;
    for (double mu : means) b += (mu - grand) * (mu - grand);
    varPlus += b / static_cast<double>(m - 1);
  }
  const auto rho = [&](std::size_t t) { return 1.0 - (w - meanAcov[t]) / varPlus; };
  // Geyer (1992): sums of adjacent pairs P_k = rho_2k + rho_2k+1 are
  // positive and decreasing for a reversible chain; take them while
  // positive, each at most the one before.
  double tau = -1.0, previous = INFINITY;
  for (std::size_t k = 0; 2 * k + 1 < n; ++k) {
    double p = rho(2 * k) + rho(2 * k + 1);
    if (!(p > 0.0)) break;
    p = std::min(p, previous);
    tau += 2.0 * p;
    previous = p;
  }
  // Antithetic chains can give tau near 0; the paper bounds the ESS by
  // S log10(S).
  tau = std::max(tau, 1.0 / std::log10(draws));
  return draws / tau;
}

TConvergence Diagnose(const TChainDraws &chains) {
  TConvergence d;
  const TChainDraws split = SplitChains(chains);
  if (split.size() < 2 || ShortestChain(split) < 4) return {NAN, NAN, NAN};
  const TChainDraws z = RankNormalise(split);
  const double median = PooledQuantile(split, 0.5);
  TChainDraws folded = split;
  for (auto &c : folded)
    for (double &v : c) v = std::fabs(v - median);
  d.Rhat = std::max(BasicRhat(z), BasicRhat(RankNormalise(folded)));
  d.EssBulk = BasicEss(z);
  d.EssTail = std::min(BasicEss(Indicator(split, PooledQuantile(split, 0.05))),
                       BasicEss(Indicator(split, PooledQuantile(split, 0.95))));
  return d;
}

}  // namespace orvika
