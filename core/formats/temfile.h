// Conventions: docs/methods/tem.md
// The central-loop TEM sounding file: a short header (the loop, the
// receiver's moment, the units, the number of gates), then one gate a line,
// its time in s, dB_z/dt normalised by the loop current and its error.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include "core/base/arrays.h"
#include "core/base/refusal.h"
#include "core/method/jointtem.h"

namespace orvika {

// The file's first line, which only this format has.
inline constexpr std::string_view TemSignature = "ORVIKA-TEM 1";
// No file holds more gates than this; a larger count is refused before
// anything is kept for it.
inline constexpr std::size_t MaxTemGates = 100000;

struct TTemSounding {
  bool SquareLoop = false;      // a square loop of side LoopSize, else a circle of radius LoopSize
  double LoopSize = 0.0;        // m
  double ReceiverMoment = 0.0;  // m^2, the receiver's area times its turns
  DArray Times;                 // s, increasing, 0-based
  DArray DBdt;                  // V/(A m^2), z up: negative for a decay
  DArray Errors;                // V/(A m^2), positive

  // The radius of the circle the forward takes for this loop.
  double EquivalentRadius() const;
};

struct TTemRead {
  TTemSounding Sounding;  // unless refused
  TRefusal Refusal;       // "line N: ..." where a line is at fault
};

// The sounding of a file's text. Refused with a reason: a missing or
// unknown signature, header key or unit, no loop or two, a loop or moment
// that is not a positive size, a gate count that does not match the rows
// read, a time that is not positive, times that do not increase, an error
// that is not positive, a row that is not three numbers.
TTemRead ParseTemSounding(std::string_view text);

// The sounding as the joint fit takes it (core/method/jointtem.h): dB/dt
// and errors in V/(A m^2), the loop as its equivalent circle.
TTemData TemDataOf(const TTemSounding &sounding);

// The file at path (a regular file, as every sounding is read), parsed.
TTemRead ReadTemSounding(const std::string &path);

// The text of a sounding that ParseTemSounding reads back to the same
// numbers (every digit kept), comment lines first.
std::string FormatTemSounding(const TTemSounding &sounding, std::string_view comment = {});

}  // namespace orvika
