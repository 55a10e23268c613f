#include "plotpanel/plotformat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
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
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*Le", SignificantDigits - 1, Magnitude);
  const std::string s(buf);
  const auto e = s.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.Digits += s[i];
  d.Exponent = std::atoi(s.c_str() + e + 1);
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

QString FormatPlain(long double Value) {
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
  return Signed(Value, fraction.empty() ? whole : whole + "." + fraction);
}

QString FormatExponent(long double Value) {
  if (!std::isfinite(Value)) return NonFinite(Value);
  TDecimal d = ToDecimal(std::fabs(Value));
  KeepDigits(d, 1 + Decimals);
  if (d.Digits.empty()) return QStringLiteral("0E0");
  const std::string fraction = TrimZeros(d.Digits.substr(1));
  std::string text = d.Digits.substr(0, 1);
  if (!fraction.empty()) text += "." + fraction;
  text += "E" + std::to_string(d.Exponent);
  return Signed(Value, text);
}

}  // namespace plotpanel
