#pragma once

// A waveform: samples on an implicit time axis (start time, interval between points, trigger
// time).

#include <optional>

#include "python/data/DataStorage.h"

namespace Morvane::OstrelLibraries {

template <class T>
class IviWaveformPy : public DataStoragePy<T> {
  using Base = DataStoragePy<T>;

 public:
  using typename Base::Seconds;
  using typename Base::TimePoint;

  IviWaveformPy() = default;
  // capacity zeros, no valid point; an interval of 0 is refused.
  IviWaveformPy(const Seconds& startTime, const Seconds& intervalPerPoint, const TimePoint& triggerTime,
                std::int64_t capacity) {
    if (intervalPerPoint.count() == 0) throw std::invalid_argument("IntervalPerPoint cannot be zero");
    this->mOffset = 0.0;
    this->mScale = 1.0;
    this->ApplyCapacity(capacity);
    Configure(startTime, intervalPerPoint, std::int64_t{0}, triggerTime);
  }

  // A count that is not given stays as it is (and is not checked).
  void Configure(const Seconds& startTime, const Seconds& intervalPerPoint, std::optional<std::int64_t> validPointCount,
                 const TimePoint& triggerTime) {
    if (validPointCount) {
      if (*validPointCount < 0) throw std::out_of_range("ValidPointCount cannot be negative");
      if (*validPointCount > this->mCapacity) throw std::runtime_error("ValidPointCount cannot exceeds capacity");
    }
    if (intervalPerPoint.count() == 0) throw std::out_of_range("IntervalPerPoint cannot be zero");
    mStartTime = startTime;
    mIntervalPerPoint = intervalPerPoint;
    if (validPointCount) this->mValidPointCount = *validPointCount;
    this->mTriggerTime = triggerTime;
  }

  [[nodiscard]] Seconds GetIntervalPerPoint() const { return mIntervalPerPoint; }
  [[nodiscard]] Seconds GetStartTime() const { return this->mValidPointCount == 0 ? Seconds(0) : mStartTime; }
  [[nodiscard]] Seconds GetTotalTime() const {
    if (this->mValidPointCount == 0) return Seconds(0);
    return static_cast<double>(this->mValidPointCount - 1) * mIntervalPerPoint;
  }
  [[nodiscard]] Seconds GetEndTime() const {
    if (this->mValidPointCount == 0) return Seconds(0);
    return GetTotalTime() + mStartTime;
  }

 private:
  Seconds mIntervalPerPoint{0.0};
  Seconds mStartTime{0.0};
};

}  // namespace Morvane::OstrelLibraries
