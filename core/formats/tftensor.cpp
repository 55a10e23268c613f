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

double FromNorth90(double deg, double frameDeg) {
  double r = std::fmod(deg + frameDeg, 90.0);
  if (r < 0.0) r += 90.0;
  return r >= 90.0 ? 0.0 : r;
}

double FromNorth360(double deg, double frameDeg) {
  double r = std::fmod(deg + frameDeg, 360.0);
  if (r < 0.0) r += 360.0;
  return r >= 360.0 ? 0.0 : r;
}

double FromNorth180(double deg, double frameDeg) {
  double r = std::fmod(deg + frameDeg + 90.0, 180.0);
  if (r < 0.0) r += 180.0;
  return r - 90.0;
}

std::optional<double> StationStrikeDeg(const TTransferFunction &tf, const TTensorOptions &options) {
  const TTensorStation station = TensorStationOf(tf);
  const TTensorAnalysis a = AnalyseTensor(station.Rows, options);
  const double strike = FromNorth90(a.PhaseTensorStrike.StrikeDeg, station.FrameDeg);
  if (!std::isfinite(strike)) return std::nullopt;
  return strike;
}

std::optional<double> RotationTarget(const TTransferFunction &tf, const TTfRotation &rotation) {
  switch (rotation.Kind) {
    case TTfRotation::TKind::None: return tf.RotationAngle.value_or(0.0);
    case TTfRotation::TKind::Angle: return rotation.AngleDeg;
    case TTfRotation::TKind::Strike: return StationStrikeDeg(tf);
  }
  return std::nullopt;
}

void TurnZRows(std::vector<TZRow> &rows, double turnDeg) {
  double r[2][2];
  RotationMatrix(turnDeg, r);
  // z'_a = sum_b M_ab z_b with a = 2i + j, b = 2k + l: M_ab = R_ik R_jl.
  double m[ZComponentCount][ZComponentCount];
  for (int a = 0; a < ZComponentCount; ++a)
    for (int b = 0; b < ZComponentCount; ++b) m[a][b] = r[a / 2][b / 2] * r[a % 2][b % 2];
  for (TZRow &row : rows) {
    if (row.Refusal) continue;
    bool all = true;
    for (int c = 0; c < ZComponentCount; ++c) all = all && row.Z[c].has_value();
    if (!all) {
      row.Refusal = Refuse("not all four impedances, so it cannot be rotated");
      continue;
    }
    TTensor z;
    for (int c = 0; c < ZComponentCount; ++c) {
      z.Z[c / 2][c % 2] = *row.Z[c];
      z.Var[c / 2][c % 2] = row.Var[c];
    }
    const TTensor turned = RotateTensor(z, turnDeg);
    for (int c = 0; c < ZComponentCount; ++c) {
      row.Z[c] = turned.Z[c / 2][c % 2];
      row.Var[c] = turned.Var[c / 2][c % 2];
    }
    if (row.Cov) {
      TZCovariance cov{};
      for (int a = 0; a < ZComponentCount; ++a)
        for (int b = 0; b < ZComponentCount; ++b)
          for (int p = 0; p < ZComponentCount; ++p)
            for (int q = 0; q < ZComponentCount; ++q) cov[a][b] += m[a][p] * m[b][q] * (*row.Cov)[p][q];
      row.Cov = cov;
      // The covariance's diagonal is the variance (tfconvert.h): one source.
      for (int c = 0; c < ZComponentCount; ++c) row.Var[c] = cov[c][c].real();
    }
  }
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

TStationTensor AnalyseStation(const TTransferFunction &tf, const TTfRotation &rotation, const TTensorOptions &options) {
  TStationTensor out;
  out.Station = TensorStationOf(tf);
  if (out.Station.Rows.empty()) {
    out.Refusal = Refuse("it holds no full tensor and no tipper");
    return out;
  }
  if (rotation.Any()) {
    const std::optional<double> to = RotationTarget(tf, rotation);
    if (!to) {
      out.Refusal = Refuse(NoStrikeText);
      return out;
    }
    out.Station = TurnedTo(out.Station, *to);
  }
  out.Analysis = AnalyseTensor(out.Station.Rows, options);
  return out;
}

TTfDimensionality DimensionalitySummary(const TTensorAnalysis &a, double frameDeg) {
  TTfDimensionality d;
  d.OneDCount = static_cast<std::int32_t>(a.OneDCount);
  d.VerdictCount = static_cast<std::int32_t>(a.VerdictCount);
  for (const TTensorPeriod &p : a.Periods) {
    if (static_cast<int>(p.Verdict) > static_cast<int>(d.Worst)) d.Worst = p.Verdict;  // the enum's order: worse later
    if (std::isfinite(p.BetaDeg.Value) && !(std::fabs(p.BetaDeg.Value) <= d.MaxAbsBetaDeg))
      d.MaxAbsBetaDeg = std::fabs(p.BetaDeg.Value);
  }
  d.StrikeDeg = FromNorth90(a.PhaseTensorStrike.StrikeDeg, frameDeg);
  d.StrikeConcentration = a.PhaseTensorStrike.Concentration;
  return d;
}

std::optional<TTfDimensionality> DimensionalityOf(const TTransferFunction &tf, const TTensorOptions &options) {
  const TStationTensor analysed = AnalyseStation(tf, {}, options);
  if (analysed.Refusal || analysed.Analysis.VerdictCount == 0) return std::nullopt;
  return DimensionalitySummary(analysed.Analysis, analysed.Station.FrameDeg);
}

std::vector<TTensorColumn> TensorColumns(const TTensorPeriod &p, double frameDeg) {
  TValueErr alpha = p.AlphaDeg, strike = p.StrikeDeg, invStrike = p.InvariantStrikeDeg;
  alpha.Value = FromNorth180(alpha.Value, frameDeg);
  strike.Value = FromNorth90(strike.Value, frameDeg);
  invStrike.Value = FromNorth90(invStrike.Value, frameDeg);
  TValueErr realAz = p.RealArrow.AzimuthDeg, imagAz = p.ImagArrow.AzimuthDeg;
  realAz.Value = FromNorth360(realAz.Value, frameDeg);
  imagAz.Value = FromNorth360(imagAz.Value, frameDeg);
  return {{"alpha_deg", "alpha", alpha},
          {"beta_deg", "beta", p.BetaDeg},
          {"phi_max_deg", "Phi_max", p.PhiMaxDeg},
          {"phi_min_deg", "Phi_min", p.PhiMinDeg},
          {"ellipticity", "ellipt.", p.Ellipticity},
          {"swift_skew", "Swift", p.SwiftSkew},
          {"bahr_skew", "Bahr", p.BahrSkew},
          {"strike_deg", "strike", strike},
          {"invariant_strike_deg", "WAL str.", invStrike},
          {"tipper", "|T|", p.TipperMagnitude},
          {"real_arrow", "Re arrow", p.RealArrow.Length},
          {"real_arrow_deg", "Re az.", realAz},
          {"imag_arrow", "Im arrow", p.ImagArrow.Length},
          {"imag_arrow_deg", "Im az.", imagAz}};
}

}  // namespace orvika
