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

// Every input file is read here, and only if it is a regular file: a
// device (/dev/zero) or a named pipe or socket, which would read without
// end or wait for a writer, is refused with NotARegularFile without waiting
// on it; a folder with the system's "Is a directory". The path is used
// whole (a name with a NUL byte inside is refused rather than cut); a file
// longer than maxBytes fails with FileTooLarge.
inline constexpr const char *NotARegularFile = "not a regular file but a device or a pipe";
TFileBytes ReadRegularFileBytes(const std::string &path, std::size_t maxBytes = MaxFileBytes);

// True when the path (its link followed) names a device, a named pipe or a
// socket: looked up, never opened, so a folder's listing can set one aside.
bool IsSpecialFile(const std::string &path);

// The file name without its folder and its last extension ("a/b/st01.edi" -> "st01").
std::string FileStem(const std::string &path);

}  // namespace orvika
