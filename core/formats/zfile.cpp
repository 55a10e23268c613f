#include "core/formats/zfile.h"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "core/base/numtext.h"
#include "core/formats/reader.h"
#include "core/formats/textlines.h"
#include "core/formats/tfconvert.h"

namespace orvika {

namespace {

// Bounds the memory one period can ask for: 32 channels leave 30 predicted ones, whose residual
// triangle is 30 * 31 = 930 numbers.
constexpr std::size_t MaxChannels = 32;
using Mat2 = std::array<std::array<Cx, 2>, 2>;

// The position in the header's list matters as much as the name: it is the channel's row or column
// in the period blocks.
struct TChannel {
  std::string Name;  // upper case: HX, HY, HZ, EX, EY, ...
  double Azimuth = 0.0;
};

struct TZFileHeader {
  std::string Station;
  std::optional<double> Latitude, Longitude, Declination;
  // The two line fields are zero-based indices, kept so that a refusal raised later can still
  // point into the header.
  std::size_t Channels = 0, Frequencies = 0, CountLine = 0, OrientationLine = 0;
  std::vector<TChannel> Channel;
};

// The text must already be in upper case. Searching backwards from position 0 tests the start
// alone, not the whole line.
bool StartsWith(const std::string &upper, std::string_view prefix) { return upper.rfind(prefix, 0) == 0; }

// A Fortran field too narrow for its value is written as stars: no data.
std::optional<double> ZNumber(std::string_view word) {
  // Stars read as NaN rather than as a failure, so the section still has its expected count and
  // the rest of the period stays usable.
  if (word.find_first_not_of('*') == std::string_view::npos) return NAN;
  return FieldNumber(word);
}

// The first word alone decides. A line that starts with a number and goes wrong later still
// belongs to the section, and SectionNumbers reports the bad word.
bool IsNumberLine(std::string_view line) {
  const std::vector<std::string_view> words = Words(line);
  return !words.empty() && ZNumber(words.front()).has_value();
}

// The numbers on the lines after a section heading at line i (moves i past them).
TRefusal SectionNumbers(const std::vector<std::string_view> &lines, std::size_t &i,
                                          std::size_t expected, const char *what, std::vector<double> &out) {
  const std::size_t heading = i;
  out.clear();
  for (++i; i < lines.size() && IsNumberLine(lines[i]); ++i)
    for (std::string_view w : Words(lines[i])) {
      const std::optional<double> v = ZNumber(w);
      if (!v) return Refuse(LineText(i) + "\"" + std::string(w.substr(0, 24)) + "\" is not a number");
      out.push_back(*v);
    }
  if (out.size() != expected)
    return Refuse(LineText(heading) + std::string(what) + " holds " + std::to_string(out.size()) + " numbers, " +
           std::to_string(expected) + " expected");
  return {};
}

void ReadCoordinates(const std::vector<std::string_view> &w, TZFileHeader &h) {
  // Words are taken by position: latitude, longitude, one word that is skipped, then the
  // declination. Longitudes from 0 to 360 are brought to the signed form, so 243.5 becomes -116.5.
  if (w.size() >= 3) {
    h.Latitude = ParseReal(w[1]);
    h.Longitude = ParseReal(w[2]);
    if (h.Longitude && *h.Longitude > 180.0) *h.Longitude -= 360.0;
  }
  if (w.size() >= 5) h.Declination = ParseReal(w[4]);
}

TRefusal ReadChannels(const std::vector<std::string_view> &lines, std::size_t &i, TZFileHeader &h) {
  h.OrientationLine = i;
  h.Channel.clear();  // a second list replaces the first
  for (std::size_t c = 0; c < h.Channels; ++c) {
    ++i;
    const std::vector<std::string_view> w = i < lines.size() ? Words(lines[i]) : std::vector<std::string_view>{};
    const std::optional<double> azimuth = w.size() >= 3 ? ParseReal(w[1]) : std::nullopt;
    if (!azimuth || !std::isfinite(*azimuth))
      return Refuse(LineText(std::min(i, lines.size())) + "channel " + std::to_string(c + 1) + " of " +
             std::to_string(h.Channels) + " has no orientation line");
    h.Channel.push_back({UpperAscii(w.back()), *azimuth});
  }
  return {};
}

// The header up to the first period; i is left at that line.
TRefusal ReadHeader(const std::vector<std::string_view> &lines, std::string_view stem, std::size_t &i,
                                      TZFileHeader &h) {
  for (i = 0; i < lines.size(); ++i) {
    const std::string upper = UpperAscii(TrimBlanks(lines[i]));
    const std::vector<std::string_view> w = Words(lines[i]);
    if (StartsWith(upper, "PERIOD")) break;
    if (StartsWith(upper, "STATION") && upper.find(':') != std::string::npos) {
      h.Station = std::string(TrimBlanks(TrimBlanks(lines[i]).substr(upper.find(':') + 1)));
    } else if (i == 3 && h.Station.empty() && w.size() == 1) {
      h.Station = std::string(w[0]);  // older files: the name alone on the fourth line
    } else if (StartsWith(upper, "COORDINATE")) {
      ReadCoordinates(w, h);
    } else if (StartsWith(upper, "NUMBER OF CHANNELS")) {
      const std::optional<std::int32_t> n = w.size() >= 4 ? ParseCount(w[3]) : std::nullopt;
      const std::optional<std::int32_t> m = w.size() >= 8 ? ParseCount(w[7]) : std::nullopt;
      if (!n || !m || *n < 2 || static_cast<std::size_t>(*n) > MaxChannels || *m < 0)
        return Refuse(LineText(i) + "the numbers of channels and frequencies do not read");
      h.Channels = static_cast<std::size_t>(*n);
      h.Frequencies = static_cast<std::size_t>(*m);
      h.CountLine = i;
    } else if (StartsWith(upper, "ORIENTATIONS")) {
      if (h.Channels == 0) return Refuse(LineText(i) + "the channels are listed before their number");
      if (auto problem = ReadChannels(lines, i, h)) return problem;
    }
  }
  if (h.Channel.empty()) return Refuse("The file has no channel orientations");
  if (h.Channel.size() != h.Channels)
    return Refuse(LineText(h.CountLine) + "the header says " + std::to_string(h.Channels) + " channels but " +
           std::to_string(h.Channel.size()) + " are listed");
  if (h.Station.empty()) h.Station = std::string(stem);
  return {};
}

// The name must be in upper case, as ReadChannels stores it. With duplicate names the first one
// wins.
std::optional<std::size_t> ChannelIndex(const TZFileHeader &h, std::string_view name) {
  for (std::size_t c = 0; c < h.Channel.size(); ++c)
    if (h.Channel[c].Name == name) return c;
  return std::nullopt;
}

// Rows of the direction cosines of two channels: a measured field is
// cos(a) X + sin(a) Y.
Mat2 Cosines(double a0, double a1) {
  constexpr double r = std::numbers::pi / 180.0;
  return {{{Cx(std::cos(a0 * r)), Cx(std::sin(a0 * r))}, {Cx(std::cos(a1 * r)), Cx(std::sin(a1 * r))}}};
}

Mat2 Mul(const Mat2 &a, const Mat2 &b) {
  Mat2 c{};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j];
  return c;
}

// A plain transpose without conjugation, which is enough for the turn matrices because their
// elements are real.
Mat2 Transposed(const Mat2 &a) { return {{{a[0][0], a[1][0]}, {a[0][1], a[1][1]}}}; }

std::optional<Mat2> Inverse(const Mat2 &a) {
  const Cx d = a[0][0] * a[1][1] - a[0][1] * a[1][0];
  // For two direction-cosine rows the determinant is sin(a1 - a0), so the limit refuses pairs
  // within about 0.00006 degrees of parallel or opposite. The negated test refuses NaN too.
  if (!(std::abs(d) > 1e-6)) return std::nullopt;
  return Mat2{{{a[1][1] / d, -a[0][1] / d}, {-a[1][0] / d, a[0][0] / d}}};
}

// Element (i, j) of a Hermitian matrix stored as its lower triangle of
// complex numbers, row by row.
Cx Lower(const std::vector<double> &v, std::size_t i, std::size_t j) {
  // Row r starts after r(r + 1)/2 complex numbers, so element (2, 1) is number 3 + 1 = 4, held in
  // v[8] and v[9]. Element (1, 2) is the same pair conjugated.
  const bool swap = j > i;
  const std::size_t r = swap ? j : i, c = swap ? i : j;
  const std::size_t k = 2 * (r * (r + 1) / 2 + c);
  const Cx value(v[k], v[k + 1]);
  return swap ? std::conj(value) : value;
}

// The turn from measurement coordinates: Z = P Zm Q with P the inverse of
// the electric cosines and Q the magnetic ones.
struct TTurn {
  // P and Q stay zero while Identity is true, so they may be used only after Identity has been
  // tested.
  Mat2 P{}, Q{};
  bool Identity = true;
};

struct TPeriodBlock {
  std::vector<double> Tf, Signal, Residual;
};

TZRow ImpedanceRow(double period, const TPeriodBlock &b, std::size_t ex, std::size_t ey, const TTurn &turn) {
  TZRow row;
  row.Frequency = 1.0 / period;
  const auto tf = [&](std::size_t out, int in) { return Cx(b.Tf[4 * out + 2 * in], b.Tf[4 * out + 2 * in + 1]); };
  Mat2 z = {{{tf(ex, 0), tf(ex, 1)}, {tf(ey, 0), tf(ey, 1)}}};
  Mat2 r = {{{Lower(b.Residual, ex, ex), Lower(b.Residual, ex, ey)}, {Lower(b.Residual, ey, ex),
                                                                      Lower(b.Residual, ey, ey)}}};
  Mat2 s = {{{Lower(b.Signal, 0, 0), Lower(b.Signal, 0, 1)}, {Lower(b.Signal, 1, 0), Lower(b.Signal, 1, 1)}}};
  if (!turn.Identity) {
    z = Mul(Mul(turn.P, z), turn.Q);
    r = Mul(Mul(turn.P, r), Transposed(turn.P));
    s = Mul(Mul(Transposed(turn.Q), s), turn.Q);
  }
  bool covariance = true;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const int c = 2 * i + j;  // ZXx, ZXy, ZYx, ZYy
      if (std::isfinite(z[i][j].real()) && std::isfinite(z[i][j].imag())) row.Z[c] = z[i][j];
      const double var = r[i][i].real() * s[j][j].real();
      row.Var[c] = var > 0.0 && std::isfinite(var) ? var : NAN;
      covariance = covariance && std::isfinite(row.Var[c]);
    }
  // Egbert's convention: cov(Z_ij, Z_kl) = R_ik S_lj, R the residual
  // covariance of the electric channels, S the inverse signal power of the
  // magnetic ones (both already turned with the tensor).
  if (covariance) {
    TZCovariance cov{};
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k)
          for (int l = 0; l < 2; ++l) {
            const Cx v = r[i][k] * s[l][j];
            covariance = covariance && std::isfinite(v.real()) && std::isfinite(v.imag());
            cov[2 * i + j][2 * k + l] = v;
          }
    if (covariance) row.Cov = cov;
  }
  return row;
}

