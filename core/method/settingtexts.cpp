#include "core/method/settingtexts.h"

#include <charconv>

namespace orvika {

std::string WholeNumberRangeReason(std::int64_t low, std::int64_t high) {
  return "give a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

std::string WholeNumberRangeText(std::string_view name, std::int64_t low, std::int64_t high) {
  return std::string(name) + ": " + WholeNumberRangeReason(low, high);
}

std::string PositiveAtMostText(std::string_view name, double high) {
  // The shortest text that reads back as high (1e+06, 90), '.' whatever the locale.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, high).ptr;
  return std::string(name) + ": give a number above 0, at most " + std::string(text, end);
}

std::string TfOptionsOnlyText(std::string_view mode, std::string_view errorFloor, std::string_view rotate) {
  std::string text(mode);
  if (rotate.empty()) return text.append(" and ").append(errorFloor).append(" apply to transfer-function files only");
  return text.append(", ").append(errorFloor).append(" and ").append(rotate).append(" apply to transfer-function files only");
}

std::string NonOneDNeedsTensorText(std::string_view name) {
  return std::string(name) + " applies to transfer-function files only (a sounding has no tensor to judge)";
}

}  // namespace orvika
