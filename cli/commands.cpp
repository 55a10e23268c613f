// The table of commands and options; see commands.h.
#include "cli/commands.h"

#include <algorithm>
#include "cli/options.h"

namespace orvika::cli {

namespace {

// Options several commands share, written once.
constexpr TOptionSpec Plot{"--plot", "FILE", "write the curve and model plots: FILE.png, FILE.svg or FILE.pdf"};
constexpr TOptionSpec Scale{"--scale", "N", "PNG pixels per window pixel, 1 to 4 (default 1; needs --plot)"};
constexpr TOptionSpec Steps{"--steps", "N", "steps to make, 0 to 50 (default 50)"};
constexpr TOptionSpec RhoMin{"--rho-min", "A", "lower resistivity limit in ohm.m (default 10)"};
constexpr TOptionSpec RhoMax{"--rho-max", "B", "upper resistivity limit in ohm.m (default 1000)"};
constexpr TOptionSpec StepLength{"--step-length", "S", "0.1 to 1.0 in tenths (default 0.5)"};
constexpr TOptionSpec MaxError{"--max-error", "E", "points start included when their error is below E (default 0.1)"};
constexpr TOptionSpec AutoExclude{"--auto-exclude", "", "leave out the points that break the depth order"};
constexpr TOptionSpec ExactEngine{"--engine", "exact|fast", "the forward engine (default exact, the window's numbers)"};
constexpr TOptionSpec Mode{"--mode", "xy|yx|det", "the impedance of an EDI file (default det, the determinant)"};
constexpr TOptionSpec Layers{"--layers", "N", "layers of the smooth model's mesh, 4 to 500 (default 60)"};
constexpr TOptionSpec Target{"--target", "RMS", "the misfit the smooth model reaches (default 1)"};
constexpr TOptionSpec Use{"--use", "rho|phase|both", "the data the smooth model fits (default both)"};
constexpr TOptionSpec RhoFloor{"--rho-floor", "F", "least relative error of rho_a (default 0.05)"};
constexpr TOptionSpec PhaseFloor{"--phase-floor", "DEG", "least phase error in degrees (default: the one matching --rho-floor)"};
constexpr TOptionSpec MaxIterations{"--max-iterations", "K", "smooth-model iterations, 1 to 1000 (default 30)"};
constexpr TOptionSpec Roughness{"--roughness", "first|second", "differences the roughness takes (default first)"};
constexpr TOptionSpec ErrorFloor{"--error-floor", "F", "least relative error of an EDI point, 0 to 1 (default 0.05)"};

constexpr TOptionSpec Iterations{"--iterations", "N", "iterations per chain, burn-in included, 1 to 1000000000 (default 100000)"};
constexpr TOptionSpec Chains{"--chains", "C", "independent chains, 1 to 256 (default 4)"};
constexpr TOptionSpec MaxLayers{"--max-layers", "K", "most layers of a model, 1 to 200 (default 30)"};
constexpr TOptionSpec BurnIn{"--burn-in", "B", "iterations left out at the start of each chain (default half)"};
constexpr TOptionSpec Thin{"--thin", "T", "keep every T-th model after the burn-in (default 50)"};

const std::vector<TCommandSpec> &Table() {
  static const std::vector<TCommandSpec> table{
      {"example",
       R"(  orvika-cli example
      The built-in example sounding in the sounding-file format.
)",
       "example",
       "Prints the built-in example sounding in the sounding-file format.",
       {},
       [](const std::vector<std::string> &args, std::ostream &out, std::ostream &err, const TPictureWriter &) {
         return RunExample(args, out, err);
       }},
      {"forward",
       R"(  orvika-cli forward --rho R1,R2,R3[,...] --thickness H1,H2[,...] [--per-decade P]
                  [--engine exact|fast] [--csv | --json] [--plot FILE [--scale N]]
                  [--edi OUT.edi [--noise F] [--seed N]]
      The apparent-resistivity curve of a layered model (3 to 7 layers, resistivities
      in ohm.m, thicknesses in m; the bottom layer is the half-space and needs none),
      at P periods per decade (5 to 10, default 5) from 0.0001 s to 10000 s.
      --csv prints the table as CSV instead (period, apparent resistivity, phase);
      --json prints the model and its response with the phase as one JSON document.
      --edi writes the model's response as an EDI file (Zyx = -Zxy, zero diagonal);
      --noise F adds Gaussian relative noise of standard deviation F (0 to 1) to Z
      and writes variances (F |Z|)^2; --seed N (default 1) makes that noise repeatable.
)",
       "forward --rho R1,R2,R3[,...] --thickness H1,H2[,...] [options]",
       "The apparent-resistivity curve of a layered model (3 to 7 layers).",
       {{"--rho", "LIST", "layer resistivities in ohm.m, top to bottom"},
        {"--thickness", "LIST", "layer thicknesses in m; the half-space needs none"},
        {"--per-decade", "P", "periods per decade, 5 to 10 (default 5)"},
        ExactEngine,
        {"--csv", "", "print the table as CSV (period, apparent resistivity, phase), full precision"},
        {"--json", "", "print the model and its response (with the phase) as one JSON document"},
        Plot,
        Scale,
        {"--edi", "OUT.edi", "write the model's response as an EDI file"},
        {"--noise", "F", "Gaussian relative noise on Z, 0 to 1 (default 0; needs --edi)"},
        {"--seed", "N", "the noise's seed, a whole number (default 1; needs --edi)"}},
       RunForward},
      {"convert",
       R"(  orvika-cli convert FILE.edi [--mode xy|yx|det] [--error-floor F]
      Prints the sounding of an SEG EDI file in the sounding-file format (count, then
      period, apparent resistivity and relative error, with phase and phase error as
      a 4th and 5th column), the import report on stderr. --mode picks the impedance
      (det, the rotation-invariant determinant, by default); --error-floor F (0 to 1,
      default 0.05) is the least relative error, and the error of points without one.
)",
       "convert FILE.edi [options]",
       "An SEG EDI file as a sounding file, the import report on stderr.",
       {Mode, ErrorFloor},
       [](const std::vector<std::string> &args, std::ostream &out, std::ostream &err, const TPictureWriter &) {
         return RunConvert(args, out, err);
       }},
      {"invert",
       R"(  orvika-cli invert FILE | --example [--steps N] [--initial-rho R] [--rho-min A]
                 [--rho-max B] [--step-length S] [--exclude i,j,...] [--include i,j,...]
                 [--max-error E] [--auto-exclude] [--engine exact|fast]
                 [--mode xy|yx|det] [--error-floor F]
                 [--model-out FILE] [--response-out FILE] [--json]
                 [--plot FILE [--scale N]]
      Reads a sounding file or an EDI file (told apart by content; an EDI file is
      inverted exactly as its converted sounding file, --mode and --error-floor as
      for convert, refused for other input), or takes the example, starts the
      inversion as the window's Start/Restart does and makes N steps (0 to 50,
      default 50). Prints the RMS per step and the final model (resistivity, depth
      and thickness). Defaults: the file's own initial resistivity (388 for the
      example), limits 10 and 1000 ohm.m, step length 0.5 (0.1 to 1.0 in tenths).
      Resistivities are rounded to whole ohm.m, as the window's labels round them;
      they lie from 1E-9 to 1E13 ohm.m, the lower limit below the upper one.
      Points start included when their error is below E (default 0.1).
      --auto-exclude leaves out the points that break the depth order (the layer
      depths must rise from point to point) and lists them on stderr; --exclude and
      --include win over both rules for the points they name. --engine chooses the
      forward engine: exact (default; the window's numbers) or fast (double
      precision, for bulk work; agrees to about 1e-12).
      --model-out and --response-out write the model and the data with the
      calculated response as CSV; --json prints one JSON document (settings,
      data used, RMS per step, model, response) instead of the tables. Both
      carry the observed phase where the sounding has it and the phase the model
      predicts (the inversion fits apparent resistivity only).
)",
       "invert FILE | --example [options]",
       "Reads a sounding file (or takes the example), starts the inversion and makes N steps.",
       {{"--example", "", "invert the built-in example sounding"},
        Steps,
        {"--initial-rho", "R", "initial resistivity in ohm.m (default: the file's own)"},
        RhoMin,
        RhoMax,
        StepLength,
        {"--exclude", "LIST", "point numbers left out of the inversion"},
        {"--include", "LIST", "point numbers taken into the inversion"},
        MaxError,
        AutoExclude,
        ExactEngine,
        Mode,
        ErrorFloor,
        {"--model-out", "FILE", "write the model as CSV"},
        {"--response-out", "FILE", "write the data with the calculated response (rho_a and phase) as CSV"},
        {"--json", "", "print one JSON document instead of the text tables (phases included)"},
        Plot,
        Scale},
       RunInvert},
      {"occam",
       R"(  orvika-cli occam FILE [--layers N] [--target RMS] [--use rho|phase|both]
                 [--rho-floor F] [--phase-floor DEG] [--max-iterations K]
                 [--roughness first|second] [--exclude i,j,...] [--include i,j,...]
                 [--max-error E] [--auto-exclude] [--mode xy|yx|det] [--error-floor F]
                 [--model-out FILE] [--response-out FILE] [--json] [--plot FILE [--scale N]]
      The smooth model (Occam's inversion): the smoothest model on a fixed mesh of N
      layers (4 to 500, default 60, log-spaced over the depths the data reach) that
      fits the included points' apparent resistivity and phase to the target RMS
      (default 1), or the model of least misfit when the target cannot be met, which
      it says on stderr with the least RMS and a target to try. The sounding is read
      as invert reads it (the same point options). --use picks the data (default
      both; a sounding without phases is fitted by rho_a alone, said on stderr);
      --rho-floor (default 0.05) and --phase-floor (default the matching phase error,
      about 1.43 degrees) are the least errors, also for points without one;
      --max-iterations K (1 to 1000, default 30); --roughness: first (default) or
      second differences. Prints per iteration the multiplier, roughness, RMS, RMS
      of rho_a and of phase, then the model (layer, top depth, resistivity).
      --model-out and --response-out write the model and the fitted data with the
      response as CSV; --json prints invert's document with the smooth model's
      fields (rms_rho, rms_phase, roughness, multiplier, iterations, target_met,
      least_rms, suggested_target).
)",
       "occam FILE [options]",
       "The smooth model (Occam's inversion) of a sounding file or an EDI file.",
       {Layers,
        Target,
        Use,
        RhoFloor,
        PhaseFloor,
        MaxIterations,
        Roughness,
        {"--exclude", "LIST", "point numbers left out"},
        {"--include", "LIST", "point numbers taken in"},
        MaxError,
        AutoExclude,
        Mode,
        ErrorFloor,
        {"--model-out", "FILE", "write the model as CSV"},
        {"--response-out", "FILE", "write the fitted data with the response (rho_a and phase) as CSV"},
        {"--json", "", "print one JSON document instead of the text tables"},
        Plot,
        Scale},
       RunOccam},
      {"ensemble",
       R"(  orvika-cli ensemble FILE [--iterations N] [--chains C] [--jobs J] [--seed S]
                   [--max-layers K] [--burn-in B] [--thin T] [--max-error E]
                   [--auto-exclude] [--exclude i,j,...] [--include i,j,...]
                   [--mode xy|yx|det] [--error-floor F] [--json] [--out FILE.csv]
                   [--plot FILE [--scale N]] [--quiet]
      Samples the layered models that fit a sounding (or EDI file, read as for
      invert) by reversible-jump Monte Carlo: models of 1 to K layers (default 30)
      weighed by the misfit of apparent resistivity and phase. C chains (default 4)
      of N iterations each (default 100000; the first B, default half, are burn-in,
      then every T-th model is kept, default 50), on J threads (default: the
      number of cores); the same S (default 1) and C give the same ensemble on
      any number of threads. Prints, per depth, the 5th, 50th and 95th percentile
      and the mean of log10 resistivity and the probability of an interface, as
      CSV (depth_m, p5, p50, p95, mean, interface_probability); --out writes that
      table to a file; --json prints instead one document with the histograms,
      the acceptance rates and misfit trace of each chain and the settings.
      --plot draws the P5-P95 band and the median against depth and the
      layer-count histogram. Ctrl-C stops the chains and writes what they kept.
)",
       "ensemble FILE [options]",
       "The model ensemble of a sounding by reversible-jump Monte Carlo: percentiles against depth.",
       {Iterations,
        Chains,
        {"--jobs", "J", "threads, 1 to 1024 (default: the number of cores)"},
        {"--seed", "S", "the chains' seed, a whole number (default 1)"},
        MaxLayers,
        BurnIn,
        Thin,
        MaxError,
        AutoExclude,
        {"--exclude", "LIST", "point numbers left out"},
        {"--include", "LIST", "point numbers taken in"},
        Mode,
        ErrorFloor,
        {"--json", "", "print one JSON document instead of the CSV table"},
        {"--out", "FILE.csv", "write the table of percentiles against depth as CSV"},
        {"--plot", "FILE", "draw the band, the median and the layer-count histogram: FILE.png, .svg or .pdf"},
        Scale,
        {"--quiet", "", "no progress line"}},
       RunEnsemble},
      {"survey",
       R"(  orvika-cli survey INPUT... [--method teaching|occam|ensemble] [--steps N] [--step-length S] [--initial-rho R|auto]
                 [--rho-min A] [--rho-max B] [--max-error E] [--auto-exclude]
                 [--engine exact|fast] [--mode xy|yx|det] [--error-floor F]
                 [--jobs N] [--out FILE.csv] [--section FILE] [--shard I/N] [--quiet]
                 [--layers N] [--target RMS] [--use rho|phase|both] [--rho-floor F]
                 [--phase-floor DEG] [--max-iterations K] [--roughness first|second]
                 [--iterations N] [--chains C] [--seed S] [--max-layers K] [--burn-in B]
                 [--thin T]
      Inverts every station of a survey, each exactly as invert (or, with --method
      occam, occam and its options; teaching is the default) would with the
      same options, on N threads (default: the number of cores), and writes one
      table (default: standard output) and, with --section, the stitched
      resistivity section (.png, .svg or .pdf). INPUT is any mix of sounding
      files, EDI files and folders; a folder means its *.mtx and *.edi files (any
      letter case), sorted by name, without entering subfolders. A path that does
      not exist is a refused station. The engine defaults to fast here; the
      initial resistivity to auto, the one the window chooses for each sounding.
      --shard I/N inverts every N-th station from the I-th (1-based) of the
      expanded input, for array jobs: the shards' tables, header once, hold the
      rows of the whole run (shard by shard). --quiet: no progress line (it is
      drawn only when stderr is a terminal).
      The table is CSV in long form, one row per station and layer, so stations
      with different layer counts share one header: station, file, latitude,
      longitude, points_used, excluded_by_error, excluded_automatically, steps,
      first_rms, final_rms, status, reason, layer, top_m, rho_ohm_m. A refused
      station has one row with its reason and empty layer columns. Numbers have a
      period and all their digits. Rows keep the input order whatever N is.
      --method ensemble samples each station's model ensemble as the ensemble
      command does (its options as there; each station's chains on one thread)
      instead of inverting it: the table gets two more columns, rho_p5_ohm_m
      and rho_p95_ohm_m, and one row per cell of the station's depth grid with
      the median in rho_ohm_m (steps: iterations per chain; first_rms and
      final_rms: the chains' mean misfit at start and end); the section is
      drawn from the median with a grey bar as wide as the P5-P95 spread.
)",
       "survey INPUT... [options]",
       "Inverts every station of a survey (files, and folders of them) into one CSV table.",
       {Steps,
        StepLength,
        {"--initial-rho", "R|auto", "initial resistivity in ohm.m, or auto: the window's choice (default)"},
        RhoMin,
        RhoMax,
        MaxError,
        AutoExclude,
        {"--engine", "exact|fast", "the forward engine (default fast)"},
        Mode,
        ErrorFloor,
        {"--jobs", "N", "threads, 1 to 1024 (default: the number of cores)"},
        {"--out", "FILE.csv", "write the table there (default: standard output)"},
        {"--section", "FILE", "draw the stitched section: FILE.png, FILE.svg or FILE.pdf"},
        {"--shard", "I/N", "invert every N-th station from the I-th (1-based)"},
        {"--quiet", "", "no progress line"},
        {"--method", "teaching|occam|ensemble", "the method of every station (default teaching)"},
        Layers,
        Target,
        Use,
        RhoFloor,
        PhaseFloor,
        MaxIterations,
        Roughness,
        Iterations,
        Chains,
        {"--seed", "S", "the chains' seed, a whole number (default 1; --method ensemble)"},
        MaxLayers,
        BurnIn,
        Thin},
       [](const std::vector<std::string> &args, std::ostream &out, std::ostream &err, const TPictureWriter &) {
         return RunSurvey(args, out, err);
       }},
  };
  return table;
}

