/*
 * Keeps the process-wide list of custom-type codecs and runs encoding and decoding through it,
 * looking a codec up by the value's std::type_info to encode and by its registered name to decode.
 * Every member function that touches the list takes the one mutex, except the constructor, which
 * installs the PropertyPath codec before the registry can be reached. The free functions only
 * forward to the single instance, and encodePropertyPath/decodePropertyPath are the element
 * functions of that built-in codec.
 */
#include "core/CustomTypeCodec.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "core/convert/ConversionMode.h"

namespace Morvane::Lumo {
namespace Internal {
namespace {

// The type as written in source ("Morvane::Lumo::PropertyPath"), or the compiler's name when
// it cannot be demangled.
std::string readableTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, so std::free releases it when the unique_ptr leaves
  // scope.
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  // A nonzero status or a null buffer means demangling failed, and the raw compiler name is used
  // instead.
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace

CustomTypeCodecRegistry& CustomTypeCodecRegistry::instance() {
  // A function-local static is built once, on first call, even when several threads call at the
  // same time.
  static CustomTypeCodecRegistry registry;
  return registry;
}

CustomTypeCodecRegistry::CustomTypeCodecRegistry() {
  // No lock is taken here: the object is still under construction, so no other caller can reach
  // mutex_ yet.
  addLocked(makeCustomTypeCodec<PropertyPath>("PropertyPath", encodePropertyPath, decodePropertyPath));
}

void CustomTypeCodecRegistry::add(CustomTypeCodec&& codec) {
  const std::lock_guard lock(mutex_);
  addLocked(std::move(codec));
}

void CustomTypeCodecRegistry::addLocked(CustomTypeCodec&& codec) {
  // Type and name must each stay unique, so that encode (by type) and decode (by name) can each
  // match at most one codec.
  const bool conflicts = std::any_of(codecs_.begin(), codecs_.end(), [&](const CustomTypeCodec& present) {
    return *present.type == *codec.type || std::string_view(present.typeName) == std::string_view(codec.typeName);
  });
  // Throwing before push_back leaves the list untouched.
  if (conflicts) throw std::runtime_error("The proposed addition conflicts with a previously registered codec.");
  codecs_.push_back(std::move(codec));
}

bool CustomTypeCodecRegistry::remove(const std::type_info& type) {
  const std::lock_guard lock(mutex_);
  const auto found =
      std::find_if(codecs_.begin(), codecs_.end(), [&](const CustomTypeCodec& c) { return *c.type == type; });
  if (found == codecs_.end()) return false;
  codecs_.erase(found);
  return true;
}

EncodedCustomTypeValues CustomTypeCodecRegistry::encode(const ZVariant& value) {
  const std::type_info* type = value.typeInfo();
  // This is checked before locking; data without a type, such as the null value, reports
  // "unknown".
  if (type == nullptr) throw std::runtime_error("No codec found to encode type unknown");
  const std::lock_guard lock(mutex_);
  const auto found =
      std::find_if(codecs_.begin(), codecs_.end(), [&](const CustomTypeCodec& c) { return *c.type == *type; });
  if (found == codecs_.end()) throw std::runtime_error("No codec found to encode type " + readableTypeName(*type));
  // The codec's encode runs while the mutex is still held.
  return {found->typeName, found->encode(value)};
}

ZVariant CustomTypeCodecRegistry::decode(const EncodedCustomTypeValues& encoded) {
  const ZString name = encoded.typeName;
  // The view points into the local copy, which outlives the search.
  const std::string_view nameText = name;
  const std::lock_guard lock(mutex_);
  const auto found =
      std::find_if(codecs_.begin(), codecs_.end(), [&](const CustomTypeCodec& c) { return std::string_view(c.typeName) == nameText; });
  if (found == codecs_.end()) throw std::runtime_error("No codec found to decode type " + std::string(nameText));
  return found->decode(encoded.values);
}

void registerCustomTypeCodec(CustomTypeCodec&& codec) { CustomTypeCodecRegistry::instance().add(std::move(codec)); }

bool unregisterCustomTypeCodec(const std::type_info& type) { return CustomTypeCodecRegistry::instance().remove(type); }

}  // namespace Internal

EncodedCustomTypeValues encodeCustomType(const ZVariant& value) {
  return Internal::CustomTypeCodecRegistry::instance().encode(value);
}

ZVariant decodeCustomType(const EncodedCustomTypeValues& encoded) {
  return Internal::CustomTypeCodecRegistry::instance().decode(encoded);
}

PropertyMap encodePropertyPath(const PropertyPath& path) {
  PropertyList steps;
  steps.reserve(path.elements.size());
  for (const PropertyPath::Element& element : path.elements) {
    // Names are stored as ZString values, so decoding can tell them apart from indices with
    // is<ZString>().
    std::visit([&](const auto& step) {
      if constexpr (std::is_same_v<std::decay_t<decltype(step)>, InternedString>)
        steps.emplace_back(ZString(step.view()));
      else
        steps.emplace_back(step);
    }, element);
  }
  // The result has a single key whose node is the list of steps, in path order.
  return PropertyMap{{Internal::s_pathName, PropertyNode(std::move(steps))}};
}

// Numbers go through the unchecked conversion rules, which define every double (NaN and out
// of range included) instead of casting.
PropertyPath decodePropertyPath(const PropertyMap& map) {
  // map.at throws when the key is absent.
  const PropertyList* steps = map.at(Internal::s_pathName).asList();
  if (steps == nullptr) throw std::out_of_range("PropertyNode is not a list");
  PropertyPath path;
  path.elements.reserve(steps->size());
  for (const PropertyNode& step : *steps) {
    const ZVariant* value = step.asValue();
    if (value == nullptr) throw std::out_of_range("PropertyNode is not a value");
    // Anything other than a string becomes an index, read without range checks: 2.9 gives 2.
    if (value->is<ZString>())
      path.elements.emplace_back(InternedString(std::string_view(value->value<ZString>(ConversionMode::Unchecked))));
    else
      path.elements.emplace_back(value->value<std::uint64_t>(ConversionMode::Unchecked));
  }
  return path;
}

}  // namespace Morvane::Lumo
