// --tem FILE.tem and --estimate-shift of layers and occam: the layered
// model fitted to the sounding and a central-loop TEM sounding together,
// the sounding's static factor free (core/method/jointtem.h).
#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include "cli/options.h"
#include "core/method/jointtem.h"

namespace orvika::cli {

struct TTemJointRun {
  bool Asked = false;  // --tem given
  bool EstimateShift = false;
  std::string Path;  // the TEM file
  std::string Mode;  // the MT sounding's mode ("xy", "yx", "det"), or "sounding"
  TJointResult Result;
};

// --estimate-shift without --tem: the reason no factor can be found.
std::optional<std::string> CheckTemOptions(const TOptions &o);

// With --tem, reads the TEM file and fits it with data in a model of this
// many layers; an exit code, reported on err, when the file or the fit is
// refused (ExitOk, and run.Asked false, without --tem).
int FitTemFromOptions(const TOptions &o, const TMtData &data, std::size_t layers, const TLayeredSettings &settings,
                      const std::string &mode, TTemJointRun &run, std::ostream &err);

// Four significant digits, as the messages on stderr give a factor.
std::string ShortNumber(double v);

// The "tem_joint" member of a JSON document.
std::string TemJointJson(const TTemJointRun &run);
// The joint fit as lines of text.
void PrintTemJoint(const TTemJointRun &run, std::ostream &out);

}  // namespace orvika::cli
