// The EDI import dialog: what the file gives in the chosen mode (station,
// periods, dropped rows, rotation, warnings) and the choices of the
// install: the mode, the error limit above which points start excluded,
// and whether the points that break the depth order start excluded.
#pragma once
#include <QDialog>
#include <cstdint>
#include <string>
#include <optional>
#include "core/formats/edisounding.h"
#include "core/method/datalimits.h"
#include "core/formats/soundingfile.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;

namespace orvika::window {

// The import choices; the window keeps the last ones for the run.
struct TEdiChoice {
  TEdiMode Mode = TEdiMode::Det;
  double ErrorFloor = DefaultEdiErrorFloor;
  bool ExcludeBreakers = true;
  double ErrorLimit = IncludeErrorLimit;  // points with error >= this start excluded
  bool LimitsFromData = true;             // the limit sliders set from the included points
};

// How many points each choice excludes when the import is installed.
struct TEdiExclusions {
  std::int32_t ByError = 0;       // error >= limit
  std::int32_t ByDepthOrder = 0;  // then breaking the depth order of the rest
};

// The exclusions the install makes of an accepted import (zeros for a
// refused one); ByDepthOrder counts the breakers whether or not they are
// to be excluded.
TEdiExclusions CountEdiExclusions(const TEdiImport &import, double errorLimit);

// The limits the install sets from the data of an accepted import with
// these choices; nothing for a refused import or no included point.
std::optional<TWindowDataLimits> EdiDataLimits(const TEdiImport &import, const TEdiChoice &choice);

// True when the bytes import in at least one mode.
bool EdiReadsInSomeMode(std::string_view bytes, std::string_view stem, double errorFloor);

}  // namespace orvika::window

class TEdiDialog : public QDialog {
  Q_OBJECT
 public:
  // bytes and stem as the file gave them; the dialog re-imports them when
  // the mode changes.
  TEdiDialog(std::string bytes, std::string stem, const orvika::window::TEdiChoice &choice,
             QWidget *parent = nullptr);

  const orvika::TEdiImport &Import() const { return FImport; }
  orvika::window::TEdiChoice Choice() const;
  orvika::window::TEdiExclusions Exclusions() const { return FExclusions; }

 private:
  void Reimport();
  void UpdateExclusions();

  std::string FBytes;
  std::string FStem;
  double FErrorFloor;
  orvika::TEdiImport FImport;
  orvika::window::TEdiExclusions FExclusions;

  QComboBox *ModeBox = nullptr;
  QPlainTextEdit *ReportText = nullptr;
  QCheckBox *ExcludeBox = nullptr;
  QCheckBox *LimitsBox = nullptr;
  QDoubleSpinBox *LimitBox = nullptr;
  QLabel *ExclusionLabel = nullptr;
  QDialogButtonBox *Buttons = nullptr;
};
