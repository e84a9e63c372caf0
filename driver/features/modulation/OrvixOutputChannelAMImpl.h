#pragma once

// Amplitude modulation of a channel: internal frequency, depth, DSSC switch, on/off, internal
// function and source. Default getters outside simulation set the default first and so leave
// the instrument at it; no value is range-checked here, the instrument judges them.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"
#include "driver/features/FeatureOverrides.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelAMImpl final : public FeatureNode<OrvixOutputChannelAMImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelAMImpl() override;

  ORVIX_FEATURE_PROP_LIM_DECL(InternalFrequency, double, double, const)
  ORVIX_FEATURE_PROP_LIM_DECL(Depth, double, double, const)
  ORVIX_FEATURE_PROP_DECL(DSSCEnabled, bool, bool, const)
  ORVIX_FEATURE_PROP_DECL(Enabled, bool, bool, const)
  ORVIX_FEATURE_PROP_DECL(InternalFunction, Waveform, Waveform, mut)
  ORVIX_FEATURE_PROP_DECL(Source, ModulationSource, ModulationSource, mut)
};

}  // namespace Morvane::Orvix
