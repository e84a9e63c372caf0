#pragma once

// The instrument's trigger output (enable, slope, source) over either generated base that offers
// it; `Rows` gives the trace class. The getter of the source reads every TriggerSource keyword,
// the setter sends only CH1 or CH2.

#include "driver/features/FeatureNode.h"
#include "driver/features/channel/TriggerOutputRows.h"

namespace Morvane::Orvix {

template <class Super, const TriggerOutputRows::RowSet& Rows>
class TriggerOutputNode : public FeatureNode<Super> {
 public:
  using FeatureNode<Super>::FeatureNode;

  bool GetEnabled() const override { return this->template Get<bool>(Rows.enabled); }
  void SetEnabled(bool value) override { this->Set(Rows.enabled, value); }
  TriggerSlope GetSlope() override { return this->template Get<TriggerSlope>(Rows.slope); }
  void SetSlope(TriggerSlope value) override { this->Set(Rows.slope, value); }
  TriggerSource GetSource() override { return this->template Get<TriggerSource>(Rows.source); }
  void SetSource(TriggerSource value) override { this->Set(Rows.source, value); }
};

}  // namespace Morvane::Orvix
