// Conventions: docs/methods/layered-model.md
// The layered model's JSON document (orvika-cli layers --json): the
// settings, the sounding, the misfit, every layer with its standard errors,
// equivalence limits, conductance and transverse resistance, the response
// and the correlation of the parameters.
#pragma once
#include <string>
#include <vector>
#include "core/formats/exportjson.h"
#include "core/method/layered.h"
#include "core/method/mtdata.h"

namespace orvika {

struct TWorkspace;

struct TLayeredJsonRun {
  std::string Source;  // the file's name as given
  TLayeredSettings Settings;
  const TMtData *Data = nullptr;  // the points fitted
  const TLayeredResult *Result = nullptr;
  double StaticShift = 1.0;  // rho_a of the file times this, by hand (docs/methods/static-shift.md)
  // The caller's own members (the joint fit with a TEM sounding), written
  // before "non_finite".
  std::vector<TJsonMember> Extras = {};
};

std::string LayeredJson(const TWorkspace &ws, const TLayeredJsonRun &run);

}  // namespace orvika
