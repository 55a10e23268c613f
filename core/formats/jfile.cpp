#include "core/formats/jfile.h"

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/base/numtext.h"
#include "core/formats/reader.h"
#include "core/formats/textlines.h"
#include "core/formats/tfconvert.h"

namespace orvika {

namespace {

// Values a J-file writes for "no data".
constexpr double JMissing = -999.0;
// A threshold on the magnitude, not an equality, so 1e32 and -1e32 both count as missing.
constexpr double JMissingMagnitude = 1e30;

bool IsComment(std::string_view line) { return !line.empty() && line.front() == '#'; }
bool IsHeaderLine(std::string_view line) { return !line.empty() && line.front() == '>'; }

// A block heading: R, Z, C, Q or T and a component pair (RXY, ZYX, TZX, ...).
bool IsBlockHeading(std::string_view line) {
  // Only the first word is judged, so units may follow it. The letter and the pair are tested
  // apart: TXY passes as well as TZX.
  const std::vector<std::string_view> words = Words(line);
  if (words.empty()) return false;
  const std::string w = UpperAscii(words.front());
  if (w.size() != 3 || std::string_view("RZCQT").find(w[0]) == std::string_view::npos) return false;
  const std::string pair = w.substr(1);
  return pair == "XX" || pair == "XY" || pair == "YX" || pair == "YY" || pair == "ZX" || pair == "ZY";
}

// A value, unless it is a no-data marker (the header's >MISDAT too).
std::optional<double> Present(std::optional<double> v, std::optional<double> declared = std::nullopt) {
  // Text that gave no number, NaN and the infinities count as missing too. The markers must match
  // exactly: -999.0 is dropped, -999.5 is kept.
  if (!v || !std::isfinite(*v) || *v == JMissing || std::fabs(*v) >= JMissingMagnitude) return std::nullopt;
  if (declared && *v == *declared) return std::nullopt;
  return v;
}

struct TJBlock {
  std::string Name;  // "RXY", "ZYX", ...
  bool SiUnits = false;
  // Column 0 is the period, 1 and 2 the two values; what follows depends on the block. ReadBlock
  // refuses rows shorter than three, and the conversion below indexes the first three columns
  // unchecked because of that.
  std::vector<std::vector<std::optional<double>>> Rows;  // present values by column
};

struct TJFile {
  std::string Station;
  std::optional<double> Latitude, Longitude, Elevation, Azimuth;
  std::optional<double> LineAzimuth;  // the one the station's name line gives after the name
  std::optional<double> Missing;  // >MISDAT
  std::vector<TJBlock> Blocks;
  bool NegativePeriods = false;
  TRefusal Refusal;
};

// The indices of the lines that hold something (not blank, not a comment).
std::vector<std::size_t> ContentLines(const std::vector<std::string_view> &lines) {
  // Indices are kept, not the lines themselves, because LineText needs the place in the file for
  // its messages.
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view t = TrimBlanks(lines[i]);
    if (!t.empty() && !IsComment(t)) out.push_back(i);
  }
  return out;
}

// A station's name line: the name, and the azimuth a writer may put after
// it as a separate field ("KAP03  30.0", "KAP03 AZ=30.0"), which is no part
// of the name. Anything else after the first word belongs to the name
// ("SITE 7 NORTH").
struct TStationLine {
  std::string Name;
  std::optional<double> Azimuth;
};

TStationLine ReadStationLine(std::string_view line) {
  line = TrimBlanks(line);
  const std::vector<std::string_view> words = Words(line);
  if (words.size() < 2) return {std::string(line), std::nullopt};
  std::string rest(TrimBlanks(line.substr(words.front().size())));
  // "AZ=30", "AZ= 30", "AZIMUTH = 30": the key, then the number.
  const std::size_t eq = rest.find('=');
  if (eq != std::string::npos) {
    const std::string key = UpperAscii(TrimBlanks(std::string_view(rest).substr(0, eq)));
    if (key != "AZ" && key != "AZM" && key != "AZIM" && key != "AZIMUTH") return {std::string(line), std::nullopt};
    rest = std::string(TrimBlanks(std::string_view(rest).substr(eq + 1)));
  }
  const std::optional<double> azimuth = rest.find_first_of(" \t") == std::string::npos ? ParseReal(rest) : std::nullopt;
  if (!azimuth || !(std::fabs(*azimuth) <= 360.0)) return {std::string(line), std::nullopt};
  return {std::string(words.front()), azimuth};
}

void ReadHeaderLine(std::string_view line, TJFile &file) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return;
  const std::string key = UpperAscii(TrimBlanks(line.substr(1, eq - 1)));
  const std::vector<std::string_view> value = Words(line.substr(eq + 1));
  std::optional<double> v = value.empty() ? std::nullopt : Present(ParseReal(value.front()));
  if (key == "LATITUDE") file.Latitude = v;
  else if (key == "LONGITUDE") file.Longitude = v;
  else if (key == "ELEVATION") file.Elevation = v;
  else if (key == "AZIMUTH") file.Azimuth = v;
  else if (key == "MISDAT" && !value.empty()) file.Missing = ParseReal(value.front());
  else if (key == "STATION" && !value.empty()) {
    const TStationLine station = ReadStationLine(line.substr(eq + 1));
    file.Station = station.Name;
    if (station.Azimuth) file.LineAzimuth = station.Azimuth;
  }
}

