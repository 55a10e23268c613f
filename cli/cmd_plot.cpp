// orvika-cli plot: the interpretation window's panels drawn off screen for
// reports: rho_a and phase with each model's response, the models against
// depth, and the table of their misfits.
#include <algorithm>
#include <ostream>
#include "cli/options.h"
#include "cli/outputs.h"
#include "views/interpretation.h"
#include "views/interpretationensemble.h"
#include "views/interpretationmethods.h"

namespace orvika::cli {

namespace {

const std::string OutOption = "--out";
const std::string TeachingKey = views::TeachingModelKey;

// --models k1,k2,...: every key known and none twice; all models when absent.
std::optional<std::string> ReadModels(const TOptions &o, std::vector<std::string> &keys) {
  const auto it = o.Values.find("--models");
  if (it == o.Values.end()) return std::nullopt;
  std::vector<std::string> knownKeys;
  for (const views::TModelMaker &m : views::ModelMakers()) knownKeys.emplace_back(m.Key);
  for (const std::string &key : views::BackgroundModelKeys()) knownKeys.push_back(key);
  knownKeys.emplace_back(views::EnsembleModelKey);
  std::string known;
  for (const std::string &key : knownKeys) known += (known.empty() ? "" : ", ") + key;
  for (const std::string &key : SplitList(it->second)) {
    if (std::find(knownKeys.begin(), knownKeys.end(), key) == knownKeys.end())
      return "--models: \"" + key + "\" is not a model; give some of " + known;
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return "--models: \"" + key + "\" is given twice";
    keys.push_back(key);
  }
  return std::nullopt;
}

bool Names(const std::vector<std::string> &keys, const std::string &key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The models asked for (all when none is named) but the teaching model.
std::vector<std::string> WithoutTeaching(const std::vector<std::string> &keys) {
  std::vector<std::string> all = keys;
  if (all.empty()) {
    for (const views::TModelMaker &m : views::ModelMakers()) all.emplace_back(m.Key);
    for (const std::string &key : views::BackgroundModelKeys()) all.push_back(key);
  }
  all.erase(std::remove(all.begin(), all.end(), TeachingKey), all.end());
  return all;
}

}  // namespace

int RunPlot(const std::vector<std::string> &args, std::ostream &, std::ostream &err, const TPictureWriter &writer) {
  std::string error;
  auto o = SplitOptions(args, error);
  if (!o) return UsageError(err, error);
  if (!o->Values.count(OutOption)) return UsageError(err, "plot needs --out PICTURE");
  TPictureRequest request;
  if (error = ReadPictureOptions(*o, request.Scale, OutOption); !error.empty()) return UsageError(err, error);
  if (auto e = ReadModels(*o, request.Models)) return UsageError(err, *e);
  // The teaching model is started only when drawn; when the data refuse
  // its start, the other models asked for are drawn without it.
  const bool teaching = request.Models.empty() || Names(request.Models, TeachingKey);
  const bool others = request.Models.empty() || request.Models.size() > 1 || !teaching;
  const TTeachingStart start = !teaching ? TTeachingStart::Skipped
                               : others  ? TTeachingStart::Optional
                                         : TTeachingStart::Required;
  TInvertedSounding run;
  if (const int code = InvertFromOptions("plot", *o, run, err, start)) return code;
  if (run.StartRefused != ExitOk) request.Models = WithoutTeaching(request.Models);

  request.Path = o->Values[OutOption];
  request.Workspace = &run.Workspace;
  request.Interpretation = true;
  if (const int code = WriteRequestedPicture(writer, request, err)) return code;
  return run.StartRefused;
}

}  // namespace orvika::cli
