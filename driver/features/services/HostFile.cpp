#include "driver/features/services/HostFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "driver/io/DefiniteLengthBlock.h"

namespace Morvane::Orvix {

namespace {

// Closes the descriptor on every path; Release hands the close (and its result) to the caller.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int Get() const { return fd_; }
  [[nodiscard]] bool Valid() const { return fd_ >= 0; }
  // True when the close succeeded.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

}  // namespace

std::vector<unsigned char> ReadHostFile(const std::string& path) {
  const char* const failure = "File Not Found";
  // Only a regular file (links followed), refused otherwise before it is opened: opening a FIFO
  // for reading releases a writer waiting on it, whose bytes would then be lost, and a device or
  // directory holds no file to send.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) throw std::runtime_error(failure);
  // Should the name turn into a FIFO or device meanwhile, a non-blocking open returns at once
  // instead of waiting under the driver mutex, and the type is checked again on the open file.
  // Then the flag is cleared, so that no read of the file fails for want of waiting.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.Valid() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) throw std::runtime_error(failure);
  const int flags = ::fcntl(file.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) throw std::runtime_error(failure);
  using OstrelLibraries::ScpiIoSupport::CheckBlockByteCount;
  using OstrelLibraries::ScpiIoSupport::kMaxBlockBytes;
  CheckBlockByteCount(static_cast<std::uint64_t>(info.st_size));
  // The size is only a first guess: read to the end of the file, since a file that grows while
  // it is read, or one whose size the system does not know (0 under /proc), holds more. One byte
  // of room past the guess lets the end show as a read of nothing.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t done = 0;
  for (;;) {
    if (done == bytes.size()) bytes.resize(std::min(std::max<std::size_t>(2 * done, 4096), kMaxBlockBytes + 1));
    const ssize_t got = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw std::runtime_error("Unable to read file '" + path + "'");
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
    CheckBlockByteCount(done);  // grown past what a block can carry: refused, not cut
  }
  bytes.resize(done);
  return bytes;
}

void WriteHostFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  const std::string failure = "Unable to write file '" + path + "'";
  // Only a regular file (links followed) or a new name. Anything else is refused before it is
  // opened for writing, let alone truncated: a FIFO nobody reads would block every driver call
  // behind the driver mutex, and a device or directory is no file to hold the bytes.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) throw std::runtime_error(failure);
  // Should the name turn into a FIFO meanwhile, a non-blocking open fails or returns at once,
  // and the type is checked again on the open file before anything is truncated.
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666));
  if (!file.Valid() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) throw std::runtime_error(failure);
  const int flags = ::fcntl(file.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0 || ::ftruncate(file.Get(), 0) != 0)
    throw std::runtime_error(failure);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(file.Get(), bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw std::runtime_error(failure);
    done += static_cast<std::size_t>(put);
  }
  if (!file.Close()) throw std::runtime_error(failure);
}

}  // namespace Morvane::Orvix
