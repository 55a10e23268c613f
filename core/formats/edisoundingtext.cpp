/*
 * Sends a usable import's points through text lines and back through the sounding parser; refused
 * imports bypass both.
 */
#include "core/formats/edisoundingtext.h"

#include <string>

namespace orvika {

TReadResult EdiSoundingAsFile(const TEdiImport &import) {
  if (!import.Ok) return EdiReadResult(import);
  std::string text;
  for (const std::string &line : EdiSoundingLines(import, '.')) text += line + '\n';
  return ParseSounding(text);
}

}  // namespace orvika
