#pragma once

// Definitions of the kernel families of ConvertElements.h: generic loop drivers and one rule
// template per mode, chosen by the pair's traits. Included only by the translation units that
// instantiate the kernels (one per source family).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "core/ZString.h"
#include "core/convert/ConvertElements.h"
#include "core/convert/detail/BlockSize.h"
#include "core/convert/detail/ElementRules.h"
#include "core/convert/detail/RealBlockForms.h"
#include "core/convert/detail/SourceTests.h"
#include "core/convert/detail/TruncateBlocks.h"

namespace Morvane::Lumo::Internal::Detail {

// ---- Text hooks (ConvertText.cpp) ---------------------------------------------------------
// "true" or "false" in a new block.
ZString boolText(bool value);
// strtod over the string's view in the C locale; `parsed` tells whether a character was
// consumed. 0.0 when nothing was parsed.
double parseLeadingNumber(const ZString& text, bool& parsed);
// "true" exactly, or a parsed number that is not zero (NaN included). Never fails.
bool parseBool(const ZString& text);

// ---- Loop drivers -------------------------------------------------------------------------
// Plain loops run in blocks of kBlock elements (BlockSize.h).

template <class S, class D>
inline constexpr bool bitwiseCopy = std::is_same_v<S, D> && std::is_trivially_copyable_v<S>;

// target[j] = Rule::Call(source[j]) for the kBlock elements of one block. Floating values
// into integers take the block forms on the processor's own conversions (TruncateBlocks.h),
// where the element rules' range tests keep g++ from vectorising or leave it scalar code with
// selects.
template <class Rule, class S, class D>
inline void convertBlock(const S* source, D* target) {
  if constexpr (std::is_same_v<Rule, Convert<S, D>> && FloatingScalar<S> && IntegerScalar<D>) {
    truncateBlock<kBlock>(source, target);
  } else {
    for (std::size_t j = 0; j < kBlock; ++j) target[j] = Rule::Call(source[j]);
  }
}

template <class S>
using TestFlag = std::conditional_t<(sizeof(S) >= 8), uint64_t, uint32_t>;

// Converts one block into `block` and tells whether Test::Call(source[j], block[j]) holds for
// every element, tested without branches.
template <class Rule, class Test, class S, class D>
inline bool convertBlockTested(const S* source, D* block) {
  // Or-ed as an integer as wide as the source element: a bool accumulator, or one of
  // another width, keeps g++ from vectorising the block.
  TestFlag<S> failed = 0;
  // Kept a loop, so that the vectoriser rather than full unrolling takes it.
#pragma GCC unroll 1
  for (std::size_t j = 0; j < kBlock; ++j) {
    block[j] = Rule::Call(source[j]);
    failed |= TestFlag<S>(!Test::Call(source[j], block[j]));
  }
  return failed == 0;
}

}  // namespace Morvane::Lumo::Internal::Detail

// The complex pairs' block forms, built on the ones above and found by the drivers below.
#include "core/convert/detail/ComplexBlocks.h"

