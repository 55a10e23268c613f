// orvika.tensor: the dimensionality of a transfer-function file's tensor
// per period, its strike and its tipper, the numbers orvika-cli tensor
// --json gives, each per-period quantity as a numpy array.
#include "python/bindings.h"

#include <string>
#include <vector>

#include "core/formats/filebytes.h"
#include "core/formats/reader.h"
#include "core/formats/tftensor.h"
#include "core/method/tensor.h"

namespace orvika::python {

namespace {

py::object Number(double v) { return std::isfinite(v) ? py::object(py::float_(v)) : py::object(py::none()); }

}  // namespace

py::dict Tensor(const std::string &path, const std::string &rotate) {
  TTfRotation rotation;
  if (!rotate.empty()) {
    const auto r = ParseTfRotation(rotate);
    if (!r) throw py::value_error("rotate: " + std::string(TfRotationChoicesText()));
    rotation = *r;
  }
  TFileBytes file;
  TTransferFunction tf;
  TStationTensor analysed;
  bool transferFunction = false;
  {
    py::gil_scoped_release release;
    file = ReadRegularFileBytes(path);
    transferFunction = !file.Refusal && IdentifyReader(file.Bytes, path).Read != nullptr;
    if (transferFunction) {
      tf = ReadTransferFunction(file.Bytes, FileStem(path), path);
      if (!tf.Refusal) analysed = AnalyseStation(tf, rotation);
    }
  }
  if (file.Refusal) {
    PyErr_SetString(PyExc_OSError, ("cannot open " + path + ": " + file.Refusal.Reason).c_str());
    throw py::error_already_set();
  }
  if (!transferFunction)
    throw py::value_error(path + NotATransferFunctionText);
  if (tf.Refusal) throw py::value_error("Unable to read file: " + tf.Refusal.Reason);
  if (analysed.Refusal)
    throw py::value_error(analysed.Refusal.Reason == NoStrikeText ? analysed.Refusal.Reason
                                                                  : "Unable to read file: " + analysed.Refusal.Reason);

  const TTensorAnalysis &a = analysed.Analysis;
  const double frame = analysed.Station.FrameDeg;
  // Column by column: the keys are orvika-cli's (TensorColumns).
  std::vector<double> period;
  std::vector<std::vector<double>> values, errors;
  std::vector<std::string> keys, verdicts, classes;
  for (const TTensorColumn &c : TensorColumns(TTensorPeriod{}, frame)) keys.emplace_back(c.Key);
  values.resize(keys.size());
  errors.resize(keys.size());
  for (const TTensorPeriod &p : a.Periods) {
    period.push_back(p.Period);
    const std::vector<TTensorColumn> columns = TensorColumns(p, frame);
    for (std::size_t k = 0; k < columns.size(); ++k) {
      values[k].push_back(columns[k].Value.Value);
      errors[k].push_back(columns[k].Value.Err);
    }
    verdicts.emplace_back(VerdictName(p.Verdict));
    classes.emplace_back(InvariantClassName(p.Class));
  }
  py::dict periods;
  periods["period_s"] = ToNumpy(period);
  for (std::size_t k = 0; k < keys.size(); ++k) {
    periods[py::str(keys[k])] = ToNumpy(values[k]);
    periods[py::str(keys[k] + "_err")] = ToNumpy(errors[k]);
  }
  periods["verdict"] = verdicts;  // "1-D", "2-D", "3-D"; "" where there is none
  periods["invariant_class"] = classes;
  py::dict out;
  out["station"] = tf.Station;
  out["frame_deg"] = frame;
  out["rule"] = VerdictRuleText(TTensorOptions{});
  out["periods"] = periods;
  out["strike_deg"] = Number(FromNorth90(a.PhaseTensorStrike.StrikeDeg, frame));
  out["strike_concentration"] = Number(a.PhaseTensorStrike.Concentration);
  out["invariant_strike_deg"] = Number(FromNorth90(a.InvariantStrike.StrikeDeg, frame));
  out["one_d_periods"] = a.OneDCount;
  out["periods_with_verdict"] = a.VerdictCount;
  return out;
}

}  // namespace orvika::python
