#include "plotpanel/plotformat.h"

#include <QLocale>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace plotpanel {
namespace {

constexpr int SignificantDigits = 18;  // what an extended value carries in decimal
constexpr int Decimals = 2;

// Value = D0.D1D2... x 10^Exponent; Digits empty means zero.
struct TDecimal {
  std::string Digits;
  int Exponent = 0;
};

TDecimal ToDecimal(long double Magnitude) {
  TDecimal d;
  if (Magnitude == 0.0L) return d;
  // to_chars never looks at the locale, unlike printf, whose decimal point
  // follows LC_NUMERIC once the application has called setlocale.
  std::array<char, 64> buf{};
  const auto written = std::to_chars(buf.data(), buf.data() + buf.size(), Magnitude,
                                     std::chars_format::scientific, SignificantDigits - 1);
  const std::string s(buf.data(), written.ptr);
  const auto e = s.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.Digits += s[i];
  const char *exponent = s.data() + e + 1;
  if (*exponent == '+') ++exponent;
  std::from_chars(exponent, s.data() + s.size(), d.Exponent);
  return d;
}

// Keeps the first Count digits; a dropped first digit of 5 or more rounds up.
void KeepDigits(TDecimal &d, int Count) {
  if (Count < 0) {
    d.Digits.clear();
    return;
  }
  if (Count >= static_cast<int>(d.Digits.size())) return;
  const bool up = d.Digits[Count] >= '5';
  d.Digits.resize(Count);
  if (up) {
    int i = Count - 1;
    while (i >= 0 && d.Digits[i] == '9') d.Digits[i--] = '0';
    if (i < 0) {
      d.Digits.insert(d.Digits.begin(), '1');
      ++d.Exponent;
    } else {
      ++d.Digits[i];
    }
  }
  if (d.Digits.find_first_not_of('0') == std::string::npos) d.Digits.clear();
}

std::string TrimZeros(std::string s) {
  while (!s.empty() && s.back() == '0') s.pop_back();
  return s;
}

QString NonFinite(long double Value) {
  if (std::isnan(Value)) return QStringLiteral("NaN");
  return Value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
}

// Only called for a text that is not zero, so a negative value keeps its sign.
QString Signed(long double Value, const std::string &Text) {
  return QString::fromStdString((Value < 0 ? "-" : "") + Text);
}

}  // namespace

QString FormatPlain(long double Value, QChar Separator) {
  if (!std::isfinite(Value)) return NonFinite(Value);
  TDecimal d = ToDecimal(std::fabs(Value));
  KeepDigits(d, d.Exponent + 1 + Decimals);
  if (d.Digits.empty()) return QStringLiteral("0");
  std::string whole;
  std::string fraction;
  if (d.Exponent >= 0) {
    std::string digits = d.Digits;
    if (static_cast<int>(digits.size()) < d.Exponent + 1) digits.resize(d.Exponent + 1, '0');
    whole = digits.substr(0, d.Exponent + 1);
    fraction = digits.substr(d.Exponent + 1);
  } else {
    whole = "0";
    fraction = std::string(-d.Exponent - 1, '0') + d.Digits;
  }
  fraction = TrimZeros(fraction.substr(0, Decimals));
  if (fraction.empty()) return Signed(Value, whole);
  return Signed(Value, whole) + Separator + QString::fromStdString(fraction);
}

QString FormatExponent(long double Value, QChar Separator) {
  if (!std::isfinite(Value)) return NonFinite(Value);
  TDecimal d = ToDecimal(std::fabs(Value));
  KeepDigits(d, 1 + Decimals);
  if (d.Digits.empty()) return QStringLiteral("0E0");
  const std::string fraction = TrimZeros(d.Digits.substr(1));
  QString text = Signed(Value, d.Digits.substr(0, 1));
  if (!fraction.empty()) text += Separator + QString::fromStdString(fraction);
  return text + QStringLiteral("E") + QString::number(d.Exponent);
}

QChar UserDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.isEmpty() ? QChar(u'.') : point.at(0);
}

}  // namespace plotpanel
