// orvika-cli forward: the response of a layered model, as the Forward tab
// computes it.
#include <ostream>
#include "cli/options.h"
#include "cli/outputs.h"
#include "core/formats/export.h"
#include "core/formats/exportjson.h"
#include "cli/stationoptions.h"
#include "core/formats/listings.h"
#include "core/base/numtext.h"
#include "core/method/synthetic.h"

namespace orvika::cli {

// Checks the options one by one, builds the 1-based model, computes the curve, then writes the
// EDI, the text and the picture in that order. Nothing is computed until the whole model has been
// accepted.
int RunForward(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
               const TPictureWriter &writer) {
  TPictureCommandOptions command = SplitPictureCommand(args);
  if (!command.Error.empty()) return UsageError(err, command.Error);
  TOptions *o = &command.Options;
  const int scale = command.Scale;
  TForwardEngine engine = TForwardEngine::Exact;
  if (auto e = ReadEngine(*o, engine)) return UsageError(err, *e);
  if (!o->Positional.empty()) return UsageError(err, "unexpected argument " + o->Positional[0]);
  if (!o->Values.count("--rho")) return UsageError(err, "forward needs --rho");
  if (o->Values.count("--csv") && o->Values.count("--json")) return UsageError(err, "give either --csv or --json, not both");

  std::vector<std::string> rho = SplitList(o->Values["--rho"]);
  // L counts all layers with the half-space included, and the thickness count is measured against
  // it.
  const auto L = static_cast<std::int32_t>(rho.size());
  if (L < MinForwardLayers || L > MaxForwardLayers)
    return UsageError(err, "--rho: give 3 to 7 layer resistivities, not " + std::to_string(L));
  std::vector<std::string> thickness;
  if (o->Values.count("--thickness")) thickness = SplitList(o->Values["--thickness"]);
  // The bottom layer is the half-space: its thickness may be left out.
  if (static_cast<std::int32_t>(thickness.size()) == L - 1) thickness.push_back(BottomThicknessText);
  // For --rho 10,100,5 L is 3: two thicknesses get the bottom text added and pass, three pass as
  // given, and one or four are refused. Leaving out --thickness is refused as well, because L is
  // at least 3 and an empty list is never one short of it.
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

  // Values the method cannot take in are a bad option, named as such.
  for (std::size_t k = 0; k < rho.size(); ++k) {
    // Text that is not a number passes this loop without a complaint and is left to
    // ReadForwardModel, which reads the same strings again.
    const std::optional<double> v = ParseReal(rho[k]);
    if (auto f = v ? CheckInDomain("--rho", *v, ModelRhoRange) : std::nullopt) return UsageError(err, f->Message);
    // The bottom layer's thickness is not range-checked: with three layers k = 0 and 1 are tested
    // and k = 2 is skipped. That also keeps the placeholder text away from the check.
    const std::optional<double> h = k + 1 < rho.size() ? ParseReal(thickness[k]) : std::nullopt;
    if (auto f = h ? CheckInDomain("--thickness", *h, ThicknessRange) : std::nullopt)
      return UsageError(err, f->Message);
  }

  // Rows are numbered from 1, as in the window's grid.
  rho.insert(rho.begin(), "");
  // Row 0 is a blank in both lists, so the first layer is at index 1. This has to follow the loop
  // above, which counts from 0.
  thickness.insert(thickness.begin(), "");
  TForwardModelRead model = ReadForwardModel(rho, thickness, L, FileSeparator);
  if (!model.Ok) return Fail(err, {ExitUsage, Trimmed(model.Message)});

  const TSyntheticSounding s = ComputeSyntheticSounding(model.Rho, model.Thickness, L, perDecade, engine);
  // Comes before the printing, so a failed EDI file ends the command with nothing on stdout.
  if (int code = WriteForwardEdi(*o, s, model.Rho, model.Thickness, L, err); code != ExitOk) return code;
  if (o->Values.count("--json")) {
    // The three forms exclude one another; --csv together with --json was refused at the start.
    out << ForwardJson({engine, model.Rho, model.Thickness, L, s});
  } else if (o->Values.count("--csv")) {
    out << ForwardCsv(s);
  } else {
    out << ForwardResultHeader << "\n";
    PrintLines(out, ForwardResultLines(s, FileSeparator));
  }

  if (o->Values.count("--plot")) {
    TPictureRequest request;
    request.Path = o->Values["--plot"];
    request.Scale = scale;
    // The request only points at s and model, which is enough because both live until the writer
    // has returned.
    request.Forward = &s;
    request.ForwardRho = &model.Rho;
    request.ForwardThickness = &model.Thickness;
    request.ForwardLayers = L;
    return WriteRequestedPicture(writer, request, err);
  }
  return ExitOk;
}

}  // namespace orvika::cli
