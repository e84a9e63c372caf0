// Random (source type, target type, mode, bit pattern) conversions: the kernel families must
// agree with each other and with the single-element primitives. Input: byte 0 source type,
// byte 1 target type, byte 2 mode, byte 3 a quarter of the default values put first, the rest
// the elements' bytes.

#include <algorithm>
#include <complex>
#include <memory>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/ElementTypes.h"
#include "core/PropertyPath.h"
#include "core/ZString.h"
#include "core/convert/ConvertElements.h"
#include "core/convert/detail/ConvertTraits.h"

namespace {

using namespace Morvane::Lumo;
namespace D = Morvane::Lumo::Internal::Detail;

// An element made from raw bytes; bools are kept to 0 and 1, the data model's only values.
template <class T>
T elementFrom(const uint8_t* bytes, std::size_t size) {
  if constexpr (std::is_same_v<T, ZString>) {
    return ZString(reinterpret_cast<const char*>(bytes), size);
  } else if constexpr (std::is_same_v<T, PropertyPath>) {
    return size > 0 && (bytes[0] & 1) ? PropertyPath({PropertyPath::Element(uint64_t{bytes[0]})}) : PropertyPath();
  } else {
    unsigned char raw[sizeof(T)] = {};
    std::memcpy(raw, bytes, size < sizeof(T) ? size : sizeof(T));
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, Complex<bool>>) {
      for (unsigned char& b : raw) b &= 1;
    }
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return value;
  }
}

template <class T>
std::string bytesOf(const T& value) {
  if constexpr (std::is_same_v<T, ZString>) {
    return "text:" + std::string(std::string_view(value));
  } else {
    return std::string(reinterpret_cast<const char*>(&value), sizeof(T));
  }
}

struct Outcome {
  bool result;
  std::vector<std::string> slots;
  bool operator==(const Outcome&) const = default;
};

// Runs on plain arrays (std::vector<bool> has none), the target filled with a marker.
template <class S, class Dst, class Run>
Outcome outcomeOf(const S* source, std::size_t count, Run run) {
  const auto target = std::make_unique<Dst[]>(count);
  if constexpr (D::NumericElement<Dst>) std::fill(target.get(), target.get() + count, Internal::castElement<int8_t, Dst>(77));
  Outcome outcome{run(source, target.get(), count), {}};
  for (std::size_t i = 0; i < count; ++i) outcome.slots.push_back(bytesOf(target[i]));
  return outcome;
}

// `lead` default values come first, so that the input's elements fall anywhere in the kernels'
// runs (up to 512 bytes of source) and blocks, after ones that passed.
template <class S, class Dst>
void check(uint32_t mode, std::size_t lead, const uint8_t* data, std::size_t size) {
  const std::size_t width = std::is_same_v<S, ZString> ? 6 : sizeof(S);
  const std::size_t given = std::min<std::size_t>((size + width - 1) / width, 40);
  const std::size_t count = lead + given;
  const auto elements = std::make_unique<S[]>(count);
  for (std::size_t i = 0; i < given; ++i) {
    const std::size_t at = i * width;
    elements[lead + i] = elementFrom<S>(data + at, size - at < width ? size - at : width);
  }
  const S* source = elements.get();
  namespace I = Morvane::Lumo::Internal;
  const auto loop = [](auto element) {
    return [element](const S* s, Dst* d, std::size_t n) {
      for (std::size_t i = 0; i < n; ++i) {
        if (!element(s + i, d + i)) return false;
      }
      return true;
    };
  };
  const Outcome checkedLoop = outcomeOf<S, Dst>(source, count, loop([](const S* s, Dst* d) { return I::convertElementChecked(s, d); }));
  const Outcome uncheckedLoop = outcomeOf<S, Dst>(source, count, loop([](const S* s, Dst* d) { return I::convertElementUnchecked(s, d); }));
  const Outcome fixed0 = outcomeOf<S, Dst>(source, count, [](const S* s, Dst* d, std::size_t n) { return I::convertElementsChecked(s, d, n); });
  const Outcome fixed1 = outcomeOf<S, Dst>(source, count, [](const S* s, Dst* d, std::size_t n) { return I::convertElementsUnchecked(s, d, n); });
  const Outcome fixed2 = outcomeOf<S, Dst>(source, count, [](const S* s, Dst* d, std::size_t n) { return I::convertElementsUncheckedWithText(s, d, n); });
  const Outcome dispatched = outcomeOf<S, Dst>(source, count, [mode](const S* s, Dst* d, std::size_t n) {
    return I::convertElements(s, d, n, static_cast<ConversionMode>(mode));
  });
  if (!(fixed0 == checkedLoop) || !(fixed1 == uncheckedLoop)) std::abort();
  using Pair = D::PairTraits<S, Dst>;
  const bool trusted = Pair::rangeContained && !Pair::alwaysRoundTrips;
  const Outcome expected = count == 0 ? Outcome{Pair::converts, {}}
                           : mode == 0    ? (trusted ? fixed1 : fixed0)
                           : mode == 1    ? fixed1
                           : mode == 2    ? fixed2
                                          : outcomeOf<S, Dst>(source, count, [](const S*, Dst*, std::size_t) { return false; });
  if (!(dispatched == expected)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const unsigned sourceIndex = data[0] % ElementTypes::size;
  const unsigned targetIndex = data[1] % ElementTypes::size;
  const uint32_t mode = data[2] % 5;
  unsigned s = 0;
  forEachType(ElementTypes{}, [&]<class S>() {
    if (s++ != sourceIndex) return;
    unsigned t = 0;
    forEachType(ElementTypes{}, [&]<class Dst>() {
      if (t++ != targetIndex) return;
      if constexpr (!std::is_same_v<Dst, PropertyPath>) {
        check<S, Dst>(mode, std::size_t{data[3]} * 4, data + 4, size - 4);
      }
    });
  });
  return 0;
}
