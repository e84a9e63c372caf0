#pragma once

// One relation test over every (source, target) pair with a dozen canonical values per type,
// in place of thousands of near-copies: the kernel families must agree with each other and
// with the single-element primitives wherever they are meant to. The rows are checked by
// source family in separate files, so that the pairs compile in parallel.

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/PropertyPath.h"
#include "tests/support/CanonicalValues.h"
#include "tests/support/ConvertChecks.h"

namespace Morvane::Test::KernelRelations {


using Morvane::Lumo::Complex;
using Morvane::Lumo::Duration;
using Morvane::Lumo::PropertyPath;
using Morvane::Lumo::TimePoint;
using Morvane::Lumo::ZString;
namespace Lumo = Morvane::Lumo;

// ---- The pairs where the dispatching Checked kernel trusts the ranges ----------------------
template <class T, class... Ts>
constexpr bool isOneOf = (std::is_same_v<T, Ts> || ...);

template <class S, class D>
constexpr bool trustedByModeZero() {
  using CF = std::complex<float>;
  using CD = std::complex<double>;
  return (isOneOf<S, int32_t, uint32_t, int64_t, uint64_t> && isOneOf<D, float, CF>) ||
         (isOneOf<S, int64_t, uint64_t> && isOneOf<D, double, CD>) ||
         (std::is_same_v<S, float> && isOneOf<D, float, double, CF, CD>) ||
         (std::is_same_v<S, double> && isOneOf<D, double, CD>) ||
         (isOneOf<S, Complex<int32_t>, Complex<uint32_t>, Complex<int64_t>, Complex<uint64_t>> &&
          std::is_same_v<D, CF>) ||
         (isOneOf<S, Complex<int64_t>, Complex<uint64_t>> && std::is_same_v<D, CD>) ||
         (std::is_same_v<S, CF> && isOneOf<D, CF, CD>) || (std::is_same_v<S, CD> && std::is_same_v<D, CD>);
}

// Empty runs convert exactly for the pairs with an Unchecked conversion.
template <class S, class D>
constexpr bool emptyRunConverts() {
  constexpr bool numeric = !std::is_same_v<S, std::string> && Lumo::wellKnownTypeOf<S>.isNumeric() &&
                           Lumo::wellKnownTypeOf<D>.isNumeric();
  return numeric || (std::is_same_v<S, D> && isOneOf<S, ZString, Duration, TimePoint>) ||
         (std::is_same_v<S, Duration> && std::is_same_v<D, TimePoint>) ||
         (std::is_same_v<S, std::string> && std::is_same_v<D, ZString>);
}

template <class S, class D>
constexpr bool hasTextRule() {
  using Reals = Lumo::TypeList<int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t,
                               uint64_t, float, double, bool>;
  bool sourceReal = false, targetReal = false;
  Lumo::forEachType(Reals{}, [&]<class T>() {
    sourceReal = sourceReal || std::is_same_v<S, T>;
    targetReal = targetReal || std::is_same_v<D, T>;
  });
  return (sourceReal && std::is_same_v<D, ZString>) || (std::is_same_v<S, ZString> && targetReal);
}

// ---- Type-erased pairs --------------------------------------------------------------------
// The checks run on erased kernels, so that each of the 675 pairs instantiates only a few
// small wrappers and the test stays quick to compile.
struct TargetType {
  void* (*allocate)(std::size_t count);  // `count` untouched slots
  void (*release)(void* slots);
  std::string (*bytes)(const void* slots, std::size_t index);
  std::string (*show)(const void* slots, std::size_t index);
  bool (*same)(const void* slots, const void* others, std::size_t count);  // byte for byte
};

template <class D>
struct TargetOps {
  static void* allocate(std::size_t count) {
    D* slots = new D[count];
    std::fill(slots, slots + count, untouched<D>());
    return slots;
  }
  static void release(void* slots) { delete[] static_cast<D*>(slots); }
  static std::string bytes(const void* slots, std::size_t index) {
    const D& slot = static_cast<const D*>(slots)[index];
    if constexpr (std::is_same_v<D, ZString>) {
      return "text:" + std::string(std::string_view(slot));
    } else {
      return std::string(reinterpret_cast<const char*>(&slot), sizeof(D));
    }
  }
  static std::string text(const void* slots, std::size_t index) {
    return show(static_cast<const D*>(slots)[index]);
  }
  static bool same(const void* slots, const void* others, std::size_t count) {
    if constexpr (std::is_trivially_copyable_v<D>) {
      return std::memcmp(slots, others, count * sizeof(D)) == 0;
    } else {
      for (std::size_t i = 0; i < count; ++i) {
        if (bytes(slots, i) != bytes(others, i)) return false;
      }
      return true;
    }
  }
  static constexpr TargetType type{&allocate, &release, &bytes, &text, &same};
};

// The kernels of one pair, selected by `Which`, behind one erased function per pair (one
// function rather than nine keeps this file quick to compile).
enum class Which { None, Mode0, Mode1, Mode2, Mode3, Fixed0, Fixed1, Fixed2, CheckedElements, UncheckedElements };
using PairRunner = bool (*)(Which which, const void* source, void* target, std::size_t count);

struct PairUnderTest {
  std::string (*sourceName)();
  std::string (*targetName)();
  const TargetType* target;
  PairRunner runner;
  bool trusted, textRule, emptyConverts;

