// Conventions: docs/methods/readers.md
// The J-file reader (the format of the classic COPROD/BC87 data sets and
// of BIRRP's output): '#' comments, '>' header lines (>LATITUDE,
// >LONGITUDE, >ELEVATION, >AZIMUTH, >MISDAT: the missing-data value,
// besides -999 and 1e32), the station name, then blocks headed
// by a component (RXY: apparent resistivity and phase; ZXY: impedance,
// in field units unless the header says S.I.) and a row count.
#pragma once
#include <string_view>

#include "core/formats/tfimport.h"
#include "core/formats/tfconvert.h"

namespace orvika {

// A TConfidence: Certain when the text after the comments and header lines
// is a station name followed by a block heading and its count.
int IdentifyJFile(std::string_view bytes);

// The transfer function of a J-file (Refusal says why there is none).
TTransferFunction ReadJFile(std::string_view bytes, std::string_view stem);

// Reads and converts the bytes of a J-file (stem names an unnamed station).
TTfImport ImportJFile(std::string_view bytes, std::string_view stem, const TTfOptions &options);

}  // namespace orvika
