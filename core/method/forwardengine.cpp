/*
 * Maps engine names to engines and back, and sends a forward computation to the engine asked for,
 * passing the caller's arguments through unchanged.
 */
#include "core/method/forwardengine.h"

#include "core/method/mtforward.h"
#include "core/method/mtforward_fast.h"

namespace orvika {

std::string_view ForwardEngineName(TForwardEngine engine) {
  return engine == TForwardEngine::Fast ? "fast" : "exact";
}

std::optional<TForwardEngine> ForwardEngineFromName(std::string_view name) {
  // Comparing with ForwardEngineName keeps each spelling in one place, so a new engine must also
  // join this list to be found by name.
  for (const TForwardEngine engine : {TForwardEngine::Exact, TForwardEngine::Fast})
    if (name == ForwardEngineName(engine)) return engine;
  return std::nullopt;
}

void MTForward(TForwardEngine engine, std::int32_t n, std::int32_t L, DArray &appRho, const DArray &periods,
               const DArray &resistivities, const DArray &thicknesses) {
  if (engine == TForwardEngine::Fast) {
    thread_local TFastForwardScratch scratch;
    MTForward1DFast(n, L, appRho, periods, resistivities, thicknesses, scratch);
  } else {
    MTForward1D(n, L, appRho, periods, resistivities, thicknesses);
  }
}

}  // namespace orvika
