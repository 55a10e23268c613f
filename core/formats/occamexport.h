// What orvika-cli occam writes for other programs: the JSON document in the
// shape of invert's (settings, data, RMS per iteration, model, response)
// with the smooth model's own numbers, and the model and response as CSV.
#pragma once
#include <string>
#include "core/method/bound.h"
#include "core/method/doi.h"
#include "core/method/mtdata.h"
#include "core/method/occam.h"
#include "core/method/resolution.h"
#include "core/method/workspace.h"

namespace orvika {

struct TOccamJsonRun {
  std::string Source;  // the file's name as given
  TOccamSettings Settings;
  const TMtData *Data = nullptr;  // the points fitted
  const TOccamResult *Result = nullptr;
  const TModelBound *Bound = nullptr;  // with --bound: written as "bound"
  double StaticShift = 1.0;  // rho_a of the file times this, by hand (docs/methods/static-shift.md)
  // Written as "resolution" (per layer), "degrees_of_freedom" and "doi_m";
  // null (and an empty "resolution") where absent.
  const TSmoothResolution *Resolution = nullptr;
  const TSmoothDoi *Doi = nullptr;
};

// ws holds the sounding as installed, with its include flags.
std::string OccamJson(const TWorkspace &ws, const TOccamJsonRun &run);

// layer, resistivity, top depth, bottom depth, thickness; the half-space's
// bottom and thickness are empty.
std::string OccamModelCsv(const TOccamResult &result);

// period, observed and calculated apparent resistivity, observed and
// calculated phase (empty where a point has none), per point fitted.
std::string OccamResponseCsv(const TMtData &data, const TOccamResult &result);

}  // namespace orvika
