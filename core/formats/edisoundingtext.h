// An EDI import taken exactly as its converted sounding file would be read:
// the numbers pass through the sounding file's text, so inverting an EDI
// file, in the window or orvika-cli, gives what converting it and opening
// the result gives, phases included.
#pragma once
#include "core/formats/tfimport.h"
#include "core/formats/soundingfile.h"

namespace orvika {

// Ok with the data of TfSoundingLines(import) read back, or Unreadable
// with the import's reason.
TReadResult TfSoundingAsFile(const TTfImport &import);

}  // namespace orvika
