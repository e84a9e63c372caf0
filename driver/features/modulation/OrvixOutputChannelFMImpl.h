#pragma once

// Frequency modulation of a channel: deviation, internal frequency, on/off, internal function and
// source. Default getters outside simulation set the default first and so leave the instrument
// at it; no value is range-checked here.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"
#include "driver/features/FeatureOverrides.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelFMImpl final : public FeatureNode<OrvixOutputChannelFMImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelFMImpl() override;

  ORVIX_FEATURE_PROP_LIM_DECL(Deviation, double, double, const)
  ORVIX_FEATURE_PROP_LIM_DECL(InternalFrequency, double, double, const)
  ORVIX_FEATURE_PROP_DECL(Enabled, bool, bool, const)
  ORVIX_FEATURE_PROP_DECL(InternalFunction, Waveform, Waveform, mut)
  ORVIX_FEATURE_PROP_DECL(Source, ModulationSource, ModulationSource, mut)
};

}  // namespace Morvane::Orvix
