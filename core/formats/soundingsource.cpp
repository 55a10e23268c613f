#include "core/formats/soundingsource.h"

#include "core/formats/edifile.h"
#include "core/formats/filebytes.h"

namespace orvika {

TSoundingSource ParseSoundingSource(std::string_view bytes, std::string_view stem, const TEdiOptions &options) {
  TSoundingSource source;
  if (LooksLikeEdi(bytes)) {
    source.Kind = TSoundingKind::Edi;
    source.Edi = ImportEdi(bytes, stem, options);
    source.Read = EdiReadResult(source.Edi);
    return source;
  }
  source.Read = ParseSounding(bytes);
  return source;
}

TSoundingSource ReadSoundingSource(const std::string &path, const TEdiOptions &options) {
  TFileBytes file = ReadFileBytes(path);
  if (!file.Ok) {
    TSoundingSource source;
    source.Read.Status = TReadStatus::CannotOpen;
    source.Read.Reason = std::move(file.Reason);
    return source;
  }
  return ParseSoundingSource(file.Bytes, FileStem(path), options);
}

}  // namespace orvika
