// orvika-cli: the window's computations from the command line, with the
// same texts and number formats. Run() does the work; main() only wraps it.
#pragma once
#include <cmath>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>
#include "core/method/workspace.h"
#include "core/method/mtdata.h"
#include "core/method/occam.h"
#include "core/method/synthetic.h"
#include "core/method/ensemble.h"
#include "core/method/layered.h"
#include "core/method/texts.h"

namespace orvika {
struct TStationTensor;
}

namespace orvika::cli {

inline constexpr const char *Version = texts::ProgramVersion;

enum TExitCode : int {
  ExitOk = 0,
  ExitUsage = 1,        // unknown command, bad option or value
  ExitCannotOpen = 2,   // the sounding file cannot be opened
  ExitUnreadable = 3,   // the sounding file is refused
  ExitCannotStart = 4,  // the inversion cannot start on the data
  ExitPicture = 5,      // the picture could not be written
  ExitInterrupted = 130 // Ctrl-C stopped the run (what it had is written)
};

// What a picture shows: the panels as the window draws them.
struct TPictureRequest {
  std::string Path;
  const TWorkspace *Workspace = nullptr;           // invert: sounding, subset, model; occam: the sounding
  const TOccamResult *Smooth = nullptr;            // occam: the smooth model and its response
  const TMtData *SmoothData = nullptr;             // occam: the points it fitted
  const TLayeredResult *Layered = nullptr;         // layers: the model, its equivalent models, its response
  const TMtData *LayeredData = nullptr;            // layers: the points it fitted
  double FittedDoiM = NAN;                         // occam, layers: the model's depth of investigation
  const TSyntheticSounding *Forward = nullptr;     // forward: the computed curve
  const DArray *ForwardRho = nullptr;              // forward: the model, 1..L
  const DArray *ForwardThickness = nullptr;
  std::int32_t ForwardLayers = 0;
  const TEnsembleResult *Ensemble = nullptr;       // ensemble: the band and histograms
  const TEnsembleOptions *EnsembleOptions = nullptr;  // and the options it ran with
  int Scale = 1;  // picture pixels per window pixel, as on a high-density screen
  // plot: the interpretation window's panels with these models (keys of
  // views::ModelMakers) instead of the curve and model plots.
  bool Interpretation = false;
  std::vector<std::string> Models;
  // tensor: the station's dimensionality against period (the interpretation
  // window's Dimensionality panels) instead of any other picture.
  const TStationTensor *Tensor = nullptr;
};

// Draws a picture; returns an error text, empty on success.
using TPictureWriter = std::function<std::string(const TPictureRequest &)>;

// Runs one command line (without the program name). The picture writer is
// only needed for --plot.
int Run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
        const TPictureWriter &writePicture = {});

std::string HelpText();

}  // namespace orvika::cli
