#include "core/method/bound.h"

#include <cmath>

#include "core/method/dplus.h"
#include "core/method/response.h"
#include "core/method/workspace.h"

namespace orvika {

TLayeredModel WorkspaceModel(const TWorkspace &ws) {
  TLayeredModel m;
  for (std::int32_t k = 1; k <= ws.LayerCount && static_cast<std::size_t>(k) < ws.ModelRho.size(); ++k) {
    m.Rho.push_back(ws.ModelRho[static_cast<std::size_t>(k)]);
    if (k < ws.LayerCount) {
      m.Thickness.push_back(static_cast<std::size_t>(k) < ws.Thickness.size() ? ws.Thickness[static_cast<std::size_t>(k)]
                                                                             : 0.0);
    }
  }
  return m;
}

TMisfit LayeredMisfit(const TMtData &data, const TLayeredModel &model, const TErrorFloors &floors, TDataUse use) {
  TResponse r;
  TFastForwardScratch scratch;
  FastResponse(data.Period, model.Rho, model.Thickness, r, scratch);
  return Misfit(WeighData(data, use, floors), r.RhoApp, r.Phase);
}

TBound BestPossibleMisfit(const TMtData &data, const TErrorFloors &floors, TDataUse use) {
  const TDplusResult fit = BestPossibleFit(data, floors, use);
  return {fit.Ok, fit.Message, fit.Misfit};
}

TModelBound CompareWithBound(const TMtData &data, const TLayeredModel &model, const TErrorFloors &floors) {
  TModelBound b;
  const TBound best = BestPossibleMisfit(data, floors);
  b.Ok = best.Ok;
  b.Message = best.Message;
  if (!b.Ok) return b;
  b.BestRms = best.Best.Rms;
  b.ModelRms = LayeredMisfit(data, model, floors).Rms;
  b.Ratio = RmsOverBest(b.ModelRms, b.BestRms);
  return b;
}

TModelBound WorkspaceBound(const TWorkspace &ws) { return CompareWithBound(IncludedMtData(ws), WorkspaceModel(ws)); }

double RmsOverBest(double modelRms, double bestRms) {
  if (bestRms > 0.0) return modelRms / bestRms;
  return modelRms > 0.0 ? INFINITY : 1.0;
}

}  // namespace orvika
