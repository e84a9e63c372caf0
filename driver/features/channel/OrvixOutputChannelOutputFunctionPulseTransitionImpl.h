/*
 * Declares the pulse transition node: three edge-time properties, each read and written as seconds
 * in a double-valued std::chrono::duration, with overloads taking a MaxMinDef in place of a
 * number. The matching source file supplies the bodies through ORVIX_BIND, one line per property.
 */
#pragma once

// The edge times of a channel's pulse: one for both edges, the leading and the trailing edge.

#include <chrono>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputFunctionPulseTransitionImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionPulseTransitionImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelOutputFunctionPulseTransitionImpl() override;

  // A std::chrono::milliseconds(5) argument converts implicitly to this parameter and arrives as
  // 0.005 s.
  void SetEdgeTime(const std::chrono::duration<double>& value) override;
  void SetEdgeTime(MaxMinDef value) override;
  std::chrono::duration<double> GetEdgeTime() override;
  std::chrono::duration<double> GetEdgeTime(MaxMinDef value) override;
  void SetLeadingEdgeTime(const std::chrono::duration<double>& value) override;
  void SetLeadingEdgeTime(MaxMinDef value) override;
  std::chrono::duration<double> GetLeadingEdgeTime() override;
  std::chrono::duration<double> GetLeadingEdgeTime(MaxMinDef value) override;
  void SetTrailingEdgeTime(const std::chrono::duration<double>& value) override;
  void SetTrailingEdgeTime(MaxMinDef value) override;
  std::chrono::duration<double> GetTrailingEdgeTime() override;
  std::chrono::duration<double> GetTrailingEdgeTime(MaxMinDef value) override;
};

}  // namespace Morvane::Orvix
