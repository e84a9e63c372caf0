#pragma once

// Helpers for the conversion kernel tests: run one kernel family on a run of elements and
// compare the result, the written slots and the untouched ones; failures name the source and
// target types and show the values.

#include <gtest/gtest.h>

#include <charconv>
#include <complex>
#include <cstddef>
#include <cstring>
#include <memory>
#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/ElementTypes.h"
#include "core/ZString.h"
#include "core/convert/ConvertElements.h"
#include "core/convert/detail/ConvertTraits.h"

namespace Morvane::Test {

namespace Conv = Morvane::Lumo::Internal;
namespace ConvDetail = Morvane::Lumo::Internal::Detail;
using Lumo::ConversionMode;

// Which kernel family a check runs.
enum class Kernel { Mode0, Mode1, Mode2, Fixed0, Fixed1, Fixed2 };

inline const char* kernelName(Kernel kernel) {
  constexpr const char* names[] = {"convertElements(Checked)", "convertElements(Unchecked)",
                                   "convertElements(UncheckedWithText)", "convertElementsChecked",
                                   "convertElementsUnchecked", "convertElementsUncheckedWithText"};
  return names[static_cast<int>(kernel)];
}

template <class S, class D>
bool runKernel(Kernel kernel, const S* source, D* target, std::size_t count) {
  switch (kernel) {
    case Kernel::Mode0: return Conv::convertElements(source, target, count, ConversionMode::Checked);
    case Kernel::Mode1: return Conv::convertElements(source, target, count, ConversionMode::Unchecked);
    case Kernel::Mode2:
      return Conv::convertElements(source, target, count, ConversionMode::UncheckedWithText);
    case Kernel::Fixed0: return Conv::convertElementsChecked(source, target, count);
    case Kernel::Fixed1: return Conv::convertElementsUnchecked(source, target, count);
    case Kernel::Fixed2: return Conv::convertElementsUncheckedWithText(source, target, count);
  }
  return false;
}

template <class T>
std::string typeName() {
  if constexpr (std::is_same_v<T, std::string>) {
    return "std::string";
  } else {
    return std::string(Lumo::wellKnownTypeOf<T>.toString());
  }
}

template <class S, class D>
std::string pairName() {
  return typeName<S>() + " -> " + typeName<D>();
}

// Values as text for failure messages; floating values exactly.
template <class T>
std::string show(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_arithmetic_v<T>) {
    char text[64];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
  } else if constexpr (ConvDetail::ComplexElement<T>) {
    return "{" + show(ConvDetail::realOf(value)) + ", " + show(ConvDetail::imagOf(value)) + "}";
  } else if constexpr (std::is_same_v<T, Lumo::ZString> || std::is_same_v<T, std::string>) {
    return "\"" + std::string(std::string_view(value)) + "\"";
  } else if constexpr (std::is_same_v<T, Lumo::Duration> || std::is_same_v<T, Lumo::TimePoint>) {
    return "{" + show(value.seconds) + ", " + show(value.fraction) + "}";
  } else {
    return "<path>";
  }
}

template <class T>
std::string showAll(const std::vector<T>& values) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + show(values[i]);
  return text + "]";
}

// Identity of two elements: bit for bit for plain values (NaN payloads and -0.0 included),
// equal text for strings.
template <class T>
bool sameElement(const T& a, const T& b) {
  if constexpr (std::is_same_v<T, Lumo::ZString>) {
    return std::string_view(a) == std::string_view(b);
  } else {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }
}

template <class T>
bool sameElements(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!sameElement(a[i], b[i])) return false;
  }
  return true;
}

// A target value that no rule of these tests writes by chance: a slot that still holds it
// was not touched.
template <class D>
D untouched() {
  if constexpr (std::is_same_v<D, Lumo::ZString>) {
    return Lumo::ZString("untouched");
  } else if constexpr (std::is_same_v<D, Lumo::Duration> || std::is_same_v<D, Lumo::TimePoint>) {
    return D{77, 77};
  } else if constexpr (std::is_same_v<D, bool>) {
    return true;
  } else {
    return Conv::castElement<int8_t, D>(77);
  }
}

// A run of elements in plain memory (std::vector<bool> has none).
template <class T>
std::unique_ptr<T[]> toArray(const std::vector<T>& values) {
  auto array = std::make_unique<T[]>(values.size());
  std::copy(values.begin(), values.end(), array.get());
  return array;
}

// Runs `kernel` on `source` and expects `passes`, with `written` in the first slots and every
// later slot untouched.
template <class S, class D>
void CheckRun(Kernel kernel, const std::vector<S>& source, bool passes, const std::vector<D>& written) {
  const auto sourceRun = toArray(source);
  const auto targetRun = toArray(std::vector<D>(source.size(), untouched<D>()));
  const bool result = runKernel(kernel, sourceRun.get(), targetRun.get(), source.size());
  const std::vector<D> target(targetRun.get(), targetRun.get() + source.size());
  std::vector<D> expected = written;
  expected.resize(source.size(), untouched<D>());
  EXPECT_EQ(result, passes) << pairName<S, D>() << " " << kernelName(kernel) << " on " << showAll(source);
  EXPECT_TRUE(sameElements(target, expected))
      << pairName<S, D>() << " " << kernelName(kernel) << " on " << showAll(source) << "\n  wrote    "
      << showAll(target) << "\n  expected " << showAll(expected);
}

// Every element converts: true, with `expected` written.
template <class S, class D>
void CheckConvert(Kernel kernel, const std::vector<S>& source, const std::vector<D>& expected) {
  CheckRun(kernel, source, true, expected);
}

// The run fails: false, with `written` in the first slots (the failing one included when its
// rule writes) and the rest untouched.
template <class S, class D>
void CheckConvertFails(Kernel kernel, const std::vector<S>& source, const std::vector<D>& written = {}) {
  CheckRun(kernel, source, false, written);
}

}  // namespace Morvane::Test
