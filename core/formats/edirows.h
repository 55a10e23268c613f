// The data section of an EDI file as the transfer function every format
// gives (tfconvert.h): impedances from the Z blocks or estimated from the
// spectra, apparent resistivities and phases, the rotation, the no-data
// value; a block that does not hold one value per frequency is the
// refusal of the modes that need it.
#pragma once

#include "core/formats/edifile.h"
#include "core/formats/tfconvert.h"

namespace orvika {

// Everything the data section gives (every Z component with its variances,
// or the spectra's impedances; the apparent resistivities), for the one
// conversion and for writing the file out again; Refusal says why it
// cannot be read at all.
TTransferFunction EdiTransferFunction(const TEdiFile &file);

}  // namespace orvika
