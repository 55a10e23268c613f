#include "core/method/bound.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/base/numtext.h"
#include "core/method/dplus.h"
#include "core/method/workspace.h"

namespace orvika {

TMisfit LayeredMisfit(const TMtData &data, const TLayeredModel &model, const TErrorFloors &floors, TDataUse use) {
  TResponse r;
  TFastForwardScratch scratch;
  FastResponse(data.Period, model.Rho, model.Thickness, r, scratch);
  return Misfit(WeighData(data, use, floors), r.RhoApp, r.Phase);
}

TBound BestPossibleMisfit(const TMtData &data, const TErrorFloors &floors, TDataUse use) {
  const TDplusResult fit = BestPossibleFit(data, floors, use);
  return {fit.Refusal, fit.Misfit};
}

TModelBound CompareResponseWithBound(const TMtData &data, const TResponse &response, const TErrorFloors &floors) {
  if (response.RhoApp.size() != data.Size() || response.Phase.size() != data.Size())
    return CompareResponseWithBound(data, response, TBound{}, floors);
  return CompareResponseWithBound(data, response, BestPossibleMisfit(data, floors), floors);
}

TModelBound CompareResponseWithBound(const TMtData &data, const TResponse &response, const TBound &best,
                                     const TErrorFloors &floors) {
  TModelBound b;
  if (response.RhoApp.size() != data.Size() || response.Phase.size() != data.Size()) {
    b.Refusal = Refuse("There is no model of these data to compare");
    return b;
  }
  b.Refusal = best.Refusal;
  if (b.Refusal) return b;
  b.BestRms = best.Best.Rms;
  b.ModelRms = Misfit(WeighData(data, TDataUse::Both, floors), response.RhoApp, response.Phase).Rms;
  b.Ratio = RmsOverBest(b.ModelRms, b.BestRms);
  return b;
}

TModelBound CompareWithBound(const TMtData &data, const TLayeredModel &model, const TErrorFloors &floors) {
  TResponse r;
  TFastForwardScratch scratch;
  FastResponse(data.Period, model.Rho, model.Thickness, r, scratch);
  return CompareResponseWithBound(data, r, floors);
}

TModelBound WorkspaceBound(const TWorkspace &ws) {
  // The response is requested at the included points' periods, so excluded points affect neither
  // side.
  const TMtData data = IncludedMtData(ws);
  return CompareResponseWithBound(data, WorkspaceModelResponse(ws, data.Period));
}

std::vector<TPeriodShare> LargestMisfitPeriods(const TMtData &data, const TResponse &response, std::size_t count,
                                               const TErrorFloors &floors) {
  if (response.RhoApp.size() != data.Size() || response.Phase.size() != data.Size()) return {};
  const std::vector<double> chi2 =
      Chi2ByPoint(WeighData(data, TDataUse::Both, floors), response.RhoApp, response.Phase, data.Size());
  const double total = std::accumulate(chi2.begin(), chi2.end(), 0.0);
  if (!(total > 0.0) || !std::isfinite(total)) return {};
  std::vector<std::size_t> order(chi2.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return chi2[a] > chi2[b]; });
  std::vector<TPeriodShare> out;
  for (std::size_t i : order) {
    if (out.size() >= count || !(chi2[i] > 0.0)) break;
    out.push_back({data.Period[i], chi2[i] / total});
  }
  return out;
}

namespace {

// Three significant figures, trailing zeros dropped: 1.43, 0.00123, 3, 1500.
std::string ThreeFigures(double v) {
  if (!(v > 0.0) || !std::isfinite(v)) return FormatFloat("%.0f", v);
  const int decimals = std::clamp(2 - static_cast<int>(std::floor(std::log10(v))), 0, 9);
  std::string text = FormatFloat("%." + std::to_string(decimals) + "f", v);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace

std::string LargestMisfitText(const std::vector<TPeriodShare> &shares) {
  if (shares.empty()) return {};
  std::string text = "Most of the misfit is at ";
  for (std::size_t i = 0; i < shares.size(); ++i) {
    if (i > 0) text += ", ";
    text += ThreeFigures(shares[i].Period) + " s (" + FormatFloat("%.0f", 100.0 * shares[i].Share) + " %)";
  }
  return text + ".";
}

double RmsOverBest(double modelRms, double bestRms) {
  // A zero best RMS is handled apart to avoid dividing by it.
  if (bestRms > 0.0) return modelRms / bestRms;
  return modelRms > 0.0 ? INFINITY : 1.0;
}

}  // namespace orvika
