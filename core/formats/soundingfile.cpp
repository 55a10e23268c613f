#include "core/formats/soundingfile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "core/base/arrays.h"
#include "core/base/safetext.h"
#include "core/method/depthrule.h"
#include "core/method/domain.h"
#include "core/formats/filebytes.h"
#include "core/base/mathutil.h"
#include "core/base/numtext.h"

namespace orvika {

namespace {

constexpr unsigned char LastSeparatorByte = 32;
constexpr char EndOfFileByte = 26;  // Ctrl-Z ends the file wherever it stands
constexpr std::size_t ShownTokenLength = 24;

// Walks the bytes of a sounding file token by token.
class TTokenReader {
 public:
  explicit TTokenReader(std::string_view bytes) : bytes_(bytes) {
    const std::size_t stop = bytes.find(EndOfFileByte);
    endsAtCtrlZ_ = stop != std::string_view::npos;
    bytes_ = bytes.substr(0, endsAtCtrlZ_ ? stop : bytes.size());
  }

  // The next token, or nothing at the end; skipped counts the separators
  // passed on the way.
  std::optional<std::string_view> Next(std::size_t &skipped) {
    const std::size_t start = pos_;
    while (pos_ < bytes_.size() && IsSeparator(bytes_[pos_])) {
      CountLineEnd();
      ++pos_;
    }
    skipped = pos_ - start;
    tokenLine_ = line_;
    if (pos_ >= bytes_.size()) return std::nullopt;
    const std::size_t tokenStart = pos_;
    while (pos_ < bytes_.size() && !IsSeparator(bytes_[pos_])) ++pos_;
    return bytes_.substr(tokenStart, pos_ - tokenStart);
  }

  // The next token on the current line, or nothing where the line (or the
  // file) ends first; the line end itself is left for SkipLine.
  std::optional<std::string_view> NextOnLine() {
    std::size_t at = pos_;
    while (at < bytes_.size() && IsSeparator(bytes_[at]) && !IsLineEnd(bytes_[at])) ++at;
    if (at >= bytes_.size() || IsLineEnd(bytes_[at])) return std::nullopt;
    pos_ = at;
    const std::size_t tokenStart = pos_;
    while (pos_ < bytes_.size() && !IsSeparator(bytes_[pos_])) ++pos_;
    return bytes_.substr(tokenStart, pos_ - tokenStart);
  }

  // Drops the rest of the current line and its end (LF, CR LF or a lone CR).
  void SkipLine() {
    while (pos_ < bytes_.size() && bytes_[pos_] != '\n' && bytes_[pos_] != '\r') ++pos_;
    if (pos_ >= bytes_.size()) return;
    if (bytes_[pos_] == '\r' && pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == '\n') ++pos_;
    CountLineEnd();
    ++pos_;
  }

  // The line (from 1) the last token stands on.
  std::int32_t TokenLine() const { return tokenLine_; }

  bool EndsAtCtrlZ() const { return endsAtCtrlZ_; }

 private:
  static bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= LastSeparatorByte; }
  static bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

