// Conventions: docs/methods/domain.md
// Reading a whole input file into memory: the one place where a sounding
// or EDI file is opened, so every reader reports a failure the same way.
#pragma once
#include <cstddef>
#include <string>
#include "core/base/refusal.h"

namespace orvika {

struct TFileBytes {
  std::string Bytes;  // unless refused
  TRefusal Refusal;   // the system's message when the file cannot be opened or read
};

// No input file is read beyond this: a sounding of eight million points
// fits, and a device that never ends (/dev/zero) or a video chosen by
// mistake is refused before it takes the machine's memory.
inline constexpr std::size_t MaxFileBytes = std::size_t{256} << 20;
inline constexpr const char *FileTooLarge = "larger than 256 MiB, more than any sounding holds";

// Opens the file (the path used whole: a name with a NUL byte inside is
// refused rather than cut) and reads all of it, up to maxBytes; a longer
// file fails with FileTooLarge.
TFileBytes ReadFileBytes(const std::string &path, std::size_t maxBytes = MaxFileBytes);

// What the window reads: a sounding is always a regular file. A device
// (/dev/zero) or a named pipe, which would read without end or wait for a
// writer, is refused with NotARegularFile before it is opened; anything
// else reads as ReadFileBytes does.
inline constexpr const char *NotARegularFile = "not a regular file but a device or a pipe";
TFileBytes ReadRegularFileBytes(const std::string &path);

// The file name without its folder and its last extension ("a/b/st01.edi" -> "st01").
std::string FileStem(const std::string &path);

}  // namespace orvika
