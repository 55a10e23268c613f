#include "cli/cli.h"

#include <cmath>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include "core/example.h"
#include "core/inversion.h"
#include "core/listings.h"
#include "core/numtext.h"
#include "core/soundingfile.h"
#include "core/texts.h"
#include "core/viewrules.h"

namespace orvika::cli {

namespace {

constexpr char FileSeparator = '.';
constexpr double StepLengthTenths = 10.0;
constexpr std::int32_t DefaultSteps = MaxIterations;

// A failure to report: message and exit code.
struct TFailure {
  int Code;
  std::string Message;
};

// Option values by name; flags hold "".
struct TOptions {
  std::vector<std::string> Positional;
  std::map<std::string, std::string> Values;
};

const std::set<std::string> &FlagOptions() {
  static const std::set<std::string> flags{"--example"};
  return flags;
}

std::optional<TOptions> SplitOptions(const std::vector<std::string> &args, std::size_t first,
                                     const std::set<std::string> &known, std::string &error) {
  TOptions o;
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a.rfind("--", 0) != 0) {
      o.Positional.push_back(a);
      continue;
    }
    if (!known.count(a)) {
      error = "unknown option " + a;
      return std::nullopt;
    }
    if (o.Values.count(a)) {
      error = "option " + a + " given twice";
      return std::nullopt;
    }
    if (FlagOptions().count(a)) {
      o.Values[a] = "";
      continue;
    }
    if (i + 1 >= args.size()) {
      error = "option " + a + " needs a value";
      return std::nullopt;
    }
    o.Values[a] = args[++i];
  }
  return o;
}

std::vector<std::string> SplitList(const std::string &text) {
  std::vector<std::string> items;
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, ',')) items.push_back(item);
  if (!text.empty() && text.back() == ',') items.push_back("");
  return items;
}

std::optional<double> NumberOption(const TOptions &o, const std::string &name,
                                   std::string &error) {
  auto it = o.Values.find(name);
  if (it == o.Values.end()) return std::nullopt;
  auto v = ParseReal(it->second);
  if (!v) error = name + ": \"" + it->second + "\" is not a number";
  return v;
}

// The window keeps a resistivity as the "%5.0f" text of its label and reads
// that text back, so only the rounded value ever takes effect.
double AsLabelValue(double v) {
  return ParseControlReal(FormatFloat("%5.0f", v, FileSeparator), FileSeparator).value_or(0.0);
}

std::string Trimmed(std::string s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b);
}

int Fail(std::ostream &err, const TFailure &f) {
  err << "orvika-cli: " << f.Message << "\n";
  return f.Code;
}

int UsageError(std::ostream &err, const std::string &message) {
  return Fail(err, {ExitUsage, message + " (see orvika-cli --help)"});
}

void PrintLines(std::ostream &out, const std::vector<std::string> &lines) {
  for (const auto &l : lines) out << l << "\n";
}

int RunExample(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
  if (args.size() > 1) return UsageError(err, "example takes no arguments");
  TWorkspace ws;
  LoadExampleAndStart(ws);
  PrintLines(out, SoundingListing(ws, FileSeparator));
  return ExitOk;
}

int WritePicture(const TPictureWriter &writer, const TPictureRequest &request,
                 std::ostream &err) {
  if (!writer) return Fail(err, {ExitPicture, "pictures are not available in this build"});
  const std::string problem = writer(request);
  if (!problem.empty()) return Fail(err, {ExitPicture, problem});
  return ExitOk;
}

