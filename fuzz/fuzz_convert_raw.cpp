// Random raw-element conversions by type code: the elements sit in a heap buffer of exactly
// the shape's size (so a read past it is caught), and every element of a result must be what
// the scalar path gives for that element alone; a refused element refuses the whole array.
// Input: the source type and the target type (each one byte, an index into the 25 types, or
// from 250 up a raw 16-bit code in the next two bytes), the mode, the number of extents (0..3),
// one byte per extent (0..4, or 255 for 2^32), then per element a tag byte and its bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/ElementTypes.h"
#include "core/PropertyPath.h"
#include "core/ZString.h"
#include "core/convert/ConvertElements.h"
#include "core/convert/ConvertVariantData.h"
#include "core/convert/detail/TypeCodeDispatch.h"
#include "core/variant/ScalarVariantData.h"
#include "fuzz/FuzzInput.h"

namespace {

using namespace Morvane::Lumo;
using Morvane::Fuzz::Input;
namespace I = Morvane::Lumo::Internal;

struct Released {
  void operator()(I::IVariantData* data) const { data->destruct(); }
};
using Owned = std::unique_ptr<I::IVariantData, Released>;

// The 25 codes a raw element can have, in the element type list's order.
std::vector<WellKnownType> elementCodes() {
  std::vector<WellKnownType> codes;
  forEachType(ElementTypes{}, [&]<class T>() {
    if constexpr (!std::is_same_v<T, PropertyPath>) codes.push_back(wellKnownTypeOf<T>);
  });
  return codes;
}

WellKnownType readCode(Input& in, const std::vector<WellKnownType>& codes) {
  const std::uint8_t pick = in.byte();
  if (pick < 250) return codes[pick % codes.size()];
  const std::uint16_t high = in.byte();
  return WellKnownType(static_cast<std::uint16_t>(high << 8 | in.byte()));
}

// A valid element: tag 0 the zero value, tag 1 a small one, otherwise random bits (bools and
// the parts of Complex<bool> 0 or 1; text of up to 7 bytes).
template <class T>
T readElement(Input& in) {
  const std::uint8_t tag = in.byte() % 4;
  if constexpr (std::is_same_v<T, ZString>) {
    if (tag == 0) return ZString();
    if (tag == 1) return ZString(std::string(1, static_cast<char>('0' + in.byte() % 10)));
    std::string text(in.byte() % 8, '\0');
    for (char& c : text) c = static_cast<char>(in.byte());
    return ZString(text);
  } else {
    unsigned char raw[sizeof(T)] = {};
    if (tag == 1) raw[0] = in.byte();
    if (tag >= 2)
      for (unsigned char& b : raw) b = in.byte();
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, Complex<bool>>)
      for (unsigned char& b : raw) b &= 1;
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
  }
}

// Element i of a result exactly: bytes, or the characters of a text.
std::string elementBytes(const I::IVariantData& data, std::size_t i) {
  return I::dispatchTypeCode(data.wellKnownDataType(), [&]<class D>() {
    const D& element = static_cast<const D*>(data.constStoredData())[i];
    if constexpr (std::is_same_v<D, ZString>)
      return "text:" + std::string(std::string_view(element));
    else
      return std::string(reinterpret_cast<const char*>(&element), sizeof(D));
  });
}

// What the code refusal of the dispatch must say, or null for a code that names a type.
const char* codeRefusal(WellKnownType code) {
  try {
    I::checkTypeCode(code);
    return nullptr;
  } catch (const std::runtime_error& error) {
    return error.what()[0] == 'u' ? "unknown type" : "not a numeric type";
  }
}

template <class S>
void check(Input& in, WellKnownType target, ConversionMode mode, const std::vector<std::uint64_t>& dims,
           bool tooLarge) {
  const ArrayDimensionsView shape(dims);
  std::size_t count = 0;
  if (!tooLarge) {
    count = dims.empty() ? 0 : 1;
    for (std::uint64_t extent : dims) count *= extent;
  }
  const auto elements = std::make_unique<S[]>(count);
  for (std::size_t i = 0; i < count; ++i) elements[i] = readElement<S>(in);
  const void* data = elements.get();

  const char* refusal = codeRefusal(target);
  Owned result;
  try {
    result.reset(I::convertRawDataByType(wellKnownTypeOf<S>, target, mode, data, shape, DataOrdering::ColumnMajor));
  } catch (const std::length_error&) {
    REQUIRE(tooLarge && refusal == nullptr);
    return;
  } catch (const std::runtime_error& error) {
    REQUIRE(refusal != nullptr && std::strcmp(error.what(), refusal) == 0);
    return;
  }
  REQUIRE(refusal == nullptr && !tooLarge);

  // Every element alone through the scalar path; the array passes only if each of them does.
  bool allPass = true;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < count && allPass; ++i) {
    const I::ScalarVariantDataNonCounted<S> scalar(elements[i]);
    const Owned one(scalar.convertDataTo(target, mode));
    allPass = one != nullptr;
    if (one) expected.push_back(elementBytes(*one, 0));
  }
  if (count == 0) {
    // An empty run's answer depends on the pair alone: the kernel's answer for no elements.
    allPass = I::dispatchTypeCode(target, [&]<class D>() {
      return I::convertElements<S, D>(nullptr, static_cast<D*>(nullptr), 0, mode);
    });
  }
  REQUIRE((result != nullptr) == allPass);
  if (!result) return;
  REQUIRE(result->wellKnownDataType() == target);
  REQUIRE(result->numberAllocatedElements() == count);
  REQUIRE(result->dataOrdering() == DataOrdering::ColumnMajor);
  const ArrayDimensionsView resultShape = result->dimensions();
  REQUIRE(std::vector<std::uint64_t>(resultShape.begin(), resultShape.end()) == dims);
  for (std::size_t i = 0; i < count; ++i) REQUIRE(elementBytes(*result, i) == expected[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const std::vector<WellKnownType> codes = elementCodes();
  Input in{bytes, size};
  const WellKnownType source = readCode(in, codes);
  const WellKnownType target = readCode(in, codes);
  const auto mode = static_cast<ConversionMode>(in.byte() % 5);
  std::vector<std::uint64_t> dims(in.byte() % 4);
  bool tooLarge = false;
  for (std::uint64_t& extent : dims) {
    const std::uint8_t e = in.byte();
    extent = e == 255 ? std::uint64_t{1} << 32 : e % 5;
  }
  // Two extents of 2^32 overflow 64 bits; one such extent with another of 0 is just empty.
  std::size_t huge = 0;
  bool empty = dims.empty();
  for (std::uint64_t extent : dims) {
    huge += extent == std::uint64_t{1} << 32;
    empty = empty || extent == 0;
  }
  tooLarge = huge >= 2 && !empty;
  if (huge == 1 && !empty) return 0;  // 2^32 elements would be allocated for real
  if (const char* refusal = codeRefusal(source)) {
    // The source code is resolved first, before anything is read or allocated.
    const void* none = nullptr;
    try {
      Owned result(I::convertRawDataByType(source, target, mode, none, ArrayDimensionsView(dims), DataOrdering::RowMajor));
      REQUIRE(false);
    } catch (const std::runtime_error& error) {
      REQUIRE(std::strcmp(error.what(), refusal) == 0);
    }
    return 0;
  }
  I::dispatchTypeCode(source, [&]<class S>() { check<S>(in, target, mode, dims, tooLarge); });
  return 0;
}
