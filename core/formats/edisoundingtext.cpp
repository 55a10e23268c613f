#include "core/formats/edisoundingtext.h"

#include <string>

namespace orvika {

TReadResult TfSoundingAsFile(const TTfImport &import) {
  if (import.Refusal) return TfReadResult(import);
  std::string text;
  for (const std::string &line : TfSoundingLines(import, '.')) text += line + '\n';
  return ParseSounding(text);
}

}  // namespace orvika
