// Draws the curve and model plots of a command-line run into one picture
// (PNG, SVG or PDF by the file's extension),
// off screen, with the window's own plot panels.
#pragma once
#include <string>
#include "cli/cli.h"

namespace orvika::cli {

// Needs a QApplication. Returns an error text, empty on success.
std::string WritePicture(const TPictureRequest &request);

}  // namespace orvika::cli
