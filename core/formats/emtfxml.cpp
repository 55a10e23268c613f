#include "core/formats/emtfxml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/base/numtext.h"
#include "core/formats/edifile.h"
#include "core/formats/export.h"
#include "core/formats/reader.h"
#include "core/formats/textlines.h"
#include "core/formats/tfconvert.h"

namespace orvika {

namespace {

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigitOrHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// True when an '&' at i starts a reference ("&amp;", "&#38;", "&#x26;").
bool StartsReference(std::string_view b, std::size_t i) {
  // One to eight characters and then a semicolon are required: "&amp;" stops after three letters
  // at ';' and passes, while the '&' of "AT&T " stops at the blank and fails.
  std::size_t j = i + 1;
  if (j < b.size() && b[j] == '#') {
    ++j;
    if (j < b.size() && (b[j] == 'x' || b[j] == 'X')) ++j;
    const std::size_t start = j;
    while (j < b.size() && j - start < 8 && IsDigitOrHex(b[j])) ++j;
    return j > start && j < b.size() && b[j] == ';';
  }
  const std::size_t start = j;
  while (j < b.size() && j - start < 8 && IsAlpha(b[j])) ++j;
  return j > start && j < b.size() && b[j] == ';';
}

// Bare '&' in free text: pugixml keeps them as text; the report says so.
std::size_t BareAmpersands(std::string_view b) {
  std::size_t n = 0;
  // The search resumes one byte after each '&', so "&&" counts as two.
  for (std::size_t i = b.find('&'); i != std::string_view::npos; i = b.find('&', i + 1))
    if (!StartsReference(b, i)) ++n;
  return n;
}

// Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 character pass through
// as they are; the unit comparison in UnitScale depends on that.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool NameIs(const pugi::xml_node &n, std::string_view name) { return Lower(n.name()) == Lower(name); }

// Returns the first match, or a null node. pugixml answers queries on a null node with null nodes
// and empty text, so callers chain lookups without checking each step.
pugi::xml_node Child(const pugi::xml_node &parent, std::string_view name) {
  for (pugi::xml_node c : parent.children())
    if (NameIs(c, name)) return c;
  return {};
}

// The text must be a single number: two words, NaN or infinity give empty.
std::optional<double> NumberOf(std::string_view text) {
  const std::vector<std::string_view> w = Words(text);
  if (w.size() != 1) return std::nullopt;
  const std::optional<double> v = FieldNumber(w[0]);
  return v && std::isfinite(*v) ? v : std::nullopt;
}

// Z in field units per Z in the file's units, or empty when they are unknown.
std::optional<double> UnitScale(std::string_view units) {
  // Blanks and brackets are dropped before comparing, so "[mV/km]/[nT]" becomes "mv/km/nt".
  std::string u;
  for (char c : Lower(units))
    if (c != ' ' && c != '[' && c != ']') u += c;
  // A missing unit counts as field units and raises no warning.
  if (u.empty() || u == "mv/km/nt") return 1.0;
  // 1 V/m is 1e6 mV/km and 1 T is 1e9 nT, so 1 V/m/T is 1e6/1e9 = 1e-3 field units; m/s is the
  // same unit in other words.
  if (u == "v/m/t" || u == "m/s") return 1e-3;
  if (u == "ohm" || u == "ohms" || u == "\xce\xa9") return FieldUnitsPerOhm;
  return std::nullopt;
}

// The component of a value element: by output/input, else by name (Zxy).
std::optional<TZComponent> ComponentOf(const pugi::xml_node &v, std::string_view prefix) {
  std::string pair;
  const std::string out = Lower(v.attribute("output").value()), in = Lower(v.attribute("input").value());
  // Output "Ex" with input "Hy" gives "xy". Any other pairing falls back to the name, where "Zxy"
  // with prefix "z" gives "xy" too; a pair that matches no component gives empty.
  if (out.size() == 2 && in.size() == 2 && out[0] == 'e' && in[0] == 'h') {
    pair = std::string(1, out[1]) + in[1];
  } else {
    const std::string name = Lower(v.attribute("name").value());
    if (name.size() == prefix.size() + 2 && name.compare(0, prefix.size(), Lower(prefix)) == 0)
      pair = name.substr(prefix.size());
  }
  for (int c = 0; c < ZComponentCount; ++c)
    if (Lower(ZComponentName[c]) == pair) return static_cast<TZComponent>(c);
  return std::nullopt;
}

// Filled while the periods are read and turned into report lines by AddMended. UnknownUnits keeps
// the last unknown unit met.
struct TXmlRead {
  TTransferFunction Tf;
  std::size_t Periods = 0, NanValues = 0, BadVariances = 0;
  std::optional<std::string> UnknownUnits;
};

// The complex values of a block by component; NaN or unreadable ones left out.
void ComplexValues(const pugi::xml_node &block, std::optional<Cx> (&out)[ZComponentCount], std::size_t &nans) {
  for (pugi::xml_node v : block.children()) {
    const std::optional<TZComponent> c = ComponentOf(v, "z");
    const std::vector<std::string_view> w = Words(v.text().get());
    if (!c || w.size() != 2) continue;
    const std::optional<double> re = FieldNumber(w[0]), im = FieldNumber(w[1]);
    if (!re || !im) continue;
    // Only NaN and infinite values are counted for the report; elements with the wrong number of
    // words or unreadable numbers are passed over without a count.
    if (!std::isfinite(*re) || !std::isfinite(*im)) {
      ++nans;
      continue;
    }
    if (std::fabs(*re) >= EdiNoDataMagnitude || std::fabs(*im) >= EdiNoDataMagnitude) continue;  // no data, as in EDI
    // When a component occurs twice in a block, the later value wins.
    out[*c] = Cx(*re, *im);
  }
}

// Output-by-input element of a covariance block (Z.RESIDCOV: Ex/Ey; Z.INVSIGCOV: Hx/Hy).
std::optional<double> Diagonal(const pugi::xml_node &block, char kind, char axis) {
  for (pugi::xml_node v : block.children()) {
    const std::string out = Lower(v.attribute("output").value()), in = Lower(v.attribute("input").value());
    if (out.size() != 2 || out != in || out[0] != kind || out[1] != axis) continue;
    const std::vector<std::string_view> w = Words(v.text().get());
    // The first word is the real part, which is all a covariance diagonal has. If it does not
    // read, the search goes on to the next element.
    const std::optional<double> re = w.empty() ? std::nullopt : FieldNumber(w[0]);
    if (re && std::isfinite(*re)) return re;
  }
  return std::nullopt;
}

// Element (row, column) of a covariance block, complex: kind 'e' or 'h',
// axes 'x' or 'y'.
std::optional<Cx> Element(const pugi::xml_node &block, char kind, char row, char column) {
  for (pugi::xml_node v : block.children()) {
    const std::string out = Lower(v.attribute("output").value()), in = Lower(v.attribute("input").value());
    if (out.size() != 2 || in.size() != 2 || out[0] != kind || in[0] != kind || out[1] != row || in[1] != column)
      continue;
    const std::vector<std::string_view> w = Words(v.text().get());
    const std::optional<double> re = w.size() >= 2 ? FieldNumber(w[0]) : std::nullopt;
    const std::optional<double> im = w.size() >= 2 ? FieldNumber(w[1]) : std::nullopt;
    if (re && im && std::isfinite(*re) && std::isfinite(*im)) return Cx(*re, *im);
  }
  return std::nullopt;
}

// The whole covariance of the four elements (Egbert's convention,
// cov(Z_ij, Z_kl) = R_ik S_lj), where both blocks are there whole.
std::optional<TZCovariance> Covariance(const pugi::xml_node &period, double scale) {
  const pugi::xml_node res = Child(period, "Z.RESIDCOV"), sig = Child(period, "Z.INVSIGCOV");
  if (!res || !sig) return std::nullopt;
  constexpr char Axis[2] = {'x', 'y'};
  Cx r[2][2], s[2][2];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const std::optional<Cx> e = Element(res, 'e', Axis[i], Axis[j]), h = Element(sig, 'h', Axis[i], Axis[j]);
      if (!e || !h) return std::nullopt;
      r[i][j] = *e;
      s[i][j] = *h;
    }
  TZCovariance cov{};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k)
        for (int l = 0; l < 2; ++l) cov[2 * i + j][2 * k + l] = r[i][k] * s[l][j] * (scale * scale);
  return cov;
}

