// The table of commands and options; see commands.h.
#include "cli/commands.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <type_traits>
#include "cli/helpvalues.h"
#include "cli/options.h"

namespace orvika::cli {

namespace {

// Options several commands share, written once.
const TOptionEntry Plot{"--plot", "FILE", "write the curve and model plots: FILE.png, FILE.svg or FILE.pdf"};
const TOptionEntry Scale{"--scale", "N", "PNG pixels per window pixel, 1 to {max-scale} (default {scale}; needs --plot)"};
const TOptionEntry Steps{"--steps", "N", "steps to make, 0 to {max-steps} (default {steps})"};
// A transfer-function file's limits come from its data unless given.
const TOptionEntry RhoMin{"--rho-min", "A",
                          "lower resistivity limit in ohm.m (default {rho-min} for a sounding file and the example; "
                          "from the data for a transfer-function file)"};
const TOptionEntry RhoMax{"--rho-max", "B",
                          "upper resistivity limit in ohm.m (default {rho-max} for a sounding file and the example; "
                          "from the data for a transfer-function file)"};
const TOptionEntry Limits{"--limits", "data|A,B",
                              "the limits from the data, as the window sets them; or A,B: --rho-min A --rho-max B"};
const TOptionEntry InitialRho{"--initial-rho", "R", "initial resistivity in ohm.m (default: the file's own)"};
const TOptionEntry StepLength{"--step-length", "S", "0.1 to 1.0 in tenths (default {step-length})"};
const TOptionEntry MaxError{"--max-error", "E", "points start included when their error is below E (default {max-error})"};
// The error-weighted methods weigh each point by its error: no limit unless asked.
const TOptionEntry WeightedMaxError{"--max-error", "E",
                                   "points start included when their error is below E (default: every point with an error)"};
const TOptionEntry Exclude{"--exclude", "LIST", "point numbers left out"};
const TOptionEntry Include{"--include", "LIST", "point numbers taken in"};
const TOptionEntry ModelOut{"--model-out", "FILE", "write the model as CSV"};
const TOptionEntry AutoExclude{"--auto-exclude", "",
                               "leave out the points that break the depth order (default for {breakers-left-out})"};
const TOptionEntry NoAutoExclude{"--no-auto-exclude", "",
                                 "keep the points that break the depth order (default for {breakers-kept})"};
const TOptionEntry ExcludeNonOneD{"--exclude-non-1d", "",
                                  "leave out the points whose tensor is not 1-D (the verdict of tensor), listed on stderr"};
const TOptionEntry ExactEngine{"--engine", "exact|fast", "the forward engine (default exact, the window's numbers)"};
const TOptionEntry Mode{"--mode", "xy|yx|det|berdichevsky|ssq", "the curve of a transfer-function file: an element or an invariant (default det, the determinant)"};
const TOptionEntry Rotate{"--rotate", "DEG|strike",
                          "turn a transfer-function file's axes to DEG clockwise from north, or to its strike, before the mode"};
const TOptionEntry Layers{"--layers", "N", "layers of the smooth model's mesh, {min-layers} to {max-layers} (default {layers})"};
const TOptionEntry Target{"--target", "RMS", "the misfit the smooth model reaches (default {target})"};
const TOptionEntry Use{"--use", "rho|phase|both", "the data the smooth model fits (default both)"};
const TOptionEntry RhoFloor{"--rho-floor", "F", "least relative error of rho_a (default {rho-floor})"};
const TOptionEntry PhaseFloor{"--phase-floor", "DEG", "least phase error in degrees (default: the one matching --rho-floor)"};
// The layered model's own (layers, survey --method layers).
const TOptionEntry Fix{"--fix", "LIST", "values held fixed: rhoK=R (ohm.m), hK=H (m), layer K from 1 at the top"};
const TOptionEntry Margin{"--margin", "M", "the equivalence margin: models with RMS up to (1 + M) times the best, above 0 and at most {most-margin} (default {margin})"};
const TOptionEntry MaxIterations{"--max-iterations", "K", "smooth-model iterations, 1 to {most-iterations} (default {max-iterations})"};
const TOptionEntry Roughness{"--roughness", "first|second", "differences the roughness takes (default first)"};
const TOptionEntry Bound{"--bound", "", "add the best possible RMS, the model's RMS in that misfit and their ratio"};
const TOptionEntry ErrorFloor{"--error-floor", "F", "least relative error of a transfer-function point, 0 to 1 (default {error-floor})"};
const TOptionEntry StaticShift{"--static-shift", "F",
                               "rho_a of every point times F, {static-shift-min} to {static-shift-max}, the phase untouched (default {static-shift})"};
const TOptionEntry TemJoint{"--tem", "FILE.tem", "fit a central-loop TEM sounding together with the MT data"};
const TOptionEntry EstimateShift{"--estimate-shift", "", "with --tem: the static factor of the MT data free, estimated with its error"};
// The neighbours' static factors: shift, and survey --static-shift neighbours.
const TOptionEntry Radius{"--radius", "M", "neighbours within M metres (default {shift-radius})"};
const TOptionEntry Band{"--band", "TMIN,TMAX", "the periods in s the neighbours compare (default each station's shortest decade)"};
const TOptionEntry Tolerance{"--tolerance", "F", "a neighbours' factor within F of 1 is taken as 1 (default {shift-tolerance})"};
const TOptionEntry Quiet{"--quiet", "", "no progress line"};
const TOptionEntry Iterations{"--iterations", "N", "iterations per chain, burn-in included, 1 to {most-ensemble-iterations} (default {iterations})"};
const TOptionEntry Chains{"--chains", "C", "independent chains, 1 to {most-chains} (default {chains})"};
const TOptionEntry MaxLayers{"--max-layers", "K", "most layers of a model, 1 to {most-ensemble-layers} (default {ensemble-layers})"};
const TOptionEntry BurnIn{"--burn-in", "B", "iterations left out at the start of each chain (default half)"};
const TOptionEntry Thin{"--thin", "T", "keep every T-th model after the burn-in (default {thin}; doubled as memory needs)"};
const TOptionEntry UntilConverged{"--until-converged", "", "rounds of twice the iterations until R-hat and ESS pass (the default; with --iterations N the first round)"};
const TOptionEntry Budget{"--budget", "N", "the longest round, iterations per chain, 1 to {most-ensemble-iterations} (default {ensemble-budget})"};
const TOptionEntry Temperatures{"--temperatures", "N",
                                 "walkers of each chain's parallel-tempering ladder, 1 (none) to {most-temperatures} (default {temperatures} until converged, 1 with --iterations alone)"};
const TOptionEntry MaxTemperature{"--max-temperature", "T",
                                  "the hottest walker's temperature, above 1 to {most-temperature} (default {max-temperature})"};
// The ceiling of included points, each method's own default.
TOptionEntry MaxPoints(const char *key) {
  return {"--max-points", "N", std::string("refuse more included points than N (default ") + key + ")"};
}

// The options several commands take together, in the order their --help
// lists them: the teaching start, the choice of points, and the source.
const std::array StartOptions{Steps, InitialRho, RhoMin, RhoMax, Limits, StepLength};
const std::array PointOptions{Exclude, Include, MaxError, AutoExclude, NoAutoExclude, ExcludeNonOneD};
const std::array WeightedPointOptions{Exclude, Include, WeightedMaxError, AutoExclude, NoAutoExclude, ExcludeNonOneD};
const std::array SourceOptions{Mode, Rotate, ErrorFloor, StaticShift};
// The intake of a sounding alone, for the commands without a teaching start
// (ensemble, dplus).
const std::array IntakeOptions{WeightedMaxError, AutoExclude, NoAutoExclude, ExcludeNonOneD, Exclude, Include, Mode, Rotate, ErrorFloor, StaticShift};
// The least errors of the one misfit (occam, dplus, survey --method occam):
// the same floors wherever a model is compared with the best possible fit.
const std::array FloorOptions{RhoFloor, PhaseFloor};
// The smooth model's settings (occam, survey --method occam).
const std::array SmoothOptions{Layers, Target, Use, RhoFloor, PhaseFloor, MaxIterations, Roughness};
// What a fitted model writes beside its tables (invert, occam).
const std::array FitOutputs{
    ModelOut,
    TOptionEntry{"--response-out", "FILE", "write the data with the model's response (rho_a and phase) as CSV"},
    TOptionEntry{"--json", "", "print one JSON document instead of the text tables (phases included)"},
    Bound,
    Plot,
    Scale};

// One command's option list, made of its own entries and shared groups.
template <typename... TParts>
std::vector<TOptionEntry> Joined(const TParts &...parts) {
  std::vector<TOptionEntry> all;
  const auto add = [&all](const auto &part) {
    if constexpr (std::is_same_v<std::decay_t<decltype(part)>, TOptionEntry>)
      all.push_back(part);
    else
      all.insert(all.end(), std::begin(part), std::end(part));
  };
  (add(parts), ...);
  return all;
}

// The table with every {key} of its texts replaced by its constant's text.
std::vector<TCommandEntry> Filled(std::vector<TCommandEntry> table) {
  for (TCommandEntry &c : table) {
    c.GlobalHelp = WithHelpValues(c.GlobalHelp);
    c.Summary = WithHelpValues(c.Summary);
    for (TOptionEntry &o : c.Options) o.Help = WithHelpValues(o.Help);
  }
  return table;
}

const std::vector<TCommandEntry> &Table() {
  static const std::vector<TCommandEntry> table = Filled({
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
                  [--edi OUT.edi] [--tem OUT.tem --loop-radius A | --loop-side L]
                  [--noise F] [--seed N]
      The apparent-resistivity curve of a layered model ({min-forward-layers} to {max-forward-layers} layers, resistivities
      in ohm.m, thicknesses in m; the bottom layer is the half-space and needs none),
      at P periods per decade ({min-per-decade} to {max-per-decade}, default {per-decade}) from 0.0001 s to 10000 s.
      --csv prints the table as CSV instead (period, apparent resistivity, phase);
      --json prints the model and its response with the phase as one JSON document.
      --edi writes the model's response as an EDI file (Zyx = -Zxy, zero diagonal);
      --noise F adds Gaussian relative noise of standard deviation F (0 to 1) to Z
      and writes variances (F |Z|)^2; --seed N (default {noise-seed}) makes that noise repeatable.
      --tem writes the model's central-loop TEM sounding (dB/dt after switch-off,
      1 us to 10 ms) for a loop of radius A or a square of side L in m; --noise F
      adds Gaussian relative noise to dB/dt and states errors F |dB/dt| (1 % without).
)",
       "forward --rho R1,R2,R3[,...] --thickness H1,H2[,...] [options]",
       "The apparent-resistivity curve of a layered model ({min-forward-layers} to {max-forward-layers} layers).",
       {{"--rho", "LIST", "layer resistivities in ohm.m, top to bottom"},
        {"--thickness", "LIST", "layer thicknesses in m; the half-space needs none"},
        {"--per-decade", "P", "periods per decade, {min-per-decade} to {max-per-decade} (default {per-decade})"},
        ExactEngine,
        {"--csv", "", "print the table as CSV (period, apparent resistivity, phase), full precision"},
        {"--json", "", "print the model and its response (with the phase) as one JSON document"},
        Plot,
        Scale,
        {"--edi", "OUT.edi", "write the model's response as an EDI file"},
        {"--tem", "OUT.tem", "write the model's central-loop TEM sounding"},
        {"--loop-radius", "A", "the TEM loop's radius in m (needs --tem)"},
        {"--loop-side", "L", "the TEM loop's side in m, a square loop (needs --tem)"},
        {"--noise", "F", "Gaussian relative noise on Z or dB/dt, 0 to 1 (default {noise}; needs --edi or --tem)"},
        {"--seed", "N", "the noise's seed, a whole number (default {noise-seed}; needs --edi or --tem)"}},
       RunForward},
      {"convert",
       R"(  orvika-cli convert FILE [--mode {tf-modes}]
                   [--rotate DEG|strike] [--error-floor F] [--static-shift F]
                   [--to edi OUT.edi]
      Prints the sounding of a transfer-function file (SEG EDI, J-file, EMTF Z-file
      .zmm/.zrr/.zss or EMTF XML, told apart by content) in the sounding-file format
      (count, then period, apparent resistivity and relative error, with phase and
      phase error as a 4th and 5th column), the import report on stderr. --mode picks
      the curve: an element (xy, yx) or one of the invariants no rotation changes
      (det, the determinant, by default; berdichevsky, (Zxy - Zyx) / 2; ssq, the
      root of the half sum of the squares); --rotate DEG turns the axes to DEG
      clockwise from north (the file's own angle undone first; --rotate strike to
      the station's strike, as tensor takes it) before the mode is taken;
      --error-floor F (0 to 1, default {error-floor}) is the least relative error, and the
      error of points without one. --to edi OUT.edi writes the whole transfer function
      (every impedance component with its variances, the apparent resistivities) as
      an EDI file instead. --static-shift F multiplies every apparent resistivity
      by F and leaves the phase alone (a static shift by hand; not with --to edi).
)",
       "convert FILE [options]",
       "A transfer-function file as a sounding file (or as EDI), the import report on stderr.",
       {Mode, Rotate, ErrorFloor, StaticShift, {"--to", "edi", "write FILE as an EDI file, OUT.edi (the argument after edi), instead"}},
       [](const std::vector<std::string> &args, std::ostream &out, std::ostream &err, const TPictureWriter &) {
         return RunConvert(args, out, err);
       }},
      {"tensor",
       R"(  orvika-cli tensor FILE [--rotate DEG|strike] [--csv | --json] [--plot FILE [--scale N]]
      The whole impedance tensor of a transfer-function file, period by period:
      the phase tensor (alpha, the skew beta, Phi_max and Phi_min as angles, the
      ellipticity), Swift's and Bahr's skews, the class of the rotational
      invariants (Weaver, Agarwal & Lilley), the strike (alpha - beta; modulo 90
      degrees: the strike or the strike + 90), the tipper's |T| and its
      induction arrows (Parkinson: -T, the real arrow points to conductors; length
      and azimuth from north) where the file has one, and a verdict: 1-D where
      |beta| <= {tensor-beta-limit} degrees and the ellipticity <= {tensor-ellipticity-limit}, 2-D where only the ellipticity is larger, 3-D
      where |beta| is, each within one error. Then the station's strike over the
      periods that are not 1-D (the circular mean of 4 x strike) and its
      concentration (1: every period agrees). Angles are clockwise from north.
      --rotate DEG turns the axes to DEG clockwise from north (the file's own
      rotation angle undone first), the variances and the tipper with them;
      --rotate strike to the station's strike. --csv prints the table as CSV,
      --json one document (periods with period_s, alpha_deg, beta_deg,
      phi_max_deg, phi_min_deg, ellipticity, swift_skew, bahr_skew, strike_deg,
      tipper, real_arrow, real_arrow_deg, imag_arrow, imag_arrow_deg, each with
      its _err, invariant_class and verdict; the station's
      strike_deg). --plot FILE (.png, .svg or .pdf) draws the skew beta with its
      error and limit, the ellipticity with its limit and the strike against
      period, coloured by verdict. A file with a tipper alone is shown, though
      refused for inversion (and has nothing to draw).
)",
       "tensor FILE [options]",
       "The dimensionality of a transfer-function file per period, its strike and its tipper.",
       {{"--rotate", "DEG|strike", "turn the axes to DEG clockwise from north, or to the station's strike"},
        {"--csv", "", "print the table as CSV, full precision, with the errors"},
        {"--json", "", "print one JSON document instead of the table"},
        {"--plot", "FILE", "draw the skew, the ellipticity and the strike against period (.png, .svg or .pdf)"},
        {"--scale", "N", "picture pixels per window pixel, 1 to 4 (default 1), with --plot"}},
       [](const std::vector<std::string> &args, std::ostream &out, std::ostream &err, const TPictureWriter &writer) {
         return RunTensor(args, out, err, writer);
       }},
      {"shift",
       R"(  orvika-cli shift FILE [NEIGHBOUR...] [--mode xy|yx|det] [--error-floor F]
                [--radius M] [--band TMIN,TMAX] [--tolerance F] [--json]
      The static factors the data suggest for FILE's apparent resistivity, each
      with what it rests on; none is applied: give one as the static shift of
      the command that inverts. From the modes (a transfer-function file), the ratio of
      rho_xy to rho_yx at the shortest periods where the tensor is 1-D (the
      shortest decade where the file has no full tensor) and the phases of xy and
      yx agree within {shift-phase-tolerance} degrees and their errors, and the factors that
      bring both modes to their geometric mean. From the neighbours, the files
      named after FILE: the median of the log10 rho_a of those within --radius
      (default {shift-radius} m; the files' positions) over the band of periods (default
      FILE's shortest decade), in --mode, less FILE's own; a factor within
      --tolerance (default {shift-tolerance}) of 1 is taken as 1. Exit 4 when neither can be estimated.
)",
       "shift FILE [NEIGHBOUR...] [options]",
       "The static factors from a station's modes and from its neighbours, offered, not applied.",
       {Mode, ErrorFloor, Radius, Band, Tolerance, {"--json", "", "print one JSON document instead of the lines"}},
       [](const std::vector<std::string> &args, std::ostream &out, std::ostream &err, const TPictureWriter &) {
         return RunShift(args, out, err);
       }},
      {"invert",
       R"(  orvika-cli invert FILE | --example [--steps N] [--initial-rho R] [--rho-min A]
                 [--rho-max B] [--limits data|A,B] [--step-length S] [--exclude i,j,...]
                 [--include i,j,...] [--max-error E] [--auto-exclude | --no-auto-exclude] [--exclude-non-1d]
                 [--engine exact|fast] [--mode {tf-modes}]
                 [--rotate DEG|strike] [--error-floor F] [--static-shift F]
                 [--max-points N]
                 [--model-out FILE] [--response-out FILE] [--json] [--bound]
                 [--plot FILE [--scale N]]
      Reads a sounding file or a transfer-function file (EDI, J-file, EMTF Z-file,
      EMTF XML; told apart by content; it is inverted exactly as its converted
      sounding file, --mode and --error-floor as for convert, refused for other
      input), or takes the example, starts the
      inversion as the window's Start/Restart does and makes N steps (0 to {max-steps},
      default {steps}). Prints the RMS per step and the final model (resistivity, depth
      and thickness). Defaults: the file's own initial resistivity ({initial-rho} for the
      example), limits {rho-min} and {rho-max} ohm.m for a sounding file and the example and
      from the data for a transfer-function file, step length {step-length} (0.1 to 1.0 in
      tenths). --limits data takes the limits from the included points as the
      window's menu entry and import dialog set them: a third of the smallest and
      three times the largest of the points' Niblett-Bostick resistivities,
      rho_a (90 / phase - 1) (rho_a itself where a point has no phase), in whole
      ohm.m, carried to the window's slider positions that hold them (1 to 10 and
      100 to 10000 ohm.m; a note on stderr when the data need more), the initial
      resistivity moved within them; --limits A,B is --rho-min A --rho-max B (not
      with either).
      Resistivities are rounded to whole ohm.m, as the window's labels round them;
      they lie from 1E-9 to 1E13 ohm.m, the lower limit below the upper one.
      Points start included when their error is below E (default {max-error}).
      The points that break the depth order (the layer depths must rise from
      point to point; the start refuses a sounding with any) are left out for
      {breakers-left-out} and kept for {breakers-kept}, as the window's import
      dialog and its sounding files take them, and listed on stderr;
      --auto-exclude leaves them out and --no-auto-exclude keeps them whatever
      the file. --exclude and --include win over both rules for the points they name. --engine chooses the
      forward engine: exact (default; the window's numbers) or fast (double
      precision, for bulk work; agrees to about 1e-12).
      --model-out and --response-out write the model and the data with the
      calculated response as CSV; --json prints one JSON document (settings, with
      limits_from: default, options or data; data used, RMS per step, model,
      response) instead of the tables. Both
      carry the observed phase where the sounding has it and the phase the model
      predicts (the inversion fits apparent resistivity only).
      --bound adds the best possible RMS of any layered earth (see dplus), the
      model's RMS in that same misfit (rho_a and phase; the RMS per step above
      is the teaching inversion's own, of rho_a alone) and their ratio.
      More than N included points (default {invert-points}, the window's limit) are
      refused (status 3) before the work starts: a step costs the square of
      the points; --max-points raises the ceiling.
)",
       "invert FILE | --example [options]",
       "Reads a sounding or transfer-function file (or takes the example), starts the inversion and makes N steps.",
       Joined(TOptionEntry{"--example", "", "invert the built-in example sounding"},
              StartOptions,
              PointOptions,
              ExactEngine,
              SourceOptions,
              MaxPoints("{invert-points}"),
              FitOutputs),
       RunInvert},
      {"occam",
       R"(  orvika-cli occam FILE | --example [--layers N] [--target RMS] [--use rho|phase|both]
                 [--rho-floor F] [--phase-floor DEG] [--max-iterations K]
                 [--roughness first|second] [--exclude i,j,...] [--include i,j,...]
                 [--max-error E] [--auto-exclude | --no-auto-exclude] [--exclude-non-1d] [--mode {tf-modes}]
                 [--rotate DEG|strike]
                 [--error-floor F] [--static-shift F] [--max-points N]
                 [--model-out FILE] [--response-out FILE] [--json] [--bound]
                 [--tem FILE.tem [--estimate-shift]] [--plot FILE [--scale N]]
      The smooth model (Occam's inversion): the smoothest model on a fixed mesh of N
      layers ({min-layers} to {max-layers}, default {layers}, log-spaced over the depths the data reach) that
      fits the included points' apparent resistivity and phase to the target RMS
      (default {target}), or the model of least misfit when the target cannot be met, which
      it says on stderr with the least RMS and a target to try. The sounding is read
      as invert reads it (the same point options; --example takes the example
      with its points as the window loads it). --use picks the data (default
      both; a sounding without phases is fitted by rho_a alone, said on stderr);
      --rho-floor (default {rho-floor}) and --phase-floor (default the matching phase error,
      about {phase-floor} degrees) are the least errors, also for points without one;
      --max-iterations K (1 to {most-iterations}, default {max-iterations}); --roughness: first (default) or
      second differences. Prints per iteration the multiplier, roughness, RMS, RMS
      of rho_a and of phase, then the model (layer, top depth, resistivity).
      --model-out and --response-out write the model and the fitted data with the
      response as CSV; --json prints invert's document with the smooth model's
      fields (rms_rho, rms_phase, roughness, multiplier, iterations, target_met,
      least_rms, suggested_target). --bound adds the best possible RMS of any
      layered earth (see dplus), the smooth model's RMS in that same misfit (rho_a
      and phase, whatever --use fits) and their ratio, as invert's --bound does.
      More than N included points (default {occam-points}) are refused (status 3)
      before the work starts; --max-points raises the ceiling.
      --tem FILE.tem fits the layered model (as layers --layers auto) to the
      sounding and a central-loop TEM sounding together; with --estimate-shift
      the sounding's static factor is free, and the factor found (said on
      stderr, in the JSON's tem_joint with its error) multiplies rho_a before
      the smooth model is fitted; static_shift records the factor applied.
)",
       "occam FILE | --example [options]",
       "The smooth model (Occam's inversion) of a sounding file or a transfer-function file.",
       Joined(TOptionEntry{"--example", "", "the smooth model of the built-in example sounding"},
              SmoothOptions,
              WeightedPointOptions,
              SourceOptions,
              MaxPoints("{occam-points}"),
              TemJoint, EstimateShift,
              FitOutputs),
       RunOccam},
      {"layers",
       R"(  orvika-cli layers FILE [--layers N|auto] [--fix rho2=10,h1=300] [--margin M]
                  [--target RMS] [--use rho|phase|both] [--rho-floor F] [--phase-floor DEG]
                  [--exclude i,j,...] [--include i,j,...] [--max-error E] [--auto-exclude]
                  [--no-auto-exclude] [--exclude-non-1d] [--mode {tf-modes}]
                  [--rotate DEG|strike] [--error-floor F] [--static-shift F]
                  [--max-points N] [--tem FILE.tem [--estimate-shift]] [--json]
                  [--plot FILE [--scale N]]
      The layered model: a few layers whose resistivities and thicknesses are
      both free, fitted to the included points' apparent resistivity and phase
      (the misfit occam reports; the sounding is read as invert reads it) by
      Levenberg-Marquardt. --layers N (1 to {most-layered-layers}) or auto (default), the least
      number of layers that fits: it stops at the target RMS (default {layered-target}) or
      where one more layer no longer lowers the misfit by an F test at 5 %.
      --fix holds values: rhoK=R (ohm.m) and hK=H (m) for layer K, counted
      from 1 at the top (the half-space has no thickness). Beside each layer
      the equivalence limits: the least and greatest resistivity, thickness,
      conductance S = h/rho and transverse resistance T = h*rho among the
      models whose RMS is within the margin of the best (--margin, default
      {margin}: 10 % above), each found by a search that re-fits the other
      layers; and what the data resolve: "rho and h", "S only" (a thin
      conductor), "T only", "h only" (a thin resistor) or "poorly" (limits
      more than a factor {resolved-factor} apart).
      --json prints rms, rms_rho, rms_phase and the layers with their
      standard errors in log10 units, limits, S and T, the correlation of
      the parameters and the response. --plot draws the staircase with the
      envelope of the models within the margin.
      --tem FILE.tem fits the same number of layers to the sounding and a
      central-loop TEM sounding together; with --estimate-shift the sounding's
      static factor is free, and the fit gives it with its error (JSON
      tem_joint: estimated_static_shift per mode, layers, mt_alone). From the
      MT data alone no factor can be found: every factor fits as well.
)",
       "layers FILE [options]",
       "The layered model (few layers, free thicknesses) with its equivalence limits.",
       Joined(TOptionEntry{"--layers", "N|auto", "layers of the model, 1 to {most-layered-layers}, or auto: the least number that fits (default auto)"},
              Fix,
              Margin,
              TOptionEntry{"--target", "RMS", "the misfit at which auto stops adding layers (default {layered-target})"},
              TOptionEntry{"--use", "rho|phase|both", "the data the model fits (default both)"},
              FloorOptions,
              WeightedPointOptions,
              SourceOptions,
              MaxPoints("{layered-points}"),
              TemJoint, EstimateShift,
              TOptionEntry{"--json", "", "print one JSON document instead of the text table"},
              Plot,
              Scale),
       RunLayers},
      {"plot",
       R"(  orvika-cli plot FILE | --example --out PICTURE [--models teaching,nb,...] [--steps N]
                 [--initial-rho R] [--rho-min A] [--rho-max B] [--limits data|A,B]
                 [--step-length S] [--exclude i,j,...] [--include i,j,...] [--max-error E]
                 [--auto-exclude | --no-auto-exclude] [--exclude-non-1d] [--engine exact|fast] [--mode {tf-modes}]
                 [--rotate DEG|strike]
                 [--error-floor F] [--static-shift F] [--max-points N] [--scale N]
      Draws the interpretation window's panels into one picture for reports (PNG,
      SVG or PDF by PICTURE's extension): apparent resistivity and phase with
      each model's response, the models against depth and the table of their
      RMS. FILE is read and inverted as invert does, with invert's options for
      the points and the start (the same points left out, the same teaching
      model). --models picks the models
      (default all): teaching, the teaching model after N steps (--steps, 0 to
      {max-steps}, default {steps}), nb, the Niblett-Bostick transform of the data, smooth,
      the smooth model (as occam makes it), and dplus, the best possible fit of
      any layered earth (see dplus) with each model's RMS over its RMS; and,
      only when named (it takes seconds), ensemble, the P5-P95 band and P50 of
      the model ensemble the interpretation window runs.
      The teaching inversion is started only when the teaching model is drawn.
      When the data refuse its start (points that break the depth order
      that a sounding file keeps: --auto-exclude leaves them out) and other models are asked for, the
      picture is drawn without it, the reason on stderr, and the exit status
      is 4, as invert's; asked for alone, it is refused as invert refuses it.
      More than N included points (default {invert-points}) are refused, as by invert.
)",
       "plot FILE | --example --out PICTURE [options]",
       "Draws the interpretation window's panels (data, models, misfits) into one picture.",
       Joined(TOptionEntry{"--example", "", "plot the built-in example sounding"},
              TOptionEntry{"--out", "PICTURE", "the picture: PICTURE.png, PICTURE.svg or PICTURE.pdf"},
              TOptionEntry{"--models", "LIST", "the models to draw: teaching, nb, smooth, dplus (default all), ensemble; when the data refuse the " "teaching start, the others are drawn without it (exit status 4)"},
              StartOptions,
              PointOptions,
              ExactEngine,
              SourceOptions,
              MaxPoints("{invert-points}"),
              TOptionEntry{"--scale", "N", "PNG pixels per window pixel, 1 to {max-scale} (default {scale})"}),
       RunPlot},
      {"ensemble",
       R"(  orvika-cli ensemble FILE | --example [--iterations N] [--until-converged]
                   [--budget N] [--chains C] [--jobs J] [--seed S]
                   [--max-layers K] [--burn-in B] [--thin T]
                   [--temperatures N] [--max-temperature T] [--max-error E]
                   [--auto-exclude | --no-auto-exclude] [--exclude-non-1d] [--exclude i,j,...] [--include i,j,...]
                   [--mode {tf-modes}]
                   [--rotate DEG|strike] [--error-floor F] [--static-shift F] [--max-points N]
                   [--json]
                   [--out FILE.csv] [--samples FILE.csv] [--plot FILE [--scale N]] [--quiet]
      Samples the layered models that fit a sounding file or a transfer-function
      file (read as for invert), or the example (--example, its points as the
      window loads it), by reversible-jump Monte Carlo: models of 1 to K
      layers (default {ensemble-layers}) weighed by the misfit of apparent resistivity and
      phase. C chains (default {chains}) of N iterations each (default {iterations}; the
      first B, default half, are burn-in, then every T-th model is kept,
      default {thin}, thinned twice as much whenever memory needs), on J threads
      (default: the number of cores); the same S (default {seed}) and C give the
      same ensemble on any number of threads. By default, or with
      --until-converged, the chains go on in rounds of twice the iterations
      until the rank-normalised split R-hat of log10 rho in every depth cell,
      of the number of layers and of the misfit is at most {rhat-bound} and their bulk
      and tail effective sample sizes at least {ess-bound}, or a round of --budget
      iterations (default {ensemble-budget}) ran; --iterations alone runs that many once.
      A run that has not converged says so on standard error. Each chain is a
      parallel-tempering ladder of --temperatures N walkers (default {temperatures} until
      converged, 1 with --iterations alone) at temperatures log-spaced from 1
      to --max-temperature (default {max-temperature}), trading models between neighbours;
      only the models of the walker at temperature 1 are kept, and an
      iteration costs N forwards.
      Prints, per depth, the 5th, 50th and 95th percentile and the mean of
      log10 resistivity and the probability of an interface, as CSV (depth_m,
      p5, p50, p95, mean, interface_probability), or with --out into that
      file only, as survey's --out; --json prints instead one document with the
      histograms, the acceptance rates and misfit trace of each chain, the
      diagnostics and the settings. --samples writes every kept model as CSV in
      long form (chain, draw, layers, layer, top_m, log10_rho_ohm_m, rms: one row
      per layer). --plot
      draws the P5-P95 band and the median against depth beside the interface
      depths and the layer counts. Ctrl-C stops the chains and writes what
      they kept. More than N included points (default {ensemble-points}) are refused
      (status 3) before the chains start; --max-points raises the ceiling.
)",
       "ensemble FILE | --example [options]",
       "The model ensemble of a sounding by reversible-jump Monte Carlo: percentiles against depth.",
       Joined(TOptionEntry{"--example", "", "the model ensemble of the built-in example sounding"},
              Iterations,
              UntilConverged,
              Budget,
              Chains,
              TOptionEntry{"--jobs", "J", "threads, 1 to {most-ensemble-jobs} (default: the number of cores)"},
              TOptionEntry{"--seed", "S", "the chains' seed, a whole number (default {seed})"},
              MaxLayers,
              BurnIn,
              Thin,
              Temperatures,
              MaxTemperature,
              IntakeOptions,
              MaxPoints("{ensemble-points}"),
              TOptionEntry{"--json", "", "print one JSON document instead of the CSV table"},
              TOptionEntry{"--out", "FILE.csv",
                           "write the table of percentiles against depth there (default: standard output)"},
              TOptionEntry{"--samples", "FILE.csv", "write every kept model of every chain as CSV in long form"},
              TOptionEntry{"--plot", "FILE", "draw the band, the median and the histograms: FILE.png, .svg or .pdf"},
              Scale,
              Quiet),
       RunEnsemble},
      {"survey",
       R"(  orvika-cli survey INPUT... [--method teaching|occam|ensemble|layers] [--steps N] [--step-length S]
                 [--initial-rho R|auto]
                 [--rho-min A] [--rho-max B] [--limits data|A,B] [--max-error E]
                 [--auto-exclude | --no-auto-exclude] [--exclude-non-1d] [--engine exact|fast] [--mode {tf-modes}]
                 [--rotate DEG|strike]
                 [--error-floor F] [--static-shift F|neighbours [--radius M] [--band TMIN,TMAX]
                 [--tolerance F]] [--jobs N] [--out FILE.csv] [--section FILE [--depth-max M] [--log-depth]]
                 [--shard I/N] [--quiet] [--layers N] [--target RMS] [--use rho|phase|both] [--rho-floor F]
                 [--phase-floor DEG] [--max-iterations K] [--roughness first|second]
                 [--bound] [--dimensionality] [--doi] [--iterations N] [--until-converged] [--budget N] [--chains C]
                 [--seed S] [--max-layers K] [--burn-in B] [--thin T]
                 [--temperatures N] [--max-temperature T] [--fix LIST] [--margin M]
                 [--max-points N]
      Inverts every station of a survey, each exactly as invert (or, with --method
      occam, occam and its options, with --method ensemble, ensemble and its
      options, with --method layers, layers and its options; teaching is the
      default) would with the
      same options, on N threads (default: the number of cores), and writes one
      table (default: standard output) and, with --section, the stitched
      resistivity section (.png, .svg or .pdf): each column faded below its
      station's depth of investigation (its method's own, as --doi gives
      it), the depth from 0 to {section-depth-margin} times the deepest of them
      (rounded up; one more than {section-doi-outlier} times their median is cut instead), or to
      M metres with --depth-max; --log-depth draws depth on
      a logarithmic axis of {log-depth-decades} decades. Refused stations are hatched and named
      in the caption. INPUT is any mix of sounding
      files, transfer-function files and folders; a folder means its *.mtx, *.edi,
      *.j, *.dat, *.zmm, *.zrr, *.zss and *.xml files (any letter case), sorted by
      name, without entering subfolders. A path that does
      not exist is a refused station. The engine defaults to fast here; the
      initial resistivity to auto, the one the window chooses for each sounding;
      the limits to data, each station's from its own data (as invert takes
      them for a transfer-function file). The points that break the depth order
      are left out or kept by each station's kind, as invert does.
      --shard I/N inverts every N-th station from the I-th (1-based) of the
      expanded input, for array jobs: the shards' tables, header once, hold the
      rows of the whole run (shard by shard). --quiet: no progress line (it is
      drawn only when stderr is a terminal).
      The table is CSV in long form, one row per station and layer, so stations
      with different layer counts share one header: station, file, latitude,
      longitude, points_used, excluded_by_error, excluded_automatically, steps,
      first_rms, final_rms, status, reason, layer, top_m, rho_ohm_m, rho_min_ohm_m,
      rho_max_ohm_m, limits_from (the limits the start took and where they came
      from: default, options or data; empty with --method occam and layers). A refused
      station has one row with its reason and empty layer columns. Numbers have a
      period and all their digits. Rows keep the input order whatever N is.
      --bound adds the columns best_rms, model_rms and rms_over_best, as invert's
      --bound, also with --method occam and layers (empty for a station without phases;
      refused with --method ensemble).
      --dimensionality adds, last (but for doi_m), each station's
      whole tensor as tensor judges it: strike_deg (the phase-tensor strike from
      north, modulo 90, over the periods not 1-D), one_d_share (of the periods
      with a verdict), worst_verdict (1-D, 2-D or 3-D) and max_abs_beta_deg;
      empty for a sounding file.
      --doi adds, last of all, doi_m: each station's depth of investigation in
      m, the doi_m of its method's command's JSON document for the same file
      (invert: the Bostick depth of the deepest included point; occam: from
      the two reference models' index; ensemble: where the spread reaches the
      prior's; layers: the deepest resolved interface), on every row of the
      station; empty for a refused one. It is asked for, not always there,
      because readers of the table count its columns: without --doi the
      table is as before.
      --method ensemble samples each station's model ensemble as the ensemble
      command does (its options as there; each station's chains on one thread)
      instead of inverting it: the table gets two more columns, rho_p5_ohm_m
      and rho_p95_ohm_m, and one row per cell of the station's depth grid with
      the median in rho_ohm_m (steps: iterations per chain; first_rms and
      final_rms: the chains' mean misfit at start and end); the section is
      drawn from the median with a grey bar as wide as the P5-P95 spread.
      --method layers fits each station's layered model as the layers command
      does (--layers N|auto, --fix, --margin, --target, --use and the floors as
      there): one row per layer of the model, and the columns thickness_m,
      rho_low_ohm_m, rho_high_ohm_m, h_low_m, h_high_m, conductance_S,
      conductance_low_S, conductance_high_S, resistance_ohm_m2,
      resistance_low_ohm_m2, resistance_high_ohm_m2 (the equivalence limits;
      h, S and T empty for the half-space), resolved and fixed (steps: the
      final fit's iterations; first_rms: the best half-space's RMS with auto).
      A station of more than N included points is refused (default: the
      method's own, as its command's: {invert-points}, {occam-points},
      {ensemble-points} or {layered-points}).
      --static-shift neighbours estimates each station's static factor from the
      others as shift does (within --radius, default {shift-radius} m, over --band, default
      each station's shortest decade, a factor within --tolerance, default {shift-tolerance},
      of 1 taken as 1), every station of the input its neighbour whatever the
      shard, and inverts each station times its factor (1 where none can be
      estimated). The table gets three more columns, last: static_shift (the
      factor applied), static_shift_estimate (before the tolerance; empty where
      refused) and static_shift_note (why none, or that it was taken as 1).
)",
       "survey INPUT... [options]",
       "Inverts every station of a survey (files, and folders of them) into one CSV table.",
       Joined(Steps,
              StepLength,
              TOptionEntry{"--initial-rho", "R|auto", "initial resistivity in ohm.m, or auto: the window's choice (default)"},
              TOptionEntry{"--rho-min", "A", "lower resistivity limit in ohm.m (default: each station's from its data)"},
              TOptionEntry{"--rho-max", "B", "upper resistivity limit in ohm.m (default: each station's from its data)"},
              Limits,
              TOptionEntry{"--max-error", "E",
                           "points start included when their error is below E (default {max-error}; for --method "
                           "occam and ensemble every point with an error)"},
              AutoExclude,
              NoAutoExclude,
              ExcludeNonOneD,
              TOptionEntry{"--engine", "exact|fast", "the forward engine (default fast)"},
              Mode,
              Rotate,
              ErrorFloor,
              TOptionEntry{"--static-shift", "F|neighbours",
                           "rho_a of every point times F (default {static-shift}), or each station's factor from its neighbours"},
              Radius,
              Band,
              Tolerance,
              TOptionEntry{"--jobs", "N", "threads, 1 to {most-survey-jobs} (default: the number of cores)"},
              TOptionEntry{"--out", "FILE.csv", "write the table there (default: standard output)"},
              TOptionEntry{"--section", "FILE", "draw the stitched section: FILE.png, FILE.svg or FILE.pdf"},
              TOptionEntry{"--depth-max", "M", "the section's bottom in m (default {section-depth-margin} times the deepest station's depth of investigation)"},
              TOptionEntry{"--log-depth", "", "the section's depth on a logarithmic axis ({log-depth-decades} decades)"},
              TOptionEntry{"--shard", "I/N", "invert every N-th station from the I-th (1-based)"},
              Quiet,
              TOptionEntry{"--method", "teaching|occam|ensemble|layers", "the method of every station (default teaching)"},
              TOptionEntry{"--layers", "N|auto",
                           "occam: layers of the mesh, {min-layers} to {max-layers} (default {layers}); layers: 1 to "
                           "{most-layered-layers}, or auto (default)"},
              TOptionEntry{"--target", "RMS", "the misfit the smooth model reaches (default {target}), or at which auto stops adding layers (default {layered-target})"},
              TOptionEntry{"--use", "rho|phase|both", "the data the model fits (default both)"},
              RhoFloor,
              PhaseFloor,
              MaxIterations,
              Roughness,
              Fix,
              Margin,
              Bound,
              TOptionEntry{"--dimensionality", "", "add each station's strike, share of 1-D periods, worst verdict and largest |beta|"},
              TOptionEntry{"--doi", "", "add each station's depth of investigation, doi_m, as the last column"},
              Iterations,
              UntilConverged,
              Budget,
              Chains,
              TOptionEntry{"--seed", "S", "the chains' seed, a whole number (default {seed}; --method ensemble)"},
              MaxLayers,
              BurnIn,
              Thin,
              Temperatures,
              MaxTemperature,
              TOptionEntry{"--max-points", "N",
                           "refuse a station of more included points than N (default: the method's, as its command's)"}),
       [](const std::vector<std::string> &args, std::ostream &out, std::ostream &err, const TPictureWriter &) {
         return RunSurvey(args, out, err);
       }},
      {"dplus",
       R"(  orvika-cli dplus FILE | --example [--max-error E] [--auto-exclude | --no-auto-exclude] [--exclude-non-1d]
                 [--exclude i,j,...] [--include i,j,...] [--mode {tf-modes}]
                 [--rotate DEG|strike]
                 [--error-floor F] [--static-shift F] [--rho-floor F] [--phase-floor DEG] [--max-points N]
                 [--json]
      The best possible fit of any layered earth to the included points (the
      intake options as for invert): chi^2, the best possible RMS (rho_a as
      log10 with sigma max(error, F)/ln 10, phase with sigma max(error, DEG);
      --rho-floor F (default {rho-floor}) and --phase-floor DEG (default the matching
      phase error, about {phase-floor} degrees) as occam takes them), the number of data,
      and the thin conducting sheets that reach it (depth in m, conductance in
      S). It needs phases (a transfer-function file). Above {not-one-dimensional} no layered earth fits the
      data within their errors: they may not be 1-D, or their errors may be too
      small.
      --json prints chi2, best_rms, n_data, sheets and response as JSON.
      More than N included points (default {dplus-points}) are refused (status 3)
      before the fit allocates for them; --max-points raises the ceiling.
)",
       "dplus FILE | --example [options]",
       "The best possible fit of any layered earth to the included points, and its sheets. Needs phases.",
       Joined(TOptionEntry{"--example", "", "the built-in example sounding (it has no phases: refused)"},
              IntakeOptions,
              FloorOptions,
              MaxPoints("{dplus-points}"),
              TOptionEntry{"--json", "", "print chi2, best_rms, n_data, sheets and response as JSON"}),
       [](const std::vector<std::string> &args, std::ostream &out, std::ostream &err, const TPictureWriter &) {
         return RunDplus(args, out, err);
       }},
  });
  return table;
}

