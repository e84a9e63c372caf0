#pragma once

// A channel's frequency list: the frequencies (Hz) stepped through in list frequency mode, the
// dwell time on each, and the point counts. The list travels as comma-separated numbers in both
// directions; each transfer sets the session's shared array format to list itself.

#include <chrono>
#include <vector>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputListImpl final : public FeatureNode<OrvixOutputChannelOutputListImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelOutputListImpl() override;

  // A caller's array shorter than the list read grows through its own Resize (an array that
  // cannot grow throws before anything is written into it); a longer one keeps its size and
  // the elements past the list.
  void GetFrequencyList(Quenly::AnyVector<double>& frequencyList) override;
  std::vector<double> GetFrequencyList() override;
  void SetFrequencyList(const std::vector<double>& frequencyList) override;
  void SetFrequencyList(const Quenly::AnyVector<double>& frequencyList) override;
  void SetDwellTime(const std::chrono::duration<double>& value) override;
  void SetDwellTime(MaxMinDef value) override;
  std::chrono::duration<double> GetDwellTime() override;
  std::chrono::duration<double> GetDwellTime(MaxMinDef value) override;
  int GetFrequencyPoints() const override;
  int GetFrequencyPointsMax() const override;
  int GetFrequencyPointsMin() const override;

 private:
  template <class List>
  void WriteList(const List& frequencyList);
  template <class List>
  void ReadList(List& frequencyList);
};

}  // namespace Morvane::Orvix
