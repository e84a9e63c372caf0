#pragma once

// Collections of repeated capabilities (the output channels): the interface, the thin handle
// that users reach, and the implementation that keeps the entries by name.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/framework/DriverNode.h"
#include "driver/framework/FrameworkExceptions.h"

namespace Morvane::OstrelLibraries {

// Byte-wise lexicographic order after folding A-Z to a-z (no locale).
struct RepCapNameLess {
  static char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
  bool operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<unsigned char>(Fold(x)) < static_cast<unsigned char>(Fold(y));
    });
  }
};

template <class T>
using RepCapItemMap = std::map<std::string, T, RepCapNameLess>;

template <class T>
class IRepCapCollectionT;

// A position in a collection: the entry in the implementation's name-to-item map and the
// collection it belongs to.
template <class T>
struct RepCapIteratorT {
  typename RepCapItemMap<T>::iterator position{};
  const IRepCapCollectionT<T>* collection = nullptr;

  [[nodiscard]] const std::string& GetName() const { return position->first; }
  [[nodiscard]] T& GetItem() const { return position->second; }
  bool operator==(const RepCapIteratorT& other) const {
    return position == other.position && collection == other.collection;
  }
};

// No virtual destructor: objects are owned through their concrete type (std::shared_ptr keeps
// the right deleter), never deleted through this interface.
template <class T>
class IRepCapCollectionT {
 public:
  virtual T& operator[](const std::string& name) = 0;
  virtual T& operator[](int index) = 0;
  virtual T& GetItem(const std::string& name) = 0;
  virtual std::string GetName(int index) = 0;
  virtual int GetCount() = 0;
  virtual RepCapIteratorT<T> Begin() = 0;
  virtual RepCapIteratorT<T> End() = 0;
  // Text up to and including the last '!' is dropped; a missing name gives End().
  virtual RepCapIteratorT<T> Find(const std::string& name) = 0;
  virtual void Next(RepCapIteratorT<T>& position) = 0;

 protected:
  ~IRepCapCollectionT() = default;
};

// The handle users reach: forwards every operation unchanged to the implementation that the
// derived public class binds. No check, no lock, no trace.
template <class T>
class RepCapCollectionT : public IRepCapCollectionT<T> {
 public:
  T& operator[](const std::string& name) override { return (*implementation)[name]; }
  T& operator[](int index) override { return (*implementation)[index]; }
  T& GetItem(const std::string& name) override { return implementation->GetItem(name); }
  std::string GetName(int index) override { return implementation->GetName(index); }
  int GetCount() override { return implementation->GetCount(); }
  RepCapIteratorT<T> Begin() override { return implementation->Begin(); }
  RepCapIteratorT<T> End() override { return implementation->End(); }
  RepCapIteratorT<T> Find(const std::string& name) override { return implementation->Find(name); }
  void Next(RepCapIteratorT<T>& position) override { implementation->Next(position); }

 protected:
  ~RepCapCollectionT() = default;
  std::shared_ptr<IRepCapCollectionT<T>> implementation;
};

// The collection node: entries in the order they were added, looked up without regard to case.
// It is the collection's one DriverNode; a node class built on it adds no second DriverNode base.
template <class T>
class RepCapCollectionImplT : public IRepCapCollectionT<T>, public DriverNode {
 public:
  explicit RepCapCollectionImplT(const std::shared_ptr<DriverNode>& parent) : DriverNode(parent) {}

  T& operator[](const std::string& name) override { return GetItem(name); }
  T& operator[](int index) override { return GetItem(names.at(CheckIndex(index))); }

  T& GetItem(const std::string& name) override {
    auto found = items.find(name);
    if (found == items.end())
      throw InvalidOperationException("Physical name '" + name + "' doesn't exist in RepCap collection.");
    return found->second;
  }

  std::string GetName(int index) override { return names.at(CheckIndex(index)); }
  int GetCount() override { return static_cast<int>(items.size()); }

  RepCapIteratorT<T> Begin() override { return names.empty() ? End() : Find(names.front()); }
  RepCapIteratorT<T> End() override { return {items.end(), this}; }

  RepCapIteratorT<T> Find(const std::string& name) override {
    const auto bang = name.rfind('!');
    const std::string key = bang == std::string::npos ? name : name.substr(bang + 1);
    return {items.find(key), this};
  }

  // A position that is End() or belongs to another collection becomes End().
  void Next(RepCapIteratorT<T>& position) override {
    if (position.collection != this || position.position == items.end()) {
      position = End();
      return;
    }
    auto current = std::find(names.begin(), names.end(), position.GetName());
    if (current == names.end() || std::next(current) == names.end()) {
      position = End();
      return;
    }
    position = Find(*std::next(current));
  }

  // Adds an entry while the tree is built. Names are words ("\w+") unique without regard to case.
  void Add(const std::string& name, const T& item, bool dynamic) {
    CheckNewName(name);
    if (dynamic) dynamicNames.push_back(name);
    names.push_back(name);
    items.emplace(name, item);
  }

  [[nodiscard]] int Size() const { return static_cast<int>(items.size()); }

 protected:
  // The checks of Add alone, for a collection that builds an item's subtree only for a name it
  // will accept: a word ("\w+") not yet present in any case.
  void CheckNewName(const std::string& name) {
    if (!IsWord(name))
      throw InvalidOperationException("Physical name '" + name +
                                      "' invalid. Must only contain characters a-z, A-Z, 0-9, and _ with no spaces.");
    if (!(Find(name) == End()))
      throw InvalidOperationException("Physical name '" + name +
                                      "' already exist in RepCap collection. Note the name is case insensitive.");
  }

 private:
  // The ECMAScript "\w+" as a whole: one or more of a-z, A-Z, 0-9 and _.
  static bool IsWord(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
  }

  std::size_t CheckIndex(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= names.size())
      throw InvalidOperationException("index '" + std::to_string(index) + "' is out of range in RepCap collection.");
    return static_cast<std::size_t>(index);
  }

  std::vector<std::string> names;
  std::vector<std::string> dynamicNames;
  RepCapItemMap<T> items;
};

}  // namespace Morvane::OstrelLibraries
