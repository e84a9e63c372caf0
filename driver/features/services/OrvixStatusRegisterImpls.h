#pragma once

// The status register nodes under the status node: the standard event register, the classic
// container with its operation and questionable registers, and the STU operation and
// questionable registers. Each register operation is one row of StatusRows.h.

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixStatusStandardEventImpl final : public FeatureNode<OrvixStatusStandardEventImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixStatusStandardEventImpl() override;

  StatusStandardEventFlags ReadEventRegister() override;
  StatusStandardEventFlags GetEnableRegister() override;
  void SetEnableRegister(StatusStandardEventFlags value) override;
};

// A container without operations of its own: its two registers.
class ORVIX_API OrvixStatusClassicImpl final : public FeatureNode<OrvixStatusClassicImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixStatusClassicImpl() override;

  void Initialize(bool flag) override;
};

class ORVIX_API OrvixStatusClassicOperationImpl final : public FeatureNode<OrvixStatusClassicOperationImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixStatusClassicOperationImpl() override;

  StatusOperationFlags ReadConditionRegister() override;
  StatusOperationFlags ReadEventRegister() override;
  StatusOperationFlags GetEnableRegister() override;
  void SetEnableRegister(StatusOperationFlags value) override;
};

class ORVIX_API OrvixStatusClassicQuestionableImpl final
    : public FeatureNode<OrvixStatusClassicQuestionableImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixStatusClassicQuestionableImpl() override;

  StatusQuestionableFlags ReadConditionRegister() override;
  StatusQuestionableFlags ReadEventRegister() override;
  StatusQuestionableFlags GetEnableRegister() override;
  void SetEnableRegister(StatusQuestionableFlags value) override;
};

class ORVIX_API OrvixStatusOperationImpl final : public FeatureNode<OrvixStatusOperationImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixStatusOperationImpl() override;

  STUStatusOperationFlags ReadConditionRegister() override;
  STUStatusOperationFlags ReadEventRegister() override;
  STUStatusOperationFlags GetEnableRegister() override;
  void SetEnableRegister(STUStatusOperationFlags value) override;
};

class ORVIX_API OrvixStatusQuestionableImpl final : public FeatureNode<OrvixStatusQuestionableImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixStatusQuestionableImpl() override;

  STUStatusQuestionableFlags ReadConditionRegister() override;
  // Without the instrument status check.
  STUStatusQuestionableFlags ReadEventRegister() override;
  STUStatusQuestionableFlags GetEnableRegister() override;
  void SetEnableRegister(STUStatusQuestionableFlags value) override;
};

}  // namespace Morvane::Orvix
