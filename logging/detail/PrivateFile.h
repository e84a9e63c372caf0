#pragma once

#include <ext/stdio_filebuf.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace Morvane::Quenly::detail {

// An output file in a possibly shared directory (the system temporary directory): created with
// mode 0600 and never opened through a symbolic link, so nobody can plant a link under a fixed
// log file name and have the trace written elsewhere. Until opened, and after a failed open,
// the stream is failed and writes nothing.
class PrivateOutputFile {
 public:
  PrivateOutputFile();
  PrivateOutputFile(const PrivateOutputFile&) = delete;
  PrivateOutputFile& operator=(const PrivateOutputFile&) = delete;
  ~PrivateOutputFile();

  // Opens for writing, at the end when `append`, else truncated. False when it cannot be opened.
  bool Open(const std::filesystem::path& path, bool append);
  // Flushes and closes. True when everything written since Open reached the file and the close
  // succeeded (false also when nothing was open); callers that need not know ignore it.
  bool Close();
  bool IsOpen() const { return buffer_ != nullptr; }
  std::ostream& Stream() { return stream_; }

 private:
  std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buffer_;
  std::ostream stream_;
};

// `name` when it is an absolute path, else `directory` joined with it.
inline std::filesystem::path PathUnder(const std::string& directory, const std::string& name) {
  return std::filesystem::path(directory) / std::filesystem::path(name);
}

}  // namespace Morvane::Quenly::detail
