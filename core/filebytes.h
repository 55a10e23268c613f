// Reading a whole input file into memory: the one place where a sounding
// or EDI file is opened, so every reader reports a failure the same way.
#pragma once
#include <string>

namespace orvika {

struct TFileBytes {
  bool Ok = false;
  std::string Bytes;   // with Ok
  std::string Reason;  // the system's message when the file cannot be opened or read
};

// Opens the file (the path used whole: a name with a NUL byte inside is
// refused rather than cut) and reads all of it.
TFileBytes ReadFileBytes(const std::string &path);

// The file name without its folder and its last extension ("a/b/st01.edi" -> "st01").
std::string FileStem(const std::string &path);

}  // namespace orvika
