// Conventions: docs/methods/doi.md
// How well the smooth model's data resolve each of its layers: the model
// resolution matrix of the linearised problem at the solution,
//   R = (J^T W J + mu P)^-1 J^T W J,
// W the data's inverse variances, mu the multiplier kept and P the
// penalty's matrix (R_d^T R_d of the roughness, plus alpha I with a
// reference model). Row k of R is the averaging kernel through which the
// model sees layer k: a delta where the data resolve it, a wide low row
// where they do not.
#pragma once
#include <vector>
#include <Eigen/Dense>
#include "core/method/mtdata.h"
#include "core/method/occam.h"

namespace orvika {

struct TSmoothResolution {
  Eigen::MatrixXd Matrix;  // R, layers x layers; row k the averaging kernel of layer k
  std::vector<double> Diagonal;
  // Per layer, decades of depth: the root-mean-square distance of its row's
  // entries from the layer, weighed by their squares (a Backus-Gilbert
  // spread), sqrt(sum_j (c_j - c_k)^2 R_kj^2 / sum_j R_kj^2), c the layers'
  // LayerLogCentres. 0 for a delta; NaN for a row of zeros.
  std::vector<double> Spread;
  // Per layer: sum_i |(W^1/2 J)_ik| over the data, the data's sensitivity
  // to the layer's log10 resistivity in standard deviations per decade.
  std::vector<double> CumulativeSensitivity;
  double DegreesOfFreedom = 0.0;  // trace R: how many model parameters the data fix
};

// R for the weighted sensitivity A = W^1/2 J, the penalty's matrix P and
// mu >= 0, through the pseudo-inverse where J^T W J + mu P is singular (a
// direction neither the data nor the penalty see resolves nothing). mu
// infinite gives the limit, the resolution of the models the penalty does
// not see (N (N^T G N)^+ N^T G, N a basis of P's null space): a smooth
// model kept at its start, a half-space, resolves its level alone.
Eigen::MatrixXd ResolutionMatrix(const Eigen::MatrixXd &weighted, const Eigen::MatrixXd &penalty, double multiplier);

// log10 of each layer's centre depth (m): the middle, in log depth, of its
// top and bottom; the top layer's and the half-space's reach one step of
// their neighbour's beyond their one interface. Meshes of 3 layers or more.
std::vector<double> LayerLogCentres(const TOccamMesh &mesh);

// Diagonal, spread and cumulative sensitivity from R and A on the mesh.
TSmoothResolution ResolutionOf(const Eigen::MatrixXd &matrix, const Eigen::MatrixXd &weighted, const TOccamMesh &mesh);

// The resolution of a fitted smooth model (TargetMet or TargetNotMet) of
// data with settings: at its resistivities, its multiplier (infinite for
// the start kept), the data its fit used. Empty for a refused or cancelled result.
TSmoothResolution SmoothResolution(const TMtData &data, const TOccamSettings &settings, const TOccamResult &result);

}  // namespace orvika
