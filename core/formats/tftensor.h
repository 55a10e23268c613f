// Conventions: docs/methods/tensor.md
// A transfer function's full tensor and tipper as the tensor analysis
// takes them: one row a frequency (period ascending), the tipper matched
// to the impedances by frequency, turned to the axes asked for.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/base/refusal.h"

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

// A strike (modulo 90) or an alpha (modulo 180) read in axes at frameDeg,
// as an angle from north: in [0, 90) and in [-90, 90).
double FromNorth90(double deg, double frameDeg);
double FromNorth180(double deg, double frameDeg);
// An induction arrow's azimuth read in axes at frameDeg, from north in [0, 360).
double FromNorth360(double deg, double frameDeg);

// The station's phase-tensor strike from north, in [0, 90), over the
// periods that are not 1-D; none where every period is 1-D.
std::optional<double> StationStrikeDeg(const TTransferFunction &tf, const TTensorOptions &options = {});

// The angle from north a rotation turns to: its angle, or the station's
// strike (none where the station has none: NoStrikeText).
std::optional<double> RotationTarget(const TTransferFunction &tf, const TTfRotation &rotation);
inline constexpr const char *NoStrikeText = "The file has no strike to rotate to: every period is 1-D";

// The impedance rows in axes turned by turnDeg clockwise, by RotateTensor,
// a whole covariance with them (Cov' = M Cov M^T, M the rotation of the
// four elements). A row without all four elements cannot be turned: it is
// refused, saying so.
void TurnZRows(std::vector<TZRow> &rows, double turnDeg);

// The station in axes turned to angleDeg clockwise from north (the file's
// own angle undone first), variances and tipper with it.
TTensorStation TurnedTo(const TTensorStation &station, double angleDeg);

// The station's rows turned as rotation says and their analysis; a refusal
// where the file holds neither a whole tensor nor a tipper, or rotation asks
// for a strike the station lacks (NoStrikeText).
struct TStationTensor {
  TRefusal Refusal;
  TTensorStation Station;
  TTensorAnalysis Analysis;
};
TStationTensor AnalyseStation(const TTransferFunction &tf, const TTfRotation &rotation = {},
                              const TTensorOptions &options = {});

// The summary of an analysis of rows in axes at frameDeg (the strike from north).
TTfDimensionality DimensionalitySummary(const TTensorAnalysis &analysis, double frameDeg);
// The station's summary; none where no period has a verdict.
std::optional<TTfDimensionality> DimensionalityOf(const TTransferFunction &tf, const TTensorOptions &options = {});

// One period's numbers as every output names them: the key (JSON, CSV,
// Python), the table's title, the value with its error; angles from north.
struct TTensorColumn {
  const char *Key;    // "alpha_deg", "beta_deg", ...
  const char *Title;  // "alpha", "beta", ...
  TValueErr Value;
};
std::vector<TTensorColumn> TensorColumns(const TTensorPeriod &p, double frameDeg);

}  // namespace orvika
