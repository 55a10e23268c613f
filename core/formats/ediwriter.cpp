#include "core/formats/ediwriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/method/mtforward.h"
#include "core/base/numtext.h"

namespace orvika {

namespace {

constexpr const char *ValueFormat = "%.12e";  // enough digits for a round trip to 1e-10
constexpr int ValuesPerLine = 5;

void Block(std::string &out, const std::string &tag, const std::vector<double> &values) {
  out += ">" + tag + " // " + std::to_string(values.size()) + "\n";
  for (std::size_t i = 0; i < values.size(); ++i) {
    out += (i % ValuesPerLine == 0 ? "  " : " ") + FormatFloat(ValueFormat, values[i]);
    if (i % ValuesPerLine == ValuesPerLine - 1 || i + 1 == values.size()) out += "\n";
  }
}

}  // namespace

std::uint64_t TGaussianNoise::NextBits() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

double TGaussianNoise::Next() {
  if (hasSpare_) {
    hasSpare_ = false;
    return spare_;
  }
  // Uniform numbers in (0, 1] from the top 53 bits.
  const double u1 = (static_cast<double>(NextBits() >> 11) + 1.0) * 0x1.0p-53;
  const double u2 = static_cast<double>(NextBits() >> 11) * 0x1.0p-53;
  const double r = std::sqrt(-2.0 * std::log(u1));
  const double angle = 2.0 * std::numbers::pi * u2;
  spare_ = r * std::sin(angle);
  hasSpare_ = true;
  return r * std::cos(angle);
}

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
  const std::size_t n = std::min(station.Periods.size(), station.Zxy.size());
  // Highest frequency first, as field files usually are.
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return station.Periods[a] < station.Periods[b]; });
  const bool noisy = station.Noise > 0.0 && std::isfinite(station.Noise);
  TGaussianNoise noise(station.Seed);
  std::vector<double> freq, re, im, var, zero(n, 0.0), minusRe, minusIm;
  for (std::size_t i : order) {
    std::complex<double> z = station.Zxy[i];
    const double sd = noisy ? station.Noise * std::abs(z) : 0.0;
    if (noisy) {
      // Each part carries half the variance, so E|dZ|^2 = (F |Z|)^2.
      const double a = noise.Next(), b = noise.Next();
      z += std::complex<double>(a, b) * (sd / std::sqrt(2.0));
    }
    freq.push_back(1.0 / station.Periods[i]);
    re.push_back(z.real());
    im.push_back(z.imag());
    minusRe.push_back(-z.real());
    minusIm.push_back(-z.imag());
    var.push_back(sd * sd);
  }
  std::string name = station.Station;
  std::replace(name.begin(), name.end(), '"', '\'');
  std::replace(name.begin(), name.end(), '\n', ' ');
  std::string out;
  out += ">HEAD\n  DATAID=\"" + name + "\"\n  ACQBY=\"orvika\"\n  FILEBY=\"orvika\"\n";
  out += "  LAT=0:00:00.0\n  LONG=0:00:00.0\n  ELEV=0\n  STDVERS=\"SEG 1.0\"\n  EMPTY=1.0E32\n\n";
  out += ">INFO\n  Synthetic response of a layered model";
  if (noisy) out += ", relative noise " + FormatFloat("%.4e", station.Noise) + ", seed " + std::to_string(station.Seed);
  out += "\n\n>=DEFINEMEAS\n  MAXCHAN=4\n  MAXRUN=999\n  MAXMEAS=9999\n  UNITS=M\n  REFTYPE=CART\n";
  out += "  REFLAT=0:00:00.0\n  REFLONG=0:00:00.0\n  REFELEV=0\n\n";
  out += ">HMEAS ID=1001.001 CHTYPE=HX X=0 Y=0 Z=0 AZM=0\n>HMEAS ID=1002.001 CHTYPE=HY X=0 Y=0 Z=0 AZM=90\n";
  out += ">EMEAS ID=1003.001 CHTYPE=EX X=-50 Y=0 Z=0 X2=50 Y2=0\n";
  out += ">EMEAS ID=1004.001 CHTYPE=EY X=0 Y=-50 Z=0 X2=0 Y2=50\n\n";
  out += ">=MTSECT\n  SECTID=\"" + name + "\"\n  NFREQ=" + std::to_string(n) +
         "\n  HX=1001.001\n  HY=1002.001\n  EX=1003.001\n  EY=1004.001\n\n";
  Block(out, "FREQ ORDER=DEC", freq);
  Block(out, "ZROT", zero);
  const std::vector<double> *parts[4][2] = {{&zero, &zero}, {&re, &im}, {&minusRe, &minusIm}, {&zero, &zero}};
  const char *names[4] = {"XX", "XY", "YX", "YY"};
  for (int c = 0; c < 4; ++c) {
    Block(out, std::string("Z") + names[c] + "R ROT=ZROT", *parts[c][0]);
    Block(out, std::string("Z") + names[c] + "I ROT=ZROT", *parts[c][1]);
    if (noisy) Block(out, std::string("Z") + names[c] + ".VAR ROT=ZROT", var);
  }
  out += ">END\n";
  return out;
}

}  // namespace orvika
