// One student's session in the browser page: the sounding, the teaching
// inversion on the fast engine, the smooth and the layered model, and the texts the page
// downloads. Every answer is a JSON text (or a CSV text) the page's script
// reads; the numbers come from core exactly as orvika-cli computes them
// (`orvika-cli invert --engine fast` gives the same RMS list and model).
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/method/bound.h"
#include "core/method/workspace.h"

namespace orvika::web {

struct TStartChoice {
  double InitialRho = 0.0;  // ohm.m
  double RhoMin = 0.0;
  double RhoMax = 0.0;
  double StepLength = 0.0;
};

// How a file is read, as orvika-cli's --mode, --error-floor, --max-error
// and --static-shift take it: the impedance of a transfer-function file
// ("xy", "yx", "det"), the least relative error its points get, the error
// limit under which points of any file start included, and the static
// factor every rho_a of the file is multiplied by (the phase untouched).
struct TLoadChoice {
  std::string Mode = "det";
  double ErrorFloor = 0.0;
  double ErrorLimit = 0.0;
  double StaticShift = 1.0;
};
// The choice of a file read with nothing chosen: orvika-cli's defaults.
TLoadChoice DefaultLoadChoice();

// The texts the page shows of its own accord and the read's choices:
// {"press_start", "example_loaded", "unable_to_read", "modes" (every mode
// the program reads, in its order: [{"name", "title"}], the name as
// orvika-cli's --mode takes it, the title what it is), and the defaults "mode", "error_floor",
// "error_limit", "static_shift", with "error_floor_max", "static_shift_min",
// "static_shift_max" and "static_shift_unseen" (why an inversion cannot
// find the factor)}.
std::string PageTexts();
// What the page loads, so that no file freezes the tab: a file is refused
// by its size before the browser reads a byte of it, a sounding by its
// count before it is installed (the bound and the smooth model drawn with
// every sounding cost seconds above the window's 1000 points). 4 MiB holds
// far more than 1000 points in any format the page reads (an EDI file
// takes about 300 bytes a frequency), and parses in about a fifth of a
// second; orvika-cli reads what is larger.
inline constexpr double PageMaxFileBytes = 4.0 * 1024 * 1024;
// The refusal of a file of this many bytes before the browser reads it
// (same JSON as a refused LoadFile), or "" when its size is fine.
std::string SizeRefusal(double bytes);
// The fast engine's response of a layered model: resistivities (ohm.m, the
// last the half-space) and thicknesses (m, one fewer) at periods (s), each
// value checked against the domain of validity: {"ok", "message", "rho",
// "phase"}.
std::string Forward(const std::vector<double> &periods, const std::vector<double> &resistivities,
                    const std::vector<double> &thicknesses);

class TWebSession {
 public:
  TWebSession();

  // The built-in example, started as the window starts it: {"message"}.
  std::string LoadExample();
  // A file's bytes as the browser read them, told apart by content (the
  // name breaks ties and names an unnamed station), read with choice. A
  // file past the page's size or a sounding past the window's point
  // ceiling is refused. A refused file leaves the sounding as it was:
  // {"ok": false, "message", "report"}; else {"ok": true, "message",
  // "station", "format", "kind" ("transfer function" or "sounding file"),
  // "initial_rho", "rho_min", "rho_max", "warnings", "auto_excluded",
  // "report"}: a transfer-function file's limits from its data (and the
  // initial model within them), null for a sounding file. "report" is what
  // orvika-cli prints on stderr for the file: the import report, then each
  // point left out for the depth order; "message" the reason a start would
  // be refused (orvika-cli invert's), or the call to start.
  std::string LoadFile(const std::string &name, const std::string &bytes, const TLoadChoice &choice);
  std::string LoadFile(const std::string &name, const std::string &bytes) {
    return LoadFile(name, bytes, DefaultLoadChoice());
  }
  // Start/Restart on the included points: {"ok", "message"}. A refused
  // start leaves no model: the page shows none rather than the refused one.
  std::string Start(const TStartChoice &choice);
  // Up to count steps: {"made", "message"}.
  std::string Steps(std::int32_t count);
  // Switches point number (1-based) in or out; the model waits for a
  // restart, as in the window: {"ok", "message"}.
  std::string TogglePoint(std::int32_t number);

  // The whole state as orvika-cli invert --json writes it, and the page's
  // extras: "ready" (a step may follow), "initial_rho" (the sounding's own),
  // "curve" (the model's response, {"period", "rho", "phase"}, at 20 periods
  // per decade over the data and a quarter decade beyond), "tables" (the
  // RMS list's and the model table's texts), "rms_note" (where a step
  // raised the RMS, or ""), "bound" (the model beside the best possible
  // fit) and "penetration_m" (the Bostick depth of the deepest included
  // point, m, or null: the model chart fades below it). "static_shift" is
  // the factor the file was read with, 1 for the example.
  std::string State() const;
  // The smooth model of the included points (Occam's inversion, default
  // settings): {"ok", "message", "note", "rms", "top_depth", "resistivity",
  // "curve", "penetration_m", "bound"}, or {"ok": false, "message"} when it is refused.
  std::string Smooth() const;
  // The layered model of the included points (orvika-cli layers' defaults:
  // the least number of layers that fits, every equivalence limit):
  // {"ok", "message" (LayeredSummaryText), "rms", "top_depth",
  // "resistivity", "envelope" ({"top", "low", "high"}: the least and
  // greatest resistivity of the models within the margin), "curve", "fit"
  // (orvika-cli layers --json's document)}, or {"ok": false, "message"}.
  std::string Layered() const;

  // The downloads, each begun with orvika-cli's note of the static factor
  // when the file was read with one.
  std::string DataCsv() const;
  std::string ModelCsv() const;
  std::string RmsCsv() const;
  // A CSV text the page makes itself, with the same note.
  std::string NotedCsv(const std::string &csv) const;

 private:
  // The bound of the included points, kept while they stay the same: it
  // costs far more than a step, and every state carries it.
  const TBound &BestFit() const;
  // The teaching model beside it (WorkspaceBound's figures).
  TModelBound ModelBound() const;

  TWorkspace Ws;
  std::int64_t Generation = 0;  // counts the soundings loaded
  mutable std::int64_t BoundGeneration = -1;
  mutable IArray BoundIncluded;
  mutable TBound Bound;
  std::string Source = "example";
  TStartChoice Applied;
  double ErrorLimit = 0.0;  // the load's, which the start's refusals name
  double StaticShift = 1.0;  // the load's factor, which every output records
  std::vector<double> Rms;
};

}  // namespace orvika::web
