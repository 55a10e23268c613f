// The refusals of a setting outside its range, in one wording for every
// front end: orvika-cli names its option (--layers), the Python module its
// keyword (layers).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace orvika {

// "NAME: give a whole number from LOW to HIGH"
std::string WholeNumberRangeText(std::string_view name, std::int64_t low, std::int64_t high);
// Its part after the name: "give a whole number from LOW to HIGH"
std::string WholeNumberRangeReason(std::int64_t low, std::int64_t high);

// "MODE, FLOOR and ROTATE apply to transfer-function files only" (without
// a ROTATE: "MODE and FLOOR apply ..."): the refusal of
// the options that say how such a file is read, given for a sounding file
// or the example (they cannot change its numbers).
std::string TfOptionsOnlyText(std::string_view mode, std::string_view errorFloor, std::string_view rotate = {});

// "NAME applies to transfer-function files only (a sounding has no tensor
// to judge)": the refusal of the dimensionality rule for a sounding file.
std::string NonOneDNeedsTensorText(std::string_view name);

// "NAME: give a number above 0, at most HIGH"
std::string PositiveAtMostText(std::string_view name, double high);

}  // namespace orvika
