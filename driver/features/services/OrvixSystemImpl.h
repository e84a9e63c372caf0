#pragma once

// System operations: direct I/O past the command formatter, the I/O time-out, waiting for
// operation complete, the serial number, the instrument's date and time, saving and recalling a
// state by number; parent of the tracing switch.

#include <chrono>
#include <string>
#include <vector>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixSystemImpl final : public FeatureNode<OrvixSystemImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixSystemImpl() override;

  // Makes the tracing switch.
  void Initialize(bool flag) override;

  void RecallState(int state) override;
  void SaveState(int state) override;
  // Direct I/O on the session's raw chain: no gate, formatting or status check; the caller's
  // bytes go out unchanged.
  void ClearIO() override;
  void ReadBytes(Quenly::AnyVector<unsigned char>& buffer) override;
  std::vector<unsigned char> ReadBytes() override;
  std::string ReadString() override;
  void WriteBytes(const std::vector<unsigned char>& buffer) override;
  void WriteBytes(const Quenly::AnyVector<unsigned char>& buffer) override;
  void WriteString(const std::string& data) override;
  // Time-outs in milliseconds = seconds x 1000, truncated; NaN, negative values and 2^31 ms or
  // more throw std::out_of_range "Time-out out of range" before anything changes.
  void WaitForOperationComplete(const std::chrono::duration<double>& maxTime) override;
  std::chrono::duration<double> GetIOTimeout() override;
  void SetIOTimeout(const std::chrono::duration<double>& value) override;
  // No I/O: "Sim0000" in simulation, else the serial number of the identity.
  std::string GetSerialNumber() override;
  // The instrument's local date and time. In simulation a year of 0 (never set) gives the host
  // clock's now. A date that has no time point throws std::out_of_range "Date and time out of
  // range" after the status check.
  std::chrono::system_clock::time_point GetDateTime() override;
  // Whole seconds, as local time.
  void SetDateTime(const std::chrono::system_clock::time_point& value) override;
};

}  // namespace Morvane::Orvix
