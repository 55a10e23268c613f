// Conventions: docs/methods/static-shift.md
// One station's static factors as orvika-cli shift and the Python module's
// orvika.shift give them: from its two modes and from the neighbours named
// beside it, with what each rests on, as one JSON document. Nothing here is
// applied: the factor goes to the static shift of the call that inverts.
#pragma once
#include <string>
#include <string_view>
#include <vector>
#include "core/base/refusal.h"
#include "core/formats/tfimport.h"
#include "core/method/shiftestimate.h"

namespace orvika {

// The modes' estimate of the file at path: xy and yx read as every command
// reads them (read's other options kept), the tensor's verdicts where the
// file has the tensor. Refused for a file that cannot be opened, a sounding
// file (one curve) or a mode the file lacks.
TModeShift ModeShiftOfFile(const std::string &path, const TTfOptions &read, const TModeShiftSettings &settings = {});
// The same of a file's bytes already read (path names it and breaks a
// reader tie): the window estimates from the bytes it imported.
TModeShift ModeShiftOfBytes(std::string_view bytes, const std::string &path, const TTfOptions &read,
                            const TModeShiftSettings &settings = {});

// The estimates of paths[0]: from its modes, and from the others as its
// neighbours (none given: no estimate), every file read with read. Refused
// (CannotOpen, or a file's refusal) before any estimate when a file cannot
// be read: Refusal "cannot open PATH: why" or "PATH: why".
struct TStationShiftReport {
  TRefusal Refusal;
  bool CannotOpen = false;  // with Refusal: a file could not be opened
  std::string Source;       // paths[0]
  std::string Station;      // its name
  std::string Mode;         // the mode the neighbours compare in
  TModeShift Modes;
  bool NeighboursGiven = false;
  TNeighbourShift Neighbours;
};
TStationShiftReport StationShiftOf(const std::vector<std::string> &paths, const TTfOptions &read,
                                   const TNeighbourShiftSettings &settings);

// orvika-cli shift --json's document of the report (not refused).
std::string StationShiftJson(const TStationShiftReport &report);

// A refusal of the neighbours' settings (NeighbourShiftSettingsRefusal)
// after the name of the setting it is about: "RADIUS: ...", "BAND: ...".
std::string NeighbourShiftSettingText(const TRefusal &refusal, std::string_view radius, std::string_view band,
                                      std::string_view tolerance);

}  // namespace orvika
