#pragma once

// Sum modulation of a channel: internal depth (sum amplitude), internal frequency, on/off,
// internal function, source, and the channel combined into this channel's output. Setting the
// internal frequency or function first switches the source to Internal when the instrument
// reports another one; nothing is cached, so every such call asks, and a source already
// switched stays switched when the operation fails later. Default getters outside simulation
// set the default first and so leave the instrument at it; no value is range-checked here.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"
#include "driver/features/FeatureOverrides.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelSumModulationImpl final
    : public FeatureNode<OrvixOutputChannelSumModulationImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelSumModulationImpl() override;

  double GetInternalDepth() const override;
  double GetInternalDepth(MaxMinDef value) override;
  ORVIX_FEATURE_PROP_LIM_DECL(InternalFrequency, double, double, const)
  void SetInternalDepth(double value) override;
  void SetInternalDepth(MaxMinDef value) override;
  ORVIX_FEATURE_PROP_DECL(Enabled, bool, bool, const)
  ORVIX_FEATURE_PROP_DECL(InternalFunction, Waveform, Waveform, mut)
  ORVIX_FEATURE_PROP_DECL(Source, ModulationSource, ModulationSource, mut)
  ORVIX_FEATURE_PROP_DECL(CombineChannels, Combine, Combine, mut)

 private:
  // A setter that needs the internal source: trace, gate, the row's value rule, the switch,
  // then its own command and status check.
  template <class V>
  void SetWithInternalSource(const OperationRow& row, const char* argumentName, V value);
};

}  // namespace Morvane::Orvix
