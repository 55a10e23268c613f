// Fuzz target: any bytes as a sounding file. A file that is accepted is
// installed and, when it can, started and stepped, as the window would.
// What the reader promises is checked on every input, so a broken promise
// aborts here (and in the corpus replay of the normal build) instead of
// surfacing later as a wrong picture.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include "core/method/inversion.h"
#include "core/formats/soundingfile.h"
#include "fuzz/importcheck.h"

using fuzzcheck::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  const orvika::TReadResult r = orvika::ParseSounding(bytes);
  fuzzcheck::CheckRead(r);
  if (r.Status != orvika::TReadStatus::Ok) return 0;
  const orvika::TSoundingData &d = r.Data;
  const auto size1 = static_cast<std::size_t>(d.Count) + 1;

  orvika::TWorkspace ws;
  orvika::InstallSounding(ws, d);
  Require(ws.SoundingCount == d.Count, "the whole sounding is installed");
  for (const orvika::DArray *a : {&ws.SoundingPeriod, &ws.SoundingRhoApp, &ws.SoundingError,
                                  &ws.SoundingLogPeriod, &ws.SoundingLogRhoApp, &ws.Depth})
    Require(a->size() == size1, "the installed arrays hold count+1 elements");
  Require(ws.PointIncluded.size() == size1 && ws.PointNumber.size() == size1,
          "the installed flags hold count+1 elements");

  // Keep the forward work small: long soundings are read and installed only.
  constexpr std::int32_t MaxStepped = 64;
  if (ws.SoundingCount > MaxStepped) return 0;
  orvika::TStartSettings settings;
  settings.InitialRho = ws.InitialRho;
  if (orvika::StartInversion(ws, settings).Outcome == orvika::TStartOutcome::Ready)
    orvika::InversionStep(ws, settings.StepLength);
  return 0;
}
