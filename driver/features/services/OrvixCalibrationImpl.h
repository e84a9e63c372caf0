#pragma once

// Calibration: run a step, the count, securing with the caller's code, the setup step, the
// message and the signal value. The security code is never traced: call and command lines show
// "****" in its place.

#include <string>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixCalibrationImpl final : public FeatureNode<OrvixCalibrationImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixCalibrationImpl() override;

  int Calibrate() override;
  // "CAL:SEC:STAT 1|0,<code>", the code unquoted after CheckScpiName.
  void SetSecureState(bool mode, const std::string& code) override;
  int GetCount() const override;
  void SetSecureCode(const std::string& value) override;
  bool GetSecureStateEnabled() const override;
  int GetState() const override;
  void SetState(int value) override;
  std::string GetMessage() override;
  // The message as one quoted SCPI string.
  void SetMessage(const std::string& value) override;
  double GetSignalValue() const override;
  void SetSignalValue(double value) override;
};

}  // namespace Morvane::Orvix
