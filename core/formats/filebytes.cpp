#include "core/formats/filebytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace orvika {

namespace {
constexpr std::size_t ReadChunk = 1 << 16;
}  // namespace

TFileBytes ReadFileBytes(const std::string &path, std::size_t maxBytes) {
  TFileBytes result;
  // A name with a NUL inside would open the file named by its first part.
  if (path.find('\0') != std::string::npos) {
    result.Refusal = Refuse(std::strerror(ENOENT));
    return result;
  }
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    result.Refusal = Refuse(std::strerror(errno));
    return result;
  }
  std::string chunk(ReadChunk, '\0');
  std::size_t got = 0;
  bool tooLarge = false;
  while (!tooLarge && (got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
    tooLarge = got > maxBytes - result.Bytes.size();
    if (!tooLarge) result.Bytes.append(chunk.data(), got);
  }
  const bool failed = std::ferror(file) != 0;
  const int readError = errno;
  std::fclose(file);
  if (failed || tooLarge) {
    result.Bytes.clear();
    result.Bytes.shrink_to_fit();
    result.Refusal = Refuse(failed ? std::strerror(readError) : FileTooLarge);
    return result;
  }
  return result;
}

TFileBytes ReadRegularFileBytes(const std::string &path) {
  struct stat s {};
  if (path.find('\0') == std::string::npos && ::stat(path.c_str(), &s) == 0 && !S_ISREG(s.st_mode) &&
      !S_ISDIR(s.st_mode)) {
    TFileBytes refused;
    refused.Refusal = Refuse(NotARegularFile);
    return refused;
  }
  return ReadFileBytes(path);
}

std::string FileStem(const std::string &path) {
  std::string stem = path;
  const std::size_t slash = stem.find_last_of("/\\");
  if (slash != std::string::npos) stem.erase(0, slash + 1);
  const std::size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot > 0) stem.erase(dot);
  return stem;
}

}  // namespace orvika
