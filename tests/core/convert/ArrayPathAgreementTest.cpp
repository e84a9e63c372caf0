// Every array path must give, for every canonical value of every source and every target and
// mode, exactly what the scalar path gives for that value: one element at a time, and for the
// whole list of values at once (all of them converted, or null when any is refused). The
// paths: raw elements by type code, std-vector arrays, arrays, and arrays of std::string.
//
// Only the source type is a template parameter; targets are run-time codes and results are
// compared as text, so the 625 pairs cost 25 instantiations.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/ZString.h"
#include "core/convert/ConvertVariantData.h"
#include "core/variant/ScalarVariantData.h"
#include "core/variant/StdVectorVariantData.h"
#include "core/variant/VectorVariantData.h"
#include "tests/core/convert/ArrayResults.h"
#include "tests/support/CanonicalValues.h"

namespace {

using namespace Morvane::Test;
using Morvane::Lumo::ArrayDimensionsView;
using Morvane::Lumo::DataOrdering;
using Morvane::Lumo::WellKnownType;
using Morvane::Lumo::ZString;
using Morvane::Lumo::Internal::IVariantData;
using Morvane::Lumo::Internal::IVariantDataRefCounted;
namespace Lumo = Morvane::Lumo;
namespace Internal = Morvane::Lumo::Internal;
using Dims = std::vector<std::uint64_t>;

const ConversionMode kModes[] = {ConversionMode::Checked, ConversionMode::Unchecked,
                                 ConversionMode::UncheckedWithText, ConversionMode{3}};

// Element i exactly: its bytes for plain values (NaN payloads and -0.0 count), its characters
// for text.
std::string exactElement(const IVariantData& data, std::size_t i) {
  return Internal::dispatchTypeCode(data.wellKnownDataType(), [&]<class D>() {
    const D& element = static_cast<const D*>(data.constStoredData())[i];
    if constexpr (std::is_same_v<D, ZString>) {
      return "\"" + std::string(std::string_view(element)) + "\"";
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      std::string text;
      for (std::size_t b = 0; b < sizeof(D); ++b) {
        const auto byte = reinterpret_cast<const unsigned char*>(&element)[b];
        text += {kHex[byte >> 4], kHex[byte & 15]};
      }
      return text;
    }
  });
}

std::string scalarAnswer(IVariantData* converted, WellKnownType target) {
  const OwnedData result(converted);
  if (result == nullptr) return "null";
  if (result->wellKnownDataType() != target) return "wrong type";
  return exactElement(*result, 0);
}

// Null, or the elements after the result's type, count, shape and ordering are checked.
std::string arrayAnswer(IVariantData* converted, WellKnownType target, const Dims& dims, DataOrdering ordering) {
  const OwnedData result(converted);
  if (result == nullptr) return "null";
  const ArrayDimensionsView shape = result->dimensions();
  const auto* counted = dynamic_cast<const IVariantDataRefCounted*>(result.get());
  if (result->wellKnownDataType() != target || result->numberAllocatedElements() != dims[0] ||
      Dims(shape.dims, shape.dims + shape.count) != dims || result->dataOrdering() != ordering ||
      counted == nullptr || counted->referenceCount() != 1)
    return "wrong type, shape, ordering or count";
  std::string text;
  for (std::size_t i = 0; i < dims[0]; ++i) text += (i ? " | " : "") + exactElement(*result, i);
  return text;
}

// Calls report(path name, converted) for every array path that holds elements of S.
template <class S, class Report>
void forEachArrayPath(const S* data, const Dims& dims, DataOrdering ordering, WellKnownType target,
                      ConversionMode mode, Report&& report) {
  const ArrayDimensionsView shape(dims);
  const std::size_t count = dims[0];
  if constexpr (!std::is_same_v<S, std::string>) {
    const void* raw = data;
    report("raw", Internal::convertRawDataByType(Lumo::wellKnownTypeOf<S>, target, mode, raw, shape, ordering));
  }
  if constexpr (!std::is_same_v<S, std::string> && !std::is_same_v<S, bool>) {
    const Internal::StdVectorVariantData<S> source(std::vector<S>(data, data + count), shape, ordering);
    report("std-vector", source.convertDataTo(target, mode));
  }
  const OwnedData source(Internal::VectorVariantData<S>::create(data, count, shape, ordering));
  report("array", source->convertDataTo(target, mode));
}

struct Mismatches {
  std::vector<std::string> found;
  void add(std::string text) {
    if (found.size() < 20) found.push_back(std::move(text));
  }
};

template <class S>
void checkSource(const std::vector<WellKnownType>& targets, Mismatches& mismatches) {
  const std::vector<S> values = canonicalValues<S>();
  const auto run = toArray(values);
  const Dims whole{values.size()};
  for (WellKnownType target : targets) {
    for (ConversionMode mode : kModes) {
      const std::string context = typeName<S>() + " -> " + std::string(target.toString()) + " mode " +
                                  std::to_string(static_cast<unsigned>(mode));
      std::string all;
      bool allPass = true;
      for (std::size_t i = 0; i < values.size(); ++i) {
        const Internal::ScalarVariantDataNonCounted<S> scalar(values[i]);
        const std::string expected = scalarAnswer(scalar.convertDataTo(target, mode), target);
        forEachArrayPath(&run[i], Dims{1}, DataOrdering::RowMajor, target, mode, [&](const char* path, IVariantData* result) {
          const std::string got = arrayAnswer(result, target, Dims{1}, DataOrdering::RowMajor);
          if (got != expected)
            mismatches.add(context + " " + path + " on " + show(values[i]) + ": " + got + ", scalar " + expected);
        });
        allPass = allPass && expected != "null";
        all += (i ? " | " : "") + expected;
      }
      const std::string expected = allPass ? all : "null";
      forEachArrayPath(run.get(), whole, DataOrdering::ColumnMajor, target, mode, [&](const char* path, IVariantData* result) {
        const std::string got = arrayAnswer(result, target, whole, DataOrdering::ColumnMajor);
        if (got != expected) mismatches.add(context + " " + path + " on every value: " + got + ", scalars " + expected);
      });
    }
  }
}

TEST(ArrayPathAgreement, EveryArrayPathGivesTheScalarAnswerForEveryCanonicalValue) {
  std::vector<WellKnownType> targets;
  Lumo::forEachType(Lumo::ElementTypes{}, [&]<class D>() {
    if constexpr (!std::is_same_v<D, Lumo::PropertyPath>) targets.push_back(Lumo::wellKnownTypeOf<D>);
  });
  Mismatches mismatches;
  Lumo::forEachType(Lumo::ElementTypes{}, [&]<class S>() {
    if constexpr (!std::is_same_v<S, Lumo::PropertyPath>) checkSource<S>(targets, mismatches);
  });
  checkSource<std::string>(targets, mismatches);
  for (const std::string& mismatch : mismatches.found) ADD_FAILURE() << mismatch;
}

}  // namespace
