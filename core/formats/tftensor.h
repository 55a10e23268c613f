// Conventions: docs/methods/tensor.md
// A transfer function's full tensor and tipper as the tensor analysis
// takes them: one row a frequency (period ascending), the tipper matched
// to the impedances by frequency, turned to the axes asked for.
#pragma once
#include <optional>
#include <vector>

#include "core/formats/tfconvert.h"
#include "core/method/tensor.h"

namespace orvika {

struct TTensorStation {
  std::vector<TTensorInput> Rows;  // period ascending
  // The axes of the rows, degrees clockwise from north: the file's own
  // rotation angle, or the angle turned to.
  double FrameDeg = 0.0;
};

// The rows of the file in its own axes (its rotation angle, 0 where it
// states none). A row whose frequency is no usable frequency is left out;
// a row without all four impedances has no tensor (its tipper stays).
TTensorStation TensorStationOf(const TTransferFunction &tf);

// The station in axes turned to angleDeg clockwise from north (the file's
// own angle undone first), variances and tipper with it.
TTensorStation TurnedTo(const TTensorStation &station, double angleDeg);

}  // namespace orvika
