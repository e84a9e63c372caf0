#pragma once

// Trace text of the arrays that the arbitrary waveform operations take (waveform bytes and
// floats, sequence steps). They keep a cut of their own, unlike the general array text of
// TraceText.h: at most 64 elements, and " ..." as soon as the 64th has been written, so an array
// of exactly 64 elements ends in " ... }" as well.
//
// Use: wrap the array with TracedArray(value) and pass it to TraceCall under its name:
//   TraceCall(kNode, "LoadData", "data", TracedArray(data));
// The text is built only when the call line is traced (a wrapper holds a view, not a copy).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "driver/api/TraceText.h"
#include "driver/framework/AnyVector.h"

namespace Morvane::Orvix::ArbTrace {

// Elements shown before the " ..." mark.
inline constexpr std::size_t kShownElements = 64;

// A view of a caller's array for its trace text: "vector" or "AnyVector", the elements.
template <class T>
struct ArrayView {
  std::string_view kind;
  const T* data;
  std::size_t count;
};

template <class T>
ArrayView<T> TracedArray(const std::vector<T>& value) {
  return {"vector", value.data(), value.size()};
}
template <class T>
ArrayView<T> TracedArray(const Quenly::AnyVector<T>& value) {
  const auto* span = value.GetSpan();
  return {"AnyVector", span->data, static_cast<std::size_t>(span->count)};
}

// name=<kind>(<count>){ e0 e1 ... }: ints in decimal, floats and doubles in the default stream
// text, enumerations by display name (a value outside the table as its number), bytes as the
// characters with their codes. Found by argument-dependent lookup from the trace steps.
template <class T>
std::string FormatLogArgument(const char* name, const ArrayView<T>& value) {
  std::string out(name);
  out += '=';
  out += value.kind;
  out += '(';
  out += std::to_string(value.count);
  out += "){";
  for (std::size_t i = 0; i < value.count; ++i) {
    out += ' ';
    AppendTraceElement(out, value.data[i]);
    if (i + 1 >= kShownElements) {
      out += " ...";
      break;
    }
  }
  out += " }";
  return out;
}

}  // namespace Morvane::Orvix::ArbTrace