void ReadVariances(const pugi::xml_node &period, TZRow &row, double scale, TXmlRead &read) {
  double var[ZComponentCount] = {NAN, NAN, NAN, NAN};
  bool given[ZComponentCount] = {};
  if (pugi::xml_node block = Child(period, "Z.VAR")) {
    for (pugi::xml_node v : block.children()) {
      const std::optional<TZComponent> c = ComponentOf(v, "z");
      if (!c) continue;
      given[*c] = true;
      const std::optional<double> x = NumberOf(v.text().get());
      if (x && std::fabs(*x) < EdiNoDataMagnitude) var[*c] = *x;
    }
  } else if (pugi::xml_node res = Child(period, "Z.RESIDCOV"), sig = Child(period, "Z.INVSIGCOV"); res && sig) {
    for (int c = 0; c < ZComponentCount; ++c) {
      const auto r = Diagonal(res, 'e', c < 2 ? 'x' : 'y'), s = Diagonal(sig, 'h', c % 2 == 0 ? 'x' : 'y');
      given[c] = true;
      if (r && s) var[c] = *r * *s;
    }
  }
  for (int c = 0; c < ZComponentCount; ++c) {
    if (!row.Z[c]) continue;
    if (given[c] && !(var[c] > 0.0)) ++read.BadVariances;
    row.Var[c] = var[c] > 0.0 ? var[c] * scale * scale : NAN;
  }
  bool allVariances = true;
  for (int c = 0; c < ZComponentCount; ++c) allVariances = allVariances && row.Z[c] && std::isfinite(row.Var[c]);
  if (allVariances) row.Cov = Covariance(period, scale);
  // A file whose Z.VAR says other than its covariance blocks: the variances
  // are what every mode's error comes from, so det keeps to them too.
  bool agrees = row.Cov.has_value();
  for (int c = 0; agrees && c < ZComponentCount; ++c)
    agrees = std::fabs((*row.Cov)[c][c].real() / row.Var[c] - 1.0) < 1e-3;
  if (!agrees) row.Cov.reset();
}

