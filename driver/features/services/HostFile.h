#pragma once

// Whole host files for the transfers between host and instrument: paths are used as given
// (narrow strings, relative to the current directory), bytes pass unchanged, nothing is locked.

#include <string>
#include <vector>

#include "driver/OrvixApiExport.h"

namespace Morvane::Orvix {

// The whole content of a regular file (symbolic links followed), read in one pass into a buffer
// of the file's size. std::runtime_error "File Not Found" when it cannot be opened or is no
// regular file; std::length_error (the block's "... shorter than 1000000000 bytes") for a file a
// definite-length block cannot carry, before anything is read; std::runtime_error "Unable to
// read file '<path>'" for a read error.
ORVIX_API std::vector<unsigned char> ReadHostFile(const std::string& path);

// Writes `bytes` as the file's whole content, as any program writes a file: an existing file is
// truncated and keeps its mode and owner, a new one gets 0666 less the umask, a symbolic link is
// written through. Any failure to open, write or close: std::runtime_error
// "Unable to write file '<path>'".
ORVIX_API void WriteHostFile(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace Morvane::Orvix
