#pragma once

// A spectrum: samples on an implicit, evenly spaced frequency axis (start and stop frequency).

#include <optional>

#include "python/data/DataStorage.h"

namespace Morvane::OstrelLibraries {

template <class T>
class IviSpectrumPy : public DataStoragePy<T> {
  using Base = DataStoragePy<T>;

 public:
  using typename Base::TimePoint;

  IviSpectrumPy() = default;
  // capacity zeros, no valid point; nothing is checked.
  IviSpectrumPy(double startFrequency, double stopFrequency, const TimePoint& triggerTime, std::int64_t capacity) {
    this->mOffset = 0.0;
    this->mScale = 1.0;
    this->ApplyCapacity(capacity);
    mStartFrequency = startFrequency;
    mStopFrequency = stopFrequency;
    this->mTriggerTime = triggerTime;
    this->mValidPointCount = 0;
  }

  // A count that is not given stays as it is, and is checked again.
  void Configure(double startFrequency, double stopFrequency, const TimePoint& triggerTime,
                 std::optional<std::int64_t> validPointCount) {
    const std::int64_t count = validPointCount.value_or(this->mValidPointCount);
    if (count < 0) throw std::out_of_range("ValidPointCount cannot be negative");
    if (count == 1 && startFrequency != stopFrequency)
      throw std::out_of_range("Start frequency must equal stop frequency with one point");
    if (count > this->mCapacity) throw std::runtime_error("ValidPointCount cannot exceeds capacity");
    mStartFrequency = startFrequency;
    mStopFrequency = stopFrequency;
    this->mTriggerTime = triggerTime;
    this->mValidPointCount = count;
  }

  [[nodiscard]] double GetStartFrequency() const { return mStartFrequency; }
  [[nodiscard]] double GetStopFrequency() const { return mStopFrequency; }
  // Negative when the stop frequency lies below the start frequency.
  [[nodiscard]] double GetFrequencyStep() const {
    if (this->mValidPointCount < 2) return 0.0;
    return (mStopFrequency - mStartFrequency) / static_cast<double>(this->mValidPointCount - 1);
  }

 private:
  double mStartFrequency = 0.0;
  double mStopFrequency = 0.0;
};

}  // namespace Morvane::OstrelLibraries