// RHO and PHS of a period, for the check of the impedances' units.
void ReadRho(const pugi::xml_node &period, double frequency, TTransferFunction &tf) {
  const pugi::xml_node rho = Child(period, "RHO"), phs = Child(period, "PHS");
  if (!rho) return;
  const auto value = [](const pugi::xml_node &block, TZComponent want) -> std::optional<double> {
    for (pugi::xml_node v : block.children())
      if (ComponentOf(v, block.name()) == want) return NumberOf(v.text().get());
    return std::nullopt;
  };
  // Once RHO is present both lists get a row, even where a value is empty. No errors are read.
  for (TZComponent c : {ZXy, ZYx}) {
    TRhoRow r;
    r.Frequency = frequency;
    r.Rho = value(rho, c);
    if (phs) r.Phase = value(phs, c);
    (c == ZXy ? tf.RhoXy : tf.RhoYx).push_back(r);
  }
}

// Tx or Ty of a tipper value element: by output/input (Hz on Hx), else by name (Tx).
std::optional<int> TipperComponentOf(const pugi::xml_node &v) {
  const std::string out = Lower(v.attribute("output").value()), in = Lower(v.attribute("input").value());
  std::string axis;
  if (out == "hz" && in.size() == 2 && in[0] == 'h') axis = in.substr(1);
  else if (const std::string name = Lower(v.attribute("name").value()); name.size() == 2 && name[0] == 't')
    axis = name.substr(1);
  if (axis == "x") return 0;
  if (axis == "y") return 1;
  return std::nullopt;
}