namespace Morvane::Lumo::Internal::Detail {

// target[i] = Rule::Call(source[i]) for every element.
template <class Rule, class S, class D>
inline void convertEach(const S* source, D* target, std::size_t count) {
  if constexpr (bitwiseCopy<S, D>) {
    std::memcpy(target, source, count * sizeof(S));
  } else {
    std::size_t i = 0;
    if constexpr (std::is_same_v<Rule, Convert<S, D>> && streamsLargeResults<S, D>) {
      if (count * sizeof(D) >= kStreamedTargetBytes) i = truncateStreamed(source, target, count);
    }
    if constexpr (std::is_trivially_copyable_v<D>) {
      for (; i + kBlock <= count; i += kBlock) convertBlock<Rule>(source + i, target + i);
    }
    for (; i < count; ++i) target[i] = Rule::Call(source[i]);
  }
}

// The Checked round trip of a pair whose values, or parts, have run forms of their own
// (RealBlockForms.h): a real pair, or a complex pair over the interleaved parts of its values,
// since a complex value comes back exactly when both of its parts do.
template <class Rule, class Test, class S, class D>
inline constexpr bool roundTripsInRuns =
    std::is_same_v<Rule, Convert<S, D>> && std::is_same_v<Test, RoundTrips<S, D>> &&
    ((RealElement<S> && RealElement<D>) || (ComplexElement<S> && ComplexElement<D>)) &&
    hasRealRunTest<PartOf<S>, PartOf<D>>;

// Converts the runs of real values that pass, from the first one, and returns how many values
// they hold (a multiple of the run, which is even); the run that fails is not stored.
template <RealScalar P, RealScalar Q>
inline std::size_t convertPassingRuns(const P* source, Q* target, std::size_t count) {
  // 256 bytes of target at least: the test's reduction and branch are paid once a run.
  constexpr std::size_t run = std::max<std::size_t>(4 * kBlock, 256 / sizeof(Q));
  Q buffer[run];
  std::size_t i = 0;
  for (; i + run <= count && convertRealRunTested<run>(source + i, buffer); i += run) {
    std::copy(buffer, buffer + run, target + i);
  }
  return i;
}

// Converts a run of N values (a multiple of kBlock) whose source passed its test, with the
// element rules' results: integer parts into bool by their low byte, real values into a
// complex type with a plain loop over the run (which g++ vectorises where its loop over blocks
// of complex values stays scalar), the others with the unchecked kernel's blocks.
template <std::size_t N, class S, class D>
inline void convertTestedRun(const S* source, D* target) {
  if constexpr (IntegerScalar<PartOf<S>> && std::is_same_v<PartOf<D>, bool>) {
    // An integer part that passed into bool is 0 or 1, so its bool byte is its low byte: a
    // narrowing, which vectorises where the compare against zero does not.
    const auto* parts = partsOf(source);
    auto* bytes = reinterpret_cast<unsigned char*>(target);
    if constexpr (RealElement<S> && ComplexElement<D>) {
#pragma GCC unroll 1
      for (std::size_t j = 0; j < N; ++j) {
        bytes[2 * j] = static_cast<unsigned char>(parts[j]);
        bytes[2 * j + 1] = 0;
      }
    } else if constexpr (ComplexElement<S> && RealElement<D>) {
#pragma GCC unroll 1
      for (std::size_t j = 0; j < N; ++j) bytes[j] = static_cast<unsigned char>(parts[2 * j]);
    } else {
#pragma GCC unroll 1
      for (std::size_t j = 0; j < N * sizeof(S) / sizeof(PartOf<S>); ++j) bytes[j] = static_cast<unsigned char>(parts[j]);
    }
  } else if constexpr (RealElement<S> && ComplexElement<D>) {
#pragma GCC unroll 1
    for (std::size_t j = 0; j < N; ++j) target[j] = Convert<S, D>::Call(source[j]);
  } else if constexpr (sizeof(S) >= 8) {
    // Kept a loop of blocks, as in the unchecked kernel: fully unrolled, g++ leaves blocks of
    // wide elements partly scalar (blocks of narrow ones gain from it).
#pragma GCC unroll 1
    for (std::size_t j = 0; j < N; j += kBlock) convertBlock<Convert<S, D>>(source + j, target + j);
  } else {
    for (std::size_t j = 0; j < N; j += kBlock) convertBlock<Convert<S, D>>(source + j, target + j);
  }
}

// Converts and tests each element: Test::Call(source, written) -> bool. Pairs whose source
// tells the round trip alone (SourceTests.h) test a run and then convert it straight into the
// target. Others convert a block into a local buffer, test it without branches and store it
// when it passes; pairs with run forms run the same way on longer runs. A block or run that
// fails is left to the element loop from its first element, which stores the slots up to the
// first failing one: a failing buffer need not hold the element rules' values.
template <class Rule, class Test, class S, class D>
inline bool convertEachTested(const S* source, D* target, std::size_t count) {
  std::size_t i = 0;
  if constexpr (std::is_same_v<Rule, Convert<S, D>> && std::is_same_v<Test, RoundTrips<S, D>> &&
                testsSourceFirst<S, D>) {
    // 512 bytes of source a run: the test's reduction and branch are paid once a run.
    constexpr std::size_t run = 512 / sizeof(S);
    if constexpr (writesBoolsInTest<S, D>) {
      D written[run];
      for (; i + run <= count && sourceComesBack<run, S, D>(source + i, written); i += run) {
        std::copy(written, written + run, target + i);
      }
    } else {
      for (; i + run <= count && sourceComesBack<run, S, D>(source + i, nullptr); i += run) {
        convertTestedRun<run>(source + i, target + i);
      }
    }
  } else if constexpr (roundTripsInRuns<Rule, Test, S, D>) {
    constexpr std::size_t parts = ComplexElement<S> ? 2 : 1;
    i = convertPassingRuns(partsOf(source), partsOf(target), parts * count) / parts;
  } else {
    for (; i + kBlock <= count; i += kBlock) {
      D block[kBlock];
      if (!convertBlockTested<Rule, Test>(source + i, block)) break;
      std::copy(block, block + kBlock, target + i);
    }
  }
  for (; i < count; ++i) {
    target[i] = Rule::Call(source[i]);
    if (!Test::Call(source[i], target[i])) return false;
  }
  return true;
}

// True when every source element is its type's default value; writes nothing.
template <class S>
inline bool allDefault(const S* source, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!IsDefault<S>::Call(source[i])) return false;
  }
  return true;
}

