// Number texts of the plot panel's value labels: the patterns "0.##" and "0.##E-0",
// rounded half away from zero on the 18-digit decimal form of an extended value.
// The texts never depend on the process locale; the caller gives the decimal separator.
#pragma once
#include <QString>

namespace plotpanel {

// "0.##": at least one integer digit, at most two decimals, no trailing zeros.
QString FormatPlain(long double Value, QChar Separator = u'.');

// "0.##E-0": one integer digit, at most two decimals, E, a minus sign only for a
// negative exponent, at least one exponent digit.
QString FormatExponent(long double Value, QChar Separator = u'.');

// The decimal separator of the user's locale (Qt's default locale), '.' when it has none.
QChar UserDecimalSeparator();

}  // namespace plotpanel
