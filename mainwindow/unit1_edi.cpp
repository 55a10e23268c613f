// Opening a file of either kind: a sounding file as it stands, a
// transfer-function file (EDI, J-file, Z-file, EMTF XML) through the import
// dialog.
#include "core/batch/stationshift.h"
#include "core/formats/filebytes.h"
#include "core/formats/reader.h"
#include "core/formats/soundingsource.h"
#include "mainwindow/edidialog.h"
#include "mainwindow/unit1.h"

void TForm1::SetEdiDialogRunner(TEdiDialogRunner runner) { FEdiDialogRunner = std::move(runner); }

TForm1::TSoundingLoad TForm1::ReadSoundingForWindow(const std::string &path) {
  TSoundingLoad load;
  // The bytes are read once: the dialog imports them again when the mode
  // changes, so a file changed meanwhile cannot mix two versions.
  const orvika::TFileBytes file = orvika::ReadRegularFileBytes(path);
  if (file.Refusal) {
    load.Read.Status = orvika::TReadStatus::CannotOpen;
    load.Read.Refusal = file.Refusal;
    return load;
  }
  const std::string stem = orvika::FileStem(path);
  orvika::TSoundingSource source = orvika::ParseSoundingSource(file.Bytes, stem, FEdiChoice.Tf, path);
  load.Read = orvika::IntakeRead(source);
  // A sounding file's depth-order breakers follow the one default of its
  // kind (kept, as the teaching window has always loaded them).
  load.Intake.ExcludeBreakers = orvika::ExcludesBreakersByDefault(source.Kind);
  if (source.Kind != orvika::TSoundingKind::TransferFunction) return load;

  // A file refused in the remembered mode may still read in another: the
  // dialog lets the user choose it. Refused in every mode, it is refused.
  if (source.Import.Refusal && !orvika::window::EdiReadsInAnotherMode(file.Bytes, stem, FEdiChoice.Tf)) return load;
  TEdiDialog dialog(file.Bytes, stem, FEdiChoice, std::move(source.Import), FEdiLimitsFromData, this);
  if (!FEdiDialogRunner || !FEdiDialogRunner(dialog) || dialog.Import().Refusal) {
    load.Cancelled = true;
    return load;
  }
  FEdiChoice = dialog.Choice();
  FEdiLimitsFromData = dialog.LimitsFromData();
  load.Read = dialog.Read();
  load.Intake = FEdiChoice;
  load.LimitsFromData = FEdiLimitsFromData;
  // In the file's own axes: the numbers orvika-cli tensor gives for the
  // file, whatever rotation or mode the dialog chose (its angles are from
  // north in any axes).
  load.Tensor = orvika::AnalyseStation(orvika::ReadTransferFunction(file.Bytes, stem, path));
  // In the axes and with the options the dialog chose, as orvika-cli shift reads the file.
  load.ModeShift = orvika::ModeShiftOfBytes(file.Bytes, path, FEdiChoice.Tf);
  load.Mode = FEdiChoice.Tf.Mode;
  return load;
}
