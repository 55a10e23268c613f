// Number texts of the plot panel's value labels: the patterns "0.##" and "0.##E-0",
// rounded half away from zero on the 18-digit decimal form of an extended value.
#pragma once
#include <QString>

namespace plotpanel {

// "0.##": at least one integer digit, at most two decimals, no trailing zeros.
QString FormatPlain(long double Value);

// "0.##E-0": one integer digit, at most two decimals, E, a minus sign only for a
// negative exponent, at least one exponent digit.
QString FormatExponent(long double Value);

}  // namespace plotpanel