// The Hz channel's row of the transfer functions is the tipper (Hz = Tx Hx
// + Ty Hy). Hz is vertical, so only the magnetic turn applies: T = T_m Q;
// var T_j = R_hh S'_jj as for the impedances (Egbert's convention).
TTipperRow TipperRow(double period, const TPeriodBlock &b, std::size_t hz, const TTurn &turn) {
  TTipperRow row;
  row.Frequency = 1.0 / period;
  Cx t[2] = {Cx(b.Tf[4 * hz], b.Tf[4 * hz + 1]), Cx(b.Tf[4 * hz + 2], b.Tf[4 * hz + 3])};
  Mat2 s = {{{Lower(b.Signal, 0, 0), Lower(b.Signal, 0, 1)}, {Lower(b.Signal, 1, 0), Lower(b.Signal, 1, 1)}}};
  if (!turn.Identity) {
    const Cx tx = t[0] * turn.Q[0][0] + t[1] * turn.Q[1][0], ty = t[0] * turn.Q[0][1] + t[1] * turn.Q[1][1];
    t[0] = tx;
    t[1] = ty;
    s = Mul(Mul(Transposed(turn.Q), s), turn.Q);
  }
  const double r = Lower(b.Residual, hz, hz).real();
  for (int j = 0; j < 2; ++j) {
    if (std::isfinite(t[j].real()) && std::isfinite(t[j].imag())) row.T[j] = t[j];
    const double var = r * s[j][j].real();
    row.Var[j] = var > 0.0 && std::isfinite(var) ? var : NAN;
  }
  return row;
}

