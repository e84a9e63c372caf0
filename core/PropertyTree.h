#pragma once

// Property trees: self-describing structured values. A node is empty, one variant value, a
// list of nodes or a map from interned names to nodes, in two forms:
//   PropertyNode / PropertyList / PropertyMap     mutable, value semantics (a copy is deep,
//                                                 but variant data inside is shared)
//   FPropertyNode / FPropertyList / FPropertyMap  frozen: immutable, shared by pointer, safe
//                                                 to read from several threads at once
// Maps keep their entries in insertion order and never hold a key twice: the first entry for
// a key wins. Keys compare by interned pointer, so a lookup is one comparison per entry.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "core/InternedString.h"
#include "core/LumoExport.h"
#include "core/ZString.h"
#include "core/variant/ZVariant.h"

namespace Morvane::Lumo {

class PropertyNode;
class PropertyMap;

using PropertyList = std::vector<PropertyNode>;

// The alternatives of both node forms, in this order.
enum class PropertyNodeKind : std::size_t { Empty = 0, Value = 1, List = 2, Map = 3 };

struct PropertyMapEntry;

class LUMO_API PropertyMap {
 public:
  using Entries = std::vector<PropertyMapEntry>;
  using const_iterator = Entries::const_iterator;

  // Defined once the entry type is complete (below), as PropertyNode holds maps.
  PropertyMap() noexcept;
  PropertyMap(const PropertyMap& other);
  PropertyMap(PropertyMap&& other) noexcept;
  PropertyMap& operator=(const PropertyMap& other);
  PropertyMap& operator=(PropertyMap&& other) noexcept;
  ~PropertyMap();

  // Entries are taken in order; a key already present skips the later entry.
  template <class It>
  PropertyMap(It first, It last) {
    insert(first, last);
  }
  PropertyMap(std::initializer_list<PropertyMapEntry> entries);

  // Appends a copy of the entry when its key is absent; else points at the present entry,
  // whose node stays.
  std::pair<const_iterator, bool> insert(const PropertyMapEntry& entry);
  template <class It>
  void insert(It first, It last) {
    for (; first != last; ++first) insert(*first);
  }

  [[nodiscard]] const_iterator find(InternedString key) const;
  // The node of `key`, or null.
  [[nodiscard]] const PropertyNode* findNode(InternedString key) const;
  // std::out_of_range "Key not found: <key>" when absent.
  [[nodiscard]] const PropertyNode& at(InternedString key) const;

  [[nodiscard]] const_iterator begin() const noexcept;
  [[nodiscard]] const_iterator end() const noexcept;
  [[nodiscard]] std::size_t size() const noexcept;

 private:
  Entries entries_;
};

class LUMO_API PropertyNode {
 public:
  PropertyNode() = default;
  explicit PropertyNode(ZVariant value) : content_(std::in_place_index<1>, std::move(value)) {}
  // A scalar uint64 value.
  explicit PropertyNode(std::uint64_t value) : PropertyNode(ZVariant(value)) {}
  // A scalar ZString value; the argument is left without text.
  explicit PropertyNode(ZString&& text) : PropertyNode(ZVariant(std::move(text))) {}
  PropertyNode(PropertyList&& list) : content_(std::in_place_index<2>, std::move(list)) {}
  PropertyNode(PropertyMap&& map) : content_(std::in_place_index<3>, std::move(map)) {}

  // Empty also for a node left valueless by a failed assignment.
  [[nodiscard]] PropertyNodeKind kind() const noexcept {
    return content_.valueless_by_exception() ? PropertyNodeKind::Empty
                                             : static_cast<PropertyNodeKind>(content_.index());
  }
  [[nodiscard]] bool valueless() const noexcept { return content_.valueless_by_exception(); }

  // The content when the node is of that kind, else null.
  [[nodiscard]] const ZVariant* asValue() const noexcept { return std::get_if<1>(&content_); }
  [[nodiscard]] const PropertyList* asList() const noexcept { return std::get_if<2>(&content_); }
  [[nodiscard]] const PropertyMap* asMap() const noexcept { return std::get_if<3>(&content_); }

