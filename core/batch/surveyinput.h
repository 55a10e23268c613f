// Which stations a survey inverts: the command line's paths expanded into
// stations, and the share of them one process of an array job takes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "core/batch/survey.h"

namespace orvika {

// Expands the INPUT paths in the order given. A file is one station,
// whatever its name. A folder contributes its station files (those
// IsSurveyFileName takes), sorted by file name; its subfolders are not
// entered.
// A path that does not exist or a folder that cannot be listed becomes a
// refused station with the reason, so one bad path never stops a survey.
std::vector<TStationInput> ExpandSurveyInputs(const std::vector<std::string> &inputs);

// True for the file names a folder contributes: .mtx and the extensions of
// every transfer-function format (.edi, .j, .dat, .zmm, .zrr, .zss, .xml),
// in any case.
bool IsSurveyFileName(std::string_view fileName);

// Why a survey has nothing to invert: its inputs (named as the front end
// names them, "the INPUT") were folders without a station file. Lists the
// extensions IsSurveyFileName takes, so the text follows the readers.
std::string NoStationFilesText(std::string_view inputs);

// One process's share of an array job: every Count-th station starting at
// the Index-th, both 1-based.
struct TShard {
  std::int32_t Index = 1;
  std::int32_t Count = 1;
};

struct TShardParse {
  std::optional<TShard> Shard;
  TRefusal Refusal;  // when Shard is empty
};

// Reads "I/N": two plain decimal numbers with 1 <= I <= N.
TShardParse ParseShard(std::string_view text);

// The stations of one shard, in their order in `all`.
std::vector<TStationInput> SelectShard(const std::vector<TStationInput> &all, TShard shard);

}  // namespace orvika