// The tipper of a period (T, dimensionless: Hz = Tx Hx + Ty Hy), its
// variances from T.VAR, else R_zz S_jj from T.RESIDCOV (Hz on Hz) and
// T.INVSIGCOV (Z.INVSIGCOV where T has none), as the impedances' are.
void ReadTipper(const pugi::xml_node &period, double frequency, TXmlRead &read) {
  const pugi::xml_node t = Child(period, "T");
  if (!t) return;
  TTipperRow row;
  row.Frequency = frequency;
  for (pugi::xml_node v : t.children()) {
    const std::optional<int> c = TipperComponentOf(v);
    const std::vector<std::string_view> w = Words(v.text().get());
    if (!c || w.size() != 2) continue;
    const std::optional<double> re = FieldNumber(w[0]), im = FieldNumber(w[1]);
    if (!re || !im) continue;
    if (!std::isfinite(*re) || !std::isfinite(*im)) {
      ++read.NanValues;
      continue;
    }
    if (std::fabs(*re) >= EdiNoDataMagnitude || std::fabs(*im) >= EdiNoDataMagnitude) continue;
    row.T[*c] = Cx(*re, *im);
  }
  if (!row.T[0] && !row.T[1]) return;
  double var[2] = {NAN, NAN};
  if (pugi::xml_node block = Child(period, "T.VAR")) {
    for (pugi::xml_node v : block.children()) {
      const std::optional<int> c = TipperComponentOf(v);
      const std::optional<double> x = c ? NumberOf(v.text().get()) : std::nullopt;
      if (x && std::fabs(*x) < EdiNoDataMagnitude) var[*c] = *x;
    }
  } else if (pugi::xml_node res = Child(period, "T.RESIDCOV"); res) {
    pugi::xml_node sig = Child(period, "T.INVSIGCOV");
    if (!sig) sig = Child(period, "Z.INVSIGCOV");
    const std::optional<double> r = Diagonal(res, 'h', 'z');
    for (int c = 0; c < 2 && sig; ++c)
      if (const std::optional<double> s = Diagonal(sig, 'h', c == 0 ? 'x' : 'y'); r && s) var[c] = *r * *s;
  }
  for (int c = 0; c < 2; ++c) row.Var[c] = row.T[c] && var[c] > 0.0 ? var[c] : NAN;
  read.Tf.Tipper.push_back(row);
}

void ReadPeriod(const pugi::xml_node &period, TXmlRead &read) {
  TTransferFunction &tf = read.Tf;
  ++read.Periods;
  TZRow row;
  const std::optional<double> value = NumberOf(period.attribute("value").value());
  const bool hertz = Lower(period.attribute("units").value()) == "hz";
  if (value && *value > 0.0) row.Frequency = hertz ? *value : 1.0 / *value;
  if (!value) row.Refusal = Refuse("the period does not read");
  if (value) ReadTipper(period, row.Frequency, read);
  const pugi::xml_node z = Child(period, "Z");
  if (!z) return;
  std::string units = z.attribute("units").value();
  const std::optional<double> scale = UnitScale(units);
  if (!scale) read.UnknownUnits = units;
  ComplexValues(z, row.Z, read.NanValues);
  for (int c = 0; c < ZComponentCount; ++c)
    if (row.Z[c]) {
      *row.Z[c] *= scale.value_or(1.0);
      tf.HasComponent[c] = true;
    }
  ReadVariances(period, row, scale.value_or(1.0), read);
  ReadRho(period, row.Frequency, tf);
  tf.Z.push_back(row);
}

void ReadSite(const pugi::xml_node &root, std::string_view stem, TTransferFunction &tf) {
  const pugi::xml_node site = Child(root, "Site");
  tf.Station = std::string(TrimBlanks(Child(site, "Id").text().get()));
  if (tf.Station.empty()) tf.Station = std::string(stem);
  const pugi::xml_node location = Child(site, "Location");
  tf.Latitude = NumberOf(Child(location, "Latitude").text().get());
  tf.Longitude = NumberOf(Child(location, "Longitude").text().get());
  tf.Elevation = NumberOf(Child(location, "Elevation").text().get());
  const std::optional<double> angle = NumberOf(Child(site, "Orientation").attribute("angle_to_geographic_north").value());
  if (angle && *angle != 0.0) tf.RotationAngle = angle;
}

