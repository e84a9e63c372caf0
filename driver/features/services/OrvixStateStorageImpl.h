#pragma once

// The instrument's stored states: numbered locations that hold a whole set-up.

#include <string>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixStateStorageImpl final : public FeatureNode<OrvixStateStorageImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixStateStorageImpl() override;

  void Delete(int state) override;
  bool IsValidState(int state) override;
  // The name goes out unquoted after CheckScpiName: "MEM:STAT:NAME 2,MySetup".
  void SetStateName(const std::string& name, int state) override;
  std::string GetStateName(int state) override;
  void Recall(int state) override;
  void Save(int state) override;
  std::string GetCatalog() override;
  bool GetAutoRecallEnabled() const override;
  void SetAutoRecallEnabled(bool value) override;
  int GetNumberOfStates() const override;

 private:
  // A query with the location number as argument, traced under the row's valueName; the result
  // traced as "ret".
  template <class R>
  R QueryLocation(const OperationRow& row, const OperationName& operation, int state);
};

}  // namespace Morvane::Orvix
