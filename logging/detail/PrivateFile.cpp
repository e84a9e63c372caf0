/*
 * Opens the file with POSIX open() flags and hands the descriptor to a libstdc++ stdio_filebuf, so
 * callers write through a plain std::ostream.
 */
#include "logging/detail/PrivateFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <locale>

namespace Morvane::Quenly::detail {

// Without a buffer the stream starts bad; the classic locale keeps numbers free of locale
// grouping.
PrivateOutputFile::PrivateOutputFile() : stream_(nullptr) { stream_.imbue(std::locale::classic()); }

PrivateOutputFile::~PrivateOutputFile() { Close(); }

bool PrivateOutputFile::Open(const std::filesystem::path& path, bool append) {
  // Reopening first releases the previous file.
  Close();
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) return false;
  buffer_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios_base::out | (append ? std::ios_base::app : std::ios_base::trunc));
  stream_.rdbuf(buffer_.get());  // also clears the failed state
  return true;
}

// Closing flushes what is buffered; a failing close leaves the stream failed.
bool PrivateOutputFile::Close() {
  if (!buffer_) return false;
  stream_.flush();
  if (!buffer_->close()) stream_.setstate(std::ios_base::failbit);
  // Read before rdbuf(nullptr), which would set badbit.
  const bool written = stream_.good();
  buffer_.reset();
  stream_.rdbuf(nullptr);
  return written;
}

}  // namespace Morvane::Quenly::detail
