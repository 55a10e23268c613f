// Runs orvika-cli in the test's process and keeps what it wrote.
#pragma once
#include <sstream>
#include <string>
#include <vector>
#include "cli/cli.h"

namespace orvika::testing {

struct TRun {
  int Code;
  std::string Out;
  std::string Err;
};

inline TRun RunCli(const std::vector<std::string> &args, const orvika::cli::TPictureWriter &writer = {}) {
  std::ostringstream out, err;
  const int code = orvika::cli::Run(args, out, err, writer);
  return {code, out.str(), err.str()};
}

}  // namespace orvika::testing
