// Tables written for other programs (spreadsheets, scripts): CSV texts of
// the sounding, the model, the RMS list and the forward tool's result.
// Numbers are written in full: the shortest text that reads back to the
// same double, '.' as the decimal point whatever the locale, so a reader
// gets back exactly the values the program computed with.
#pragma once
#include <string>
#include <vector>
#include "core/method/synthetic.h"
#include "core/method/workspace.h"

namespace orvika {

// Shortest round-trip text of v ("0.1", "1e-05", "388"); "nan", "inf"
// or "-inf" for a non-finite value.
std::string ExactNumber(double v);

// Calculated apparent resistivity per sounding point (index 1..SoundingCount),
// or an empty array while no response belongs to the model. The response
// is held per point of the subset the last start used; the points are found
// again by their period and resistivity, so include flags changed since then
// do not shift the values onto other points.
DArray ResponsePerSoundingPoint(const TWorkspace &ws);
// Whether point i (1-based) has a value in ResponsePerSoundingPoint's result:
// the array is filled with NaN for points outside the subset.
bool HasResponse(const DArray &response, std::int32_t i);

// number, period, apparent resistivity, error, included (1/0) and, while a
// response belongs to the model, the calculated apparent resistivity
// (empty for a point outside the subset).
std::string DataCsv(const TWorkspace &ws);

// layer, resistivity, top depth, bottom depth, thickness; the bottom layer
// is the half-space: its bottom and thickness are empty.
std::string ModelCsv(const TWorkspace &ws);

// step, RMS: the values of the RMS list in order, steps from 1.
std::string RmsCsv(const std::vector<double> &rmsPerStep);

// period, apparent resistivity of the forward tool's result.
std::string ForwardCsv(const TSyntheticSounding &s);

}  // namespace orvika
