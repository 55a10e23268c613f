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

// For each sounding point (1..SoundingCount) its place in the subset of the
// last start (1..SubsetCount), 0 outside it; empty while no response
// belongs to the model. The points are found again by their period and
// resistivity, so include flags changed since the start shift nothing.
std::vector<std::size_t> SubsetPointsPerSoundingPoint(const TWorkspace &ws);

// Calculated apparent resistivity per sounding point (index 1..SoundingCount),
// or an empty array while no response belongs to the model. The response
// is held per point of the subset the last start used; the points are found
// again by their period and resistivity, so include flags changed since then
// do not shift the values onto other points.
DArray ResponsePerSoundingPoint(const TWorkspace &ws);
// Whether point i (1-based) has a value in ResponsePerSoundingPoint's result:
// the array is filled with NaN for points outside the subset.
bool HasResponse(const DArray &response, std::int32_t i);

// The calculated phase (degrees) of the current model per sounding point,
// as ResponsePerSoundingPoint gives its apparent resistivity (same points,
// same empty result); the teaching inversion fits rho_a alone, this is the
// phase its model predicts.
DArray PhasePerSoundingPoint(const TWorkspace &ws);

// number, period, apparent resistivity, error, included (1/0); then, when
// any point has a phase, phase and phase error (degrees; empty where a
// point has none); then, while a response belongs to the model, the
// calculated apparent resistivity and phase (empty for a point outside the
// subset).
std::string DataCsv(const TWorkspace &ws);

// layer, resistivity, top depth, bottom depth, thickness; the bottom layer
// is the half-space: its bottom and thickness are empty.
std::string ModelCsv(const TWorkspace &ws);

// A CSV file of a sounding read with a static shift by hand (factor not 1)
// begins with one note line, "# static shift: ...", so the table says which
// data it holds; with factor 1 the text is csv as it is.
std::string WithStaticShiftNote(std::string csv, double factor);

// step, RMS: the values of the RMS list in order, steps from 1.
std::string RmsCsv(const std::vector<double> &rmsPerStep);

// period, apparent resistivity, phase of the forward tool's result.
std::string ForwardCsv(const TSyntheticSounding &s);

}  // namespace orvika
