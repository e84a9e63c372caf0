#pragma once

// Runs a test in a fresh directory of its own, for code that writes files (trace files) into the
// current directory: made and entered on construction, left and removed on destruction. The
// name carries the process id and the test's name, so parallel test programs never share one.
// Hold it as the fixture's first member, so that it is left after everything the test built.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Morvane::Test {

class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& prefix)
      : previous_(std::filesystem::current_path()),
        directory_(std::filesystem::temp_directory_path() /
                   (prefix + "_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    std::filesystem::current_path(directory_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;  // a destructor must not throw; a leftover directory is harmless
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(directory_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path directory_;
};

}  // namespace Morvane::Test
