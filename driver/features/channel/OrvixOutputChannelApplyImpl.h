#pragma once

// Apply: sets a channel's shape with its rate, amplitude and offset in one command, and reads
// the four back in one query. The numbers pass as they are; the instrument judges them.

#include <array>
#include <string>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

namespace OutputChannelApplyRows {
struct ApplyRow;
}

class ORVIX_API OrvixOutputChannelApplyImpl final : public FeatureNode<OrvixOutputChannelApplyImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelApplyImpl() override;

  void SetArbWaveform(double sampleRate, double amplitude, double offset) override;
  void SetDC(double offset) override;
  void SetNoise(double amplitude, double offset) override;
  void SetPRBS(double bitRate, double amplitude, double offset) override;
  void SetPulse(double frequency, double amplitude, double offset) override;
  void SetRamp(double frequency, double amplitude, double offset) override;
  void SetTriangle(double frequency, double amplitude, double offset) override;
  void SetSinusoid(double frequency, double amplitude, double offset) override;
  void SetSquare(double frequency, double amplitude, double offset) override;
  void SetUserDefinedWaveform(double frequency, double amplitude, double offset) override;
  // Outside simulation each result is assigned as soon as its field is converted, so a failing
  // field leaves the ones before it set and the ones after it as the caller gave them.
  void QueryOutputConfiguration(FunctionShape& function, double& frequency, double& amplitude,
                                double& offset) override;

 private:
  // One apply setter: trace, gate, the header with "DEF" in the row's leading places and the
  // numbers in the others, write, status check. The places "DEF" fills are not read.
  void Apply(const OutputChannelApplyRows::ApplyRow& row, const std::array<double, 3>& values);
};

}  // namespace Morvane::Orvix
