// What the binding files share: numpy conversions and the checks of a
// sounding given as arrays.
#pragma once
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/batch/stationinversion.h"
#include "core/formats/tfimport.h"
#include "core/formats/soundingfile.h"
#include "core/formats/soundingsource.h"
#include "core/method/domain.h"
#include "core/method/forwardengine.h"
#include "core/method/mtdata.h"
#include "core/method/ensemble.h"
#include "core/method/layered.h"
#include "core/method/occam.h"
#include "core/method/tensor.h"

namespace orvika::python {

namespace py = pybind11;

using TArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

py::array_t<double> ToNumpy(const std::vector<double> &v);

// How often a long call looks for Ctrl-C: often enough that it stops within
// a fraction of a second, seldom enough that taking the GIL costs nothing.
inline constexpr std::chrono::milliseconds SignalCheckInterval{50};

// Runs work, which must touch no Python object, with the GIL released, and
// every SignalCheckInterval takes the GIL for PyErr_CheckSignals: a signal
// whose handler raised (Ctrl-C: KeyboardInterrupt) sets work's cancel flag,
// waits for it to stop and raises that exception. work's own exceptions
// come through as they are. Called with the GIL held.
void RunInterruptible(const std::function<void(const std::atomic<bool> &cancel)> &work);

// A one-dimensional array's values; ValueError naming it otherwise.
std::vector<double> ToVector(const TArray &a, const char *name);

// The keyword name of k as a whole number from low to high (an integral
// float too, never a bool); ValueError in orvika-cli's words otherwise.
std::int64_t WholeKeyword(const py::dict &k, const char *name, std::int64_t low, std::int64_t high);

// The keyword name of k as a number above 0, at most high; ValueError otherwise.
double PositiveKeyword(const py::dict &k, const char *name, double high);

// "rho", "phase" or "both"; ValueError otherwise.
TDataUse DataUseOf(const std::string &name);

// "1-D", "2-D", "3-D" or "" (none), as VerdictName gives them; ValueError otherwise.
TVerdict VerdictOf(const std::string &name);

// "exact" or "fast"; ValueError otherwise.
TForwardEngine EngineOf(const std::string &name);

// The EDI options of the keywords mode and error_floor, checked.
// The reading options of the keywords mode, error_floor and static_shift,
// refused with a ValueError naming the keyword.
// rotate: "" for the file's own axes, an angle in degrees or "strike".
TTfOptions TfOptionsOf(const std::string &mode, double errorFloor, double staticShift = 1.0,
                       const std::string &rotate = {});

// orvika.tensor: path's tensor analysis turned as rotate says ("" for the
// file's own axes, an angle in degrees or "strike"); OSError when it cannot
// be opened, ValueError when refused.
py::dict Tensor(const std::string &path, const std::string &rotate);

// orvika-cli shift --json for paths[0] beside its neighbours paths[1..],
// each read with mode and error_floor; the neighbours' keywords radius
// (m), band ((TMIN, TMAX) s) and tolerance, None for orvika-cli's.
// OSError when a file cannot be opened, ValueError when one is refused.
std::string Shift(const std::vector<std::string> &paths, const std::string &mode, double errorFloor,
                  const py::dict &keywords);

// Every value inside the range, else ValueError with the domain's message.
void CheckAll(const std::vector<double> &values, const TDomainRange &range);

// As CheckAll, NaN (a point without a phase) let through.
void CheckGiven(const std::vector<double> &values, const TDomainRange &range);

// The sounding of the arrays (phase and its error NaN where a point has
// none), checked as a file's points are; ValueError with the reason.
TSoundingData SoundingData(const TArray &period, const TArray &rho, const TArray &error, const TArray &phase,
                           const TArray &phaseError);

// The settings of one station's intake and inversion from the keywords,
// checked as orvika-cli checks its options; ValueError otherwise.
TStationSettings StationSettings(const py::dict &keywords);

// The smooth model's keywords (layers, target, use, rho_floor, phase_floor,
// max_iterations, roughness), checked as orvika-cli checks its options.
TOccamSettings OccamSettings(const py::dict &keywords);

// The layered model's keywords (layers: a whole number or "auto", fix: a
// dict {"rho2": 10, "h1": 300}, margin, target, use, rho_floor,
// phase_floor), checked as orvika-cli layers checks its options.
TLayeredSettings LayeredSettings(const py::dict &keywords);

// A station's refusal in the words of the Python keywords.
std::string FailureText(const TStationRun &run);

// The sounding of the arrays as a source the station pipeline reads.
TSoundingSource ArraySource(const TArray &period, const TArray &rho, const TArray &error, const TArray &phase,
                            const TArray &phaseError, double staticShift = 1.0);

// orvika-cli occam --json, layers --json and dplus --json for the sounding of the arrays.
std::string Occam(const TArray &period, const TArray &rho, const TArray &error, const TArray &phase,
                  const TArray &phaseError, const std::string &source, const py::dict &intake,
                  const py::dict &settings, bool bound);
std::string Layered(const TArray &period, const TArray &rho, const TArray &error, const TArray &phase,
                    const TArray &phaseError, const std::string &source, const py::dict &intake,
                    const py::dict &settings);
std::string Dplus(const TArray &period, const TArray &rho, const TArray &error, const TArray &phase,
                  const TArray &phaseError, const std::string &source, const py::dict &intake);

// The ensemble's keywords (iterations, until_converged, budget, chains,
// jobs, max_layers, burn_in, thin, seed), checked as orvika-cli checks its options.
TEnsembleOptions EnsembleOptionsOf(const py::dict &keywords);

// orvika-cli ensemble --json for the sounding of the arrays, and the kept
// models as arrays: log10_rho (chain, draw, depth cell), n_layers and
// misfit (chain, draw).
py::tuple Ensemble(const TArray &period, const TArray &rho, const TArray &error, const TArray &phase,
                     const TArray &phaseError, const std::string &source, const py::dict &intake,
                     const py::dict &settings);

}  // namespace orvika::python
