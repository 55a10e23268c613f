// A sounding from a file of either kind the program opens: a sounding file
// or an SEG EDI file, told apart by content (an EDI file's first non-blank
// text is ">HEAD"), never by its name. Every front end (the window's browse
// box, a dropped file, orvika-cli invert and survey) reads files through here.
#pragma once
#include <string>
#include <string_view>
#include "core/formats/edisounding.h"
#include "core/formats/soundingfile.h"

namespace orvika {

enum class TSoundingKind { SoundingFile, Edi };

struct TSoundingSource {
  TSoundingKind Kind = TSoundingKind::SoundingFile;
  // As for a sounding file: Ok with the data to install, CannotOpen with the
  // system's message, or Unreadable with the reason (an EDI refusal included).
  TReadResult Read;
  TEdiImport Edi;  // the import with its report, for an EDI file
};

// Tells the kind from the bytes and reads them; stem names an EDI station
// whose file gives no DATAID.
TSoundingSource ParseSoundingSource(std::string_view bytes, std::string_view stem, const TEdiOptions &options);

// Opens the file (the path used whole) and reads it as above.
TSoundingSource ReadSoundingSource(const std::string &path, const TEdiOptions &options = {});

}  // namespace orvika
