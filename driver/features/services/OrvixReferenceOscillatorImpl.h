#pragma once

// The reference oscillator: internal or external source, its automatic selection and the source
// in use. Refused on the STU and single-channel models.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixReferenceOscillatorImpl final : public FeatureNode<OrvixReferenceOscillatorImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixReferenceOscillatorImpl() override;

  State GetAutoEnabled() override;
  void SetAutoEnabled(State value) override;
  ReferenceOscillatorSource GetSource() override;
  void SetSource(ReferenceOscillatorSource value) override;
  ReferenceOscillatorSource GetCurrentSource() override;
};

}  // namespace Morvane::Orvix