int RunForward(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
               const TPictureWriter &writer) {
  std::string error;
  auto o = SplitOptions(args, 1, {"--rho", "--thickness", "--per-decade", "--plot"}, error);
  if (!o) return UsageError(err, error);
  if (!o->Positional.empty()) return UsageError(err, "unexpected argument " + o->Positional[0]);
  if (!o->Values.count("--rho")) return UsageError(err, "forward needs --rho");

  std::vector<std::string> rho = SplitList(o->Values["--rho"]);
  const auto L = static_cast<std::int32_t>(rho.size());
  if (L < MinForwardLayers || L > MaxForwardLayers)
    return UsageError(err, "--rho: give 3 to 7 layer resistivities, not " + std::to_string(L));
  std::vector<std::string> thickness;
  if (o->Values.count("--thickness")) thickness = SplitList(o->Values["--thickness"]);
  // The bottom layer is the half-space: its thickness may be left out.
  if (static_cast<std::int32_t>(thickness.size()) == L - 1) thickness.push_back(BottomThicknessText);
  if (static_cast<std::int32_t>(thickness.size()) != L)
    return UsageError(err, "--thickness: give " + std::to_string(L - 1) +
                               " thicknesses for " + std::to_string(L) + " layers");

  std::int32_t perDecade = MinPerDecade;
  if (o->Values.count("--per-decade")) {
    auto p = ParseCount(o->Values["--per-decade"]);
    if (!p || *p < MinPerDecade || *p > MaxPerDecade)
      return UsageError(err, "--per-decade: give a whole number from 5 to 10");
    perDecade = *p;
  }

  // Rows are numbered from 1, as in the window's grid.
  rho.insert(rho.begin(), "");
  thickness.insert(thickness.begin(), "");
  TForwardModelRead model = ReadForwardModel(rho, thickness, L, FileSeparator);
  if (!model.Ok) return Fail(err, {ExitUsage, Trimmed(model.Message)});

  const TSyntheticSounding s = ComputeSyntheticSounding(model.Rho, model.Thickness, L, perDecade);
  out << ForwardResultHeader << "\n";
  PrintLines(out, ForwardResultLines(s, FileSeparator));

  if (o->Values.count("--plot")) {
    TPictureRequest request;
    request.Path = o->Values["--plot"];
    request.Forward = &s;
    request.ForwardRho = &model.Rho;
    request.ForwardThickness = &model.Thickness;
    request.ForwardLayers = L;
    return WritePicture(writer, request, err);
  }
  return ExitOk;
}

std::optional<TFailure> LoadSounding(const TOptions &o, TWorkspace &ws) {
  if (o.Values.count("--example")) {
    if (!o.Positional.empty())
      return TFailure{ExitUsage, "give either a FILE or --example, not both"};
    LoadExampleAndStart(ws);
    return std::nullopt;
  }
  if (o.Positional.size() != 1)
    return TFailure{ExitUsage, "invert needs one sounding FILE or --example"};
  const TReadResult r = ReadSoundingFile(o.Positional[0]);
  if (r.Status == TReadStatus::CannotOpen)
    return TFailure{ExitCannotOpen, "cannot open " + o.Positional[0] + ": " + r.Reason};
  if (r.Status == TReadStatus::Unreadable)
    return TFailure{ExitUnreadable, "Unable to read file: " + r.Reason};
  InstallSounding(ws, r.Data);
  return std::nullopt;
}

std::optional<TFailure> ApplyPointFlags(const TOptions &o, TWorkspace &ws) {
  std::set<std::int32_t> excluded;
  for (const char *name : {"--exclude", "--include"}) {
    auto it = o.Values.find(name);
    if (it == o.Values.end()) continue;
    const bool include = std::string(name) == "--include";
    for (const auto &item : SplitList(it->second)) {
      auto k = ParseCount(item);
      if (!k || *k < 1 || *k > ws.SoundingCount)
        return TFailure{ExitUsage, std::string(name) + ": \"" + item +
                                       "\" is not a point number from 1 to " +
                                       std::to_string(ws.SoundingCount)};
      if (include && excluded.count(*k))
        return TFailure{ExitUsage, "point " + item + " is both excluded and included"};
      if (!include) excluded.insert(*k);
      ws.PointIncluded[*k] = include ? 1 : 0;
    }
  }
  return std::nullopt;
}

std::string StartFailureText(TStartOutcome outcome) {
  const char *text = texts::StartOutcomeText(outcome);
  return text ? text : "";
}

