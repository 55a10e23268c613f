#include "core/formats/ediwriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <numbers>

#include "core/base/numtext.h"
#include "core/base/random.h"
#include "core/formats/edifile.h"
#include "core/method/mtforward.h"

namespace orvika {

namespace {

// Seventeen significant digits: every double reads back as itself, so a
// transfer function written out and read again converts to the same bits.
constexpr const char *ValueFormat = "%.17e";
constexpr int ValuesPerLine = 5;

// The number after the slashes is the value count. A short last line is ended too: 7 values give
// lines of 5 and 2, and an empty list gives the header alone.
void Block(std::string &out, const std::string &tag, const std::vector<double> &values) {
  out += ">" + tag + " // " + std::to_string(values.size()) + "\n";
  for (std::size_t i = 0; i < values.size(); ++i) {
    out += (i % ValuesPerLine == 0 ? "  " : " ") + FormatFloat(ValueFormat, values[i]);
    if (i % ValuesPerLine == ValuesPerLine - 1 || i + 1 == values.size()) out += "\n";
  }
}


constexpr double NoData = 1.0e32;
// A variance EDI cannot hold (its no-data magnitude and beyond) is written
// as the largest it holds: it stays an error far beyond any measurement's,
// where the no-data value would read back as no error at all (the floor).
constexpr double LargestVariance = 9.99999999999e29;
static_assert(LargestVariance < EdiNoDataMagnitude);

// Absent, NaN and infinite values become the no-data number instead of being skipped, which would
// shift the rest of the block against the frequencies.
double Written(std::optional<double> v) { return v && std::isfinite(*v) ? *v : NoData; }

// An angle as d:mm:ss.s (what every EDI reader takes).
std::string Dms(double degrees) {
  // The sign is kept apart because the whole degrees can be 0: -0.5 is written -0:30:00.0.
  const bool negative = degrees < 0.0;
  // Rounding to tenths of a second before splitting lets the carry reach minutes and degrees:
  // 12.99999 degrees is 467999.64 tenths, rounds to 468000 and is written 13:00:00.0, never with
  // 60 seconds.
  const double tenths = std::round(std::fabs(degrees) * 36000.0);
  // The cap keeps the cast within the integer's range for a huge angle.
  const long long t = static_cast<long long>(std::min(tenths, 1e12));
  const long long d = t / 36000, m = (t / 600) % 60, ts = t % 600;
  char text[48];
  std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld.%lld", negative ? "-" : "", d, m, ts / 10, ts % 10);
  return text;
}

// One written row: a frequency with its impedance row and apparent
// resistivities, where the transfer function gives them.
struct TFrequencyRow {
  double Frequency = 0.0;
  // Null when the frequency comes only from an apparent resistivity row.
  const TZRow *Z = nullptr;
  const TRhoRow *Rho[2] = {nullptr, nullptr};  // xy, yx
};

// The frequencies of the impedance rows and the apparent resistivity rows,
// matched by value, highest first.
std::vector<TFrequencyRow> RowsByFrequency(const TTransferFunction &tf) {
  std::vector<TFrequencyRow> rows;
  TFrequencyIndex index[2] = {TFrequencyIndex(1e-9), TFrequencyIndex(1e-9)};  // rows still free for xy, yx
  for (const TZRow &z : tf.Z) {
    // Impedance rows are not merged with each other: a repeated frequency stays as two rows.
    rows.push_back({z.Frequency, &z, {nullptr, nullptr}});
    for (TFrequencyIndex &i : index) i.Add(z.Frequency, rows.size() - 1);
  }
  const std::vector<TRhoRow> *rho[2] = {&tf.RhoXy, &tf.RhoYx};
  for (int k = 0; k < 2; ++k)
    for (const TRhoRow &r : *rho[k]) {
      std::optional<std::size_t> at = index[k].Find(r.Frequency);
      if (at && rows[*at].Rho[k] != nullptr) at.reset();  // a repeated frequency gets a row of its own
      if (!at) {
        // The new row enters both indexes, so a yx value at a frequency without impedance can join
        // the row its xy value made.
        rows.push_back({r.Frequency, nullptr, {nullptr, nullptr}});
        at = rows.size() - 1;
        for (TFrequencyIndex &i : index) i.Add(r.Frequency, *at);
      }
      rows[*at].Rho[k] = &r;
    }
  // Stable, so rows of equal frequency keep the order they were added in.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TFrequencyRow &a, const TFrequencyRow &b) { return a.Frequency > b.Frequency; });
  return rows;
}

template <typename Column>
void WriteImpedanceBlocks(std::string &out, const TTransferFunction &tf, const Column &column) {
  for (int c = 0; c < ZComponentCount; ++c) {
    if (!tf.HasComponent[c]) continue;
    const std::string base = std::string("Z") + ZComponentName[c];
    const auto part = [&](bool imaginary) {
      return column([&](const TFrequencyRow &r) -> std::optional<double> {
        if (!r.Z || !r.Z->Z[c] || r.Z->Refusal) return std::nullopt;
        return imaginary ? r.Z->Z[c]->imag() : r.Z->Z[c]->real();
      });
    };
    Block(out, base + "R ROT=ZROT", part(false));
    Block(out, base + "I ROT=ZROT", part(true));
    const bool anyVariance = std::any_of(tf.Z.begin(), tf.Z.end(), [&](const TZRow &z) { return z.Var[c] > 0.0; });
    if (anyVariance)
      Block(out, base + ".VAR ROT=ZROT", column([&](const TFrequencyRow &r) -> std::optional<double> {
              if (!r.Z || !(r.Z->Var[c] > 0.0)) return std::nullopt;
              return std::min(r.Z->Var[c], LargestVariance);
            }));
  }
}

template <typename Column>
void WriteRhoBlocks(std::string &out, const std::vector<TFrequencyRow> &rows, const Column &column) {
  const char *pairs[2] = {"XY", "YX"};
  for (int k = 0; k < 2; ++k) {
    // A pair without any row is skipped; one row is enough to write all four blocks, with no data
    // where a field is absent.
    if (std::none_of(rows.begin(), rows.end(), [&](const TFrequencyRow &r) { return r.Rho[k] != nullptr; })) continue;
    const auto field = [&](std::optional<double> TRhoRow::*member) {
      return column([&, member](const TFrequencyRow &r) -> std::optional<double> {
        return r.Rho[k] ? r.Rho[k]->*member : std::nullopt;
      });
    };
    const std::string pair = pairs[k];
    Block(out, "RHO" + pair, field(&TRhoRow::Rho));
    Block(out, "RHO" + pair + ".ERR", field(&TRhoRow::RhoErr));
    Block(out, "PHS" + pair, field(&TRhoRow::Phase));
    Block(out, "PHS" + pair + ".ERR", field(&TRhoRow::PhaseErr));
  }
}

}  // namespace

// Station name, noise and seed keep their defaults; a caller sets them before passing the response
// to WriteEdi.
TEdiStationResponse ModelResponse(const std::vector<double> &periods, std::int32_t L, const DArray &resistivities,
                                  const DArray &thicknesses) {
  TEdiStationResponse station;
  station.Periods = periods;
  for (double t : periods) {
    const complex z = SurfaceImpedance(t, L, resistivities, thicknesses).Impedance;
    station.Zxy.emplace_back(static_cast<double>(z.re), static_cast<double>(z.im));
  }
  return station;
}

std::string WriteEdi(const TEdiStationResponse &station) {
  // A period without an impedance, or the reverse, is dropped.
  const std::size_t n = std::min(station.Periods.size(), station.Zxy.size());
  const bool noisy = station.Noise > 0.0 && std::isfinite(station.Noise);
  TRandom noise(station.Seed);
  // Highest frequency first, as field files usually are; the noise is drawn
  // in that order.
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  // Indexes are sorted, not the values, so each period stays with its impedance; rising period is
  // falling frequency.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return station.Periods[a] < station.Periods[b]; });
  TTransferFunction tf;
  tf.Station = station.Station;
  tf.Latitude = tf.Longitude = tf.Elevation = 0.0;
  for (bool &has : tf.HasComponent) has = true;
  for (std::size_t i : order) {
    std::complex<double> z = station.Zxy[i];
    // Taken from the impedance before noise is added. With F = 0.05 and |Z| = 2, sd is 0.1, the
    // variance 0.01, and each part is scattered by 0.1/sqrt(2) = 0.0707.
    const double sd = noisy ? station.Noise * std::abs(z) : 0.0;
    if (noisy) {
      // Each part carries half the variance, so E|dZ|^2 = (F |Z|)^2.
      const double a = noise.Normal(), b = noise.Normal();
      z += std::complex<double>(a, b) * (sd / std::sqrt(2.0));
    }
    TZRow row;
    row.Frequency = 1.0 / station.Periods[i];
    row.Z[ZXx] = row.Z[ZYy] = Cx(0.0, 0.0);
    row.Z[ZXy] = z;
    row.Z[ZYx] = -z;
    // The diagonal gets the same variance as the off-diagonal components. NaN without noise makes
    // WriteImpedanceBlocks leave out the variance blocks.
    for (double &v : row.Var) v = noisy ? sd * sd : NAN;
    tf.Z.push_back(row);
  }
  std::string info = "Synthetic response of a layered model";
  if (noisy) info += ", relative noise " + FormatFloat("%.4e", station.Noise) + ", seed " + std::to_string(station.Seed);
  return WriteEdi(tf, info);
}

std::string WriteEdi(const TTransferFunction &tf, const std::string &info) {
  std::string name = tf.Station;
  std::replace(name.begin(), name.end(), '"', '\'');
  std::replace(name.begin(), name.end(), '\n', ' ');
  std::replace(name.begin(), name.end(), '\r', ' ');
  std::string out;
  out += ">HEAD\n  DATAID=\"" + name + "\"\n  ACQBY=\"orvika\"\n  FILEBY=\"orvika\"\n";
  if (tf.Latitude) out += "  LAT=" + Dms(*tf.Latitude) + "\n";
  if (tf.Longitude) out += "  LONG=" + Dms(*tf.Longitude) + "\n";
  // An elevation of the no-data magnitude would read back as none; any
  // other is written to read back as the same number.
  if (tf.Elevation && std::fabs(*tf.Elevation) < EdiNoDataMagnitude)
    out += "  ELEV=" + RoundTripNumber(*tf.Elevation) + "\n";
  out += "  STDVERS=\"SEG 1.0\"\n  EMPTY=1.0E32\n\n";
  std::string infoLine = info;
  std::replace(infoLine.begin(), infoLine.end(), '>', ' ');
  std::replace(infoLine.begin(), infoLine.end(), '\n', ' ');
  out += ">INFO\n  " + infoLine + "\n\n";
  out += ">=DEFINEMEAS\n  MAXCHAN=4\n  MAXRUN=999\n  MAXMEAS=9999\n  UNITS=M\n  REFTYPE=CART\n";
  out += "  REFLAT=0:00:00.0\n  REFLONG=0:00:00.0\n  REFELEV=0\n\n";
  out += ">HMEAS ID=1001.001 CHTYPE=HX X=0 Y=0 Z=0 AZM=0\n>HMEAS ID=1002.001 CHTYPE=HY X=0 Y=0 Z=0 AZM=90\n";
  out += ">EMEAS ID=1003.001 CHTYPE=EX X=-50 Y=0 Z=0 X2=50 Y2=0\n";
  out += ">EMEAS ID=1004.001 CHTYPE=EY X=0 Y=-50 Z=0 X2=0 Y2=50\n\n";
  const std::vector<TFrequencyRow> rows = RowsByFrequency(tf);
  out += ">=MTSECT\n  SECTID=\"" + name + "\"\n  NFREQ=" + std::to_string(rows.size()) +
         "\n  HX=1001.001\n  HY=1002.001\n  EX=1003.001\n  EY=1004.001\n\n";
  const auto column = [&](auto value) {
    std::vector<double> v;
    for (const TFrequencyRow &r : rows) v.push_back(Written(value(r)));
    return v;
  };
  Block(out, "FREQ ORDER=DEC", column([](const TFrequencyRow &r) { return std::optional<double>(r.Frequency); }));
  if (!tf.Z.empty()) {
    Block(out, "ZROT", std::vector<double>(rows.size(), tf.RotationAngle.value_or(0.0)));
    WriteImpedanceBlocks(out, tf, column);
  }
  // Apparent resistivities alone keep their rotation in their own block.
  if (tf.Z.empty() && tf.RotationAngle)
    Block(out, "RHOROT", std::vector<double>(rows.size(), *tf.RotationAngle));
  WriteRhoBlocks(out, rows, column);
  out += ">END\n";
  return out;
}

}  // namespace orvika
