// The SEG EDI reader: the sections that carry magnetotelluric data, read
// tolerantly into a plain record. Turning the record into a sounding is in
// core/formats/edisounding.h.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "core/base/refusal.h"

namespace orvika {

// One >SPECTRA block: the real n x n matrix of one frequency.
struct TEdiSpectra {
  double Frequency = 0.0;
  std::optional<double> Averages;  // AVGT
  std::vector<double> Values;      // row by row
};

struct TEdiFile {
  // HEAD metadata, each only where it parses.
  std::string Station;  // DATAID when non-empty, else the file name's stem
  std::optional<double> Latitude;   // degrees
  std::optional<double> Longitude;  // degrees
  std::optional<double> Elevation;  // as written (m)
  std::optional<double> Empty;      // the file's no-data value

  // Numeric blocks of the data section by upper-case name ("FREQ",
  // "ZXYR", "ZXY.VAR", "RHOXY.ERR", "ZROT", ...), values in file order.
  std::map<std::string, std::vector<double>> Blocks;
  // The "//n" count of a block where one was written.
  std::map<std::string, long long> DeclaredCounts;
  std::optional<long long> DeclaredFrequencies;  // NFREQ of the data section

  // Spectra section: channel types (HX, HY, HZ, EX, EY, RHX, RHY) in the
  // order of the section's ID list, and one matrix per frequency.
  bool HasSpectraSection = false;
  std::vector<std::string> SpectraChannels;
  std::vector<TEdiSpectra> Spectra;

  std::vector<std::string> Notes;  // what was read around (second sections, ...)
  TRefusal Refusal;                // the file cannot be used, and why
};

// Values at or beyond this magnitude mean "no data" in every EDI file.
inline constexpr double EdiNoDataMagnitude = 1e30;

// True when v is the file's no-data value, beyond the no-data magnitude or
// not finite.
bool IsEdiNoData(const TEdiFile &file, double v);

// True when the first non-blank text of the bytes is ">HEAD" in any case.
bool LooksLikeEdi(std::string_view bytes);

// Reads the bytes of an EDI file. stem names the station when DATAID is
// missing or empty. Never allocates from a count written in the file.
TEdiFile ParseEdi(std::string_view bytes, std::string_view stem);

}  // namespace orvika
