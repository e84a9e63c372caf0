#include "driver/features/services/HostFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  // Non-blocking, so that a FIFO or device named as the file is refused instead of waited for
  // (under the driver mutex); reads of a regular file do not heed the flag.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat info {};
  if (!file.Valid() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
    throw std::runtime_error("File Not Found");
  OstrelLibraries::ScpiIoSupport::CheckBlockByteCount(static_cast<std::uint64_t>(info.st_size));
  std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw std::runtime_error("Unable to read file '" + path + "'");
    if (got == 0) break;  // the file shrank meanwhile: what it holds now
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

void WriteHostFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  const std::string failure = "Unable to write file '" + path + "'";
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!file.Valid()) throw std::runtime_error(failure);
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
