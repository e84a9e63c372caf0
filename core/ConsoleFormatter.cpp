/*
 * Writes ZVariant values, property nodes and property paths as text to a std::ostream. PrintTo
 * always uses a one-line brace format. ConsoleFormatter::serialize writes values the same way, but
 * writes nodes as an indented tree. Both formats print a leaf value through writeValue, which
 * picks how to read the elements from the value's well-known type code. Property-side PrintTo
 * overloads first convert to their F-forms.
 */
#include "core/ConsoleFormatter.h"

#include <complex>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace Morvane::Lumo {
namespace {

using Internal::WellKnownTypeValue;

// The elements of `value` converted to T (unchecked), separated by ", ".
template <class T, class S, class Write>
void writeElements(const ZVariantGeneric<S>& value, std::ostream& os, Write write) {
  // Elements are read as T without conversion checks, through a pointer range.
  const auto elements = value.template getIterableContainer<T>(ConversionMode::Unchecked);
  for (const T* p = elements.begin; p != elements.end; ++p) {
    if (p != elements.begin) os << ", ";
    write(*p);
  }
}

template <class S>
void writeElementsOf(const ZVariantGeneric<S>& value, std::ostream& os) {
  // Named codes are handled first. Any other code is read as std::complex<double> when it is at
  // least 0x8000, as std::uint64_t when bit 0x4000 is set, and as std::int64_t otherwise.
  const std::uint16_t code = value.wellKnownDataType().code();
  switch (static_cast<WellKnownTypeValue>(code)) {
    case WellKnownTypeValue::String:
      return writeElements<ZString>(value, os, [&](const ZString& s) { os << '\'' << s << '\''; });
    case WellKnownTypeValue::Duration:
    // Duration and TimePoint both read as TimePoint, printed as "(s:seconds, f:fraction)".
    case WellKnownTypeValue::TimePoint:
      return writeElements<TimePoint>(value, os, [&](const TimePoint& t) {
        os << "(s:" << t.seconds << ", f:" << t.fraction << ")";
      });
    case WellKnownTypeValue::Bool:
      // std::boolalpha stays set on the stream after this call.
      os << std::boolalpha;
      return writeElements<bool>(value, os, [&](bool b) { os << b; });
    case WellKnownTypeValue::Double:
    // Float values are read and printed as double.
    case WellKnownTypeValue::Float:
      return writeElements<double>(value, os, [&](double d) { os << d; });
    case WellKnownTypeValue::CustomType:
      // No elements are written, only this fixed text.
      os << "ZVariant with custom type data";
      return;
    default:
      break;
  }
  if (code >= 0x8000)
    writeElements<std::complex<double>>(value, os, [&](const std::complex<double>& c) { os << c; });
  else if ((code & 0x4000) != 0)
    writeElements<std::uint64_t>(value, os, [&](std::uint64_t u) { os << u; });
  else
    writeElements<std::int64_t>(value, os, [&](std::int64_t i) { os << i; });
}

// Takes its own copy, so the caller's value is never touched.
template <class S>
void writeValue(ZVariantGeneric<S> copy, std::ostream& os) {
  const ZVariantGeneric<S> value(std::move(copy));
  const ArrayDimensionsView dims = value.dimensions();
  if (isEmpty(dims)) {
    // An empty shape prints "null" when the value holds void, and "[]" otherwise.
    os << (value.template is<void>() ? "null" : "[]");
    return;
  }
  // Only shapes whose lengths are all 1 print bare, and others print one flat list. For example,
  // {2, 2} gives [a, b, c, d] in element order.
  const bool bracketed = !isScalar(dims);
  if (bracketed) os << '[';
  writeElementsOf(value, os);
  if (bracketed) os << ']';
}

// ---- Brace format --------------------------------------------------------------------------

void writeBraces(const FPropertyNode& node, std::ostream& os);

void writeBraces(const FPropertyList& list, std::ostream& os) {
  os << '{';
  // The separator starts empty, so no ", " comes before the first element.
  const char* separator = "";
  for (const FPropertyNode& node : list) {
    os << separator;
    writeBraces(node, os);
    separator = ", ";
  }
  os << '}';
}

void writeBraces(const FPropertyMap& map, std::ostream& os) {
  os << '{';
  const char* separator = "";
  for (const FPropertyMapEntry& entry : map) {
    // Each map entry prints as {'key', value}.
    os << separator << "{'" << entry.key.view() << "', ";
    writeBraces(entry.value, os);
    os << '}';
    separator = ", ";
  }
  os << '}';
}

void writeBraces(const FPropertyNode& node, std::ostream& os) {
  if (const ZVariant* value = node.asValue())
    writeValue(*value, os);
  else if (const FPropertyList* list = node.asList())
    writeBraces(*list, os);
  else if (const FPropertyMap* map = node.asMap())
    writeBraces(*map, os);
  else
    os << "<NULL>";
}

// ---- Tree format ---------------------------------------------------------------------------

constexpr std::string_view kListLead = "|--->";
// Nested map entries start on a new line beginning with "|", followed by the accumulated indent.
constexpr std::string_view kNestedLead = "\n|";
constexpr std::string_view kNestedMarker = "`-->";
constexpr std::string_view kIndentStep = "    ";

// Node is PropertyNode or FPropertyNode: both answer asValue, asList and asMap.
template <class Node>
void writeTree(const Node& node, std::string_view lead, const std::string& indent, std::string_view marker,
               std::ostream& os) {
  // A leaf value ends its line.
  if (const ZVariant* value = node.asValue()) {
    writeValue(*value, os);
    os << '\n';
  } else if (const auto* list = node.asList()) {
    // Each list element restarts with the top-level lead, an empty indent and no marker, so
    // nesting depth is not carried into lists.
    for (const auto& element : *list) writeTree(element, kListLead, std::string(), std::string_view(), os);
  } else if (const auto* map = node.asMap()) {
    const std::string nestedIndent = indent + std::string(kIndentStep);
    for (const auto& entry : *map) {
      // For a map {a: {b: 2}}, the outer entry writes "|---> 'a': " and the inner one writes "\n|
      // `--> 'b': 2\n".
      os << lead << indent << marker << " '" << entry.key.view() << "': ";
      writeTree(entry.value, kNestedLead, nestedIndent, kNestedMarker, os);
    }
  }
}

}  // namespace

