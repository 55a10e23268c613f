// orvika-cli forward: the response of a layered model, as the Forward tab
// computes it.
#include <optional>
#include <ostream>
#include <string>
#include <vector>
#include "cli/options.h"
#include "cli/outputs.h"
#include "core/formats/export.h"
#include "core/formats/exportjson.h"
#include "cli/stationoptions.h"
#include "core/formats/listings.h"
#include "core/base/numtext.h"
#include "core/method/synthetic.h"

namespace orvika::cli {

namespace {

// The model forward's options give, as texts: each layer's resistivity and
// thickness, top down, the bottom layer's thickness filled in.
struct TForwardModelText {
  std::vector<std::string> Rho, Thickness;
  std::int32_t Layers = 0;
};

// Reads --rho and --thickness: the layer count and the thicknesses' count
// against it; a usage error's text otherwise.
std::optional<std::string> ReadModelText(TOptions &o, TForwardModelText &m) {
  m.Rho = SplitList(o.Values["--rho"]);
  const auto L = static_cast<std::int32_t>(m.Rho.size());
  if (L < MinForwardLayers || L > MaxForwardLayers)
    return "--rho: give 3 to 7 layer resistivities, not " + std::to_string(L);
  if (o.Values.count("--thickness")) m.Thickness = SplitList(o.Values["--thickness"]);
  // The bottom layer is the half-space: its thickness may be left out.
  if (static_cast<std::int32_t>(m.Thickness.size()) == L - 1) m.Thickness.push_back(BottomThicknessText);
  if (static_cast<std::int32_t>(m.Thickness.size()) != L)
    return "--thickness: give " + std::to_string(L - 1) + " thicknesses for " + std::to_string(L) + " layers";
  m.Layers = L;
  return std::nullopt;
}

std::optional<std::string> ReadPerDecade(TOptions &o, std::int32_t &perDecade) {
  perDecade = MinPerDecade;
  if (!o.Values.count("--per-decade")) return std::nullopt;
  auto p = ParseCount(o.Values["--per-decade"]);
  if (!p || *p < MinPerDecade || *p > MaxPerDecade) return "--per-decade: give a whole number from 5 to 10";
  perDecade = *p;
  return std::nullopt;
}

// Values the method cannot take in are a bad option, named as such.
std::optional<std::string> CheckModelDomain(const TForwardModelText &m) {
  for (std::size_t k = 0; k < m.Rho.size(); ++k) {
    const std::optional<double> v = ParseReal(m.Rho[k]);
    if (auto f = v ? CheckInDomain("--rho", *v, ModelRhoRange) : std::nullopt) return f->Message;
    const std::optional<double> h = k + 1 < m.Rho.size() ? ParseReal(m.Thickness[k]) : std::nullopt;
    if (auto f = h ? CheckInDomain("--thickness", *h, ThicknessRange) : std::nullopt) return f->Message;
  }
  return std::nullopt;
}

// The response on stdout: JSON, CSV or the Forward tab's listing.
void PrintResponse(TOptions &o, TForwardEngine engine, const TForwardModelRead &model, std::int32_t layers,
                   const TSyntheticSounding &s, std::ostream &out) {
  if (o.Values.count("--json")) {
    out << ForwardJson({engine, model.Rho, model.Thickness, layers, s});
  } else if (o.Values.count("--csv")) {
    out << ForwardCsv(s);
  } else {
    out << ForwardResultHeader << "\n";
    PrintLines(out, ForwardResultLines(s, FileSeparator));
  }
}

}  // namespace

int RunForward(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
               const TPictureWriter &writer) {
  TPictureCommandOptions command = SplitPictureCommand(args);
  if (!command.Error.empty()) return UsageError(err, command.Error);
  TOptions *o = &command.Options;
  TForwardEngine engine = TForwardEngine::Exact;
  if (auto e = ReadEngine(*o, engine)) return UsageError(err, *e);
  if (!o->Positional.empty()) return UsageError(err, "unexpected argument " + o->Positional[0]);
  if (!o->Values.count("--rho")) return UsageError(err, "forward needs --rho");
  if (o->Values.count("--csv") && o->Values.count("--json")) return UsageError(err, "give either --csv or --json, not both");

  TForwardModelText text;
  std::int32_t perDecade = MinPerDecade;
  if (auto e = ReadModelText(*o, text)) return UsageError(err, *e);
  if (auto e = ReadPerDecade(*o, perDecade)) return UsageError(err, *e);
  if (auto e = CheckModelDomain(text)) return UsageError(err, *e);
  // Rows are numbered from 1, as in the window's grid.
  text.Rho.insert(text.Rho.begin(), "");
  text.Thickness.insert(text.Thickness.begin(), "");
  const std::int32_t L = text.Layers;
  TForwardModelRead model = ReadForwardModel(text.Rho, text.Thickness, L, FileSeparator);
  if (model.Refusal) return Fail(err, {ExitUsage, Trimmed(model.Refusal.Reason)});

  const TSyntheticSounding s = ComputeSyntheticSounding(model.Rho, model.Thickness, L, perDecade, engine);
  if (int code = WriteForwardEdi(*o, s, model.Rho, model.Thickness, L, err); code != ExitOk) return code;
  PrintResponse(*o, engine, model, L, s, out);
  if (!o->Values.count("--plot")) return ExitOk;
  TPictureRequest request;
  request.Path = o->Values["--plot"];
  request.Scale = command.Scale;
  request.Forward = &s;
  request.ForwardRho = &model.Rho;
  request.ForwardThickness = &model.Thickness;
  request.ForwardLayers = L;
  return WriteRequestedPicture(writer, request, err);
}

}  // namespace orvika::cli
