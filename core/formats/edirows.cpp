#include "core/formats/edirows.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace orvika {

namespace {

constexpr std::size_t MaxSpectraChannels = 16;

// The start of an impedance component's block names: "ZXY" for >ZXYR, >ZXYI, >ZXY.VAR.
std::string ZBlockBase(int component) {
  std::string base = "Z";
  return base.append(ZComponentName[component]);
}

// Checks that a block used holds one value per frequency and agrees with
// its own count.
TRefusal CheckBlock(const TEdiFile &file, const std::string &name, std::size_t frequencies) {
  const auto it = file.Blocks.find(name);
  if (it == file.Blocks.end()) return {};
  const std::size_t read = it->second.size();
  const auto declared = file.DeclaredCounts.find(name);
  if (declared != file.DeclaredCounts.end() && declared->second != static_cast<long long>(read))
    return Refuse("Block >" + name + " holds " + std::to_string(read) + " values, its count says " +
           std::to_string(declared->second));
  if (read < frequencies)
    return Refuse("Block >" + name + " holds " + std::to_string(read) + " values for " + std::to_string(frequencies) +
           " frequencies");
  if (read > frequencies)
    return Refuse("Block >" + name + " holds " + std::to_string(read) + " values, more than the " +
           std::to_string(frequencies) + " frequencies");
  return {};
}

// The pointer refers into file.Blocks and is null when the block is absent; it stays valid only as
// long as the file record is unchanged.
const std::vector<double> *BlockOf(const TEdiFile &file, const std::string &name) {
  const auto it = file.Blocks.find(name);
  return it == file.Blocks.end() ? nullptr : &it->second;
}

// Written as !(v > 0.0) so that zero, negative and NaN values all end up as NAN, which stands for
// an unknown variance.
double UsableVariance(const TEdiFile &file, double v) {
  return IsEdiNoData(file, v) || !(v > 0.0) ? NAN : v;
}

// The frequencies of the data section, checked against NFREQ.
TRefusal Frequencies(const TEdiFile &file, std::vector<double> &freq) {
  const std::vector<double> *f = BlockOf(file, "FREQ");
  if (f == nullptr) return Refuse("The file has no >FREQ block");
  if (file.DeclaredFrequencies && *file.DeclaredFrequencies != static_cast<long long>(f->size()))
    return Refuse("NFREQ says " + std::to_string(*file.DeclaredFrequencies) + " but >FREQ holds " +
           std::to_string(f->size()) + " values");
  if (auto problem = CheckBlock(file, "FREQ", f->size())) return problem;
  freq = *f;
  return {};
}

// Cross-power <X_i X_j*> of the spectra matrix: auto-powers on the
// diagonal, real parts below it, imaginary parts above.
Cx CrossPower(const std::vector<double> &m, std::size_t n, std::size_t i, std::size_t j) {
  // Indices are zero-based and unchecked, so m must hold n * n values. Swapping i and j gives the
  // complex conjugate: for n = 2 and m = {4, 3, 2, 5}, (1,0) is 2 + 3i and (0,1) is 2 - 3i.
  if (i == j) return {m[i * n + i], 0.0};
  if (i > j) return {m[i * n + j], m[j * n + i]};
  return {m[j * n + i], -m[i * n + j]};
}

// Where the channels of the spectra matrix are: the local fields and the
// two reference channels.
struct TSpectraChannels {
  // Positions are zero-based indices into the section's channel list, and N is the matrix side. R1
  // and R2 equal Hx and Hy when there is no separate reference.
  std::size_t N = 0, Hx = 0, Hy = 0, Ex = 0, Ey = 0, R1 = 0, R2 = 0;
};

TRefusal FindSpectraChannels(const std::vector<std::string> &channels, TSpectraChannels &ch) {
  if (channels.size() > MaxSpectraChannels) return Refuse("The spectra section lists too many channels");
  const auto find = [&](const char *type) -> std::optional<std::size_t> {
    const auto it = std::find(channels.begin(), channels.end(), type);
    if (it == channels.end()) return {};
    return static_cast<std::size_t>(it - channels.begin());
  };
  for (const std::string &c : channels)
    if (!c.empty() && c.front() == '?')
      return Refuse("Spectra channel ID " + c.substr(1) + " is not defined by an >HMEAS or >EMEAS");
  for (const char *type : {"HX", "HY", "EX", "EY"})
    if (!find(type)) return Refuse("The spectra section has no " + std::string(type) + " channel");
  ch.N = channels.size();
  ch.Hx = *find("HX");
  ch.Hy = *find("HY");
  ch.Ex = *find("EX");
  ch.Ey = *find("EY");
  // The reference: RHX and RHY where the list names them; else the two
  // channels after the local ones (writers that label the remote channels
  // with the local types, or repeat the local IDs for a local estimate).
  std::vector<std::size_t> extra;
  for (std::size_t i = 0; i < channels.size(); ++i) {
    const bool local = i == ch.Hx || i == ch.Hy || i == ch.Ex || i == ch.Ey || channels[i] == "HZ" ||
                       channels[i] == "RHX" || channels[i] == "RHY";
    if (!local) extra.push_back(i);
  }
  const auto rx = find("RHX");
  const auto ry = find("RHY");
  if (rx.has_value() != ry.has_value())
    return Refuse("The spectra section has only one of RHX and RHY: the remote reference is incomplete");
  if (!rx && !extra.empty() && extra.size() != 2)
    return Refuse("The spectra section lists " + std::to_string(channels.size()) +
           " channels and no two of them can be told as the reference");
  ch.R1 = ch.Hx;
  ch.R2 = ch.Hy;
  if (rx) {
    ch.R1 = *rx;
    ch.R2 = *ry;
  } else if (extra.size() == 2) {
    ch.R1 = extra[0];
    ch.R2 = extra[1];
  }
  return {};
}

// The impedance of one spectra matrix, with the usual first-order variances.
TZRow SpectraRow(const TEdiFile &file, const TEdiSpectra &s, const TSpectraChannels &ch) {
  TZRow row;
  row.Frequency = s.Frequency;
  const auto c = [&](std::size_t i, std::size_t j) { return CrossPower(s.Values, ch.N, i, j); };
  bool finite = true;
  for (double v : s.Values) finite = finite && !IsEdiNoData(file, v);
  const Cx b00 = c(ch.Hx, ch.R1), b01 = c(ch.Hx, ch.R2), b10 = c(ch.Hy, ch.R1), b11 = c(ch.Hy, ch.R2);
  const Cx det = b00 * b11 - b01 * b10;
  if (!finite || !(std::abs(det) > 0.0) || !std::isfinite(std::abs(det))) {
    row.Refusal = Refuse("its spectra cannot be reduced to an impedance");
    return row;
  }
  // Local magnetic power matrix, for the variances.
  const Cx h00 = c(ch.Hx, ch.Hx), h01 = c(ch.Hx, ch.Hy), h10 = c(ch.Hy, ch.Hx), h11 = c(ch.Hy, ch.Hy);
  const Cx hdet = h00 * h11 - h01 * h10;
  const double dof = s.Averages.value_or(0.0) - 2.0;
  for (const auto &[e, first] : {std::pair{ch.Ex, ZXx}, std::pair{ch.Ey, ZYx}}) {
    const Cx a1 = c(e, ch.R1), a2 = c(e, ch.R2);
    const Cx zx = (a1 * b11 - a2 * b10) / det;
    const Cx zy = (a2 * b00 - a1 * b01) / det;
    const TZComponent cx = first, cy = first == ZXx ? ZXy : ZYy;
    row.Z[cx] = zx;
    row.Z[cy] = zy;
    // Residual power of E - Z H, spread over the components by the
    // inverse magnetic power matrix: the usual first-order variance.
    const Cx zh = zx * c(ch.Hx, e) + zy * c(ch.Hy, e);
    const Cx quad = zx * std::conj(zx) * h00 + zx * std::conj(zy) * h01 + zy * std::conj(zx) * h10 +
                    zy * std::conj(zy) * h11;
    const double residual = (c(e, e) - zh - std::conj(zh) + quad).real();
    if (dof > 0.0 && std::abs(hdet) > 0.0 && residual > 0.0) {
      row.Var[cx] = residual * (h11 / hdet).real() / dof;
      row.Var[cy] = residual * (h00 / hdet).real() / dof;
    }
  }
  return row;
}

// The impedances of the >SPECTRA blocks; reference names the channels used.
TRefusal SpectraRows(const TEdiFile &file, std::vector<TZRow> &rows, std::string &reference) {
  TSpectraChannels ch;
  if (auto problem = FindSpectraChannels(file.SpectraChannels, ch)) return problem;
  const std::vector<std::string> &channels = file.SpectraChannels;
  if (ch.R1 == ch.Hx && ch.R2 == ch.Hy) {
    reference = "the local magnetic fields (no remote reference)";
  } else {
    reference = "channels " + std::to_string(ch.R1 + 1) + " and " + std::to_string(ch.R2 + 1) + " (" +
                channels[ch.R1] + ", " + channels[ch.R2] + ")";
  }
  for (const TEdiSpectra &s : file.Spectra) {
    if (s.Values.size() != ch.N * ch.N)
      return Refuse("Block >SPECTRA FREQ=" + ReportNumber(s.Frequency) + " holds " + std::to_string(s.Values.size()) +
             " values for " + std::to_string(ch.N) + " channels");
    rows.push_back(SpectraRow(file, s, ch));
  }
  return {};
}

// The apparent resistivities and phases of a pair ("XY" or "YX").
TRefusal RhoRows(const TEdiFile &file, const std::string &pair, std::vector<TRhoRow> &rows) {
  std::vector<double> freq;
  if (auto problem = Frequencies(file, freq)) return problem;
  const std::string rho = "RHO" + pair, phs = "PHS" + pair;
  for (const std::string &name : {rho, rho + ".ERR", phs, phs + ".ERR"})
    if (auto problem = CheckBlock(file, name, freq.size())) return problem;
  const auto at = [&](const std::string &name, std::size_t i) -> std::optional<double> {
    const std::vector<double> *b = BlockOf(file, name);
    if (b == nullptr || IsEdiNoData(file, (*b)[i])) return {};
    return (*b)[i];
  };
  for (std::size_t i = 0; i < freq.size(); ++i)
    rows.push_back({freq[i], at(rho, i), at(rho + ".ERR", i), at(phs, i), at(phs + ".ERR", i)});
  return {};
}

std::optional<double> FirstRotationOf(const TEdiFile &file, const char *block) {
  const auto it = file.Blocks.find(block);
  if (it == file.Blocks.end()) return std::nullopt;
  for (double a : it->second)
    if (!IsEdiNoData(file, a) && a != 0.0) return a;
  return std::nullopt;
}

// The first rotation angle of the >ZROT block that is not zero.
std::optional<double> FirstRotation(const TEdiFile &file) { return FirstRotationOf(file, "ZROT"); }

// The same for the apparent resistivities and phases: their own >RHOROT
// block, else the >ZROT the file gives beside them.
std::optional<double> RhoRotation(const TEdiFile &file) {
  if (file.Blocks.count("RHOROT")) return FirstRotationOf(file, "RHOROT");
  return FirstRotation(file);
}

// Every Z component the file gives, with its variances; a component whose
// blocks are broken (one of the pair missing, a count wrong) is left out
// with the reason.
void ReadImpedances(const TEdiFile &file, const std::vector<double> &freq, TTransferFunction &tf) {
  tf.Z.resize(freq.size());
  for (std::size_t i = 0; i < freq.size(); ++i) tf.Z[i].Frequency = freq[i];
  for (int c = 0; c < ZComponentCount; ++c) {
    const std::string base = ZBlockBase(c);
    TRefusal &refusal = tf.ZRefusal[c];
    if (!file.Blocks.count(base + "R") && !file.Blocks.count(base + "I")) continue;  // not given at all
    // Block by block, so a block cut short by a lost header line is named
    // before the block it ran into.
    for (const std::string &name : {base + "R", base + "I", base + ".VAR"}) {
      if (refusal) break;
      if (name != base + ".VAR" && !file.Blocks.count(name)) refusal = Refuse("The file has no >" + name + " block");
      else if (auto broken = CheckBlock(file, name, freq.size())) refusal = std::move(broken);
    }
    if (refusal) continue;
    tf.HasComponent[c] = true;
    const std::vector<double> &re = *BlockOf(file, base + "R"), &im = *BlockOf(file, base + "I");
    const std::vector<double> *var = BlockOf(file, base + ".VAR");
    for (std::size_t i = 0; i < freq.size(); ++i) {
      if (!IsEdiNoData(file, re[i]) && !IsEdiNoData(file, im[i])) tf.Z[i].Z[c] = Cx(re[i], im[i]);
      if (var != nullptr) tf.Z[i].Var[c] = UsableVariance(file, (*var)[i]);
    }
  }
}

// The tipper's blocks (>TXR.EXP, >TXI.EXP, >TXVAR.EXP and the same for
// TY): the rows where either component is given, or the reason a block
// given cannot be read.
void ReadTipper(const TEdiFile &file, const std::vector<double> &freq, TTransferFunction &tf) {
  const char *names[2] = {"TX", "TY"};
  bool any = false;
  for (const char *n : names) any = any || file.Blocks.count(n + std::string("R.EXP")) || file.Blocks.count(n + std::string("I.EXP"));
  if (!any) return;
  std::vector<TTipperRow> rows(freq.size());
  for (std::size_t i = 0; i < freq.size(); ++i) rows[i].Frequency = freq[i];
  for (int c = 0; c < 2; ++c) {
    const std::string re = names[c] + std::string("R.EXP"), im = names[c] + std::string("I.EXP"),
                      var = names[c] + std::string("VAR.EXP");
    if (!file.Blocks.count(re) && !file.Blocks.count(im)) continue;
    for (const std::string &name : {re, im, var}) {
      if (name != var && !file.Blocks.count(name)) tf.TipperRefusal = Refuse("The file has no >" + name + " block");
      else if (TRefusal broken = CheckBlock(file, name, freq.size())) tf.TipperRefusal = std::move(broken);
      if (tf.TipperRefusal) return;
    }
    const std::vector<double> &r = *BlockOf(file, re), &m = *BlockOf(file, im);
    const std::vector<double> *v = BlockOf(file, var);
    for (std::size_t i = 0; i < freq.size(); ++i) {
      if (!IsEdiNoData(file, r[i]) && !IsEdiNoData(file, m[i])) rows[i].T[c] = Cx(r[i], m[i]);
      if (v != nullptr) rows[i].Var[c] = UsableVariance(file, (*v)[i]);
    }
  }
  tf.Tipper = std::move(rows);
}

}  // namespace

