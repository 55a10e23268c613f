#include "core/batch/stationshift.h"

#include "core/batch/surveyshift.h"
#include "core/formats/filebytes.h"
#include "core/formats/jsonwriter.h"
#include "core/formats/reader.h"
#include "core/formats/soundingsource.h"
#include "core/formats/tftensor.h"
#include "core/method/tensor.h"

namespace orvika {

TModeShift ModeShiftOfFile(const std::string &path, const TTfOptions &read, const TModeShiftSettings &settings) {
  const TFileBytes file = ReadRegularFileBytes(path);
  if (file.Refusal) {
    TModeShift refused;
    refused.Refusal = Refuse("cannot open " + path + ": " + file.Refusal.Reason);
    return refused;
  }
  return ModeShiftOfBytes(file.Bytes, path, read, settings);
}

TModeShift ModeShiftOfBytes(std::string_view bytes, const std::string &path, const TTfOptions &read,
                            const TModeShiftSettings &settings) {
  TModeShift refused;
  if (IdentifyReader(bytes, path).Read == nullptr) {
    refused.Refusal = Refuse(path + " is a sounding file: one curve, no modes to compare");
    return refused;
  }
  TMtData modes[2];
  const TTfMode which[2] = {TTfMode::Xy, TTfMode::Yx};
  for (int m = 0; m < 2; ++m) {
    TTfOptions options = read;
    options.Mode = which[m];
    const TSoundingSource s = ParseSoundingSource(bytes, FileStem(path), options, path);
    if (s.Read.Status != TReadStatus::Ok) {
      refused.Refusal = Refuse("no " + std::string(TfModeName(which[m])) + " mode: " + s.Read.Refusal.Reason);
      return refused;
    }
    modes[m] = ShiftStationOf(s, FileStem(path)).Curve;
  }
  std::vector<TPeriodVerdict> verdicts;
  const TTransferFunction tf = ReadTransferFunction(bytes, FileStem(path), path);
  if (!tf.Refusal) {
    const TTensorAnalysis a = AnalyseTensor(TensorStationOf(tf).Rows);
    for (const TTensorPeriod &p : a.Periods)
      if (p.Verdict != TVerdict::Undefined) verdicts.push_back({p.Period, p.Verdict == TVerdict::OneD});
  }
  return EstimateShiftFromModes(modes[0], modes[1], verdicts, settings);
}

TStationShiftReport StationShiftOf(const std::vector<std::string> &paths, const TTfOptions &read,
                                   const TNeighbourShiftSettings &settings) {
  TStationShiftReport report;
  if (paths.empty()) return report;
  // Every file read in the one mode the neighbours compare.
  std::vector<TShiftStation> stations;
  for (const std::string &p : paths) {
    const TSoundingSource s = ReadSoundingSource(p, read);
    if (s.Read.Status != TReadStatus::Ok) {
      report.CannotOpen = s.Read.Status == TReadStatus::CannotOpen;
      report.Refusal = Refuse((report.CannotOpen ? "cannot open " : "") + p + ": " + s.Read.Refusal.Reason);
      return report;
    }
    stations.push_back(ShiftStationOf(s, FileStem(p)));
  }
  report.Source = paths[0];
  report.Station = stations[0].Name;
  report.Mode = TfModeName(read.Mode);
  report.Modes = ModeShiftOfFile(paths[0], read);
  report.NeighboursGiven = stations.size() > 1;
  if (report.NeighboursGiven) report.Neighbours = EstimateShiftFromNeighbours(stations, 0, settings);
  return report;
}

namespace {

std::string ModesJson(const TModeShift &s) {
  if (s.Refusal) return JsonObject({JsonTextMember("refused", s.Refusal.Reason)});
  return JsonObject({JsonTextMember("chosen", s.Chosen), JsonMember("periods_s", JsonArray(s.Periods)),
                     JsonNumberMember("candidate_periods", static_cast<double>(s.Candidates)),
                     JsonNumberMember("log10_ratio_xy_yx", s.Log10Ratio),
                     JsonNumberMember("log10_ratio_sd", s.Log10RatioSd),
                     JsonMember("static_shift", JsonObject({JsonNumberMember("xy", s.FactorXy),
                                                            JsonNumberMember("yx", s.FactorYx)})),
                     JsonNumberMember("log10_factor_sd", s.Log10FactorSd)});
}

std::string NeighboursJson(const TNeighbourShift &s, bool given) {
  if (!given) return "null";
  if (s.Refusal) return JsonObject({JsonTextMember("refused", s.Refusal.Reason)});
  std::string names = "[";
  for (std::size_t i = 0; i < s.Neighbours.size(); ++i) names += (i ? ", " : "") + JsonString(s.Neighbours[i]);
  names += "]";
  return JsonObject({JsonMember("band_s", JsonArray(std::vector<double>{s.BandMin, s.BandMax})),
                     JsonMember("periods_s", JsonArray(s.Periods)), JsonMember("neighbours", names),
                     JsonNumberMember("log10_factor", s.Log10Factor),
                     JsonNumberMember("log10_factor_sd", s.Log10FactorSd),
                     JsonNumberMember("raw_factor", s.RawFactor), JsonFlagMember("snapped", s.Snapped),
                     JsonNumberMember("static_shift", s.Factor)});
}

}  // namespace

std::string StationShiftJson(const TStationShiftReport &r) {
  return "{\n  " + JsonTextMember("source", r.Source) + ",\n  " + JsonTextMember("station", r.Station) + ",\n  " +
         JsonTextMember("mode", r.Mode) + ",\n  " + JsonMember("modes", ModesJson(r.Modes)) + ",\n  " +
         JsonMember("neighbours", NeighboursJson(r.Neighbours, r.NeighboursGiven)) + "\n}\n";
}

std::string NeighbourShiftSettingText(const TRefusal &refusal, std::string_view radius, std::string_view band,
                                      std::string_view tolerance) {
  const std::string &r = refusal.Reason;
  const std::string_view name = r.find("radius") != std::string::npos ? radius
                                : r.find("band") != std::string::npos ? band
                                                                       : tolerance;
  return std::string(name) + ": " + r;
}

}  // namespace orvika
