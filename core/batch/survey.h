// The shared records of a survey: the stations a run is asked to invert,
// the numbers each station's inversion yields, and the shape of the
// function that turns one into the other. Everything here is Qt-free so a
// survey also runs where there is no picture to draw.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>
#include "core/base/refusal.h"
#include "core/formats/tfimport.h"
#include "core/method/bound.h"
#include "core/method/layered.h"

namespace orvika {

// One station of a survey, as found on the command line or in a folder.
struct TStationInput {
  std::string Name;     // the file name without its extension
  std::string Path;     // the path as given, or folder + file name
  TRefusal Refusal;     // refused before any reading (missing path, unlistable folder)
};

struct TCoordinates {
  double Latitude = 0.0;   // degrees, north positive
  double Longitude = 0.0;  // degrees, east positive
};

// One layer of a station's final model; the last layer is the half-space.
struct TLayerResult {
  double TopM = 0.0;    // depth of the layer's top, m
  double RhoOhmM = 0.0; // resistivity, ohm.m
};

// The model limits a station's start took, ohm.m, and where they came
// from ("default", "options", "data").
struct TStationLimits {
  double RhoMin = 0.0;
  double RhoMax = 0.0;
  std::string From;
};

// A station's static factor from its neighbours (survey --static-shift
// neighbours): the factor its rho_a was multiplied by before the inversion
// (1 where no estimate could be made), the estimate before the tolerance
// snapped it (NaN where refused), and a note: why it was refused, or that
// it was snapped to 1.
struct TStationShift {
  double Factor = 1.0;
  double Estimate = std::numeric_limits<double>::quiet_NaN();
  std::string Note;
};

// What one station's inversion produced: every number the survey prints.
struct TStationResult {
  std::string Name;
  std::string File;
  std::optional<TCoordinates> Position;  // only when the file gives both
  std::int32_t PointsUsed = 0;
  std::int32_t ExcludedByError = 0;      // points over the --max-error limit
  std::int32_t ExcludedAutomatically = 0;// points the depth-order exclusion removed
  std::int32_t Steps = 0;
  double FirstRms = 0.0;
  double FinalRms = 0.0;
  TRefusal Refusal;                      // a refused station: why; else it is done
  std::vector<TLayerResult> Layers;      // empty when refused
  std::optional<TModelBound> Bound;      // with --bound: the model beside the best possible fit
  std::optional<TStationLimits> Limits;  // none when the station was refused before its start
  // An ensemble's station: P5 and P95 of the resistivity per layer row
  // (Layers holding the median); empty for an inversion.
  std::vector<double> LowOhmM;
  std::vector<double> HighOhmM;
  // A layered model's station: each layer's estimate with its equivalence
  // limits and what the data resolve, one per row of Layers; empty for
  // every other method.
  std::vector<TLayerEstimate> Estimates;
  // The deepest Bostick depth of the points fitted, m (PenetrationDepthM,
  // core/method/penetration.h), the depth the data still see: the section
  // fades each column below it until its method gives a depth of
  // investigation of its own (the meshes and grids reach far beyond it).
  // NaN for a refused station.
  double DeepestSeenM = std::numeric_limits<double>::quiet_NaN();
  // The depth of investigation of the station's model, m (docs/methods/doi.md);
  // NaN where it has none (refused).
  double DoiM = std::numeric_limits<double>::quiet_NaN();
  std::optional<TStationShift> Shift;  // with the neighbours' static factors
  // A transfer-function file's dimensionality (its whole tensor); none for
  // a sounding file or a file without one.
  std::optional<TTfDimensionality> Dimensionality;
};

// A station's refusal before anything was read from it.
TStationResult RefusedStation(const TStationInput &station, std::string reason);

// Inverts one station. It reads only its own file and shares nothing with
// the other stations, so several run at once. It may look at `cancel`
// while it works and give up early: returning nullopt means "interrupted,
// no row for this station"; a refused station is a result, not nullopt.
using TStationFunction =
    std::function<std::optional<TStationResult>(const TStationInput &, const std::atomic<bool> &cancel)>;

}  // namespace orvika
