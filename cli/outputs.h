// What invert and forward write besides their text tables: CSV files,
// the JSON document, and the check of a picture's file name.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>
#include "cli/options.h"
#include "core/method/bound.h"

namespace orvika::cli {

// Writes the bytes atomically; exit code 5 naming the path and the reason when it fails.
int WriteOutputFile(const std::string &path, const std::string &bytes, std::ostream &err);

// --plot's (or pictureOption's) file name: "" when its extension names a
// picture format, else why not.
std::string PicturePathProblem(const TOptions &o, const std::string &pictureOption = "--plot");
// The picture's file name and --scale (ReadPictureScale) together: "" or the first problem.
std::string ReadPictureOptions(const TOptions &o, int &scale, const std::string &pictureOption = "--plot");

// A command's options split, with --plot and --scale read and checked:
// Error holds the usage message when they cannot be used.
struct TPictureCommandOptions {
  TOptions Options;
  int Scale = 1;
  std::string Error;
};
TPictureCommandOptions SplitPictureCommand(const std::vector<std::string> &args);

// --bound's lines after a command's tables: the best possible RMS, the
// model's RMS in that misfit (rho_a and phase, whatever the model's own
// method fits and reports) and their ratio, or why there is no bound.
void PrintBound(std::ostream &out, const TModelBound &bound);

}  // namespace orvika::cli
