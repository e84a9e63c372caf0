#pragma once

// Codecs of custom element types: each turns variant values of one custom type into a
// property tree and back, under a registered name. One process-wide registry holds them and
// starts with the codec "PropertyPath".
//
// A scalar is encoded as a map node, an array as a list of map nodes in storage order (the
// shape is not kept: decoding gives a one-dimensional array).
//
// Threads: registering, unregistering, encoding and decoding take the registry's one
// (non-recursive) mutex, and the codec functions run while it is held, so a codec function
// must not call any of the four.

#include <functional>
#include <mutex>
#include <stdexcept>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/LumoExport.h"
#include "core/PropertyPath.h"
#include "core/PropertyTree.h"
#include "core/ZString.h"
#include "core/variant/ScalarVariantData.h"
#include "core/variant/StdVectorVariantData.h"
#include "core/variant/ZVariant.h"

namespace Morvane::Lumo {

struct EncodedCustomTypeValues {
  ZString typeName;
  PropertyNode values;
};

namespace Internal {

struct CustomTypeCodec {
  ZString typeName;
  const std::type_info* type = nullptr;
  std::function<PropertyNode(const ZVariant&)> encode;
  std::function<ZVariant(const PropertyNode&)> decode;
};

class LUMO_API CustomTypeCodecRegistry {
 public:
  static CustomTypeCodecRegistry& instance();

  void add(CustomTypeCodec&& codec);
  bool remove(const std::type_info& type);
  EncodedCustomTypeValues encode(const ZVariant& value);
  ZVariant decode(const EncodedCustomTypeValues& encoded);

 private:
  CustomTypeCodecRegistry();
  void addLocked(CustomTypeCodec&& codec);

  std::mutex mutex_;
  std::vector<CustomTypeCodec> codecs_;
};

// std::runtime_error "The proposed addition conflicts with a previously registered codec."
// when a codec serves the same type or has the same name; the registry is then unchanged.
LUMO_API void registerCustomTypeCodec(CustomTypeCodec&& codec);
// True when a codec served `type` and was removed.
LUMO_API bool unregisterCustomTypeCodec(const std::type_info& type);

// Variants that take over custom-typed elements: one value (a counted scalar), or a vector
// with its shape (no extents and n > 0 elements means {n}).
template <class T>
ZVariant makeCustomScalarVariant(T value) {
  return ZVariant(new ScalarVariantDataRefCounted<T>(std::move(value)));
}

template <class T>
ZVariant makeCustomArrayVariant(std::vector<T>&& elements, ArrayDimensionsView dims, DataOrdering ordering) {
  return ZVariant(new StdVectorVariantData<T>(std::move(elements), dims, ordering));
}

}  // namespace Internal

// Encodes with the codec of the value's element type. std::runtime_error "No codec found to
// encode type <readable type name>" without one ("unknown" for data without a type, such as
// the null value).
LUMO_API EncodedCustomTypeValues encodeCustomType(const ZVariant& value);

// Decodes with the codec of that name; std::runtime_error "No codec found to decode type
// <name>" without one.
LUMO_API ZVariant decodeCustomType(const EncodedCustomTypeValues& encoded);

// A codec for T from the functions that encode and decode one element.
// Encoding a value whose elements are not T throws std::runtime_error "Data type mismatch,
// cannot provide iterable container"; decoding a node that is neither a map nor a list of maps
// throws std::out_of_range "PropertyNode is not a map".
template <class T>
Internal::CustomTypeCodec makeCustomTypeCodec(ZString typeName, std::function<PropertyMap(const T&)> encodeOne,
                                              std::function<T(const PropertyMap&)> decodeOne) {
  auto encode = [encodeOne = std::move(encodeOne)](const ZVariant& value) -> PropertyNode {
    if (value.isScalarStorage()) {
      value.checkIterable<T>();
      return PropertyNode(encodeOne(*value.getIf<T>()));
    }
    const auto elements = value.getIterableContainer<T>();
    PropertyList list;
    for (const T* p = elements.begin; p != elements.end; ++p) list.emplace_back(encodeOne(*p));
    return PropertyNode(std::move(list));
  };
  auto decode = [decodeOne = std::move(decodeOne)](const PropertyNode& node) -> ZVariant {
    if (const PropertyMap* map = node.asMap()) return Internal::makeCustomScalarVariant(decodeOne(*map));
    const PropertyList* list = node.asList();
    if (list == nullptr) throw std::out_of_range("PropertyNode is not a map");
    std::vector<T> elements;
    elements.reserve(list->size());
    for (const PropertyNode& element : *list) {
      const PropertyMap* map = element.asMap();
      if (map == nullptr) throw std::out_of_range("PropertyNode is not a map");
      elements.push_back(decodeOne(*map));
    }
    return Internal::makeCustomArrayVariant(std::move(elements), ArrayDimensionsView(), DataOrdering::RowMajor);
  };
  return {std::move(typeName), &typeid(T), std::move(encode), std::move(decode)};
}

// The element functions of the built-in codec: {"path": [name or index, ...]}, a name as a
// ZString value, an index as a uint64 value. Encoding a valueless element throws
// std::bad_variant_access. Decoding throws std::out_of_range ("Key not found: path",
// "PropertyNode is not a list", "PropertyNode is not a value") for a tree of another form,
// and std::runtime_error "Cannot convert ..." for a value that is not one string or one
// number; numbers are read unchecked (2.9 gives the index 2, true gives 1).
LUMO_API PropertyMap encodePropertyPath(const PropertyPath& path);
LUMO_API PropertyPath decodePropertyPath(const PropertyMap& map);

}  // namespace Morvane::Lumo
