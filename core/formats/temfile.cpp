#include "core/formats/temfile.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/base/numtext.h"
#include "core/formats/filebytes.h"
#include "core/formats/textlines.h"
#include "core/method/temforward.h"

namespace orvika {

namespace {

// The units of dB/dt a file may state, with their factor to V/(A m^2).
struct TTemUnit {
  std::string_view Name;
  double Factor;
};
constexpr std::array<TTemUnit, 4> TemUnits = {
    {{"V/(A m^2)", 1.0}, {"mV/(A m^2)", 1e-3}, {"uV/(A m^2)", 1e-6}, {"nV/(A m^2)", 1e-9}}};

TRefusal AtLine(std::size_t i, std::string_view what) {
  std::string text = LineText(i);
  text += what;
  return Refuse(text);
}

bool IsComment(std::string_view line) { return line.empty() || line.front() == '#'; }

std::optional<double> PositiveNumber(std::string_view word) {
  const auto v = ParseReal(word);
  if (!v || !std::isfinite(*v) || !(*v > 0.0)) return std::nullopt;
  return v;
}

}  // namespace

double TTemSounding::EquivalentRadius() const {
  return SquareLoop ? SquareLoopEquivalentRadius(LoopSize) : LoopSize;
}

TTemRead ParseTemSounding(std::string_view text) {
  TTemRead r;
  const std::vector<std::string_view> lines = SplitLines(text);
  std::size_t i = 0;
  auto nextLine = [&]() -> std::optional<std::string_view> {
    for (; i < lines.size(); ++i) {
      const std::string_view line = TrimBlanks(lines[i]);
      if (!IsComment(line)) return line;
    }
    return std::nullopt;
  };
  const auto first = nextLine();
  if (!first || *first != TemSignature) {
    std::string reason = "not a TEM sounding: its first line is not \"";
    reason += TemSignature;
    reason += '"';
    r.Refusal = Refuse(std::move(reason));
    return r;
  }
  ++i;
  TTemSounding &s = r.Sounding;
  bool haveLoop = false, haveMoment = false;
  double factor = 0.0;
  std::optional<std::size_t> gates;
  while (!gates) {
    const auto line = nextLine();
    if (!line) {
      r.Refusal = Refuse("the header ends without a \"gates\" line");
      return r;
    }
    const std::vector<std::string_view> words = Words(*line);
    const std::string_view key = words.front();
    const std::string_view rest = TrimBlanks(line->substr(key.size()));
    if (key == "loop-radius" || key == "loop-side") {
      if (haveLoop) {
        r.Refusal = AtLine(i, "a second loop; a sounding has one");
        return r;
      }
      const auto size = PositiveNumber(rest);
      if (!size) {
        r.Refusal = AtLine(i, "the loop's size must be a positive number of metres");
        return r;
      }
      s.SquareLoop = key == "loop-side";
      s.LoopSize = *size;
      haveLoop = true;
    } else if (key == "receiver-moment") {
      const auto m = PositiveNumber(rest);
      if (!m) {
        r.Refusal = AtLine(i, "the receiver moment must be a positive number of m^2");
        return r;
      }
      s.ReceiverMoment = *m;
      haveMoment = true;
    } else if (key == "units") {
      factor = 0.0;
      for (const TTemUnit &u : TemUnits)
        if (rest == u.Name) factor = u.Factor;
      if (factor == 0.0) {
        r.Refusal = AtLine(i, "unknown units; V/(A m^2), mV/(A m^2), uV/(A m^2) or nV/(A m^2)");
        return r;
      }
    } else if (key == "gates") {
      const auto n = ParseCount(rest);
      if (!n || *n < 1 || static_cast<std::size_t>(*n) > MaxTemGates) {
        r.Refusal = AtLine(i, "the number of gates must be a count from 1 to 100000");
        return r;
      }
      gates = static_cast<std::size_t>(*n);
    } else {
      r.Refusal = AtLine(i, "unknown header line");
      return r;
    }
    ++i;
  }
  if (!haveLoop || !haveMoment || factor == 0.0) {
    r.Refusal = Refuse(!haveLoop     ? "the header states no loop (loop-radius or loop-side)"
                       : !haveMoment ? "the header states no receiver-moment"
                                     : "the header states no units");
    return r;
  }
  for (auto line = nextLine(); line; ++i, line = nextLine()) {
    const std::vector<std::string_view> words = Words(*line);
    if (s.Times.size() == *gates) {
      std::string what = "more gates than the header's count of ";
      what += std::to_string(*gates);
      r.Refusal = AtLine(i, what);
      return r;
    }
    std::array<std::optional<double>, 3> v;
    if (words.size() == 3)
      for (std::size_t k = 0; k < 3; ++k) v[k] = ParseReal(words[k]);
    if (!v[0] || !v[1] || !v[2] || !std::isfinite(*v[0]) || !std::isfinite(*v[1]) || !std::isfinite(*v[2])) {
      r.Refusal = AtLine(i, "a gate is three numbers: time (s), dB/dt and its error");
      return r;
    }
    if (!(*v[0] > 0.0)) {
      r.Refusal = AtLine(i, "a gate's time must be positive (s after the switch-off)");
      return r;
    }
    if (!s.Times.empty() && !(*v[0] > s.Times.back())) {
      r.Refusal = AtLine(i, "the gates' times must increase");
      return r;
    }
    if (!(*v[2] > 0.0)) {
      r.Refusal = AtLine(i, "a gate's error must be positive");
      return r;
    }
    s.Times.push_back(*v[0]);
    s.DBdt.push_back(*v[1] * factor);
    s.Errors.push_back(*v[2] * factor);
  }
  if (s.Times.size() != *gates) {
    std::string reason = "the header states ";
    reason += std::to_string(*gates);
    reason += " gates, the file holds ";
    reason += std::to_string(s.Times.size());
    r.Refusal = Refuse(std::move(reason));
    return r;
  }
  return r;
}

TTemRead ReadTemSounding(const std::string &path) {
  TFileBytes bytes = ReadRegularFileBytes(path);
  if (bytes.Refusal) {
    TTemRead r;
    r.Refusal = bytes.Refusal;
    return r;
  }
  return ParseTemSounding(bytes.Bytes);
}

std::string FormatTemSounding(const TTemSounding &sounding, std::string_view comment) {
  std::string out(TemSignature);
  out += '\n';
  for (std::string_view line : SplitLines(comment)) {
    out += "# ";
    out += line;
    out += '\n';
  }
  out += sounding.SquareLoop ? "loop-side " : "loop-radius ";
  out += RoundTripNumber(sounding.LoopSize);
  out += "\nreceiver-moment ";
  out += RoundTripNumber(sounding.ReceiverMoment);
  out += "\nunits V/(A m^2)\ngates ";
  out += std::to_string(sounding.Times.size());
  out += "\n# time (s)  dB/dt (V/(A m^2))  error\n";
  for (std::size_t k = 0; k < sounding.Times.size(); ++k) {
    out += RoundTripNumber(sounding.Times[k]);
    out += ' ';
    out += RoundTripNumber(AtOrNaN(sounding.DBdt, static_cast<std::int64_t>(k)));
    out += ' ';
    out += RoundTripNumber(AtOrNaN(sounding.Errors, static_cast<std::int64_t>(k)));
    out += '\n';
  }
  return out;
}

TTemData TemDataOf(const TTemSounding &sounding) {
  TTemData d;
  d.Times.assign(sounding.Times.begin(), sounding.Times.end());
  d.DBdt.assign(sounding.DBdt.begin(), sounding.DBdt.end());
  d.Errors.assign(sounding.Errors.begin(), sounding.Errors.end());
  d.LoopRadius = sounding.EquivalentRadius();
  return d;
}

}  // namespace orvika
