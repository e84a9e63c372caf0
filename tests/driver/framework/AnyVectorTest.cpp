/*
 * Checks AnyVector, an element view that wraps a std::vector, points at a caller's block with an
 * optional grow callback, or is empty. CallerBlock supplies the caller's block and counts callback
 * calls, so the tests can tell when Resize and Assign go through the callback and when they write
 * in place. The tests also pin the failure paths: a null block from the callback, counts past the
 * int range, a missing callback, and a block that cannot hold its count.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "driver/framework/AnyVector.h"

using Morvane::Quenly::AnyVector;

namespace {

// A caller's block replaced through its callback; counts the calls.
struct CallerBlock {
  std::vector<int> storage;
  int calls = 0;
  bool failing = false;

  AnyVector<int> View() {
    // The callback captures this, so the block must outlive every view and every copy made from
    // it. It ignores the old pointer, resizes storage to the requested count and returns the new
    // data, or returns null while failing is set.
    return AnyVector<int>(storage.data(), static_cast<int64_t>(storage.size()), [this](void*, int count) -> void* {
      ++calls;
      if (failing) return nullptr;
      storage.resize(static_cast<std::size_t>(count));
      return storage.data();
    });
  }
};

// A default-constructed view has no block, vector or callback, and resizing it to its own size of
// 0 is allowed.
TEST(AnyVector, EmptyArray) {
  AnyVector<double> empty;
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(0, empty.GetSpan()->count);
  EXPECT_FALSE(empty.IsResizable());
  EXPECT_EQ(nullptr, empty.GetVector());
  EXPECT_EQ(nullptr, empty.GetExternalData());
  empty.Resize(0);
}

TEST(AnyVector, ResizeThroughTheCallback) {
  CallerBlock block{{1, 2, 3}};
  AnyVector<int> array = block.View();
  EXPECT_TRUE(array.IsResizable());
  // Resizing to the current size of 3 leaves the callback untouched. Only the change to 5 calls
  // it, once, and the span then follows the vector's new data.
  array.Resize(3);
  EXPECT_EQ(0, block.calls);
  array.Resize(5);
  EXPECT_EQ(1, block.calls);
  EXPECT_EQ(5, array.Size());
  EXPECT_EQ(block.storage.data(), array.GetSpan()->data);
  EXPECT_EQ(block.storage.data(), array.GetExternalData());
}

TEST(AnyVector, CallbackFailures) {
  CallerBlock block{{1, 2}};
  block.failing = true;
  AnyVector<int> array = block.View();
  const int* before = array.GetSpan()->data;
  // With failing set the callback returns null for 4 elements. Resize reports this as a
  // runtime_error whose text is matched exactly, then rethrown for EXPECT_THROW.
  EXPECT_THROW(
      try { array.Resize(4); } catch (const std::runtime_error& e) {
        EXPECT_STREQ("out of memory", e.what());
        throw;
      },
      std::runtime_error);
  // After the failure the external-data pointer reads null, while the size and span keep their old
  // values: 2 and the old data.
  EXPECT_EQ(nullptr, array.GetExternalData());
  EXPECT_EQ(2, array.Size());
  EXPECT_EQ(before, array.GetSpan()->data);
  array.Resize(0);  // a null block is fine for no elements
  EXPECT_EQ(0, array.Size());
  EXPECT_EQ(nullptr, array.GetSpan()->data);
  // 2^31 = 2147483648 is one above the largest int, the type of the callback's count, so the
  // request is refused with length_error.
  EXPECT_THROW(array.Resize(int64_t{1} << 31), std::length_error);
}

TEST(AnyVector, NotResizable) {
  int data[2] = {7, 8};
  // An empty callback makes the view fixed. Resizing to the same 2 is allowed, but an Assign of 3
  // elements throws before any element is written.
  AnyVector<int> fixed(data, 2, {});
  EXPECT_FALSE(fixed.IsResizable());
  fixed.Resize(2);
  try {
    fixed.Assign({1, 2, 3});
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ("vector/memory is not resizable", e.what());
  }
  EXPECT_EQ(7, data[0]);  // nothing copied
  fixed.Assign({4, 5});
  EXPECT_EQ(4, data[0]);
  EXPECT_EQ(5, data[1]);
}

TEST(AnyVector, AssignOfTheSameSizeWritesInPlace) {
  CallerBlock block{{1, 2}};
  AnyVector<int> array = block.View();
  // Assigning two elements to a two-element view writes into storage without calling back. Three
  // elements go through the callback first.
  array.Assign({3, 4});
  EXPECT_EQ(0, block.calls);
  EXPECT_EQ((std::vector<int>{3, 4}), block.storage);
  array.Assign({5, 6, 7});
  EXPECT_EQ((std::vector<int>{5, 6, 7}), block.storage);
}

TEST(AnyVector, WrappedVector) {
  std::vector<double> vector{1.0};
  AnyVector<double> array(vector);
  // Resizing the wrapped vector from 1 to 3 value-initializes the new elements, giving {1.0, 0.0,
  // 0.0}.
  array.Resize(3);
  EXPECT_EQ((std::vector<double>{1.0, 0.0, 0.0}), vector);
  EXPECT_EQ(vector.data(), array.GetSpan()->data);
  array.Assign({2.0});
  EXPECT_EQ((std::vector<double>{2.0}), vector);
  EXPECT_EQ(&vector, array.GetVector());
}

TEST(AnyVector, CopiesShareTheElements) {
  CallerBlock block{{1, 2}};
  AnyVector<int> array = block.View();
  // Copying the view copies no elements: a write through the copy is seen through the original,
  // and the copy's resize is counted on the same block.
  AnyVector<int> copy = array;
  copy.GetSpan()->data[0] = 9;
  EXPECT_EQ(9, array.GetSpan()->data[0]);
  copy.Resize(3);  // the copy's callback is a copy of the same callback
  EXPECT_EQ(1, block.calls);
}

TEST(AnyVector, RefusesABlockThatCannotHoldTheCount) {
  // A null pointer with a count of 2, or a negative count, is refused with invalid_argument at
  // construction.
  EXPECT_THROW(AnyVector<int>(nullptr, 2, {}), std::invalid_argument);
  int one = 0;
  EXPECT_THROW(AnyVector<int>(&one, -1, {}), std::invalid_argument);
}

}  // namespace
