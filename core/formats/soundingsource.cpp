#include "core/formats/soundingsource.h"

#include "core/formats/filebytes.h"
#include "core/formats/reader.h"

namespace orvika {

TSoundingSource ParseSoundingSource(std::string_view bytes, std::string_view stem, const TTfOptions &options,
                                    std::string_view fileName) {
  const TReaderDriver &driver = IdentifyReader(bytes, fileName);
  TReaderResult opened = driver.Open(bytes, stem, options);
  TSoundingSource source;
  source.Kind = opened.TransferFunction ? TSoundingKind::TransferFunction : TSoundingKind::SoundingFile;
  source.Format = driver.Name;
  source.Read = std::move(opened.Read);
  source.Import = std::move(opened.Import);
  return source;
}

TSoundingSource ReadSoundingSource(const std::string &path, const TTfOptions &options) {
  TFileBytes file = ReadRegularFileBytes(path);
  if (file.Refusal) {
    TSoundingSource source;
    source.Read.Status = TReadStatus::CannotOpen;
    source.Read.Refusal = std::move(file.Refusal);
    return source;
  }
  return ParseSoundingSource(file.Bytes, FileStem(path), options, path);
}

}  // namespace orvika
