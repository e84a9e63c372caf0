#pragma once

// Every path that converts one scalar must give what the pair's kernel gives for a run of one
// element written into a zero target: the in-buffer factory, the in-buffer entry by code (and
// its numeric half), the counted factory and the counted entry by code. Each path's result is
// reduced to text ("null", or the code, the value and its bytes) by erased per-pair and
// per-target functions, so that the 650 pairs compile quickly, and compared in one loop.
// The rows are checked by source family in separate files, so that they compile in parallel.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/PropertyPath.h"
#include "core/convert/ConvertDispatch.h"
#include "core/convert/ConvertNonCountedScalar.h"
#include "core/variant/ScalarVariantData.h"
#include "core/variant/detail/DataShare.h"
#include "tests/support/CanonicalValues.h"
#include "tests/support/ConvertChecks.h"

namespace Morvane::Test::ScalarPaths {

namespace Lumo = Morvane::Lumo;
using Lumo::WellKnownType;
using Lumo::ZString;
using Lumo::Internal::IVariantData;
using Lumo::Internal::IVariantDataNonRefCounted;
using Lumo::Internal::IVariantDataRefCounted;
using Lumo::Internal::ScalarVariantData;
using Lumo::Internal::ScalarVariantDataNonCounted;
using Lumo::Internal::ScalarVariantDataRefCounted;

inline const ConversionMode kModes[] = {ConversionMode::Checked, ConversionMode::Unchecked,
                                        ConversionMode::UncheckedWithText, ConversionMode{3}};

// No counted scalar holds a std::string.
template <class S>
constexpr bool hasCountedScalar = !std::is_same_v<S, std::string>;

// ---- Per target: a value or a result as comparable text --------------------------------------
template <class D>
struct Target {
  static std::string value(const D& converted) {
    std::string text = std::string(Lumo::wellKnownTypeOf<D>.toString()) + " " + show(converted);
    if constexpr (std::is_same_v<D, ZString>) {
      return text + " (" + std::to_string(std::string_view(converted).size()) + " bytes)";
    } else {
      static const char digits[] = "0123456789abcdef";
      const auto* bytes = reinterpret_cast<const unsigned char*>(&converted);
      text += " #";
      for (std::size_t i = 0; i < sizeof(D); ++i) text += {digits[bytes[i] >> 4], digits[bytes[i] & 15]};
      return text;
    }
  }

  // Takes the result over. A result must be a new counted scalar of D with one share.
  static std::string result(IVariantData* data) {
    if (data == nullptr) return "null";
    const Lumo::Internal::DataShare owned(data);
    const auto* scalar = dynamic_cast<const ScalarVariantDataRefCounted<D>*>(data);
    if (scalar == nullptr || !scalar->isUnique() || data->wellKnownDataType() != Lumo::wellKnownTypeOf<D>)
      return "not a new counted " + typeName<D>() + " scalar";
    return value(scalar->value);
  }
};

// ---- Per pair: the kernel and the two factories ----------------------------------------------
// One source value in both scalar forms (no counted one for std::string).
struct Source {
  const void* value;
  const void* inBuffer;
  const void* counted;
};

struct PairResults {
  std::string kernel, inBufferFactory, countedFactory;
};

template <class S, class D>
void runPair(const Source& source, ConversionMode mode, PairResults& out) {
  const S& value = *static_cast<const S*>(source.value);
  D converted{};
  out.kernel = Conv::convertElements<S, D>(&value, &converted, 1, mode) ? Target<D>::value(converted) : "null";
  out.inBufferFactory = Target<D>::result(Conv::convertNonCountedScalar<S, D>(
      *static_cast<const ScalarVariantData<S, IVariantDataNonRefCounted>*>(source.inBuffer), mode));
  if constexpr (hasCountedScalar<S>) {
    out.countedFactory = Target<D>::result(Conv::convertScalar<S, D>(
        *static_cast<const ScalarVariantData<S, IVariantDataRefCounted>*>(source.counted), mode));
  }
}

struct Pair {
  WellKnownType code;
  std::string (*targetName)();
  void (*run)(const Source&, ConversionMode, PairResults&);
  std::string (*result)(IVariantData*);
};

template <class S>
std::vector<Pair> pairsOf() {
  std::vector<Pair> pairs;
  Lumo::forEachType(Lumo::ElementTypes{}, [&]<class D>() {
    if constexpr (!std::is_same_v<D, Lumo::PropertyPath>)
      pairs.push_back({Lumo::wellKnownTypeOf<D>, &typeName<D>, &runPair<S, D>, &Target<D>::result});
  });
  return pairs;
}

// ---- Per row: the entries by code, and the comparison -----------------------------------------
inline void expectPathAgrees(const std::string& context, const char* path, const std::string& got,
                             const std::string& kernel) {
  EXPECT_EQ(got, kernel) << context << ": " << path << " differs from the kernel";
}

template <class S>
void checkRow() {
  const std::vector<Pair> pairs = pairsOf<S>();
  for (const S& value : canonicalValues<S>()) {
    const ScalarVariantDataNonCounted<S> inBuffer(value);
    Lumo::Internal::DataShare counted;
    if constexpr (hasCountedScalar<S>) counted.reset(new ScalarVariantDataRefCounted<S>(value));
    const Source source{&value, &inBuffer, counted.get()};
    for (ConversionMode mode : kModes) {
      for (const Pair& pair : pairs) {
        const std::string context = typeName<S>() + " -> " + pair.targetName() + " on " + show(value) +
                                    " mode " + std::to_string(static_cast<unsigned>(mode));
        PairResults results;
        pair.run(source, mode, results);
        expectPathAgrees(context, "convertNonCountedScalar", results.inBufferFactory, results.kernel);
        expectPathAgrees(context, "in-buffer convertDataTo", pair.result(inBuffer.convertDataTo(pair.code, mode)),
                         results.kernel);
        const bool numericCode = pair.code.isNumeric() && pair.code != Lumo::wellKnownTypeOf<bool> &&
                                 pair.code != Lumo::wellKnownTypeOf<Lumo::Complex<bool>>;
        if (numericCode) {
          expectPathAgrees(context, "convertNonCountedScalarDataToNumeric",
                           pair.result(Conv::convertNonCountedScalarDataToNumeric<S>(pair.code, inBuffer, mode)),
                           results.kernel);
        }
        if (counted) {
          expectPathAgrees(context, "convertScalar", results.countedFactory, results.kernel);
          expectPathAgrees(context, "counted convertDataTo", pair.result(counted->convertDataTo(pair.code, mode)),
                           results.kernel);
        }
      }
    }
  }
}

// Checks the rows of the in-buffer element types for which Keep<S>::value holds.
template <template <class> class Keep>
void checkSourceRows() {
  Lumo::forEachType(Lumo::ElementTypes{}, [&]<class S>() {
    if constexpr (!std::is_same_v<S, Lumo::PropertyPath> && Keep<S>::value) checkRow<S>();
  });
}

}  // namespace Morvane::Test::ScalarPaths