// --help stands in no command's Options. KnownOptions() and FlagNames() start from it and
// CommandHelpText() adds its line last, so a new command gets it without an entry, and listing it
// in one would print it twice.
constexpr std::string_view HelpOption = "--help";
// Option names and their values fill this many columns before the help line.
constexpr std::size_t OptionColumn = 20;

}  // namespace

// Hands out the table itself, not a copy, in the order written above. Table() is local to this
// file, so other code reaches the entries through here or through FindCommand().
const std::vector<TCommandEntry> &Commands() { return Table(); }

// The match is exact and case-sensitive: "occam" is found, "Occam" or an abbreviation is not. An
// unknown or empty name gives nullptr, which the caller has to test before using the result.
const TCommandEntry *FindCommand(std::string_view name) {
  const auto &table = Table();
  // The search runs from the top and stops at the first match, so a second entry with the same
  // name could never be reached.
  const auto it = std::find_if(table.begin(), table.end(), [name](const TCommandEntry &c) { return c.Name == name; });
  // The address of the element itself is returned. That is sound only because the table is static
  // and never grows; a vector that was rebuilt or extended would leave the pointer dangling.
  return it == table.end() ? nullptr : &*it;
}

// Every option name the command lists, plus --help. For convert this gives --error-floor, --help,
// --mode and --to; for example, whose list is empty, only --help. The set sorts the names, so the
// order of the table is not kept here.
std::set<std::string> KnownOptions(const TCommandEntry &command) {
  // A string_view does not turn into a std::string by itself, hence the explicit conversion.
  std::set<std::string> names{std::string(HelpOption)};
  for (const TOptionEntry &o : command.Options) names.emplace(o.Name);
  return names;
}

