// Fuzz target: any bytes as a transfer-function file of any format, written
// as EDI (the path of orvika-cli convert --to edi) and read back. The
// writer promises that the EDI file gives the same sounding as the transfer
// function converts to: in every mode the same refusal or the same points,
// within the writer's precision (12 significant digits; the error of a
// variance EDI cannot hold aside), and the station and its position within theirs.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/formats/edifile.h"
#include "core/formats/ediwriter.h"
#include "core/formats/reader.h"
#include "fuzz/importcheck.h"

using fuzzcheck::Require;

namespace {

// The written values have 13 significant digits; the conversions that follow
// (squares, the determinant, square roots) lose a few more.
constexpr double Relative = 1e-8;

bool Near(double a, double b, double absolute) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::fabs(a - b) <= absolute + Relative * std::max(std::fabs(a), std::fabs(b));
}

// Latitude and longitude are written to a tenth of an arc second, the
// elevation to seven digits; EDI holds no value of its no-data magnitude.
bool NearOptional(const std::optional<double> &a, const std::optional<double> &b, double absolute) {
  if (!a || !(std::fabs(*a) < orvika::EdiNoDataMagnitude)) return true;
  return b && Near(*a, *b, absolute);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  const orvika::TTransferFunction tf = orvika::ReadTransferFunction(bytes, "fuzz");
  if (tf.Refusal) {
    fuzzcheck::CheckReason(tf.Refusal.Reason);
    return 0;
  }
  const std::string written = orvika::WriteEdi(tf, "Converted by the fuzz target");
  Require(std::string_view(orvika::IdentifyReader(written, "").Name) == "EDI", "the written file is EDI");
  const orvika::TTransferFunction back = orvika::ReadTransferFunction(written, "fuzz");
  // A transfer function that gives no sounding in any mode may be written
  // as a file that is refused whole: the modes below compare that.
  if (!back.Refusal)
    Require(NearOptional(tf.Latitude, back.Latitude, 1e-4) && NearOptional(tf.Longitude, back.Longitude, 1e-4) &&
                NearOptional(tf.Elevation, back.Elevation, 1e-6),
            "the station's position comes back");

  std::set<double> clamped;  // the periods of rows with such a variance
  // EDI holds the four variances and no covariance: a row with the full
  // covariance (a Z-file's, an XML file's) has its det error from the
  // covariance before and from the variances alone after writing.
  std::set<double> covariance;
  for (const orvika::TZRow &row : tf.Z) {
    if (std::any_of(std::begin(row.Var), std::end(row.Var), [](double v) { return v >= orvika::EdiNoDataMagnitude; }))
      clamped.insert(1.0 / row.Frequency);
    if (row.Cov) covariance.insert(1.0 / row.Frequency);
  }

  for (orvika::TTfMode mode : {orvika::TTfMode::Xy, orvika::TTfMode::Yx, orvika::TTfMode::Det}) {
    orvika::TTfOptions options;
    options.Mode = mode;
    const orvika::TTfImport in = orvika::ConvertTransferFunction(tf, options);
    const orvika::TTfImport out = orvika::ImportTransferFunction(written, "fuzz", options);
    fuzzcheck::CheckImport(out, options);
    Require(!in.Refusal == !out.Refusal, "the written file is refused where the transfer function is, and only there");
    if (in.Refusal) continue;
    Require(in.Points.size() == out.Points.size(), "the written file gives as many points");
    for (std::size_t i = 0; i < in.Points.size(); ++i) {
      const orvika::TTfPoint &a = in.Points[i], &b = out.Points[i];
      Require(Near(a.Period, b.Period, 0.0) && Near(a.RhoApp, b.RhoApp, 0.0), "periods and resistivities come back");
      // A variance EDI cannot hold is written just below its no-data
      // magnitude: its point's error is another, still large one.
      const bool detFromCovariance = mode == orvika::TTfMode::Det && covariance.count(a.Period);
      Require(Near(a.Error, b.Error, 1e-12) || clamped.count(a.Period) || detFromCovariance, "errors come back");
      Require(Near(a.Phase, b.Phase, 1e-8) && (Near(a.PhaseError, b.PhaseError, 1e-8) || detFromCovariance),
              "phases come back");
    }
  }
  return 0;
}