  std::string name() const { return sourceName() + " -> " + targetName(); }
};

template <class S, class D>
bool runPair(Which which, const void* erasedSource, void* erasedTarget, std::size_t n) {
  const S* s = static_cast<const S*>(erasedSource);
  D* d = static_cast<D*>(erasedTarget);
  switch (which) {
    case Which::Mode0: return Conv::convertElements(s, d, n, ConversionMode::Checked);
    case Which::Mode1: return Conv::convertElements(s, d, n, ConversionMode::Unchecked);
    case Which::Mode2: return Conv::convertElements(s, d, n, ConversionMode::UncheckedWithText);
    case Which::Mode3: return Conv::convertElements(s, d, n, static_cast<ConversionMode>(3));
    case Which::Fixed0: return Conv::convertElementsChecked(s, d, n);
    case Which::Fixed1: return Conv::convertElementsUnchecked(s, d, n);
    case Which::Fixed2: return Conv::convertElementsUncheckedWithText(s, d, n);
    case Which::None:
      return false;
    case Which::CheckedElements:
    case Which::UncheckedElements:
      // The array that a primitive implies: elements in order up to the first failure.
      for (std::size_t i = 0; i < n; ++i) {
        const bool passed = which == Which::CheckedElements ? Conv::convertElementChecked(s + i, d + i)
                                                            : Conv::convertElementUnchecked(s + i, d + i);
        if (!passed) return false;
      }
      return true;
  }
  return false;
}

template <class S, class D>
constexpr PairUnderTest pairUnderTest{&typeName<S>,          &typeName<D>,         &TargetOps<D>::type,
                                      &runPair<S, D>,
                                      trustedByModeZero<S, D>(), hasTextRule<S, D>(), emptyRunConverts<S, D>()};

// A source run, erased: its elements and their text for messages.
struct SourceRun {
  const void* elements;
  std::size_t count;
  std::string text;
};

// ---- The relations ------------------------------------------------------------------------
struct Outcome {
  bool result = false;
  std::vector<std::string> slots;  // bytes of each slot
  std::string text;
};

inline Outcome run(const PairUnderTest& pair, Which kernel, const SourceRun& source) {
  const TargetType& type = *pair.target;
  std::unique_ptr<void, void (*)(void*)> target(type.allocate(source.count), type.release);
  Outcome outcome;
  outcome.result = kernel == Which::None ? false : pair.runner(kernel, source.elements, target.get(), source.count);
  outcome.text = outcome.result ? "true [" : "false [";
  for (std::size_t i = 0; i < source.count; ++i) {
    outcome.slots.push_back(type.bytes(target.get(), i));
    outcome.text += (i ? ", " : "") + type.show(target.get(), i);
  }
  outcome.text += "]";
  return outcome;
}

inline void expectSame(const PairUnderTest& pair, const SourceRun& source, const char* what, const Outcome& a,
                const Outcome& b) {
  EXPECT_TRUE(a.result == b.result && a.slots == b.slots)
      << pair.name() << ": " << what << " on " << source.text << "\n  " << a.text << "\n  " << b.text;
}

// Returns whether the fixed Checked kernel failed the run.
inline bool checkRun(const PairUnderTest& pair, const SourceRun& source) {
  const Outcome mode0 = run(pair, Which::Mode0, source);
  const Outcome mode1 = run(pair, Which::Mode1, source);
  const Outcome fixed0 = run(pair, Which::Fixed0, source);
  const Outcome fixed1 = run(pair, Which::Fixed1, source);
  const Outcome fixed2 = run(pair, Which::Fixed2, source);
  expectSame(pair, source, "mode 1 vs convertElementsUnchecked", mode1, fixed1);
  expectSame(pair, source, "mode 2 vs convertElementsUncheckedWithText", run(pair, Which::Mode2, source), fixed2);
  if (!pair.textRule) expectSame(pair, source, "with text vs without", fixed2, fixed1);
  if (pair.trusted) {
    expectSame(pair, source, "mode 0 (trusted pair) vs Unchecked", mode0, fixed1);
  } else {
    expectSame(pair, source, "mode 0 vs convertElementsChecked", mode0, fixed0);
  }
  expectSame(pair, source, "convertElementsChecked vs convertElementChecked", fixed0,
             run(pair, Which::CheckedElements, source));
  expectSame(pair, source, "convertElementsUnchecked vs convertElementUnchecked", fixed1,
             run(pair, Which::UncheckedElements, source));
  const Outcome invalid = run(pair, Which::Mode3, source);
  const Outcome untouchedSlots = run(pair, Which::None, source);
  expectSame(pair, source, "mode 3 vs nothing written", invalid, untouchedSlots);
  return !fixed0.result;
}

inline void checkPair(const PairUnderTest& pair, const std::vector<SourceRun>& runs) {
  bool fixedCheckedFailed = false;
  for (const SourceRun& source : runs) fixedCheckedFailed = checkRun(pair, source) || fixedCheckedFailed;
  // The trusted pairs differ from the fixed Checked kernel for real, not only on paper.
  if (pair.trusted) {
    EXPECT_TRUE(fixedCheckedFailed) << pair.name();
  }

  for (Which kernel : {Which::Mode0, Which::Mode1, Which::Mode2, Which::Mode3}) {
    EXPECT_EQ(pair.runner(kernel, nullptr, nullptr, 0), pair.emptyConverts) << pair.name() << " count 0";
  }
  for (Which kernel : {Which::Fixed0, Which::Fixed1, Which::Fixed2}) {
    EXPECT_TRUE(pair.runner(kernel, nullptr, nullptr, 0)) << pair.name() << " fixed-mode kernel, count 0";
  }
}

// Long runs of a numeric pair against the element loop: the Checked kernels (the dispatching
// one as Unchecked where it trusts the ranges) on `count` elements, compared slot by slot.
inline void checkLongRun(const PairUnderTest& pair, const void* source, std::size_t count, const std::string& what) {
  const TargetType& type = *pair.target;
  const auto outcomeOf = [&](Which kernel) {
    std::unique_ptr<void, void (*)(void*)> target(type.allocate(count), type.release);
    const bool result = pair.runner(kernel, source, target.get(), count);
    return std::make_pair(result, std::move(target));
  };
  const auto checked = outcomeOf(Which::CheckedElements);
  const auto unchecked = outcomeOf(Which::UncheckedElements);
  for (const auto& [kernel, expected] : {std::make_pair(Which::Fixed0, &checked),
                                         std::make_pair(Which::Mode0, pair.trusted ? &unchecked : &checked)}) {
    const auto actual = outcomeOf(kernel);
    if (actual.first == expected->first && type.same(actual.second.get(), expected->second.get(), count)) continue;
    std::size_t slot = 0;
    while (slot < count && type.bytes(actual.second.get(), slot) == type.bytes(expected->second.get(), slot)) ++slot;
    ADD_FAILURE()
        << pair.name() << ", " << (kernel == Which::Fixed0 ? "convertElementsChecked" : "mode 0") << " on " << what
        << ": result " << actual.first << " (element loop " << expected->first << ")"
        << (slot < count ? ", slot " + std::to_string(slot) + " " + type.show(actual.second.get(), slot) + " (element loop " +
                               type.show(expected->second.get(), slot) + ")"
                         : std::string());
  }
}

// Each value of a numeric row inside a long run of zeros, and a long run of it alone: the
// kernels test and convert in runs of up to 512 bytes of source, and a value must pass or fail
// there exactly as in the element loop.
template <class S>
void checkLongRuns() {
  constexpr std::size_t count = 600;
  constexpr std::size_t at = 300;  // inside a run of every length, after runs that passed
  for (const S& value : canonicalValues<S>()) {
    std::vector<S> among(count, S{});
    among[at] = value;
    const std::vector<S> alone(count, value);
    const auto amongRun = toArray(among);
    const auto aloneRun = toArray(alone);
    const std::string shown = showAll(std::vector<S>{value});
    Lumo::forEachType(Lumo::ElementTypes{}, [&]<class D>() {
      if constexpr (Lumo::Internal::Detail::NumericElement<D>) {
        checkLongRun(pairUnderTest<S, D>, amongRun.get(), count, shown + " among zeros");
        checkLongRun(pairUnderTest<S, D>, aloneRun.get(), count, shown + " alone");
      }
    });
  }
}

// Every value alone, all of them, and all of them after a passing block (so that a failure
// falls in the second block of a blocked loop); numeric rows also in long runs.
template <class S>
void checkRow() {
  if constexpr (Lumo::Internal::Detail::NumericElement<S>) checkLongRuns<S>();
  const std::vector<S> values = canonicalValues<S>();
  std::vector<std::vector<S>> runs;
  for (const S& value : values) runs.push_back({value});
  runs.push_back(values);
  runs.push_back(std::vector<S>(17, S{}));
  runs.back().insert(runs.back().end(), values.rbegin(), values.rend());

  std::vector<std::unique_ptr<S[]>> storage;
  std::vector<SourceRun> erased;
  for (const auto& values : runs) {
    storage.push_back(toArray(values));
    erased.push_back({storage.back().get(), values.size(), showAll(values)});
  }
  Lumo::forEachType(Lumo::ElementTypes{}, [&]<class D>() {
    if constexpr (!std::is_same_v<D, PropertyPath>) checkPair(pairUnderTest<S, D>, erased);
  });
}

// Checks the rows of the element types for which Keep<S>::value holds.
template <template <class> class Keep>
void checkSourceRows() {
  Lumo::forEachType(Lumo::ElementTypes{}, [&]<class S>() {
    if constexpr (Keep<S>::value) checkRow<S>();
  });
}

}  // namespace Morvane::Test::KernelRelations