// The subset of KnownOptions() that stands alone, as opposed to options that take the argument
// after them. For occam these are --auto-exclude, --json and --help. The distinction rests only on
// Value being empty, so an option that needs an argument must have some text there, even if only
// for the help.
std::set<std::string> FlagNames(const TCommandEntry &command) {
  std::set<std::string> names{std::string(HelpOption)};
  for (const TOptionEntry &o : command.Options)
    if (o.Value.empty()) names.emplace(o.Name);
  return names;
}

namespace {

// "  --steps N           steps to make ..."; a name too long for its
// column puts the help on the next line.
std::string OptionLine(std::string_view name, std::string_view value, std::string_view help) {
  // The two extra columns are the indent, so the help begins after 22 characters.
  const std::size_t column = OptionColumn + 2;
  std::string line = "  ";
  line.append(name);
  if (!value.empty()) line.append(" ").append(value);
  // The comparison must stay strict. "  --steps N" has 11 characters and gets 11 spaces; "
  // --response-out FILE" has 21 and gets one. "  --initial-rho R|auto" has exactly 22, which would
  // leave no gap, so its help moves to the next line. The test also protects the subtraction: the
  // sizes are unsigned, and 22 - 25 for "  --method teaching|occam" would wrap to a huge count of
  // spaces.
  if (line.size() < column)
    line.append(column - line.size(), ' ');
  else
    line.append("\n").append(column, ' ');
  // Each entry ends its own line, so the caller can join entries without separators.
  return line.append(help).append("\n");
}

}  // namespace

// The short help of one command, made from its usage tail, summary and options. The long text of
// the entry is not used here, so a change to an option's wording usually has to be made in both.
std::string CommandHelpText(const TCommandEntry &command) {
  std::string text = "Usage: orvika-cli ";
  text.append(command.Usage).append("\n  ").append(command.Summary).append("\n");
  // A command without options ends after the usage and summary lines, with no "Options:" heading.
  // That is the case for example: its --help is still in KnownOptions() but is not listed.
  if (command.Options.empty()) return text;
  text += "\nOptions:\n";
  for (const TOptionEntry &o : command.Options) text += OptionLine(o.Name, o.Value, o.Help);
  // The empty value makes OptionLine() print --help as a flag, padded to the same column as the
  // entries above it.
  return text + OptionLine(HelpOption, "", "this text");
}

}  // namespace orvika::cli