// ---- Rules per mode (count >= 1) ----------------------------------------------------------
// The mode-dispatching kernel trusts the ranges of the types; the fixed Checked kernel
// tests wherever a value can fail to come back.
enum class CheckedPolicy { TrustRanges, RoundTripAlways };

template <class S, class D, CheckedPolicy policy>
bool runChecked(const S* source, D* target, std::size_t count) {
  using Pair = PairTraits<S, D>;
  if constexpr (Pair::numeric) {
    constexpr bool noTest = policy == CheckedPolicy::TrustRanges ? Pair::rangeContained
                                                                   : Pair::alwaysRoundTrips;
    if constexpr (noTest) {
      convertEach<Convert<S, D>>(source, target, count);
      return true;
    } else {
      return convertEachTested<Convert<S, D>, RoundTrips<S, D>>(source, target, count);
    }
  } else if constexpr (Pair::identity && Pair::converts) {
    convertEach<Convert<S, D>>(source, target, count);  // text and time types copy
    return true;
  } else if constexpr (Pair::copiesThenTestsDefault) {
    for (std::size_t i = 0; i < count; ++i) {
      target[i] = Convert<S, D>::Call(source[i]);
      if (!IsDefault<S>::Call(source[i])) return false;
    }
    return true;
  } else {
    return allDefault(source, count);
  }
}

template <class S, class D>
bool runUnchecked(const S* source, D* target, std::size_t count) {
  if constexpr (PairTraits<S, D>::converts) {
    convertEach<Convert<S, D>>(source, target, count);
    return true;
  } else {
    return false;
  }
}

template <class S, class D>
bool runUncheckedWithText(const S* source, D* target, std::size_t count) {
  if constexpr (FormattableNumber<S> && std::is_same_v<D, ZString>) {
    return numbersToZStrings(source, target, count);
  } else if constexpr (std::is_same_v<S, bool> && std::is_same_v<D, ZString>) {
    for (std::size_t i = 0; i < count; ++i) target[i] = boolText(storedBool(source[i]));
    return true;
  } else if constexpr (std::is_same_v<S, ZString> && FormattableNumber<D>) {
    for (std::size_t i = 0; i < count; ++i) {
      bool parsed = false;
      target[i] = ScalarCast<double, D>::Call(parseLeadingNumber(source[i], parsed));
      if (!parsed) return false;
    }
    return true;
  } else if constexpr (std::is_same_v<S, ZString> && std::is_same_v<D, bool>) {
    for (std::size_t i = 0; i < count; ++i) target[i] = parseBool(source[i]);
    return true;
  } else {
    return runUnchecked(source, target, count);
  }
}

}  // namespace Morvane::Lumo::Internal::Detail

namespace Morvane::Lumo::Internal {

template <class S, class D>
bool convertElements(const S* source, D* target, std::size_t count, ConversionMode mode) {
  if (count == 0) return Detail::PairTraits<S, D>::converts;
  switch (mode) {
    case ConversionMode::Checked:
      return Detail::runChecked<S, D, Detail::CheckedPolicy::TrustRanges>(source, target, count);
    case ConversionMode::Unchecked:
      return Detail::runUnchecked(source, target, count);
    case ConversionMode::UncheckedWithText:
      return Detail::runUncheckedWithText(source, target, count);
  }
  return false;
}

template <class S, class D>
bool convertElementsChecked(const S* source, D* target, std::size_t count) {
  return count == 0 || Detail::runChecked<S, D, Detail::CheckedPolicy::RoundTripAlways>(source, target, count);
}

template <class S, class D>
bool convertElementsUnchecked(const S* source, D* target, std::size_t count) {
  return count == 0 || Detail::runUnchecked(source, target, count);
}

template <class S, class D>
bool convertElementsUncheckedWithText(const S* source, D* target, std::size_t count) {
  return count == 0 || Detail::runUncheckedWithText(source, target, count);
}

template <class S, class D>
bool convertElementChecked(const S* source, D* target) {
  return Detail::runChecked<S, D, Detail::CheckedPolicy::RoundTripAlways>(source, target, 1);
}

template <class S, class D>
bool convertElementUnchecked(const S* source, D* target) {
  return Detail::runUnchecked(source, target, 1);
}

}  // namespace Morvane::Lumo::Internal
