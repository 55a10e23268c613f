#include "core/formats/tftensor.h"

#include <algorithm>
#include <cmath>

namespace orvika {

namespace {

bool UsableFrequency(double f) { return std::isfinite(f) && f > 0.0; }

// Matches rows across blocks: the readers' own tolerance for one frequency.
constexpr double FrequencyTolerance = 1e-6;

}  // namespace

TTensorStation TensorStationOf(const TTransferFunction &tf) {
  TTensorStation s;
  s.FrameDeg = tf.RotationAngle.value_or(0.0);
  TFrequencyIndex tipperAt(FrequencyTolerance);
  for (std::size_t i = 0; i < tf.Tipper.size(); ++i) tipperAt.Add(tf.Tipper[i].Frequency, i);
  std::vector<bool> tipperUsed(tf.Tipper.size(), false);
  auto tipperOf = [&](const TTipperRow &row) -> std::optional<TTipper> {
    if (!row.T[0] || !row.T[1]) return std::nullopt;
    TTipper t;
    for (int c = 0; c < 2; ++c) {
      t.T[c] = *row.T[c];
      t.Var[c] = row.Var[c];
    }
    return t;
  };
  for (const TZRow &row : tf.Z) {
    if (!UsableFrequency(row.Frequency) || row.Refusal) continue;
    TTensorInput in;
    in.Period = 1.0 / row.Frequency;
    bool all = true;
    for (int c = 0; c < ZComponentCount; ++c) all = all && row.Z[c].has_value();
    if (all) {
      TTensor z;
      for (int c = 0; c < ZComponentCount; ++c) {
        z.Z[c / 2][c % 2] = *row.Z[c];
        z.Var[c / 2][c % 2] = row.Var[c];
      }
      in.Z = z;
    }
    if (auto k = tipperAt.Find(row.Frequency)) {
      in.T = tipperOf(tf.Tipper[*k]);
      tipperUsed[*k] = true;
    }
    if (in.Z || in.T) s.Rows.push_back(in);
  }
  // A tipper at a frequency without impedances (or a file of tippers alone).
  for (std::size_t i = 0; i < tf.Tipper.size(); ++i) {
    if (tipperUsed[i] || !UsableFrequency(tf.Tipper[i].Frequency)) continue;
    TTensorInput in;
    in.Period = 1.0 / tf.Tipper[i].Frequency;
    in.T = tipperOf(tf.Tipper[i]);
    if (in.T) s.Rows.push_back(in);
  }
  std::stable_sort(s.Rows.begin(), s.Rows.end(), [](const TTensorInput &a, const TTensorInput &b) { return a.Period < b.Period; });
  return s;
}

TTensorStation TurnedTo(const TTensorStation &station, double angleDeg) {
  TTensorStation s = station;
  const double turn = angleDeg - station.FrameDeg;
  for (TTensorInput &row : s.Rows) {
    if (row.Z) row.Z = RotateTensor(*row.Z, turn);
    if (row.T) row.T = RotateTipper(*row.T, turn);
  }
  s.FrameDeg = angleDeg;
  return s;
}

}  // namespace orvika
