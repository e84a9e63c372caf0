#pragma once

// Pulse-width modulation of a channel: width deviation (seconds), duty-cycle deviation, internal
// frequency, on/off, internal function and source. Default getters outside simulation set the
// default first and so leave the instrument at it; no value is range-checked here.

#include <chrono>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"
#include "driver/features/FeatureOverrides.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelPWMImpl final : public FeatureNode<OrvixOutputChannelPWMImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelPWMImpl() override;

  ORVIX_FEATURE_PROP_LIM_DECL(Deviation, std::chrono::duration<double>, const std::chrono::duration<double>&, mut)
  ORVIX_FEATURE_PROP_LIM_DECL(DeviationDutyCycle, double, double, const)
  ORVIX_FEATURE_PROP_LIM_DECL(InternalFrequency, double, double, const)
  ORVIX_FEATURE_PROP_DECL(Enabled, bool, bool, const)
  ORVIX_FEATURE_PROP_DECL(InternalFunction, Waveform, Waveform, mut)
  ORVIX_FEATURE_PROP_DECL(Source, ModulationSource, ModulationSource, mut)
};

}  // namespace Morvane::Orvix