TTransferFunction EdiTransferFunction(const TEdiFile &file) {
  TTransferFunction tf;
  tf.Format = "EDI";
  TakeSite(tf, file);
  tf.Notes = file.Notes;
  tf.NoDataMagnitude = EdiNoDataMagnitude;
  tf.Refusal = file.Refusal;
  if (tf.Refusal) return tf;
  const auto fail = [&](std::string reason) {
    tf.Refusal = Refuse(std::move(reason));
    return tf;
  };
  bool hasZ = false;
  for (int c = 0; c < ZComponentCount; ++c) hasZ = hasZ || file.Blocks.count(ZBlockBase(c) + "R");
  if (hasZ) {
    std::vector<double> freq;
    if (auto problem = Frequencies(file, freq)) return fail(problem.Reason);
    ReadImpedances(file, freq, tf);
    tf.RotationAngle = FirstRotation(file);
  } else if (file.HasSpectraSection && !file.Spectra.empty()) {
    std::string reference;
    if (auto problem = SpectraRows(file, tf.Z, reference)) return fail(problem.Reason);
    for (bool &has : tf.HasComponent) has = true;
    tf.RotationAngle = FirstRotation(file);
    tf.Notes.push_back("Impedances estimated from the spectra, reference " + reference);
  }
  // A pair that cannot be read is left out with the reason: beside
  // impedances the apparent resistivities only check the units; alone, the
  // reason is the refusal of the mode that needs the pair.
  const bool anyRho = file.Blocks.count("RHOXY") || file.Blocks.count("RHOYX");
  const char *pairs[2] = {"XY", "YX"};
  std::vector<TRhoRow> *rows[2] = {&tf.RhoXy, &tf.RhoYx};
  std::vector<double> freq;
  const TRefusal noFrequencies = anyRho ? Frequencies(file, freq) : TRefusal{};
  for (int k = 0; k < 2; ++k) {
    // Frequencies that cannot be read leave both pairs without rows.
    if (!file.Blocks.count("RHO" + std::string(pairs[k])) && !noFrequencies) continue;  // not given at all
    if (TRefusal refusal = noFrequencies ? noFrequencies : RhoRows(file, pairs[k], *rows[k])) {
      rows[k]->clear();
      tf.RhoRefusal[k] = std::move(refusal);
    }
  }
  const bool anyTipper = file.Blocks.count("TXR.EXP") || file.Blocks.count("TYR.EXP") ||
                         file.Blocks.count("TXI.EXP") || file.Blocks.count("TYI.EXP");
  if (anyTipper) {
    std::vector<double> tipperFreq;
    if (TRefusal problem = Frequencies(file, tipperFreq)) tf.TipperRefusal = std::move(problem);
    else ReadTipper(file, tipperFreq, tf);
  }
  // A tipper alone makes no sounding; the conversion refuses it as such.
  if (tf.Z.empty() && !anyRho && tf.Tipper.empty())
    return fail("The file holds no impedances, apparent resistivities or spectra");
  if (tf.Z.empty()) tf.RotationAngle = RhoRotation(file);
  return tf;
}

}  // namespace orvika