constexpr std::string_view HelpOption = "--help";
// Option names and their values fill this many columns before the help line.
constexpr std::size_t OptionColumn = 20;

}  // namespace

const std::vector<TCommandSpec> &Commands() { return Table(); }

const TCommandSpec *FindCommand(std::string_view name) {
  const auto &table = Table();
  const auto it = std::find_if(table.begin(), table.end(), [name](const TCommandSpec &c) { return c.Name == name; });
  return it == table.end() ? nullptr : &*it;
}

std::set<std::string> KnownOptions(const TCommandSpec &command) {
  std::set<std::string> names{std::string(HelpOption)};
  for (const TOptionSpec &o : command.Options) names.emplace(o.Name);
  return names;
}

std::set<std::string> FlagNames(const TCommandSpec &command) {
  std::set<std::string> names{std::string(HelpOption)};
  for (const TOptionSpec &o : command.Options)
    if (o.Value.empty()) names.emplace(o.Name);
  return names;
}

namespace {

// "  --steps N           steps to make ..."; a name too long for its
// column puts the help on the next line.
std::string OptionLine(std::string_view name, std::string_view value, std::string_view help) {
  const std::size_t column = OptionColumn + 2;
  std::string line = "  ";
  line.append(name);
  if (!value.empty()) line.append(" ").append(value);
  if (line.size() < column)
    line.append(column - line.size(), ' ');
  else
    line.append("\n").append(column, ' ');
  return line.append(help).append("\n");
}

}  // namespace

std::string CommandHelpText(const TCommandSpec &command) {
  std::string text = "Usage: orvika-cli ";
  text.append(command.Usage).append("\n  ").append(command.Summary).append("\n");
  if (command.Options.empty()) return text;
  text += "\nOptions:\n";
  for (const TOptionSpec &o : command.Options) text += OptionLine(o.Name, o.Value, o.Help);
  return text + OptionLine(HelpOption, "", "this text");
}

}  // namespace orvika::cli
