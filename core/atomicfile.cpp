/*
 * Collects bytes in a temporary file beside the target and renames it over the target in Commit.
 * The first failure is kept in Failure, which stops later appends and makes Commit refuse. Until a
 * Commit succeeds, the destructor still removes the temporary file.
 */
#include "core/atomicfile.h"

#include <filesystem>
#include <random>
#include <system_error>

namespace orvika {

namespace fs = std::filesystem;

TAtomicFile::TAtomicFile(std::string path) : Path(std::move(path)) {
  // A random suffix keeps two processes writing next to each other apart.
  std::random_device seed;
  Temp = Path + ".tmp" + std::to_string(seed() % 1000000000u);
  Out.open(Temp, std::ios::binary | std::ios::trunc);
  if (!Out) Failure = "cannot write " + Path;
}

TAtomicFile::~TAtomicFile() {
  if (Committed) return;
  Out.close();
  std::error_code ignored;
  fs::remove(Temp, ignored);
}

void TAtomicFile::Append(std::string_view bytes) {
  if (!Failure.empty()) return;
  Out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!Out) Failure = "cannot write " + Path;
}

std::string TAtomicFile::Commit() {
  if (Committed) return {};
  if (Failure.empty()) {
    // Closing flushes the buffered bytes, so a full disk may show only here; it has to come before
    // the rename.
    Out.close();
    if (Out.fail()) Failure = "cannot write " + Path;
  }
  if (!Failure.empty()) return Failure;
  std::error_code ec;
  fs::rename(Temp, Path, ec);
  if (ec) {
    Failure = "cannot write " + Path + ": " + ec.message();
    return Failure;
  }
  Committed = true;
  return {};
}

std::string WriteFileAtomically(const std::string &path, std::string_view bytes) {
  TAtomicFile file(path);
  file.Append(bytes);
  return file.Commit();
}

}  // namespace orvika