 private:
  std::variant<std::monostate, ZVariant, PropertyList, PropertyMap> content_;
};

struct PropertyMapEntry {
  InternedString key;
  PropertyNode value;
};

inline PropertyMap::PropertyMap() noexcept = default;
inline PropertyMap::PropertyMap(const PropertyMap& other) = default;
inline PropertyMap::PropertyMap(PropertyMap&& other) noexcept = default;
inline PropertyMap& PropertyMap::operator=(const PropertyMap& other) = default;
inline PropertyMap& PropertyMap::operator=(PropertyMap&& other) noexcept = default;
inline PropertyMap::~PropertyMap() = default;

inline PropertyMap::const_iterator PropertyMap::begin() const noexcept { return entries_.begin(); }
inline PropertyMap::const_iterator PropertyMap::end() const noexcept { return entries_.end(); }
inline std::size_t PropertyMap::size() const noexcept { return entries_.size(); }

// ---- Frozen form -------------------------------------------------------------------------

struct FPropertyNodeImpl;
class FPropertyList;
class FPropertyMap;

// A null pointer is the empty node.
class LUMO_API FPropertyNode {
 public:
  FPropertyNode() = default;
  // Freezes the tree; an empty node gives a null node (nothing allocated).
  explicit FPropertyNode(const PropertyNode& node);

  [[nodiscard]] bool isNull() const noexcept { return impl_ == nullptr; }
  // Empty for a null node.
  [[nodiscard]] PropertyNodeKind kind() const noexcept;
  [[nodiscard]] const ZVariant* asValue() const noexcept;
  [[nodiscard]] const FPropertyList* asList() const noexcept;
  [[nodiscard]] const FPropertyMap* asMap() const noexcept;

 private:
  std::shared_ptr<const FPropertyNodeImpl> impl_;
};

struct FPropertyListData {
  std::vector<FPropertyNode> nodes;
};

// Null data reads as the empty list.
class LUMO_API FPropertyList {
 public:
  using const_iterator = std::vector<FPropertyNode>::const_iterator;

  static const FPropertyListData s_nullListData;

  FPropertyList() = default;
  explicit FPropertyList(const PropertyList& list);

  [[nodiscard]] const_iterator begin() const noexcept { return read().nodes.begin(); }
  [[nodiscard]] const_iterator end() const noexcept { return read().nodes.end(); }
  [[nodiscard]] std::size_t size() const noexcept { return read().nodes.size(); }
  [[nodiscard]] bool hasData() const noexcept { return data_ != nullptr; }

 private:
  const FPropertyListData& read() const noexcept { return data_ ? *data_ : s_nullListData; }
  std::shared_ptr<const FPropertyListData> data_;
};

struct FPropertyMapEntry {
  InternedString key;
  FPropertyNode value;
};

struct FPropertyMapData {
  std::vector<FPropertyMapEntry> entries;
};

// Null data reads as the empty map.
class LUMO_API FPropertyMap {
 public:
  using const_iterator = std::vector<FPropertyMapEntry>::const_iterator;

  static const FPropertyMapData s_nullMapData;

  FPropertyMap() = default;
  // Keeps the first entry of each key, in the source's order.
  explicit FPropertyMap(const PropertyMap& map);

  [[nodiscard]] const_iterator begin() const noexcept { return read().entries.begin(); }
  [[nodiscard]] const_iterator end() const noexcept { return read().entries.end(); }
  [[nodiscard]] std::size_t size() const noexcept { return read().entries.size(); }
  [[nodiscard]] const_iterator find(InternedString key) const;
  [[nodiscard]] bool hasData() const noexcept { return data_ != nullptr; }

 private:
  const FPropertyMapData& read() const noexcept { return data_ ? *data_ : s_nullMapData; }
  std::shared_ptr<const FPropertyMapData> data_;
};

struct FPropertyNodeImpl {
  std::variant<std::monostate, ZVariant, FPropertyList, FPropertyMap> content;
};

// Frozen map building: freezes `node` and appends it under `key` unless the key is present;
// returns {position of the key's entry, appended}.
LUMO_API std::pair<std::vector<FPropertyMapEntry>::const_iterator, bool> insertFrozen(
    std::vector<FPropertyMapEntry>& entries, InternedString key, const PropertyNode& node);

// The first entry with `key` (by interned pointer), or the end.
LUMO_API std::vector<FPropertyMapEntry>::const_iterator findFrozen(const std::vector<FPropertyMapEntry>& entries,
                                                                   InternedString key);

}  // namespace Morvane::Lumo
