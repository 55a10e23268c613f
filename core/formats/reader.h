// Conventions: docs/methods/readers.md
// The readers of sounding files, one driver per format, registered in one
// place. A driver tells by content how sure it is that bytes are its
// format (the file name's extension only tips a tie) and opens them; the
// sounding source asks every driver and opens with the surest.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/tfimport.h"
#include "core/formats/soundingfile.h"
#include "core/formats/tfconvert.h"

namespace orvika {

// What a file no transfer-function reader knows is told, after its path.
inline constexpr const char *NotATransferFunctionText =
    " is not a transfer-function file (EDI, J-file, EMTF Z-file or EMTF XML)";

// How sure a driver is that bytes are its format.
enum TConfidence : int {
  NotMine = 0,
  Fallback = 1,   // the reader of last resort (the sounding file)
  Possible = 40,  // the content fits, loosely
  Certain = 100,  // a signature only this format has
};

// What opening gives: the sounding file's read result (Ok with the data to
// install, or Unreadable with the reason), and for a transfer-function
// file the import with its report.
struct TReaderResult {
  bool TransferFunction = false;  // Import holds the import and its report
  TReadResult Read;
  TTfImport Import;
};

struct TReaderDriver {
  const char *Name;                            // "EDI", "J-file", ...
  std::vector<std::string_view> Extensions;    // lower case, without the dot
  int (*Identify)(std::string_view bytes);     // a TConfidence by content
  // stem names a station the file leaves unnamed.
  TReaderResult (*Open)(std::string_view bytes, std::string_view stem, const TTfOptions &options);
  // The transfer function as the file gives it; empty for the sounding file.
  TTransferFunction (*Read)(std::string_view bytes, std::string_view stem);
};

// Every driver, in the order a tie is broken: the sounding file last.
const std::vector<TReaderDriver> &ReaderDrivers();

// The driver for the bytes: the highest confidence, where two tie the one
// whose extensions hold the name's; the sounding file when none claims them.
const TReaderDriver &IdentifyReader(std::string_view bytes, std::string_view fileName);

// The extensions of the transfer-function formats ("edi", "j", ...), in
// driver order, without repeats.
std::vector<std::string> TransferFunctionExtensions();

// Reads and converts the bytes of a transfer-function file of any format
// (the driver chosen as IdentifyReader does); bytes no transfer-function
// driver claims are read as EDI, which refuses them with its reason.
TTfImport ImportTransferFunction(std::string_view bytes, std::string_view stem, const TTfOptions &options,
                                  std::string_view fileName = {});

// The transfer function of a file of any transfer-function format, its
// impedance units checked against its apparent resistivities (Mended says
// what was mended); a refusal when no transfer-function driver claims it
// or a block it gives cannot be read (what is written out is the whole file).
TTransferFunction ReadTransferFunction(std::string_view bytes, std::string_view stem, std::string_view fileName = {});

// The import of a transfer-function driver as a reader result.
TReaderResult TransferFunctionResult(TTfImport import);

}  // namespace orvika
