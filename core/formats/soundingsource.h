// A sounding from a file of any kind the program opens: a sounding file or
// a magnetotelluric transfer function (EDI, J-file, EMTF Z-file, EMTF XML),
// told apart by content by the reader drivers (core/formats/reader.h), the
// name's extension only breaking a tie. Every front end (the window's
// browse box, a dropped file, orvika-cli invert and survey) reads files
// through here.
#pragma once
#include <string>
#include <string_view>
#include "core/formats/tfimport.h"
#include "core/formats/soundingfile.h"

namespace orvika {

// TransferFunction: a transfer-function file of any format, with its import report.
enum class TSoundingKind { SoundingFile, TransferFunction };

struct TSoundingSource {
  TSoundingKind Kind = TSoundingKind::SoundingFile;
  std::string Format = "sounding file";  // the reader's name: "EDI", "J-file", ...
  // As for a sounding file: Ok with the data to install, CannotOpen with the
  // system's message, or Unreadable with the reason (an import's refusal included).
  TReadResult Read;
  TTfImport Import;  // the import with its report, for a transfer-function file
};

// Tells the kind from the bytes and reads them, with the static shift of
// options applied (to a sounding file too); stem names a station whose
// file leaves it unnamed. fileName (may be empty) only breaks ties.
TSoundingSource ParseSoundingSource(std::string_view bytes, std::string_view stem, const TTfOptions &options,
                                    std::string_view fileName = {});

// The static shift by hand: every rho_a of what was read (the sounding and
// the import's points) times factor, phases and relative errors untouched.
// ParseSoundingSource applies options.StaticShift so; a front end that
// builds a source itself calls it.
void ApplyStaticShift(TSoundingSource &source, double factor);

// Opens the file (the path used whole) and reads it as above.
TSoundingSource ReadSoundingSource(const std::string &path, const TTfOptions &options = {});

}  // namespace orvika
