// The defaults and ranges orvika-cli's help states, each the text of the
// constant that sets it, so a help text can never state another value than
// the program takes. The help texts name them as {key}; the manual page's
// test reads the same table.
#pragma once
#include <map>
#include <string>
#include <string_view>

namespace orvika::cli {

// Key ("steps", "max-steps", "rho-min", ...) -> the constant's text ("50").
const std::map<std::string, std::string, std::less<>> &HelpValues();

// text with every {key} replaced by its value; std::logic_error for a key
// the table lacks (a help text that names a value nobody sets).
std::string WithHelpValues(std::string_view text);

}  // namespace orvika::cli