// Reads one block from its heading at content line k; k moves past it.
TRefusal ReadBlock(const std::vector<std::string_view> &lines, const std::vector<std::size_t> &content,
                                     std::size_t &k, std::optional<double> missing, TJBlock &block) {
  const std::size_t heading = content[k];
  const std::vector<std::string_view> words = Words(lines[heading]);
  block.Name = UpperAscii(words.front());
  const std::string units = UpperAscii(TrimBlanks(lines[heading]).substr(words.front().size()));
  block.SiUnits = units.find("SI") != std::string::npos || units.find("S.I") != std::string::npos;
  if (++k >= content.size()) return Refuse(LineText(heading) + "block " + block.Name + " has no row count");
  const std::size_t countLine = content[k];
  const std::vector<std::string_view> countWords = Words(lines[countLine]);
  const std::optional<std::int32_t> count = countWords.size() == 1 ? ParseCount(countWords[0]) : std::nullopt;
  if (!count || *count < 0) return Refuse(LineText(countLine) + "the row count of block " + block.Name + " is not a count");
  // Period and two values; errors and weights where given.
  constexpr std::size_t minimum = 3;
  for (++k; k < content.size() && !IsBlockHeading(lines[content[k]]) && !IsHeaderLine(lines[content[k]]); ++k) {
    const std::vector<std::string_view> row = Words(lines[content[k]]);
    if (row.size() < minimum)
      return Refuse(LineText(content[k]) + "a row of block " + block.Name + " needs at least " + std::to_string(minimum) +
             " numbers");
    std::vector<std::optional<double>> values;
    for (std::string_view w : row) {
      const std::optional<double> v = FieldNumber(w);
      if (!v) return Refuse(LineText(content[k]) + "\"" + std::string(w.substr(0, 24)) + "\" is not a number");
      values.push_back(Present(v, missing));
    }
    block.Rows.push_back(std::move(values));
  }
  if (block.Rows.size() != static_cast<std::size_t>(*count))
    return Refuse(LineText(countLine) + "block " + block.Name + " says " + std::to_string(*count) + " rows but " +
           std::to_string(block.Rows.size()) + " follow");
  return {};
}

TJFile ParseJFile(std::string_view bytes, std::string_view stem) {
  TJFile file;
  const std::vector<std::string_view> lines = SplitLines(bytes);
  const std::vector<std::size_t> content = ContentLines(lines);
  std::size_t k = 0;
  for (; k < content.size() && IsHeaderLine(TrimBlanks(lines[content[k]])); ++k)
    ReadHeaderLine(TrimBlanks(lines[content[k]]), file);
  if (k < content.size() && !IsBlockHeading(lines[content[k]])) {
    const TStationLine station = ReadStationLine(lines[content[k]]);
    if (file.Station.empty()) file.Station = station.Name;
    if (station.Azimuth && !file.LineAzimuth) file.LineAzimuth = station.Azimuth;
    ++k;
  }
  if (file.Station.empty()) file.Station = std::string(stem);
  while (k < content.size()) {
    const std::size_t at = content[k];
    if (IsHeaderLine(TrimBlanks(lines[at]))) {
      ReadHeaderLine(TrimBlanks(lines[at]), file);
      ++k;
      continue;
    }
    if (!IsBlockHeading(lines[at])) {
      file.Refusal = Refuse(LineText(at) + "expected a block heading such as ZXY or RXY");
      return file;
    }
    TJBlock block;
    if (auto problem = ReadBlock(lines, content, k, file.Missing, block)) {
      file.Refusal = std::move(problem);
      return file;
    }
    file.Blocks.push_back(std::move(block));
  }
  return file;
}

