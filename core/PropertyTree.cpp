/*
 * Implements first-wins insertion and lookup for mutable property maps, and the freezing of
 * mutable trees. Both map forms search linearly through findByKey, comparing keys by interned
 * pointer. Freezing walks the source once from the top: a frozen node builds its list or map,
 * whose constructors freeze each child in turn, and every result sits behind a shared pointer to
 * const data.
 */
#include "core/PropertyTree.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Morvane::Lumo {
namespace {

// Returns the first entry whose key shares the interned pointer, or end(); a map of n entries
// costs up to n pointer comparisons.
template <class Entries>
auto findByKey(const Entries& entries, InternedString key) {
  return std::find_if(entries.begin(), entries.end(), [key](const auto& e) { return e.key == key; });
}

}  // namespace

// ---- Mutable form ------------------------------------------------------------------------

PropertyMap::PropertyMap(std::initializer_list<PropertyMapEntry> entries) { insert(entries.begin(), entries.end()); }

std::pair<PropertyMap::const_iterator, bool> PropertyMap::insert(const PropertyMapEntry& entry) {
  const auto present = find(entry.key);
  // A present key keeps its node; the new entry is dropped, not merged.
  if (present != entries_.end()) return {present, false};
  entries_.push_back(entry);
  return {std::prev(entries_.cend()), true};
}

PropertyMap::const_iterator PropertyMap::find(InternedString key) const { return findByKey(entries_, key); }

const PropertyNode* PropertyMap::findNode(InternedString key) const {
  const auto it = find(key);
  return it != entries_.end() ? &it->value : nullptr;
}

const PropertyNode& PropertyMap::at(InternedString key) const {
  if (const PropertyNode* node = findNode(key)) return *node;
  // Example: a missing key with the text "path" throws with the message "Key not found: path".
  throw std::out_of_range("Key not found: " + std::string(key.view()));
}

// ---- Frozen form -------------------------------------------------------------------------

const FPropertyListData FPropertyList::s_nullListData{};
// read() falls back to these for null data, so a default-made list or map iterates one shared
// empty vector and its find returns that vector's end.
const FPropertyMapData FPropertyMap::s_nullMapData{};

FPropertyNode::FPropertyNode(const PropertyNode& node) {
  auto impl = std::make_shared<FPropertyNodeImpl>();
  if (const ZVariant* value = node.asValue())
    impl->content.emplace<1>(*value);
  else if (const PropertyList* list = node.asList())
    impl->content.emplace<2>(*list);
  else if (const PropertyMap* map = node.asMap())
    impl->content.emplace<3>(*map);
  else if (!node.valueless())
    return;  // the empty node stays null
  // Only reached when the node holds content; the node holding nothing returned above, dropping
  // impl, so impl_ stays null.
  impl_ = std::move(impl);
}

PropertyNodeKind FPropertyNode::kind() const noexcept {
  // The index converts directly because PropertyNodeKind lists the alternatives in the variant's
  // order: index 2 reads as List.
  return impl_ ? static_cast<PropertyNodeKind>(impl_->content.index()) : PropertyNodeKind::Empty;
}

const ZVariant* FPropertyNode::asValue() const noexcept { return impl_ ? std::get_if<1>(&impl_->content) : nullptr; }
const FPropertyList* FPropertyNode::asList() const noexcept {
  return impl_ ? std::get_if<2>(&impl_->content) : nullptr;
}
const FPropertyMap* FPropertyNode::asMap() const noexcept { return impl_ ? std::get_if<3>(&impl_->content) : nullptr; }

FPropertyList::FPropertyList(const PropertyList& list) {
  auto data = std::make_shared<FPropertyListData>();
  data->nodes.reserve(list.size());
  // Each element is frozen recursively; the data is allocated even for an empty list, so hasData
  // is then true.
  for (const PropertyNode& node : list) data->nodes.emplace_back(node);
  data_ = std::move(data);
}

FPropertyMap::FPropertyMap(const PropertyMap& map) {
  auto data = std::make_shared<FPropertyMapData>();
  data->entries.reserve(map.size());
  // insertFrozen keeps the first entry of a key, so the source's order carries over.
  for (const PropertyMapEntry& entry : map) insertFrozen(data->entries, entry.key, entry.value);
  data_ = std::move(data);
}

FPropertyMap::const_iterator FPropertyMap::find(InternedString key) const { return findFrozen(read().entries, key); }

std::pair<std::vector<FPropertyMapEntry>::const_iterator, bool> insertFrozen(std::vector<FPropertyMapEntry>& entries,
                                                                            InternedString key,
                                                                            const PropertyNode& node) {
  const auto present = findFrozen(entries, key);
  if (present != entries.end()) return {present, false};
  entries.push_back({key, FPropertyNode(node)});
  // Example: with two entries and an absent key, the new entry lands at index 2 and {begin + 2,
  // true} is returned.
  return {std::prev(entries.cend()), true};
}

std::vector<FPropertyMapEntry>::const_iterator findFrozen(const std::vector<FPropertyMapEntry>& entries,
                                                          InternedString key) {
  return findByKey(entries, key);
}

}  // namespace Morvane::Lumo
