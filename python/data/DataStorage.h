#pragma once

// The part that the waveform and spectrum data classes share: samples of one element type in a
// numpy array that the object owns and hands out without copying, an AnyVector view whose
// callback resizes that array, plus the bookkeeping of valid points, scale, offset and trigger
// time. Every check comes before the first change, so a refused call changes nothing. Members
// touch numpy: callers hold the interpreter lock.
//
// `data` hands the array itself to Python, and numpy calls on it can move its buffer
// (`resize`), reinterpret it (`dtype`, `strides`) or lock it (`flags.writeable`) between any
// two calls of the object. So no element address is kept: every element access takes the
// array's address as it is at that moment, right before touching the elements, and refuses an
// array that no longer holds exactly `capacity` elements of T in one aligned, C-ordered block.
// Assigning `data` takes the array as it then is.

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "python/bindings/Toolkit.h"
#include "python/numpy/StorageCallback.h"

namespace Morvane::OstrelLibraries {

namespace py = pybind11;

template <class T>
class DataStoragePy {
 public:
  using Element = T;
  using Seconds = std::chrono::duration<double>;
  using TimePoint = std::chrono::system_clock::time_point;

  DataStoragePy() : mArray(py::ssize_t{0}) { BindStorage(); }
  // The view's callback is bound to this object's array member.
  DataStoragePy(const DataStoragePy&) = delete;
  DataStoragePy& operator=(const DataStoragePy&) = delete;

  // The storage array itself.
  py::array_t<T> GetData() const { return mArray; }
  // Takes `array` as the storage (callers pass an ndarray of T that is C-contiguous, aligned and
  // writeable; see the argument conversions of the bindings).
  void SetData(py::array_t<T> array) {
    mArray = std::move(array);
    BindStorage();
    ApplyCapacity(mArray.size());
  }

  [[nodiscard]] std::int64_t GetCapacity() const { return mCapacity; }
  // Resizes the same array object in place to (n); numpy refuses an array that anything else
  // references. Refused first: a count outside [0, kLargestArrayCount], an array of another
  // element type or layout (it would be resized in its own elements and then read as T) and a
  // read-only one (numpy leaves the new elements of a read-only array unset, where they must be
  // zero).
  void SetCapacity(std::int64_t n) {
    CheckCapacity(n, kLargestArrayCount);
    CheckArray(true);
    Python::resize_in_place(mArray, static_cast<py::ssize_t>(n));
    BindStorage();
    ApplyCapacity(n);
  }

  [[nodiscard]] std::int64_t GetFirstValidPoint() const { return mFirstValidPoint; }
  void SetFirstValidPoint(std::int64_t v) {
    if (v < 0) throw std::out_of_range("FirstValidPoint must be positive");
    if (mCapacity != 0 && v >= mCapacity) throw std::invalid_argument("FirstValuePoint must be less than capacity");
    mFirstValidPoint = v;
  }

  [[nodiscard]] std::int64_t GetValidPointCount() const { return mValidPointCount; }
  void SetValidPointCount(std::int64_t v) {
    if (v < 0) throw std::out_of_range("ValidPointCount cannot be negative");
    if (v > mCapacity - mFirstValidPoint) throw std::runtime_error("ValidPointCount cannot exceeds capacity");
    mValidPointCount = v;
  }

  [[nodiscard]] double GetScale() const { return mScale; }
  void SetScale(double v) { mScale = Checked(v, "Scale"); }
  [[nodiscard]] double GetOffset() const { return mOffset; }
  void SetOffset(double v) { mOffset = Checked(v, "Offset"); }

  [[nodiscard]] TimePoint GetTriggerTime() const { return mTriggerTime; }
  void SetTriggerTime(const TimePoint& v) { mTriggerTime = v; }

  // A new array of every element.
  py::array_t<T> GetAllElements() const { return Copy(0, mCapacity); }

  // A new array of elements index to index + count - 1.
  py::array_t<T> GetElements(std::int64_t index, std::int64_t count) const {
    std::int64_t end = 0;
    if (__builtin_add_overflow(index, count, &end) || end > mCapacity)
      throw std::invalid_argument("Index and count exceed the capacity when GetElements");
    if (index < 0) throw py::index_error("index out of range");
    return Copy(index, count);
  }

  // Writes `data` (C-contiguous) from `index` on, growing the capacity to exactly what is needed.
  // `data` may be a view of the storage itself: the elements move as with memmove.
  void PutElements(std::int64_t index, const py::array_t<T>& data) {
    const std::int64_t n = data.size();
    std::int64_t end = 0;
    if (index < 0 || __builtin_add_overflow(index, n, &end)) throw py::index_error("index out of range");
    Elements(true);  // a changed or read-only array is refused before it grows
    if (mCapacity < end) SetCapacity(end);
    if (n != 0) std::memmove(Elements(true) + index, data.data(), static_cast<std::size_t>(n) * sizeof(T));
  }
  void PutElements(const py::array_t<T>& data) { PutElements(0, data); }

