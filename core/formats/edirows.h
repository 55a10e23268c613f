// The rows of an EDI file's data section as the shared conversion takes
// them: impedances from the Z blocks, impedances estimated from the
// spectra, or apparent resistivities; each refuses a block that does not
// hold one value per frequency.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/formats/edifile.h"
#include "core/formats/tfconvert.h"

namespace orvika {

// The Z components the mode needs, with their variances.
std::optional<std::string> ImpedanceRows(const TEdiFile &file, TTfMode mode, std::vector<TZRow> &rows);

// The impedances of the >SPECTRA blocks; reference names the channels used.
std::optional<std::string> SpectraRows(const TEdiFile &file, std::vector<TZRow> &rows, std::string &reference);

// The apparent resistivities and phases of the mode (xy or yx).
std::optional<std::string> RhoRows(const TEdiFile &file, TTfMode mode, std::vector<TRhoRow> &rows);

// The first rotation angle of the >ZROT block that is not zero.
std::optional<double> FirstRotation(const TEdiFile &file);
// The same for the apparent resistivities and phases: their own >RHOROT
// block, else the >ZROT the file gives beside them.
std::optional<double> RhoRotation(const TEdiFile &file);

// Everything the data section gives (every Z component with its variances,
// or the spectra's impedances; the apparent resistivities), for writing the
// file out again; Refusal says why it cannot be read.
TTransferFunction EdiTransferFunction(const TEdiFile &file);

}  // namespace orvika