  // A line ends at LF, or at a CR not followed by LF.
  void CountLineEnd() {
    const char c = bytes_[pos_];
    if (c == '\n' || (c == '\r' && (pos_ + 1 >= bytes_.size() || bytes_[pos_ + 1] != '\n'))) ++line_;
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::int32_t line_ = 1;
  std::int32_t tokenLine_ = 1;
  bool endsAtCtrlZ_ = false;
};

// A token as the user can read it in a one-line message.
std::string Shown(std::string_view token) { return QuotedFragment(token, ShownTokenLength); }

// Why the first word is no point count. Whatever no reader recognises ends
// here, a link to any file among them, so the refusal says what kind of
// file it is and never quotes it, but for a number, which says nothing of
// a file that is not a sounding.
// begun: the file up to the end of that word.
std::string NotACount(std::string_view token, std::string_view begun) {
  if (ParseReal(token)) return "The point count " + Shown(token) + " is not a whole number";
  const auto control = [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') || c == 0x7F;
  };
  const bool text = EscapeInvalidUtf8(begun) == begun && std::none_of(begun.begin(), begun.end(), control);
  return std::string("Not a sounding file: it begins with ") + (text ? "a word" : "binary data") +
         ", where a sounding file begins with its point count";
}

TReadResult Refused(std::string reason) {
  TReadResult result;
  result.Status = TReadStatus::Unreadable;
  result.Refusal = Refuse(std::move(reason));
  return result;
}

const TDomainRange &ColumnRange(int column) {
  static constexpr const TDomainRange *ranges[] = {&PeriodRange, &ApparentRhoRange, &ErrorRange};
  return *ranges[column];
}

// The phase and its error when the rest of a point's line begins with two
// numbers inside their ranges; anything else there is a remark, as it
// always was, so a file written before phases existed reads as it did.
std::optional<std::pair<double, double>> PhaseOnLine(TTokenReader &reader) {
  const std::optional<std::string_view> phaseToken = reader.NextOnLine();
  const std::optional<std::string_view> errorToken = phaseToken ? reader.NextOnLine() : std::nullopt;
  if (!errorToken) return std::nullopt;
  const std::optional<double> phase = ParseReal(*phaseToken);
  const std::optional<double> error = ParseReal(*errorToken);
  if (!phase || !error || !PhaseInDomain(*phase, *error)) return std::nullopt;
  return std::pair{*phase, *error};
}

std::string PointText(std::int32_t i) { return "Point " + std::to_string(i); }

}  // namespace

bool PhaseInDomain(double phase, double error) { return InDomain(phase, PhaseRange) && InDomain(error, PhaseErrorRange); }

// What the later steps need of the values: logarithms, depths and slopes.
TRefusal SoundingValuesRefusal(const TSoundingData &data) {
  for (std::int32_t i = 1; i <= data.Count; ++i) {
    if (!(std::isfinite(data.Period[i]) && data.Period[i] > 0.0))
      return Refuse(PointText(i) + ": the period must be positive");
    if (!(std::isfinite(data.RhoApp[i]) && data.RhoApp[i] > 0.0))
      return Refuse(PointText(i) + ": the apparent resistivity must be positive");
    if (i > 1 && data.Period[i] == data.Period[i - 1])
      return Refuse("Points " + std::to_string(i - 1) + " and " + std::to_string(i) + " have the same period");
  }
  return {};
}

TReadResult ParseSounding(std::string_view bytes) {
  TTokenReader reader(bytes);
  std::size_t skipped = 0;
  const std::optional<std::string_view> countToken = reader.Next(skipped);
  if (!countToken) return Refused("The file holds no points");
  const std::optional<std::int32_t> count = ParseCount(*countToken);
  if (!count) {
    const auto end = static_cast<std::size_t>(countToken->data() - bytes.data()) + countToken->size();
    return Refused(NotACount(*countToken, bytes.substr(0, end)));
  }
  if (*count < 1) return Refused("The point count must be at least 1, not " + std::to_string(*count));
  reader.SkipLine();

  // The columns grow with what the file really holds, never with the count.
  TSoundingData data;
  for (DArray *column : {&data.Period, &data.RhoApp, &data.Error, &data.Phase, &data.PhaseError})
    column->push_back(0.0);
  bool anyPhase = false;
  DArray *const columns[] = {&data.Period, &data.RhoApp, &data.Error};
  constexpr int ErrorColumn = 2;
  for (std::int32_t i = 1; i <= *count; ++i) {
    for (int column = 0; column <= ErrorColumn; ++column) {
      const std::optional<std::string_view> token = reader.Next(skipped);
      if (!token) {
        // A file that really ends after white space where the last error
        // should stand gives that error as 0.
        const bool lastError = i == *count && column == ErrorColumn && skipped > 0 && !reader.EndsAtCtrlZ();
        if (!lastError) {
          return Refused(column == 0 ? "The file ends before point " + std::to_string(i)
                                     : "The file ends within point " + std::to_string(i));
        }
        columns[column]->push_back(0.0);
        continue;
      }
      const std::optional<double> value = ParseReal(*token);
      if (!value) return Refused(PointText(i) + ": " + Shown(*token) + " is not a number");
      // Non-positive periods and resistivities get their own message below.
      const bool checked = column == ErrorColumn || *value > 0.0;
      if (TRefusal outside = checked ? OutsideDomain(*value, ColumnRange(column)) : TRefusal{})
        return Refused("Line " + std::to_string(reader.TokenLine()) + ": " + std::move(outside.Reason));
      columns[column]->push_back(*value);
    }
    const std::optional<std::pair<double, double>> phase = PhaseOnLine(reader);
    data.Phase.push_back(phase ? phase->first : NAN);
    data.PhaseError.push_back(phase ? phase->second : NAN);
    anyPhase = anyPhase || phase.has_value();
    reader.SkipLine();
  }
  data.Count = *count;
  // A sounding without phases holds none, as before they were read.
  if (!anyPhase) {
    data.Phase.clear();
    data.PhaseError.clear();
  }

  if (TRefusal problem = SoundingValuesRefusal(data)) return Refused(std::move(problem.Reason));
  TReadResult result;
  result.Status = TReadStatus::Ok;
  result.Data = std::move(data);
  return result;
}

TReadResult ReadSoundingFile(const std::string &path) {
  TFileBytes file = ReadRegularFileBytes(path);
  if (file.Refusal) {
    TReadResult result;
    result.Status = TReadStatus::CannotOpen;
    result.Refusal = std::move(file.Refusal);
    return result;
  }
  return ParseSounding(file.Bytes);
}

TSoundingData SoundingFromMtData(const TMtData &data) {
  TSoundingData s;
  s.Count = static_cast<std::int32_t>(data.Size());
  for (DArray *column : {&s.Period, &s.RhoApp, &s.Error, &s.Phase, &s.PhaseError}) column->assign(1, 0.0);
  for (std::size_t i = 0; i < data.Size(); ++i) {
    s.Period.push_back(data.Period[i]);
    s.RhoApp.push_back(data.RhoApp[i]);
    s.Error.push_back(AtOrNaN(data.RhoError, i));
    s.Phase.push_back(AtOrNaN(data.Phase, i));
    s.PhaseError.push_back(AtOrNaN(data.PhaseError, i));
  }
  return s;
}

TInstallResult InstallSounding(TWorkspace &ws, const TSoundingData &data, double errorLimit) {
  TInstallResult result;
  const std::int32_t n = HeldCount(data.Count, data.Period, data.RhoApp, data.Error);
  const std::size_t size = static_cast<std::size_t>(n) + 1;

  ws.SoundingCount = n;
  for (DArray *a : {&ws.SoundingPeriod, &ws.SoundingRhoApp, &ws.SoundingError, &ws.SoundingLogPeriod,
                    &ws.SoundingLogRhoApp, &ws.Depth})
    a->assign(size, 0.0);
  ws.PointIncluded.assign(size, 0);
  ws.PointNumber.assign(size, 0);
  ws.SoundingPhase.assign(size, NAN);
  ws.SoundingPhaseError.assign(size, NAN);
  for (std::int32_t i = 1; i <= n; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (at < data.Phase.size()) ws.SoundingPhase[at] = data.Phase[at];
    if (at < data.PhaseError.size()) ws.SoundingPhaseError[at] = data.PhaseError[at];
    ws.SoundingPeriod[i] = data.Period[i];
    ws.SoundingRhoApp[i] = data.RhoApp[i];
    ws.SoundingError[i] = data.Error[i];
    ws.PointIncluded[i] = IncludedByError(data.Error[i], errorLimit) ? 1 : 0;
  }

  ws.Depth[0] = 0.0;
  for (std::int32_t i = 1; i <= n; ++i) {
    ws.PointNumber[i] = i;
    ws.SoundingLogPeriod[i] = Log10(ws.SoundingPeriod[i]);
    ws.SoundingLogRhoApp[i] = Log10(ws.SoundingRhoApp[i]);
    ws.Depth[i] = LayerDepth(ws.SoundingRhoApp[i], ws.SoundingPeriod[i]);
    result.LogMin = std::min(result.LogMin, ws.SoundingLogRhoApp[i]);
    result.LogMax = std::max(result.LogMax, ws.SoundingLogRhoApp[i]);
  }

  result.Invertible = DepthsRiseStrictly(ws.Depth, n);

  result.YMin = static_cast<double>(static_cast<long double>(result.LogMin) - RangeMargin);
  result.YMax = static_cast<double>(static_cast<long double>(result.LogMax) + RangeMargin);
  result.V = static_cast<double>(static_cast<long double>(result.YMin) +
                                 (static_cast<long double>(result.YMax) - result.YMin) * InitialRhoFraction);
  ws.InitialRho = Power10(result.V);

  ws.Slope.resize(static_cast<std::size_t>(n));
  result.Slopes = ComputeSlopes(ws.SoundingLogPeriod, ws.SoundingLogRhoApp, n, ws.Slope, SlopeLargestSeedAfterRead);
  ws.StepReady = false;
  // The window empties the RMS list for a new sounding; the count of steps goes with it.
  ws.IterationCount = 0;
  ws.StepRms.clear();
  return result;
}

}  // namespace orvika