// Counts the newlines before the offset, so the first line is 0. The offset is clamped to the
// buffer before it is used.
std::size_t LineOf(std::string_view bytes, std::ptrdiff_t offset) {
  const std::size_t end = std::min<std::size_t>(bytes.size(), offset < 0 ? 0 : static_cast<std::size_t>(offset));
  return static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

// The Data count as the note shows it: a whole number as one, else as read.
std::string CountText(double count) {
  if (std::isfinite(count) && count == std::floor(count) && std::fabs(count) < 1e15)
    return std::to_string(static_cast<long long>(count));
  return ExactNumber(count);
}

// The count is only checked against what was read, never used to size
// anything: a count of 1e9 or -1 is said, and the periods held are read.
void AddMended(std::string_view bytes, const pugi::xml_document &doc, const pugi::xml_attribute &dataCount,
               TXmlRead &read) {
  std::vector<std::string> &m = read.Tf.Mended;
  if (const std::size_t n = BareAmpersands(bytes))
    m.push_back(std::to_string(n) + " bare '&' in the text are read as '&'");
  if (doc.first_child().type() != pugi::node_declaration) m.push_back("The file has no XML declaration: read as UTF-8");
  if (read.NanValues) m.push_back(std::to_string(read.NanValues) + " impedance values are NaN or infinite: read as missing");
  if (read.BadVariances)
    m.push_back(std::to_string(read.BadVariances) + " variances are missing, negative or NaN: those points get "
                                                    "the error floor");
  if (read.UnknownUnits)
    m.push_back("The impedance units \"" + read.UnknownUnits->substr(0, 24) + "\" are not known: read as mV/km/nT");
  if (dataCount) {
    const std::optional<double> declared = NumberOf(dataCount.value());
    const std::string held = std::to_string(read.Periods);
    if (!declared)
      m.push_back("The Data count is not a number: the " + held + " periods the file holds are read");
    else if (*declared != static_cast<double>(read.Periods))
      m.push_back("The Data count says " + CountText(*declared) + " periods, the file holds " + held +
                  ": those are read");
  }
}

}  // namespace

TTransferFunction ReadEmtfXml(std::string_view bytes, std::string_view stem) {
  // A file saved as UTF-16 (with its byte order mark) is read as its text,
  // and what the notes count (lines, bare ampersands) counts in it.
  if (const std::optional<std::string> text = Utf16WithBomToUtf8(bytes)) return ReadEmtfXml(*text, stem);
  TXmlRead read;
  TTransferFunction &tf = read.Tf;
  tf.Format = "EMTF XML";
  tf.Station = std::string(stem);
  // A file of millions of empty elements is small on disk and huge as a tree.
  if (const std::size_t elements = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '<'));
      elements > MaxEmtfXmlElements) {
    tf.Refusal = Refuse("The XML file has " + std::to_string(elements) + " elements, more than a transfer function of " +
                        std::to_string(MaxEmtfXmlPeriods) + " periods holds");
    return tf;
  }
  pugi::xml_document doc;
  // Default parsing: a DOCTYPE is skipped and no entity it declares is expanded.
  const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_declaration);
  if (!parsed) {
    tf.Refusal = Refuse(LineText(LineOf(bytes, parsed.offset)) + "the XML does not read (" + parsed.description() + ")");
    return tf;
  }
  const pugi::xml_node root = doc.document_element();
  if (!NameIs(root, "EM_TF")) {
    tf.Refusal = Refuse("The XML file is not an EMTF transfer function (its root is not EM_TF)");
    return tf;
  }
  ReadSite(root, stem, tf);
  const pugi::xml_node data = Child(root, "Data");
  for (pugi::xml_node period : data.children())
    if (NameIs(period, "Period")) ReadPeriod(period, read);
  AddMended(bytes, doc, data.attribute("count"), read);
  const bool anyZ = std::any_of(std::begin(tf.HasComponent), std::end(tf.HasComponent), [](bool b) { return b; });
  // A tipper alone makes no sounding; the conversion refuses it as such.
  if (!anyZ && tf.Tipper.empty())
    tf.Refusal = Refuse(data ? "The file holds no impedance and no tipper" : "The file has no Data section");
  return tf;
}

}  // namespace orvika
