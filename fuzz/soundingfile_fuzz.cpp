// Fuzz target: any bytes as a sounding file. A file that is accepted is
// installed and, when it can, started and stepped, as the window would.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include "core/inversion.h"
#include "core/soundingfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  const orvika::TReadResult r = orvika::ParseSounding(bytes);
  if (r.Status != orvika::TReadStatus::Ok) return 0;
  orvika::TWorkspace ws;
  orvika::InstallSounding(ws, r.Data);
  // Keep the forward work small: long soundings are read and installed only.
  constexpr std::int32_t MaxStepped = 64;
  if (ws.SoundingCount > MaxStepped) return 0;
  orvika::TStartSettings settings;
  settings.InitialRho = ws.InitialRho;
  if (orvika::StartInversion(ws, settings).Outcome == orvika::TStartOutcome::Ready)
    orvika::InversionStep(ws, settings.StepLength);
  return 0;
}