int RunInvert(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
              const TPictureWriter &writer) {
  std::string error;
  auto o = SplitOptions(args, 1,
                        {"--example", "--steps", "--initial-rho", "--rho-min", "--rho-max",
                         "--step-length", "--exclude", "--include", "--plot"},
                        error);
  if (!o) return UsageError(err, error);

  std::int32_t steps = DefaultSteps;
  if (o->Values.count("--steps")) {
    auto n = ParseCount(o->Values["--steps"]);
    if (!n || *n < 0 || *n > MaxIterations)
      return UsageError(err, "--steps: give a whole number from 0 to 50");
    steps = *n;
  }
  TStartSettings settings;
  settings.StepLength = DefaultStepLength;
  if (auto s = NumberOption(*o, "--step-length", error)) {
    const double tenths = *s * StepLengthTenths;
    const double position = std::round(tenths);
    if (std::fabs(tenths - position) > 1e-9 || position < 1 || position > StepLengthTenths)
      return UsageError(err, "--step-length: give 0.1, 0.2, ... or 1.0");
    settings.StepLength = StepLengthFromSlider(static_cast<int>(position));
  }
  const auto initialRho = NumberOption(*o, "--initial-rho", error);
  const auto rhoMin = NumberOption(*o, "--rho-min", error);
  const auto rhoMax = NumberOption(*o, "--rho-max", error);
  if (!error.empty()) return UsageError(err, error);

  TWorkspace ws;
  if (auto f = LoadSounding(*o, ws)) {
    return f->Code == ExitUsage ? UsageError(err, f->Message) : Fail(err, *f);
  }
  if (auto f = ApplyPointFlags(*o, ws)) return UsageError(err, f->Message);

  settings.InitialRho = AsLabelValue(initialRho.value_or(
      o->Values.count("--example") ? DefaultInitialRho : ws.InitialRho));
  settings.RhoMin = AsLabelValue(rhoMin.value_or(DefaultRhoMin));
  settings.RhoMax = AsLabelValue(rhoMax.value_or(DefaultRhoMax));

  const TStartResult start = StartInversion(ws, settings);
  // Limits and initial resistivity come from the options, not the data.
  if (start.Outcome == TStartOutcome::NonPositiveSettings)
    return UsageError(err, StartFailureText(start.Outcome) + " (after rounding to whole ohm.m)");
  if (start.Outcome != TStartOutcome::Ready)
    return Fail(err, {ExitCannotStart, StartFailureText(start.Outcome)});

  std::vector<std::string> rmsLines;
  for (std::int32_t i = 0; i < steps; ++i) {
    if (InversionStep(ws, settings.StepLength) != TStepOutcome::Done) break;
    rmsLines.push_back(RmsLine(ws.Rms, FileSeparator));
  }
  out << texts::RmsHeader << '\n';
  PrintLines(out, rmsLines);
  out << '\n' << texts::ModelTableHeader << '\n';
  PrintLines(out, ModelTable(ws, FileSeparator));

  if (o->Values.count("--plot")) {
    TPictureRequest request;
    request.Path = o->Values["--plot"];
    request.Workspace = &ws;
    return WritePicture(writer, request, err);
  }
  return ExitOk;
}

}  // namespace

std::string HelpText() {
  return R"(orvika-cli: Orvika's 1-D magnetotelluric computations from the command line

Usage:
  orvika-cli example
      The built-in example sounding in the sounding-file format.
  orvika-cli forward --rho R1,R2,R3[,...] --thickness H1,H2[,...] [--per-decade P] [--plot FILE.png]
      The apparent-resistivity curve of a layered model (3 to 7 layers, resistivities
      in ohm.m, thicknesses in m; the bottom layer is the half-space and needs none),
      at P periods per decade (5 to 10, default 5) from 0.0001 s to 10000 s.
  orvika-cli invert FILE | --example [--steps N] [--initial-rho R] [--rho-min A]
                 [--rho-max B] [--step-length S] [--exclude i,j,...] [--include i,j,...]
                 [--plot FILE.png]
      Reads a sounding file (or takes the example), starts the inversion as the
      window's Start/Restart does and makes N steps (0 to 50, default 50). Prints
      the RMS per step and the final model (resistivity, depth and thickness).
      Defaults: the file's own initial resistivity (388 for the example), limits
      10 and 1000 ohm.m, step length 0.5 (0.1 to 1.0 in tenths). Resistivities are
      rounded to whole ohm.m, as the window's labels round them.
  orvika-cli --help | --version

--plot writes the curve and model plots into one PNG; no display is needed.

Exit status:
  0  success
  1  a bad command, option or value
  2  the sounding file cannot be opened
  3  the sounding file is refused (unreadable or unusable values)
  4  the inversion cannot start on these data
  5  the picture could not be written
)";
}

int Run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
        const TPictureWriter &writePicture) {
  if (args.empty()) return UsageError(err, "no command given");
  const std::string &command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    out << HelpText();
    return ExitOk;
  }
  if (command == "--version") {
    out << "orvika-cli " << Version << "\n";
    return ExitOk;
  }
  if (command == "example") return RunExample(args, out, err);
  if (command == "forward") return RunForward(args, out, err, writePicture);
  if (command == "invert") return RunInvert(args, out, err, writePicture);
  return UsageError(err, "unknown command " + command);
}

}  // namespace orvika::cli
