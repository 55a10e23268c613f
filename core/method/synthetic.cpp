#include "core/method/synthetic.h"

#include "core/method/domain.h"
#include "core/base/mathutil.h"
#include "core/method/forwardengine.h"
#include "core/method/response.h"
#include "core/base/numtext.h"

namespace orvika {

TSyntheticSounding ComputeSyntheticSounding(const DArray &rho, const DArray &h, std::int32_t L,
                                            std::int32_t P, TForwardEngine engine) {
  TSyntheticSounding result;
  if (L < 1 || P < 1) return result;
  // Both ends of the range are included: P = 5 gives 41 periods, with exponents from -4 to 4.
  result.Count = ForwardDecades * P + 1;
  result.Period.assign(static_cast<std::size_t>(result.Count) + 1, 0.0);
  const auto step = static_cast<double>(1.0L / P);
  for (std::int32_t i = 1; i <= result.Count; ++i) {
    // Each exponent comes from i itself rather than from a running sum, so rounding errors do not
    // pile up along the grid.
    const auto exponent =
        static_cast<double>(static_cast<long double>(i - 1) * step + static_cast<long double>(ForwardFirstLogPeriod));
    result.Period[i] = Power10(exponent);
  }
  // An index past the array's end reads as 0, so the model gets L resistivities and L - 1
  // thicknesses whatever the array sizes.
  const auto at = [](const DArray &a, std::int32_t k) {
    return static_cast<std::size_t>(k) < a.size() ? a[static_cast<std::size_t>(k)] : 0.0;
  };
  std::vector<double> resistivities, thicknesses;
  for (std::int32_t k = 1; k <= L; ++k) resistivities.push_back(at(rho, k));
  for (std::int32_t k = 1; k < L; ++k) thicknesses.push_back(at(h, k));
  TResponse response;
  ForwardResponse(engine, std::vector<double>(result.Period.begin() + 1, result.Period.end()), resistivities,
                  thicknesses, response);
  // Element 0 is a filler that keeps index i of the results in step with Period[i].
  result.AppRho.assign(1, 0.0);
  result.AppRho.insert(result.AppRho.end(), response.RhoApp.begin(), response.RhoApp.end());
  result.Phase.assign(1, 0.0);
  result.Phase.insert(result.Phase.end(), response.Phase.begin(), response.Phase.end());
  return result;
}

TForwardModelRead ReadForwardModel(const std::vector<std::string> &rhoTexts,
                                   const std::vector<std::string> &thicknessTexts, std::int32_t L,
                                   char decimalSeparator) {
  TForwardModelRead result;
  const std::size_t size = static_cast<std::size_t>(L < 0 ? 0 : L) + 1;
  result.Rho.assign(size, 0.0);
  result.Thickness.assign(size, 0.0);
  auto cell = [](const std::vector<std::string> &texts, std::int32_t row) -> std::string_view {
    return static_cast<std::size_t>(row) < texts.size() ? std::string_view(texts[row]) : std::string_view();
  };
  for (std::int32_t row = 1; row <= L; ++row) {
    const std::string rowText = std::to_string(row);
    const std::optional<double> rho = ParseControlReal(cell(rhoTexts, row), decimalSeparator);
    if (!rho) {
      result.Refusal = Refuse(" Error reading rho at row : " + rowText);
      return result;
    }
    // Log axes and the forward response need a positive resistivity.
    if (!(*rho > 0.0)) {
      result.Refusal = Refuse(" Resistivity must be positive at row : " + rowText);
      return result;
    }
    if (!InDomain(*rho, ModelRhoRange)) {
      result.Refusal = Refuse(" Resistivity must lie " + DomainRangeText(ModelRhoRange) + " at row : " + rowText);
      return result;
    }
    result.Rho[row] = *rho;
    const std::optional<double> thickness = ParseControlReal(cell(thicknessTexts, row), decimalSeparator);
    if (!thickness) {
      result.Refusal = Refuse(" Error reading thickness at row : " + rowText);
      return result;
    }
    // The bottom row is the half-space: its thickness is never used.
    if (row < L && *thickness < 0.0) {
      result.Refusal = Refuse(" Thickness must not be negative at row : " + rowText);
      return result;
    }
    if (row < L && !InDomain(*thickness, ThicknessRange)) {
      result.Refusal = Refuse(" Thickness must lie " + DomainRangeText(ThicknessRange) + " at row : " + rowText);
      return result;
    }
    result.Thickness[row] = *thickness;
  }
  if (L < 1) result.Refusal = Refuse(" The model needs at least one layer");
  return result;
}

}  // namespace orvika
