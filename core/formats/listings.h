// The text tables the program shows and prints: the sounding listing, the
// model table, the RMS list and the forward tool's result. The window and
// the command-line tool both write through these, so their texts agree.
#pragma once
#include <string>
#include <vector>
#include "core/method/synthetic.h"
#include "core/method/workspace.h"

namespace orvika {

inline constexpr const char *ForwardResultHeader = "period,sec.; app resist.,ohm.m";

// The count, then "%8.4e %8.4e %8.2e" of period, resistivity and error per point.
std::vector<std::string> SoundingListing(const TWorkspace &ws, char decimalSeparator);

// One point's line of that listing.
std::string SoundingListingLine(double period, double rhoApp, double error, char decimalSeparator);

// "%8.4e %8.4e %8.4e" of ModelRho, Depth and Thickness per layer.
std::vector<std::string> ModelTable(const TWorkspace &ws, char decimalSeparator);

// "%7.2e" of one RMS value.
std::string RmsLine(double rms, char decimalSeparator);

// "%8.3e %8.3e " of period and apparent resistivity per period (no header).
std::vector<std::string> ForwardResultLines(const TSyntheticSounding &s, char decimalSeparator);

}  // namespace orvika
