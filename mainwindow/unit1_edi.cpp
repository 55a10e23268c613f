// Opening a file of either kind: a sounding file as it stands, an EDI file
// through the import dialog.
#include "core/formats/edisoundingtext.h"
#include "core/formats/filebytes.h"
#include "core/formats/soundingsource.h"
#include "mainwindow/edidialog.h"
#include "mainwindow/unit1.h"

void TForm1::SetEdiDialogRunner(TEdiDialogRunner runner) { FEdiDialogRunner = std::move(runner); }

TForm1::TSoundingLoad TForm1::ReadSoundingForWindow(const std::string &path) {
  TSoundingLoad load;
  // The bytes are read once: the dialog imports them again when the mode
  // changes, so a file changed meanwhile cannot mix two versions.
  const orvika::TFileBytes file = orvika::ReadRegularFileBytes(path);
  if (!file.Ok) {
    load.Read.Status = orvika::TReadStatus::CannotOpen;
    load.Read.Reason = file.Reason;
    return load;
  }
  const std::string stem = orvika::FileStem(path);
  const orvika::TSoundingSource source =
      orvika::ParseSoundingSource(file.Bytes, stem, {FEdiChoice.Mode, FEdiChoice.ErrorFloor});
  load.Read = source.Read;
  if (source.Kind != orvika::TSoundingKind::Edi) return load;

  // A file refused in the remembered mode may still read in another: the
  // dialog lets the user choose it. Refused in every mode, it is refused.
  if (!orvika::window::EdiReadsInSomeMode(file.Bytes, stem, FEdiChoice.ErrorFloor)) return load;
  TEdiDialog dialog(file.Bytes, stem, FEdiChoice, this);
  if (!FEdiDialogRunner || !FEdiDialogRunner(dialog) || !dialog.Import().Ok) {
    load.Cancelled = true;
    return load;
  }
  FEdiChoice = dialog.Choice();
  load.Read = orvika::EdiSoundingAsFile(dialog.Import());
  load.ErrorLimit = FEdiChoice.ErrorLimit;
  load.ExcludeBreakers = FEdiChoice.ExcludeBreakers;
  load.LimitsFromData = FEdiChoice.LimitsFromData;
  return load;
}