  T GetItem(std::uint64_t index) const { return *At(index, false); }
  void SetItem(std::uint64_t index, T value) { *At(index, true) = value; }

 protected:
  // Points the view at the array's buffer, with the callback that resizes the array. The view
  // is the resizing path of ApplyCapacity; elements are reached through Elements.
  void BindStorage() {
    mData = Quenly::AnyVector<T>(const_cast<T*>(mArray.data()), mArray.size(), Python::numpy_storage_callback(&mArray));
  }

  // Takes n as the capacity (resizing through the view when its size differs), then keeps the
  // valid points inside it.
  void ApplyCapacity(std::int64_t n) {
    if (n == mCapacity) return;
    if (mData.Size() != n) {
      CheckCapacity(n, kLargestViewCount);
      mData.Resize(n);
    }
    mCapacity = n;
    if (mFirstValidPoint >= mCapacity) {
      mFirstValidPoint = 0;
      mValidPointCount = 0;
    } else if (mValidPointCount + mFirstValidPoint >= mCapacity) {
      mValidPointCount = mCapacity - mFirstValidPoint;
    }
  }

  py::array_t<T> mArray;
  Quenly::AnyVector<T> mData;
  std::int64_t mCapacity = 0;
  std::int64_t mFirstValidPoint = 0;
  double mOffset = 0.0;
  double mScale = 1.0;
  TimePoint mTriggerTime{};
  std::int64_t mValidPointCount = 0;

 private:
  // The largest counts: the view's callback takes an int, and numpy's array of T must count its
  // bytes in a Py_ssize_t.
  static constexpr std::int64_t kLargestViewCount = INT_MAX;
  static constexpr std::int64_t kLargestArrayCount = PY_SSIZE_T_MAX / static_cast<std::int64_t>(sizeof(T));

  // Refused here with the bounds rather than by what lies behind them: a negative count, or one
  // the view's callback or numpy cannot take (numpy would say only MemoryError).
  static void CheckCapacity(std::int64_t n, std::int64_t largest) {
    if (n < 0 || n > largest)
      throw std::invalid_argument("Capacity " + std::to_string(n) + " is out of range [0, " + std::to_string(largest) +
                                  "].");
  }

  // Floating-point samples carry physical values: scale and offset stay 1 and 0.
  static double Checked(double v, const char* what) {
    if constexpr (std::is_floating_point_v<T>) {
      throw std::runtime_error(std::string("Invalid operation: ") + what +
                               " cannot be set because it is fixed in floating point spectrum");
    } else {
      if (!std::isfinite(v)) throw std::out_of_range(std::string(what) + " cannot be Nan or Inf");
      return v;
    }
  }

  // Refuses a storage array that numpy turned into another element type or into anything but
  // one aligned, C-ordered block, and for writing one that was made read-only.
  void CheckArray(bool writing) const {
    constexpr int kBlock = py::detail::npy_api::NPY_ARRAY_C_CONTIGUOUS_ | py::detail::npy_api::NPY_ARRAY_ALIGNED_;
    if (!py::array_t<T>::check_(mArray) || (mArray.flags() & kBlock) != kBlock) throw std::runtime_error(kChanged);
    if (writing && !mArray.writeable()) throw std::runtime_error("The data array is read-only");
  }

  // The first of the capacity's elements, at the array's present address: valid until the next
  // Python call, so it is taken right before the elements are touched.
  T* Elements(bool writing) const {
    CheckArray(writing);
    if (mArray.size() != mCapacity) throw std::runtime_error(kChanged);
    return const_cast<T*>(mArray.data());
  }

  T* At(std::uint64_t index, bool writing) const {
    T* elements = Elements(writing);
    if (index >= static_cast<std::uint64_t>(mCapacity)) throw py::index_error("index out of range");
    return elements + index;
  }

  py::array_t<T> Copy(std::int64_t index, std::int64_t count) const {
    py::array_t<T> result(static_cast<py::ssize_t>(count));  // may run Python code (a collection)
    const T* elements = Elements(false);
    if (count > 0) std::memcpy(result.mutable_data(), elements + index, static_cast<std::size_t>(count) * sizeof(T));
    return result;
  }

  static constexpr const char* kChanged =
      "The data array changed its size, element type or layout outside the object; assign data to take it as it is";
};

}  // namespace Morvane::OstrelLibraries
