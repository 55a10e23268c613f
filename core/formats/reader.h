// The readers of sounding files, one driver per format, registered in one
// place. A driver tells by content how sure it is that bytes are its
// format (the file name's extension only tips a tie) and opens them; the
// sounding source asks every driver and opens with the surest.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/formats/edisounding.h"
#include "core/formats/soundingfile.h"

namespace orvika {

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
  TEdiImport Import;
};

struct TReaderDriver {
  const char *Name;                            // "EDI", "J-file", ...
  std::vector<std::string_view> Extensions;    // lower case, without the dot
  int (*Identify)(std::string_view bytes);     // a TConfidence by content
  // stem names a station the file leaves unnamed.
  TReaderResult (*Open)(std::string_view bytes, std::string_view stem, const TEdiOptions &options);
};

// Every driver, in the order a tie is broken: the sounding file last.
const std::vector<TReaderDriver> &ReaderDrivers();

// The driver for the bytes: the highest confidence, where two tie the one
// whose extensions hold the name's; the sounding file when none claims them.
const TReaderDriver &IdentifyReader(std::string_view bytes, std::string_view fileName);

// The extensions of the transfer-function formats ("edi", "j", ...), in
// driver order, without repeats.
std::vector<std::string> TransferFunctionExtensions();

// The import of a transfer-function driver as a reader result.
TReaderResult TransferFunctionResult(TEdiImport import);

}  // namespace orvika
