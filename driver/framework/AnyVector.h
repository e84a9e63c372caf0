#pragma once

// An array whose storage belongs to the caller: either a caller's memory block that the
// caller's callback can replace by a larger or smaller one, or a caller's std::vector.
// Arrays from other run times (the .NET bridge, the Python module) are read and filled in
// place this way, without a copy into memory of the driver's own.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace Morvane::Quenly {

// The elements as the operations see them: count elements starting at data.
template <class T>
struct AnyVectorSpan {
  int64_t count = 0;
  T* data = nullptr;
};

template <class T>
class IAnyVector {
 public:
  virtual ~IAnyVector() = default;
  virtual IAnyVector& Assign(const std::vector<T>& source) = 0;
  [[nodiscard]] virtual bool IsResizable() const = 0;
  [[nodiscard]] virtual bool Empty() const = 0;
  [[nodiscard]] virtual int64_t Size() const = 0;
  // The view stays valid until the next Resize; the elements may be written through it.
  [[nodiscard]] virtual const AnyVectorSpan<T>* GetSpan() const = 0;
  virtual void Resize(int64_t count) = 0;
  [[nodiscard]] virtual std::vector<T>* GetVector() const = 0;
  [[nodiscard]] virtual T* GetExternalData() const = 0;
};

// Owns nothing but the callback object: destroying or copying an AnyVector leaves the memory
// (or the vector) to its owner, and a copy refers to the same elements.
template <class T>
class AnyVector : public IAnyVector<T> {
 public:
  // (old block, new element count) => the new block; the callback decides what happens to
  // the old block's contents.
  using Reallocate = std::function<void*(void*, int)>;

  AnyVector() = default;

  // A caller's block of count elements; resizable exactly when a callback is given.
  AnyVector(T* data, int64_t count, Reallocate reallocate)
      : externalData_(data), view_{count, data}, reallocate_(std::move(reallocate)),
        resizable_(static_cast<bool>(reallocate_)) {
    if (count < 0 || (data == nullptr && count != 0))
      throw std::invalid_argument("AnyVector needs a block for a non-negative count");
  }

  // A caller's vector, resized in place by Resize; the vector must outlive the array.
  explicit AnyVector(std::vector<T>& vector)
      : vector_(&vector), view_{static_cast<int64_t>(vector.size()), vector.data()}, resizable_(true) {}

  AnyVector& Assign(const std::vector<T>& source) override {
    if (Size() != static_cast<int64_t>(source.size())) Resize(static_cast<int64_t>(source.size()));
    // A resizable array without vector or callback keeps its count: copy what fits.
    const auto n = std::min<int64_t>(view_.count, static_cast<int64_t>(source.size()));
    std::copy(source.begin(), source.begin() + n, view_.data);
    return *this;
  }

  [[nodiscard]] bool IsResizable() const override { return resizable_; }
  [[nodiscard]] bool Empty() const override { return view_.count == 0; }
  [[nodiscard]] int64_t Size() const override { return view_.count; }
  [[nodiscard]] const AnyVectorSpan<T>* GetSpan() const override { return &view_; }

  void Resize(int64_t count) override {
    if (count == view_.count) return;
    if (!resizable_) throw std::runtime_error("vector/memory is not resizable");
    if (vector_ != nullptr) {
      if (count < 0) throw std::length_error("AnyVector count is negative");
      vector_->resize(static_cast<std::size_t>(count));
      view_ = {count, vector_->data()};
      return;
    }
    if (!reallocate_) return;
    // The callback takes an int count; larger counts cannot reach it unchanged.
    if (count < 0 || count > INT_MAX) throw std::length_error("AnyVector count exceeds the callback's range");
    externalData_ = static_cast<T*>(reallocate_(externalData_, static_cast<int>(count)));
    if (externalData_ == nullptr && count != 0) throw std::runtime_error("out of memory");
    view_ = {count, externalData_};
  }

  [[nodiscard]] std::vector<T>* GetVector() const override { return vector_; }
  [[nodiscard]] T* GetExternalData() const override { return externalData_; }

 private:
  T* externalData_ = nullptr;
  std::vector<T>* vector_ = nullptr;
  AnyVectorSpan<T> view_;
  Reallocate reallocate_;
  bool resizable_ = false;
};

}  // namespace Morvane::Quenly
