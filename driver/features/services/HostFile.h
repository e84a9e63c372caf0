#pragma once

// Whole host files for the transfers between host and instrument: paths are used as given
// (narrow strings, relative to the current directory), bytes pass unchanged, nothing is locked.

#include <string>
#include <vector>

#include "driver/OrvixApiExport.h"

namespace Morvane::Orvix {

// The whole content of a regular file (symbolic links followed), read to its end whatever size
// the system reports (a file that grows meanwhile, or one under /proc that says 0).
// std::runtime_error "File Not Found" when it cannot be opened or is no regular file (a FIFO, a
// device, a directory: refused before it is opened, so a writer waiting on a FIFO stays waiting);
// std::length_error (the block's "... shorter than 1000000000 bytes") for a file a
// definite-length block cannot carry, before anything is read when its size says so, else as
// soon as the read passes that limit; std::runtime_error "Unable to read file '<path>'" for a
// read error.
ORVIX_API std::vector<unsigned char> ReadHostFile(const std::string& path);

// Writes `bytes` as the file's whole content, as any program writes a file: an existing regular
// file is truncated and keeps its mode and owner, a new one gets 0666 less the umask, a symbolic
// link is written through. A name that is no regular file (a FIFO, a device, a directory) is
// refused without blocking and left untouched. That refusal and any failure to open, write or
// close: std::runtime_error "Unable to write file '<path>'".
ORVIX_API void WriteHostFile(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace Morvane::Orvix