// Rows of two blocks within this relative difference are one frequency.
constexpr double FrequencyTolerance = 1e-6;

// The frequency of a row's period: a negative period is a frequency (Hz).
std::optional<double> RowFrequency(const std::vector<std::optional<double>> &row, bool &negative) {
  // Zero has no reciprocal and counts as no period. Period 100 and period -0.01 both give 0.01 Hz.
  // The flag is set but never cleared here, so one flag can serve all blocks.
  if (!row[0] || *row[0] == 0.0) return std::nullopt;
  if (*row[0] < 0.0) {
    negative = true;
    return -*row[0];
  }
  return 1.0 / *row[0];
}

// The index of the row of this frequency, added when new.
std::size_t RowOf(std::vector<TZRow> &rows, TFrequencyIndex &index, double frequency) {
  // Gives a position, not a reference, because push_back may move the rows. Rows and index must
  // grow together: ZXY and ZYX rows of period 10 meet at 0.1 Hz only if the first was added to
  // both.
  if (const std::optional<std::size_t> found = index.Find(frequency)) return *found;
  rows.push_back({});
  rows.back().Frequency = frequency;
  index.Add(frequency, rows.size() - 1);
  return rows.size() - 1;
}

// The rows of each block are matched by frequency; the n-th row of a
// frequency within a block goes to the n-th row of it (indexes[n - 1]), so
// that a period given twice stays two rows, and the conversion keeps the
// first and reports the other, as for every reader.
void AddImpedanceBlock(const TJBlock &block, TZComponent c, TTransferFunction &tf,
                       std::vector<TFrequencyIndex> &indexes, bool &negative) {
  tf.HasComponent[c] = true;
  // Field units are the J-file's own; S.I. impedances are in ohm.
  const double scale = block.SiUnits ? FieldUnitsPerOhm : 1.0;
  TFrequencyIndex seen(FrequencyTolerance);
  std::vector<std::size_t> occurrences;
  for (const std::vector<std::optional<double>> &row : block.Rows) {
    const std::optional<double> f = RowFrequency(row, negative);
    const double frequency = f.value_or(0.0);
    std::size_t occurrence = 0;
    if (const std::optional<std::size_t> k = seen.Find(frequency)) {
      occurrence = ++occurrences[*k];
    } else {
      seen.Add(frequency, occurrences.size());
      occurrences.push_back(0);
    }
    while (indexes.size() <= occurrence) indexes.emplace_back(FrequencyTolerance);
    TZRow &z = tf.Z[RowOf(tf.Z, indexes[occurrence], frequency)];
    if (row[1] && row[2]) z.Z[c] = Cx(*row[1], *row[2]) * scale;
    if (row.size() > 3 && row[3] && *row[3] > 0.0) z.Var[c] = (*row[3] * scale) * (*row[3] * scale);
  }
}

// A tipper block (TZX: Tx, TZY: Ty, Hz = Tx Hx + Ty Hy), dimensionless
// whatever the heading's units; its rows as the impedances': period, Re, Im,
// the standard error of T, weight. The first row of a frequency is kept.
void AddTipperBlock(const TJBlock &block, int c, TTransferFunction &tf, TFrequencyIndex &index, bool &negative) {
  TFrequencyIndex seen(FrequencyTolerance);
  for (std::size_t k = 0; k < block.Rows.size(); ++k) {
    const std::vector<std::optional<double>> &row = block.Rows[k];
    const std::optional<double> f = RowFrequency(row, negative);
    if (!f || seen.Find(*f)) continue;
    seen.Add(*f, k);
    std::size_t at = 0;
    if (const std::optional<std::size_t> found = index.Find(*f)) {
      at = *found;
    } else {
      tf.Tipper.push_back({});
      tf.Tipper.back().Frequency = *f;
      at = tf.Tipper.size() - 1;
      index.Add(*f, at);
    }
    TTipperRow &t = tf.Tipper[at];
    if (row[1] && row[2]) t.T[c] = Cx(*row[1], *row[2]);
    if (row.size() > 3 && row[3] && *row[3] > 0.0) t.Var[c] = *row[3] * *row[3];
  }
}