TRefusal ReadPeriod(const std::vector<std::string_view> &lines, std::size_t &i, std::size_t nch,
                                      double &period, TPeriodBlock &b) {
  const std::size_t at = i;
  const std::string_view text = lines[i];
  const std::size_t colon = text.find(':');
  const std::vector<std::string_view> w = colon == std::string_view::npos ? std::vector<std::string_view>{}
                                                                          : Words(text.substr(colon + 1));
  const std::optional<double> p = w.empty() ? std::nullopt : ParseReal(w[0]);
  if (!p) return Refuse(LineText(at) + "the period does not read");
  period = *p;
  const std::size_t out = nch - 2;
  const std::pair<const char *, std::pair<std::vector<double> *, std::size_t>> sections[] = {
      {"TRANSFER FUNCTIONS", {&b.Tf, out * 4}},
      {"INVERSE COHERENT SIGNAL POWER MATRIX", {&b.Signal, 6}},
      {"RESIDUAL COVARIANCE", {&b.Residual, out * (out + 1)}}};
  ++i;
  for (const auto &[name, target] : sections) {
    while (i < lines.size() && !StartsWith(UpperAscii(TrimBlanks(lines[i])), name) &&
           !StartsWith(UpperAscii(TrimBlanks(lines[i])), "PERIOD"))
      ++i;
    if (i >= lines.size() || !StartsWith(UpperAscii(TrimBlanks(lines[i])), name))
      return Refuse(LineText(at) + "the period has no " + std::string(name) + " section");
    if (auto problem = SectionNumbers(lines, i, target.second, name, *target.first)) return problem;
  }
  return {};
}

