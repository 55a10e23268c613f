// What every orvika-cli command shares: splitting the options, reading
// their values, and reporting failures with an exit code.
#pragma once
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include "cli/cli.h"
#include "core/formats/tfimport.h"
#include "core/batch/stationinversion.h"
#include "core/method/domain.h"
#include "core/method/inversion.h"
#include "core/method/settingtexts.h"

namespace orvika::cli {

// orvika-cli writes numbers with a point whatever the locale.
inline constexpr char FileSeparator = '.';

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

// Splits args[1..] (args[0] names the command) into positional arguments
// and the options the command's entry in the table (commands.h) lists;
// nothing and a reason in error for an unknown, repeated or valueless option.
std::optional<TOptions> SplitOptions(const std::vector<std::string> &args, std::string &error);

// The comma-separated items of a list option; a trailing comma gives an empty last item.
std::vector<std::string> SplitList(const std::string &text);

// The number an option holds; nothing when it is absent, and a reason in
// error when it is not a number.
std::optional<double> NumberOption(const TOptions &o, const std::string &name, std::string &error);

// A whole number from low to high into value (left as it is when the
// option is absent); a reason when it is not one.
std::optional<std::string> CountOption(const TOptions &o, const char *name, std::int32_t low, std::int32_t high,
                                       std::int32_t &value);

// --seed: a whole number from 0 to 2^64 - 1 into seed (left as it is when
// absent); a reason when it is not one.
std::optional<std::string> ReadSeed(const TOptions &o, std::uint64_t &seed);

// A usage failure when value lies outside the range the method takes in:
// "--rho-min: the resistivity 1E20 is outside the range from 1E-9 to 1E13 ohm.m".
std::optional<TFailure> CheckInDomain(const std::string &option, double value, const TDomainRange &range);

// The window keeps a resistivity as the "%5.0f" text of its label and reads
// that text back, so only the rounded value ever takes effect (LabelRounded).
double AsLabelValue(double v);

// The text without its leading spaces.
std::string Trimmed(std::string s);

// Writes "orvika-cli: message" to err and returns the failure's code.
int Fail(std::ostream &err, const TFailure &f);
// A usage failure (exit code 1) that points to --help.
int UsageError(std::ostream &err, const std::string &message);

void PrintLines(std::ostream &out, const std::vector<std::string> &lines);

inline constexpr int DefaultPictureScale = 1;
inline constexpr int MaxPictureScale = 4;
// --scale N (1 to 4, default 1), only with --plot: the picture's pixels per
// window pixel, as a high-density screen shows it. Empty when usable, else the reason.
std::string ReadPictureScale(const TOptions &o, int &scale, const std::string &pictureOption = "--plot");

// Runs the picture writer for --plot; exit code 5 with its reason when it fails.
int WriteRequestedPicture(const TPictureWriter &writer, const TPictureRequest &request, std::ostream &err);

// The commands.
int RunExample(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int RunForward(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
               const TPictureWriter &writer);
int RunInvert(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
              const TPictureWriter &writer);
// FILE (a sounding or transfer-function file) or --example, inverted as invert does with
// the station options given; an exit code, reported on err, when refused.
// command names the command in a usage message.
struct TInvertedSounding {
  TWorkspace Workspace;
  TStationSettings Settings;
  std::vector<double> Rms;  // per step
  TStartSettings Applied;   // the start's settings
  TLimitsSource LimitsFrom = TLimitsSource::Default;  // where the start's limits came from
  std::vector<std::int32_t> AutoExcluded;  // the points the depth-order rule left out
  std::vector<std::int32_t> NonOneDExcluded;  // the points --exclude-non-1d left out
  int StartRefused = 0;     // with TTeachingStart::Optional: the refused start's exit code (ExitOk: none)
};
// How far InvertFromOptions goes with a sounding the intake took in.
enum class TTeachingStart {
  Required,  // a refused start refuses the command (invert)
  Optional,  // a start the data refuse is said on err, its exit code kept in StartRefused
  Skipped,   // the intake alone, no start (a FILE; the example is always started)
};
int InvertFromOptions(const std::string &command, const TOptions &o, TInvertedSounding &run, std::ostream &err,
                      TTeachingStart start = TTeachingStart::Required);
// orvika-cli plot: the interpretation window's panels as a picture.
int RunPlot(const std::vector<std::string> &args, std::ostream &out, std::ostream &err, const TPictureWriter &writer);
// forward's --edi OUT and --tem OUT (--loop-radius A | --loop-side L)
// [--noise F --seed N]: the MT response as an EDI file and the central-loop
// TEM sounding (nothing without them); exit 5 when one cannot be written.
int WriteForwardEdi(const TOptions &o, const TSyntheticSounding &s, const DArray &rho,
                    const DArray &thickness, std::int32_t layers, std::ostream &err);
int RunOccam(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
             const TPictureWriter &writer);
int RunLayers(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
              const TPictureWriter &writer);
int RunConvert(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

// --mode, --rotate DEG|strike, --error-floor F and --static-shift F into the reading
// options; empty when usable, else the reason.
std::string ReadTfOptions(const TOptions &o, TTfOptions &options);
// --rotate DEG|strike alone (tensor, which takes no mode).
std::string ReadRotateOption(const TOptions &o, TTfRotation &rotation);
// Their refusal for a sounding file or the example, in the options' names.
std::string TfOptionsOnly();
// --exclude-non-1d needs the verdicts of a whole tensor.
inline const std::string NonOneDNeedsTensor = NonOneDNeedsTensorText("--exclude-non-1d");
// The built-in example is the teaching sounding as it stands: no shift.
inline constexpr const char *StaticShiftNotForExample = "--static-shift applies to a FILE, not to --example";
// True when either transfer-function option was given.
bool HasTfOptions(const TOptions &o);
int RunEnsemble(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
                const TPictureWriter &writer);
int RunSurvey(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int RunDplus(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
// --plot FILE draws the station's dimensionality against period.
int RunTensor(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
              const TPictureWriter &writer);
// orvika-cli shift: the static factors from the modes and the neighbours, offered.
int RunShift(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

}  // namespace orvika::cli