std::vector<TRhoRow> RhoBlockRows(const TJBlock &block, bool &negative) {
  std::vector<TRhoRow> rows;
  for (const std::vector<std::optional<double>> &row : block.Rows) {
    TRhoRow r;
    r.Frequency = RowFrequency(row, negative).value_or(0.0);
    r.Rho = row[1];
    r.Phase = row[2];
    // Rows may stop after three columns; the columns beyond the end read as missing.
    const auto at = [&](std::size_t i) { return i < row.size() ? row[i] : std::nullopt; };
    // The upper bound comes before the lower, and half their distance is the error: 120 and 80
    // give 20. Bounds that are equal or reversed give none.
    if (at(3) && at(4) && *at(3) > *at(4)) r.RhoErr = (*at(3) - *at(4)) / 2.0;
    if (at(5) && at(6) && *at(5) > *at(6)) r.PhaseErr = (*at(5) - *at(6)) / 2.0;
    rows.push_back(r);
  }
  return rows;
}

TTransferFunction TransferFunctionOf(const TJFile &file) {
  TTransferFunction tf;
  tf.Format = "J-file";
  TakeSite(tf, file);
  tf.Refusal = file.Refusal;
  // >AZIMUTH states the rotation; the name line's azimuth stands in without it.
  const std::optional<double> azimuth = file.Azimuth ? file.Azimuth : file.LineAzimuth;
  if (azimuth && *azimuth != 0.0) tf.RotationAngle = azimuth;
  if (file.Azimuth && file.LineAzimuth && *file.Azimuth != *file.LineAzimuth)
    tf.Notes.push_back("The station line gives the azimuth " + FormatFloat("%.2f", *file.LineAzimuth) +
                       " degrees, >AZIMUTH " + FormatFloat("%.2f", *file.Azimuth) + ": >AZIMUTH is taken");
  bool negative = false;
  std::vector<TFrequencyIndex> indexes;
  TFrequencyIndex tipperIndex(FrequencyTolerance);
  std::map<std::string, bool> seen;
  for (const TJBlock &b : file.Blocks) {
    if (seen[b.Name]) {
      tf.Notes.push_back("A second block " + b.Name + " is left out");
      continue;
    }
    seen[b.Name] = true;
    const std::string pair = b.Name.substr(1);
    if (b.Name[0] == 'Z') {
      for (int c = 0; c < ZComponentCount; ++c)
        if (pair == ZComponentName[c]) AddImpedanceBlock(b, static_cast<TZComponent>(c), tf, indexes, negative);
    } else if (b.Name == "RXY") {
      tf.RhoXy = RhoBlockRows(b, negative);
    } else if (b.Name == "RYX") {
      tf.RhoYx = RhoBlockRows(b, negative);
    } else if (b.Name == "TZX" || b.Name == "TZY") {
      AddTipperBlock(b, b.Name == "TZX" ? 0 : 1, tf, tipperIndex, negative);
    }
  }
  if (negative) tf.Notes.push_back("Negative periods are read as frequencies (Hz)");
  // A tipper alone makes no sounding; the conversion refuses it as such.
  if (!tf.Refusal && tf.Z.empty() && tf.RhoXy.empty() && tf.RhoYx.empty() && tf.Tipper.empty())
    tf.Refusal = Refuse("The file holds no impedance or apparent resistivity block");
  return tf;
}

}  // namespace

int IdentifyJFile(std::string_view bytes) {
  // The first 65536 bytes are enough to judge by and bound the cost on large files; substr takes a
  // shorter text whole.
  const std::vector<std::string_view> lines = SplitLines(bytes.substr(0, 1 << 16));
  const std::vector<std::size_t> content = ContentLines(lines);
  std::size_t k = 0;
  while (k < content.size() && IsHeaderLine(TrimBlanks(lines[content[k]]))) ++k;
  if (k < content.size() && !IsBlockHeading(lines[content[k]])) ++k;  // the station
  // The heading needs a line after it for the count, hence k + 1.
  if (k + 1 >= content.size() || !IsBlockHeading(lines[content[k]])) return NotMine;
  const std::vector<std::string_view> count = Words(lines[content[k + 1]]);
  return count.size() == 1 && ParseCount(count[0]) ? Certain : NotMine;
}

TTransferFunction ReadJFile(std::string_view bytes, std::string_view stem) {
  return TransferFunctionOf(ParseJFile(bytes, stem));
}

TTfImport ImportJFile(std::string_view bytes, std::string_view stem, const TTfOptions &options) {
  return ConvertTransferFunction(ReadJFile(bytes, stem), options);
}

}  // namespace orvika
