// Conventions: docs/methods/static-shift.md
// The neighbours' static factors of a survey's stations (survey
// --static-shift neighbours, orvika-cli shift): every station read once in
// the mode the survey inverts, the factor of each estimated from the others
// within the radius (core/method/shiftestimate.h).
#pragma once
#include <atomic>
#include <string>
#include <vector>
#include "core/batch/survey.h"
#include "core/formats/soundingsource.h"
#include "core/method/shiftestimate.h"

namespace orvika {

// A read sounding as the estimates take it: its points by period
// ascending, its name (the file's, else the stem) and its position where a
// transfer-function file gives both coordinates.
TShiftStation ShiftStationOf(const TSoundingSource &source, const std::string &stem);

// The factor of each of `mine` (a shard of `all`, matched by path) from
// the neighbours among `all`, each read with `read` (its by-hand factor
// left at 1). A station that cannot be read is no one's neighbour and gets
// factor 1 with the reason; so does one whose estimate is refused. Empty
// when cancel was set midway.
std::vector<TStationShift> NeighbourShiftsOf(const std::vector<TStationInput> &all,
                                             const std::vector<TStationInput> &mine, const TTfOptions &read,
                                             const TNeighbourShiftSettings &settings, const std::atomic<bool> &cancel);

}  // namespace orvika