// The turn from the channels' azimuths, or why there is none. The
// azimuths are from magnetic north: the header's declination is added, so
// x points to geographic north as in the archive's EDI and XML files.
TRefusal TurnOf(const TZFileHeader &h, std::size_t hx, std::size_t hy, std::optional<std::size_t> ex,
                std::optional<std::size_t> ey, TTurn &turn, std::vector<std::string> &notes) {
  const double d = h.Declination && std::isfinite(*h.Declination) ? *h.Declination : 0.0;
  const bool electric = ex && ey;
  // Without electric channels (a tipper alone) only the magnetic turn matters.
  const double a[4] = {h.Channel[hx].Azimuth + d, h.Channel[hy].Azimuth + d,
                       electric ? h.Channel[*ex].Azimuth + d : 0.0, electric ? h.Channel[*ey].Azimuth + d : 90.0};
  turn.Identity = a[0] == 0.0 && a[1] == 90.0 && a[2] == 0.0 && a[3] == 90.0;
  if (turn.Identity) return {};
  const std::optional<Mat2> p = Inverse(Cosines(a[2], a[3]));
  turn.Q = Cosines(a[0], a[1]);
  if (!p || !Inverse(turn.Q)) return Refuse(LineText(h.OrientationLine) + "two channels of a pair point the same way");
  turn.P = *p;
  std::string channels = "Hx " + FormatFloat("%.2f", a[0]) + ", Hy " + FormatFloat("%.2f", a[1]);
  if (electric) channels += ", Ex " + FormatFloat("%.2f", a[2]) + ", Ey " + FormatFloat("%.2f", a[3]);
  notes.push_back(std::string(electric ? "Impedances" : "The tipper") + " turned from the channel orientations (" +
                  channels + " degrees from geographic north, declination " + FormatFloat("%.2f", d) +
                  " included) to x = north, y = east");
  return {};
}

}  // namespace

