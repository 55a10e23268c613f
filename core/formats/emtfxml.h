// Conventions: docs/methods/readers.md
// The EMTF XML reader (the EarthScope/USArray transfer-function archive's
// format): the station (Site Id, Location), and per Period the impedance Z
// with its variances (Z.VAR, or the residual and inverse signal
// covariances), and where given the apparent resistivities (RHO) and
// phases (PHS) to check the impedances' units against. Parsed with pugixml,
// which expands no entities beyond the five of XML itself.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/formats/tfimport.h"
#include "core/formats/tfconvert.h"

namespace orvika {

// Why a build without the XML parser (the browser's) refuses such a file.
inline constexpr const char *EmtfXmlUnreadText =
    "EMTF XML files are not read here: convert the file to EDI first (orvika-cli convert)";

// The parser's tree costs about 70 bytes per element, many times the few
// bytes an empty element takes in the file: a file of more elements than
// a transfer function of MaxEmtfXmlPeriods periods holds (each with its
// impedance, variances, covariances, tipper and rho/phase: at most
// EmtfXmlElementsPerPeriod) is refused before it is parsed, counted by its
// '<' characters, so the tree stays under about 150 MB.
inline constexpr std::size_t MaxEmtfXmlPeriods = 20000;
inline constexpr std::size_t EmtfXmlElementsPerPeriod = 100;
inline constexpr std::size_t MaxEmtfXmlElements = MaxEmtfXmlPeriods * EmtfXmlElementsPerPeriod + 10000;

// A TConfidence: Certain when the first element is <EM_TF>.
int IdentifyEmtfXml(std::string_view bytes);
// A text saved as UTF-16 with its byte order mark (FF FE little-endian,
// FE FF big-endian) as UTF-8 (a lone surrogate as U+FFFD); nullopt without
// such a mark. XML files are read and recognised through it.
std::optional<std::string> Utf16WithBomToUtf8(std::string_view bytes);

// The transfer function of an EMTF XML file (emtfxml.cpp, or emtfxmlabsent.cpp
// where the build has no pugixml), with what was mended as
// warnings (Refusal says why there is none).
TTransferFunction ReadEmtfXml(std::string_view bytes, std::string_view stem);

// Reads and converts the bytes of an EMTF XML file (stem names an unnamed
// station). Files that are not quite well formed (a bare '&' in free text,
// no XML declaration, NaN values, negative or missing variances) are read
// where the data are unambiguous, and the report says what was mended.
TTfImport ImportEmtfXml(std::string_view bytes, std::string_view stem, const TTfOptions &options);

}  // namespace orvika
