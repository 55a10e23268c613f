// Conventions: docs/methods/dplus.md
// A model's misfit beside the best possible one: what `--bound` adds to the
// outputs of every command that makes a model. Every model is measured in
// the one misfit of mtdata.h (rho_a and phase), whatever its own method
// fits: the teaching inversion fits rho_a alone and reports its own RMS,
// which is not this one.
#pragma once
#include <string>
#include <vector>

#include "core/base/refusal.h"
#include "core/method/mtdata.h"
#include "core/method/response.h"

namespace orvika {

struct TWorkspace;

// The model's misfit to the data, by the fast engine.
TMisfit LayeredMisfit(const TMtData &data, const TLayeredModel &model, const TErrorFloors &floors = {},
                      TDataUse use = TDataUse::Both);

struct TBound {
  TRefusal Refusal;     // why there is no bound
  TMisfit Best;         // the best possible fit's misfit
};

// The best possible fit's misfit (see dplus.h).
TBound BestPossibleMisfit(const TMtData &data, const TErrorFloors &floors = {}, TDataUse use = TDataUse::Both);

// A model beside the bound, as `--bound` reports it for any command that
// makes a model: the best possible RMS, the model's RMS in the same misfit
// and their ratio, over the same data.
struct TModelBound {
  TRefusal Refusal;       // why there is no bound
  double BestRms = 0.0;
  double ModelRms = 0.0;  // in the one misfit (rho_a and phase)
  double Ratio = 0.0;     // ModelRms / BestRms
};
TModelBound CompareWithBound(const TMtData &data, const TLayeredModel &model, const TErrorFloors &floors = {});
// The same for a model given by its response at the data's periods.
TModelBound CompareResponseWithBound(const TMtData &data, const TResponse &response, const TErrorFloors &floors = {});
// The same with the data's bound already computed (BestPossibleMisfit of
// the same data and floors), for a caller that compares many models.
TModelBound CompareResponseWithBound(const TMtData &data, const TResponse &response, const TBound &best,
                                     const TErrorFloors &floors = {});

// The workspace's model (its response on the workspace's engine) beside the
// bound of its included points; refused while no model belongs to them.
TModelBound WorkspaceBound(const TWorkspace &ws);

// The periods that hold most of a response's chi^2: at most count of them,
// the largest share first, each with its share of the whole (0..1); none
// when chi^2 is 0.
struct TPeriodShare {
  double Period = 0.0;  // s
  double Share = 0.0;
};
std::vector<TPeriodShare> LargestMisfitPeriods(const TMtData &data, const TResponse &response, std::size_t count,
                                               const TErrorFloors &floors = {});

// "Most of the misfit is at 1.43 s (21 %), 0.581 s (9 %)." (three figures,
// whole per cent); empty without any period.
std::string LargestMisfitText(const std::vector<TPeriodShare> &shares);

// model RMS / best RMS; infinite when the best is 0 and the model's is not,
// 1 when both are 0.
double RmsOverBest(double modelRms, double bestRms);

}  // namespace orvika
