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
  // The smooth model's and the ensemble's stations: the deepest Bostick
  // depth of the points fitted, m, the depth the data still see (their
  // meshes and grids reach beyond it); NaN for the teaching model, whose
  // deepest layer the depth rule already puts there.
  double DeepestSeenM = std::numeric_limits<double>::quiet_NaN();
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
