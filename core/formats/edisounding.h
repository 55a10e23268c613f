// From an EDI file to a sounding (the import itself is in tfimport.h).
#pragma once
#include <string>
#include <string_view>

#include "core/formats/edifile.h"
#include "core/formats/tfimport.h"

namespace orvika {

// The sounding of a read EDI file in the chosen mode: its transfer
// function (edirows.h) through the conversion every format shares.
TTfImport ConvertEdi(const TEdiFile &file, const TTfOptions &options);

// Reads and converts the bytes of an EDI file (stem names an unnamed station).
TTfImport ImportEdi(std::string_view bytes, std::string_view stem, const TTfOptions &options);

// Opens the file (the path used whole) and imports it; a file that cannot
// be opened is refused with the system's message.
TTfImport ReadEdiFile(const std::string &path, const TTfOptions &options);

}  // namespace orvika
