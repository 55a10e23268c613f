// The EDI import dialog: what the file gives in the chosen mode (station,
// periods, dropped rows, rotation, warnings) and the choices of the
// install: the mode, the error limit above which points start excluded,
// and whether the points that break the depth order start excluded.
#pragma once
#include <QDialog>
#include <string>
#include <optional>
#include "core/formats/tfimport.h"
#include "core/formats/intake.h"
#include "core/method/datalimits.h"
#include "core/formats/soundingfile.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;

namespace orvika::window {

// The choices the dialog first offers in a run: the points that break the
// depth order start excluded. The window keeps the last ones for the run.
TIntakeChoices FirstEdiChoice();

// True when the bytes import in some mode other than `tried`.
bool EdiReadsInAnotherMode(std::string_view bytes, std::string_view stem, const TTfOptions &tried);

// The limits the intake of data with these choices would set from the data
// (WindowLimitsFromData of the points it leaves in); nothing when none is
// left in.
std::optional<TWindowDataLimits> IntakeDataLimits(const TSoundingData &data, const TIntakeChoices &choice);

}  // namespace orvika::window

class TEdiDialog : public QDialog {
  Q_OBJECT
 public:
  // bytes and stem as the file gave them, and their import in the mode of
  // `choice`; the dialog imports them again only when the mode changes.
  // limitsFromData: the first state of the box that sets the limits from the
  // data on import.
  TEdiDialog(std::string bytes, std::string stem, const orvika::TIntakeChoices &choice,
             orvika::TTfImport import, bool limitsFromData = true, QWidget *parent = nullptr);

  const orvika::TTfImport &Import() const { return FImport; }
  // The sounding of the import in the chosen mode, as the intake takes it
  // (TfReadResult).
  const orvika::TReadResult &Read() const { return FRead; }
  orvika::TIntakeChoices Choice() const;
  // Whether the import sets the limit sliders from the points it leaves in.
  bool LimitsFromData() const;

 private:
  void Reimport();
  void ShowImport();
  void UpdateExclusions();

  std::string FBytes;
  std::string FStem;
  double FErrorFloor;
  orvika::TTfImport FImport;
  orvika::TReadResult FRead;

  QComboBox *ModeBox = nullptr;
  QPlainTextEdit *ReportText = nullptr;
  QCheckBox *ExcludeBox = nullptr;
  QCheckBox *LimitsBox = nullptr;
  QDoubleSpinBox *LimitBox = nullptr;
  QLabel *ExclusionLabel = nullptr;
  QDialogButtonBox *Buttons = nullptr;
};
