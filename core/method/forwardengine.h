// Conventions: docs/methods/forward-engines.md
// The choice between the two forward engines and one call that runs either.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include "core/base/arrays.h"

namespace orvika {

enum class TForwardEngine {
  Exact,  // extended precision, the method's arithmetic: the numbers the window shows
  Fast    // double precision in closed form, for bulk work
};

// "exact" / "fast", as a command line spells them.
std::string_view ForwardEngineName(TForwardEngine engine);
// The engine of that name, or nothing for any other text (case matters).
std::optional<TForwardEngine> ForwardEngineFromName(std::string_view name);

// MTForward1D or MTForward1DFast, same arguments and contract. The fast one
// reuses a scratch owned by the calling thread, so repeated calls of one
// size allocate nothing.
void MTForward(TForwardEngine engine, std::int32_t n, std::int32_t L, DArray &appRho, const DArray &periods,
               const DArray &resistivities, const DArray &thicknesses);

}  // namespace orvika
