/*
 * Checks scalar variant data: each factory places the object either inside a caller's buffer or on
 * the heap as a reference-counted object, and the tests cover the shape every scalar reports,
 * cloning, comparison, reshape, reorder, copy and move construction from an existing variant, and
 * conversion. Objects placed in a buffer are ended with a direct destructor call. Heap objects are
 * ended with destruct(). Each test pairs a factory with the matching release, so the buffer is
 * never freed and heap objects drop their references.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "core/variant/ScalarVariantData.h"
#include "core/variant/ZVariant.h"
#include "tests/core/variant/VariantTestValues.h"
#include "tests/support/AllocationCounter.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;
using Morvane::Test::AllocationScope;
using Morvane::Test::forEachScalarType;
using Morvane::Test::sameValue;
using Morvane::Test::sampleValue;

namespace {

// Caller-owned storage for in-buffer construction, aligned to 8 bytes so an object placed at its
// start gets that alignment.
struct alignas(8) Buffer {
  unsigned char bytes[64];
};

// Checks the view every scalar gives whatever its placement: one allocated element, dimensions
// {1}, row-major order, T's type info, no custom comparator, and a stored value equal to the one
// passed in.
template <class T>
void expectScalarShape(IVariantData* data, const T& value) {
  // forEachScalarType runs this once per type, so the type name tells which instantiation failed.
  SCOPED_TRACE(typeid(T).name());
  EXPECT_EQ(data->wellKnownDataType(), wellKnownTypeOf<T>);
  EXPECT_EQ(data->numberAllocatedElements(), 1u);
  // ASSERT rather than EXPECT so dims[0] is never read when there are no extents.
  ASSERT_EQ(data->dimensions().count, 1u);
  EXPECT_EQ(data->dimensions().dims[0], 1u);
  EXPECT_TRUE(data->isScalarStorage());
  EXPECT_EQ(data->dataOrdering(), DataOrdering::RowMajor);
  EXPECT_EQ(*data->typeInfo(), typeid(T));
  EXPECT_EQ(data->customTypeComparator(), nullptr);
  EXPECT_TRUE(sameValue(value, data->constStoredData()));
}

// The in-buffer rule: a buffer of exactly the object's size is used, one byte less is not.
TEST(ScalarVariantData, PlacementRuleForEveryType) {
  forEachScalarType([]<class T>() {
    // The size of the non-counted object is the smallest buffer that must be accepted; the loop
    // below tries one byte less and zero.
    const std::size_t exact = sizeof(ScalarVariantDataNonCounted<T>);
    ASSERT_LE(exact, kVariantBufferSize);
    Buffer buffer;
    {
      T value = sampleValue<T>(1);
      // The scope opens after the sample value is built, so only allocations made by the factory
      // are counted.
      AllocationScope scope;
      IVariantData* data = constructVariantScalar<T>(buffer.bytes, exact, std::move(value));
      const std::size_t allocations = scope.allocations();
      EXPECT_EQ(allocations, 0u);
      EXPECT_EQ(static_cast<void*>(data), buffer.bytes);
      expectScalarShape(data, sampleValue<T>(1));
      // An object built inside the buffer is not released with destruct(); only its destructor
      // runs, and the buffer stays the caller's.
      data->~IVariantData();
    }
    // The pattern fill lets the check below prove that the heap fallback never writes into the
    // rejected buffer.
    std::memset(buffer.bytes, 0xAB, sizeof buffer.bytes);
    // Both sizes are too small, so each must produce a separate heap object whose reference count
    // starts at 1.
    for (std::size_t size : {exact - 1, std::size_t{0}}) {
      IVariantData* data = constructVariantScalar<T>(buffer.bytes, size, sampleValue<T>(2));
      ASSERT_NE(static_cast<void*>(data), buffer.bytes);
      expectScalarShape(data, sampleValue<T>(2));
      auto* counted = dynamic_cast<IVariantDataRefCounted*>(data);
      ASSERT_NE(counted, nullptr);
      EXPECT_EQ(counted->referenceCount(), 1u);
      // Drops the single reference taken at construction.
      data->destruct();
      for (unsigned char byte : buffer.bytes) ASSERT_EQ(byte, 0xAB);
    }
  });
}

// Cloning a counted ZString scalar gives a new object whose string still points at the source's
// character data. The clone's count starts at 1 on its own, so the two are released separately.
TEST(ScalarVariantData, CloneOfStringScalarSharesTheBlock) {
  const ZString text(std::string("shared"));
  auto* scalar = new ScalarVariantDataRefCounted<ZString>(text);
  IVariantData* clone = scalar->clone();
  EXPECT_NE(clone, scalar);
  EXPECT_EQ(static_cast<const ZString*>(clone->constStoredData())->data(), text.data());
  EXPECT_EQ(static_cast<IVariantDataRefCounted*>(clone)->referenceCount(), 1u);
  scalar->destruct();
  clone->destruct();
}

// std::string has no well-known code, so it reports CustomType and carries a comparator. "ab"
// against "abc" fails on length. A call with null pointers and a count of 0 compares nothing and
// returns true.
TEST(ScalarVariantData, StdStringScalarsCompareByLengthAndBytes) {
  Buffer buffer;
  // The whole 64-byte buffer is offered, so the object lands in it and is ended at the bottom with
  // its destructor.
  IVariantData* data = moveVariantScalar<std::string>(buffer.bytes, sizeof buffer.bytes, std::string("ab"));
  const CustomTypeComparator* compare = data->customTypeComparator();
  ASSERT_NE(compare, nullptr);
  EXPECT_EQ(data->wellKnownDataType(), WellKnownType(WellKnownTypeValue::CustomType));
  const std::string same = "ab", longer = "abc";
  EXPECT_TRUE((*compare)(data->constStoredData(), &same, 1));
  EXPECT_FALSE((*compare)(data->constStoredData(), &longer, 1));
  EXPECT_TRUE((*compare)(nullptr, nullptr, 0));
  data->~IVariantData();
}

// The move factories throw length_error when the buffer is too small; constructVariantScalar falls
// back to the heap instead.
TEST(ScalarVariantData, MoveFactoriesRefuseABufferTooSmall) {
  Buffer buffer;
  std::string text = "does not fit 32 bytes with its header";
  EXPECT_THROW(moveVariantScalar<std::string>(buffer.bytes, kVariantBufferSize, std::move(text)),
               std::length_error);
  // A buffer exactly the size of a double leaves no room for the object that holds it.
  EXPECT_THROW(moveVariantScalar<double>(buffer.bytes, sizeof(double), 1.0), std::length_error);
  IVariantData* data = moveVariantScalar<double>(buffer.bytes, kVariantBufferSize, 2.5);
  EXPECT_EQ(*static_cast<const double*>(data->constStoredData()), 2.5);
}

// Reshaping a scalar without reallocating accepts only {1}. {1, 1}, {2} and no extents each throw
// invalid_argument, and the dimensions stay one extent afterwards.
TEST(ScalarVariantData, ReshapeInPlaceOnlyToASingleOne) {
  ZVariant v(7.0);
  const std::uint64_t one[] = {1}, oneOne[] = {1, 1}, two[] = {2};
  EXPECT_NO_THROW(v.data->reshapeNoRealloc({one, 1}));
  for (ArrayDimensionsView dims : {ArrayDimensionsView{oneOne, 2}, ArrayDimensionsView{two, 1}, ArrayDimensionsView{}}) {
    try {
      v.data->reshapeNoRealloc(dims);
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Cannot reshape a scalar ZVariant to different dimensions without reallocating.");
    }
  }
  EXPECT_EQ(v.dimensions().count, 1u);
}

TEST(ScalarVariantData, ReorderHandsOutTheObjectItself) {
  auto* counted = new ScalarVariantDataRefCounted<int32_t>(4);
  // Reorder on a scalar returns the same object with one more reference, and the requested
  // ordering is ignored.
  EXPECT_EQ(counted->reorderData(DataOrdering::ColumnMajor), counted);
  EXPECT_EQ(counted->referenceCount(), 2u);
  EXPECT_EQ(counted->dataOrdering(), DataOrdering::RowMajor);
  // Two destructs balance the construction and the reference added by reorderData.
  counted->destruct();
  counted->destruct();
}

TEST(ScalarVariantData, CopyConstructRefusesDataWithoutScalarFactory) {
  Buffer buffer;
  ZVariant null;
  // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the exception
  // type.
  EXPECT_THROW(
      {
        try {
          copyConstructVariantScalar(buffer.bytes, kVariantBufferSize, null);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "unknown type");
          throw;
        }
      },
      std::runtime_error);
  // A std::string scalar is data with no scalar factory: copy and move construction both refuse it
  // with runtime_error.
  Buffer big;
  ZVariantDirectStorage text{};
  text.data = moveVariantScalar<std::string>(big.bytes, sizeof big.bytes, std::string("x"));
  EXPECT_THROW(copyConstructVariantScalar(buffer.bytes, kVariantBufferSize, text), std::runtime_error);
  EXPECT_THROW(moveConstructVariantScalar(buffer.bytes, kVariantBufferSize, text), std::runtime_error);
  text.data->~IVariantData();
}

TEST(ScalarVariantData, CopyConstructPlacesTheCopyByTheBufferSize) {
  ZVariant source(ZString(std::string("copied")));
  Buffer buffer;
  // With the full buffer size the copy is placed in the buffer, and its ZString shares the
  // source's character data instead of duplicating it.
  IVariantData* inBuffer = copyConstructVariantScalar(buffer.bytes, kVariantBufferSize, source);
  EXPECT_EQ(static_cast<void*>(inBuffer), buffer.bytes);
  EXPECT_EQ(static_cast<const ZString*>(inBuffer->constStoredData())->data(),
            static_cast<const ZString*>(source.constStoredData())->data());
  inBuffer->~IVariantData();
  // An 8-byte limit forces the copy onto the heap, so it is released with destruct() rather than
  // its destructor.
  IVariantData* onHeap = copyConstructVariantScalar(buffer.bytes, 8, source);
  EXPECT_NE(static_cast<void*>(onHeap), buffer.bytes);
  onHeap->destruct();
}

// Moving out of an in-buffer ZString keeps the source's data object in place but leaves its string
// at size 0.
TEST(ScalarVariantData, MoveConstructEmptiesAnInBufferString) {
  ZVariant source(ZString(std::string("moved")));
  IVariantData* before = source.data;
  Buffer buffer;
  IVariantData* moved = moveConstructVariantScalar(buffer.bytes, kVariantBufferSize, source);
  EXPECT_EQ(Morvane::Test::textAt(moved->constStoredData()), "moved");
  EXPECT_EQ(source.data, before);
  EXPECT_EQ(static_cast<const ZString*>(source.constStoredData())->size(), 0u);
  moved->~IVariantData();
}

TEST(ScalarVariantData, MoveConstructOfASharedScalarClonesFirst) {
  // other holds the first reference; the copy() below adds a second for source, so the object is
  // shared when the move starts.
  auto* shared = new ScalarVariantDataRefCounted<ZString>(ZString(std::string("kept")));
  ZVariant other(shared);
  shared->copy();
  ZVariant source(shared);
  Buffer buffer;
  // Because the data is shared, source gets its own clone first. The shared object drops back to
  // other's single reference, and both variants still read "kept".
  IVariantData* moved = moveConstructVariantScalar(buffer.bytes, kVariantBufferSize, source);
  EXPECT_NE(source.data, shared);
  EXPECT_EQ(shared->referenceCount(), 1u);
  EXPECT_EQ(Morvane::Test::textAt(other.constStoredData()), "kept");
  EXPECT_EQ(Morvane::Test::textAt(moved->constStoredData()), "kept");
  moved->~IVariantData();
}

// A scalar converted to its own type is a copy; codes without a type throw.
TEST(ScalarVariantData, ConvertsToItsOwnTypeAndRefusesUnknownCodes) {
  ZVariant v(int16_t{-5});
  IVariantData* copy = v.data->convertDataTo(WellKnownTypeValue::Int16, ConversionMode::Unchecked);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, v.data);
  EXPECT_EQ(*static_cast<const int16_t*>(copy->constStoredData()), -5);
  copy->destruct();
  // An unknown conversion mode gives nullptr rather than an exception.
  EXPECT_EQ(v.data->convertDataTo(WellKnownTypeValue::Int16, ConversionMode{7}), nullptr);
  EXPECT_THROW(v.data->convertDataTo(WellKnownType(uint16_t{0x20}), ConversionMode::Checked), std::runtime_error);
  EXPECT_THROW(v.data->convertDataTo(WellKnownType(uint16_t{0x8003}), ConversionMode::Checked), std::runtime_error);
}

// Under Checked, an empty std::string converts to the zero value of the target, here complex int8
// {0, 0]. Under Unchecked the same empty string gives nullptr, and under Checked a non-empty "1"
// also gives nullptr.
TEST(ScalarVariantData, EmptyStdStringIsTheZeroValueUnderChecked) {
  Buffer buffer;
  IVariantData* empty = moveVariantScalar<std::string>(buffer.bytes, sizeof buffer.bytes, std::string());
  IVariantData* zero = empty->convertDataTo(WellKnownTypeValue::ComplexInt8, ConversionMode::Checked);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(*static_cast<const Complex<int8_t>*>(zero->constStoredData()), (Complex<int8_t>{0, 0}));
  zero->destruct();
  EXPECT_EQ(empty->convertDataTo(WellKnownTypeValue::Double, ConversionMode::Unchecked), nullptr);
  empty->~IVariantData();
  // The buffer is reused only after the previous object's destructor has run.
  IVariantData* text = moveVariantScalar<std::string>(buffer.bytes, sizeof buffer.bytes, std::string("1"));
  EXPECT_EQ(text->convertDataTo(WellKnownTypeValue::Double, ConversionMode::Checked), nullptr);
  text->~IVariantData();
}

}  // namespace