TTransferFunction ReadZFile(std::string_view bytes, std::string_view stem) {
  TTransferFunction tf;
  tf.Format = "EMTF Z-file";
  const std::vector<std::string_view> lines = SplitLines(bytes);
  TZFileHeader h;
  std::size_t i = 0;
  if (auto problem = ReadHeader(lines, stem, i, h)) {
    tf.Refusal = std::move(problem);
    return tf;
  }
  tf.Station = h.Station;
  tf.Latitude = h.Latitude;
  tf.Longitude = h.Longitude;
  const auto hx = ChannelIndex(h, "HX"), hy = ChannelIndex(h, "HY"), hz = ChannelIndex(h, "HZ"),
             ex = ChannelIndex(h, "EX"), ey = ChannelIndex(h, "EY");
  const bool impedance = ex && ey;
  if (!impedance && !hz) {
    tf.Refusal = Refuse("The file holds no impedance and no tipper: it has no Ex and Ey channels and no Hz");
    return tf;
  }
  if (hx != 0u || hy != 1u || (impedance && (*ex < 2 || *ey < 2)) || (hz && *hz < 2)) {
    tf.Refusal = Refuse(LineText(h.OrientationLine) + "the channels are not Hx and Hy followed by the predicted ones");
    return tf;
  }
  TTurn turn;
  if (auto problem = TurnOf(h, *hx, *hy, impedance ? ex : std::nullopt, impedance ? ey : std::nullopt, turn, tf.Notes)) {
    tf.Refusal = std::move(problem);
    return tf;
  }
  std::size_t periods = 0;
  while (i < lines.size()) {
    double period = 0.0;
    TPeriodBlock block;
    if (auto problem = ReadPeriod(lines, i, h.Channels, period, block)) {
      tf.Refusal = std::move(problem);
      return tf;
    }
    ++periods;
    if (impedance) tf.Z.push_back(ImpedanceRow(period, block, *ex - 2, *ey - 2, turn));
    if (hz) tf.Tipper.push_back(TipperRow(period, block, *hz - 2, turn));
    while (i < lines.size() && TrimBlanks(lines[i]).empty()) ++i;
  }
  if (periods != h.Frequencies) {
    tf.Refusal = Refuse(LineText(h.CountLine) + "the header says " + std::to_string(h.Frequencies) + " frequencies but " +
                 std::to_string(periods) + " periods follow");
    return tf;
  }
  // A tipper alone makes no sounding; the conversion refuses it as such.
  if (impedance)
    for (bool &has : tf.HasComponent) has = true;
  return tf;
}

int IdentifyZFile(std::string_view bytes) {
  // Looks at no more than the first 16384 bytes and 12 lines. The title counts only within the
  // first three lines and no later than the channel count, which ends the search.
  const std::vector<std::string_view> lines = SplitLines(bytes.substr(0, 1 << 14));
  bool title = false;
  for (std::size_t i = 0; i < lines.size() && i < 12; ++i) {
    const std::string upper = UpperAscii(TrimBlanks(lines[i]));
    if (i < 3 && (upper.find("TRANSFER FUNCTION") != std::string::npos || upper.find("IMPEDANCE") != std::string::npos))
      title = true;
    if (StartsWith(upper, "NUMBER OF CHANNELS")) return title ? Certain : Possible;
  }
  return NotMine;
}

TTfImport ImportZFile(std::string_view bytes, std::string_view stem, const TTfOptions &options) {
  return ConvertTransferFunction(ReadZFile(bytes, stem), options);
}

}  // namespace orvika
