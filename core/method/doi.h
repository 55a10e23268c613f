// Conventions: docs/methods/doi.md
// The depth of investigation: how deep each model's data see, in metres,
// so that a view fades what lies below it and a depth axis stops near it.
// One rule per kind of model:
// - the smooth model: the index of Oldenburg & Li (1999) from two smooth
//   models with reference half-spaces DoiReferenceFactor above and below
//   the data's level;
// - the layered model: the deepest interface down to which every layer is
//   resolved;
// - the ensemble: where the posterior's spread reaches a share of the prior's;
// - the teaching model: the Bostick depth of its deepest included point.
#pragma once
#include <atomic>
#include <limits>
#include <vector>
#include "core/base/refusal.h"
#include "core/method/mtdata.h"
#include "core/method/occam.h"

namespace orvika {

struct TLayeredResult;
struct TEnsembleResult;

// The two reference half-spaces: the data's mean log10 rho_a moved up and
// down by log10 of this factor (10: one decade each way, two apart).
inline constexpr double DoiReferenceFactor = 10.0;
// The smallness term's reach: below the data, the reference run's model
// returns to its reference over about this many decades of depth. Its
// weight per layer is (step / reach)^(2 order), step the mesh's spacing in
// decades and order the roughness's: the same reach whatever the layer count.
inline constexpr double DoiReferenceReachDecades = 1.0;
// The index above which a layer counts as the references' rather than the
// data's (Oldenburg & Li 1999 read 0.1 to 0.2; the stricter end).
inline constexpr double DoiIndexCutoff = 0.1;
// The ensemble's depth of investigation: where the posterior's P5..P95
// width reaches this share of the prior's.
inline constexpr double DoiPriorWidthShare = 0.8;

struct TSmoothDoi {
  TRefusal Refusal;        // a reference run refused; or no fitted model to start from
  bool Cancelled = false;
  // Per layer of the mesh: (m1 - m2) / (log10 rho_ref1 - log10 rho_ref2),
  // divided by its largest magnitude over the layers (Oldenburg & Li's
  // normalised R); 0 where the data fix the model whatever the reference, 1
  // where it is the reference's alone.
  std::vector<double> Index;
  double DepthM = std::numeric_limits<double>::quiet_NaN();
};

// The weight of the smallness term DoiSmoothModel's runs take on mesh.
double DoiReferenceWeight(const TOccamMesh &mesh, TRoughnessOrder order);

// The two reference runs for the data and settings of the fitted smooth
// model result (its mesh, target, floors and data use), and the depth of
// investigation from their index. cancel as RunOccam's.
TSmoothDoi DoiSmoothModel(const TMtData &data, const TOccamSettings &settings, const TOccamResult &result,
                          const std::atomic<bool> *cancel = nullptr);

// The shallowest depth below which every layer's index exceeds the cutoff:
// the top of the shallowest layer of that run down to the half-space; the
// half-space's top when the half-space's own index does not exceed it (the
// data see the whole mesh); 0 when every layer's does. NaN for an empty index.
double DoiFromIndex(const std::vector<double> &index, const TOccamMesh &mesh, double cutoff = DoiIndexCutoff);

// The layered model's: the depth of the deepest interface such that it and
// every layer above it are resolved (TLayerResolution other than Poorly);
// when the half-space's resistivity is resolved too, the data see into it:
// the deepest Bostick depth of data, if deeper. 0 when the top layer is
// not resolved (or no limits were computed); NaN for a refused fit.
double DoiLayered(const TLayeredResult &result, const TMtData &data);

// The ensemble's: the centre depth of the shallowest depth cell from which
// on every cell's P5..P95 width is at least DoiPriorWidthShare of the
// prior's (0.9 of its resistivity range, the prior being uniform in log10
// rho at every depth); the prior's deepest depth when no cell is so wide
// to the bottom; NaN without kept models.
double DoiEnsemble(const TEnsembleResult &result);

// The teaching model's: the deepest Bostick depth among the included
// points (NaN without points).
double DoiTeaching(const TMtData &data);

}  // namespace orvika