void PrintTo(const ZVariant& value, std::ostream* os) { writeValue(value, *os); }
void PrintTo(const ZVariantAbi& value, std::ostream* os) { writeValue(value, *os); }
void PrintTo(const FPropertyNode& node, std::ostream* os) { writeBraces(node, *os); }
void PrintTo(const FPropertyList& list, std::ostream* os) { writeBraces(list, *os); }
void PrintTo(const FPropertyMap& map, std::ostream* os) { writeBraces(map, *os); }
// Property forms are converted to their F-forms and then written in the same brace format.
void PrintTo(const PropertyNode& node, std::ostream* os) { writeBraces(FPropertyNode(node), *os); }
void PrintTo(const PropertyList& list, std::ostream* os) { writeBraces(FPropertyList(list), *os); }
void PrintTo(const PropertyMap& map, std::ostream* os) { writeBraces(FPropertyMap(map), *os); }

void PrintTo(const PropertyPath& path, std::ostream* os) {
  *os << '{';
  const char* separator = "";
  for (const PropertyPath::Element& element : path.elements) {
    *os << separator;
    // An InternedString step prints through view(), and any other step type through operator<<.
    std::visit([os](const auto& step) {
      if constexpr (std::is_same_v<std::decay_t<decltype(step)>, InternedString>)
        *os << step.view();
      else
        *os << step;
    }, element);
    separator = ", ";
  }
  *os << '}';
}

std::ostream& ConsoleFormatter::serialize(ZVariant value, std::ostream& os) {
  // Same output as PrintTo, but the stream is returned so calls can be chained.
  writeValue(std::move(value), os);
  return os;
}

std::ostream& ConsoleFormatter::serialize(ZVariantAbi value, std::ostream& os) {
  writeValue(std::move(value), os);
  return os;
}

std::ostream& ConsoleFormatter::serialize(const PropertyNode& node, std::ostream& os) {
  // Nodes are written in tree format and start at the top level with no indent.
  writeTree(node, kListLead, std::string(), std::string_view(), os);
  return os;
}

std::ostream& ConsoleFormatter::serialize(const FPropertyNode& node, std::ostream& os) {
  writeTree(node, kListLead, std::string(), std::string_view(), os);
  return os;
}

}  // namespace Morvane::Lumo
