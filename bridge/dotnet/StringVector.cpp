// The list of strings behind the .NET StringVector proxy: a heap std::vector<std::string> with
// the proxy's list operations, index and range checks first.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "bridge/dotnet/FlatCall.h"
#include "bridge/dotnet/StringVector.h"

namespace {

using namespace Morvane::Orvix::Bridge::Flat;
using List = StringVector;

// Index and count checks: std::out_of_range names the argument, std::invalid_argument is a
// range beyond the end. Sums are exact (no int32 overflow).
void CheckIndex(bool ok) {
  // Callers pass their whole bound test as `ok`, so every failed index test throws the same
  // std::out_of_range named "index".
  if (!ok) throw std::out_of_range("index");
}

// Widening the size to int64 lets it be compared with an int index, or with an int sum, without
// signed and unsigned mixing or overflow.
std::int64_t Size(const List& list) { return static_cast<std::int64_t>(list.size()); }

// The order of the checks fixes which exception wins. With size 5: index -1 gives out_of_range
// "index", and count -1 gives out_of_range "count". Index 3 with count 3 gives 3 + 3 = 6 > 5, so
// invalid_argument. Index 5 with count 0 passes as an empty range at the end.
void CheckRange(const List& list, int index, int count) {
  CheckIndex(index >= 0);
  if (count < 0) throw std::out_of_range("count");
  if (index > Size(list) || static_cast<std::int64_t>(index) + count > Size(list))
    throw std::invalid_argument("invalid range");
}

// Unchecked iterator arithmetic. An index equal to the size yields end(), so callers must have
// bounded the index to 0..size first.
auto At(List& list, int index) { return list.begin() + index; }

// An element's managed string, only after a successful check.
struct ItemResult : StringResult {
  // A failed element access yields a null pointer instead of a string.
  static Wire Make(const Value& value, bool failed) { return failed ? nullptr : Morvane::Orvix::Bridge::MakeManagedString(value.c_str()); }
};

using ListArg = Object<List>;
using UInt32Arg = PlainArg<std::uint32_t>;

// A member export: the list object is the first argument, followed by the typed arguments A.
template <class R, class... A>
using Member = ListExport<R, ListArg, A...>;

// A factory export: no list argument. ListCatch is passed as its second template argument.
template <class R, class... A>
using Factory = Function<R, ListCatch, A...>;

}  // namespace

// Token pasting, so SV(StringVector_Add___) expands to
// CSharp_MorvanefOrvixfBridge_StringVector_Add___, the name declared in the header.
#define SV(name) CSharp_MorvanefOrvixfBridge_##name

ORVIX_C_API void* SV(new_StringVector__SWIG_0___)() {
  // The caller owns the returned list until it passes it to delete_StringVector___.
  return Factory<PointerResult>::Run([]() -> void* { return new List(); });
}

ORVIX_C_API void* SV(new_StringVector__SWIG_1___)(void* values) {
  return Factory<PointerResult, ConstStringVectorArg>::Run([](const List& v) -> void* { return new List(v); }, values);
}

ORVIX_C_API void* SV(new_StringVector__SWIG_2___)(int capacity) {
  return Factory<PointerResult, IntArg>::Run(
      [](int n) -> void* {
        // A negative capacity is refused before anything is allocated. The unique_ptr frees the
        // list if reserve throws, and release hands ownership over only after it succeeds.
        if (n < 0) throw std::out_of_range("capacity");
        auto list = std::make_unique<List>();
        list->reserve(static_cast<std::size_t>(n));
        return list.release();
      },
      capacity);
}

// The count is refused above the int32 range before anything is allocated.
ORVIX_C_API void* SV(new_StringVector__SWIG_3___)(std::uint32_t count, const char* value) {
  return Factory<PointerResult, UInt32Arg, StringArg>::Run(
      [](std::uint32_t n, const std::string& text) -> void* {
        // The largest count accepted is 2147483647. For example, count 3 with "a" yields {"a",
        // "a", "a"}.
        if (n > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) throw std::out_of_range("count");
        return new List(n, text);
      },
      count, value);
}

// The counterpart of every function here that returns a list created with new.
ORVIX_C_API void SV(delete_StringVector___)(void* list) { DeleteObject<List>(list); }

ORVIX_C_API void SV(StringVector_Clear___)(void* list) {
  // The elements are destroyed, while std::vector keeps the capacity that clear leaves.
  Member<VoidResult>::Run([](List& self) { self.clear(); }, list);
}

ORVIX_C_API void SV(StringVector_Add___)(void* list, const char* value) {
  Member<VoidResult, StringArg>::Run([](List& self, const std::string& text) { self.push_back(text); }, list, value);
}

// Copies first: `values` may be the list itself.
ORVIX_C_API void SV(StringVector_AddRange___)(void* list, void* values) {
  Member<VoidResult, ConstStringVectorArg>::Run(
      [](List& self, const List& added) {
        List copy(added);
        // The copy's elements are appended in order. An empty `values` leaves the list unchanged.
        self.insert(self.end(), copy.begin(), copy.end());
      },
      list, values);
}

ORVIX_C_API std::uint32_t SV(StringVector_size___)(void* list) {
  // Reports std::vector's element count as a std::uint32_t.
  return Member<UInt32Result>::Run([](List& self) { return static_cast<std::uint32_t>(self.size()); }, list);
}

ORVIX_C_API std::uint32_t SV(StringVector_capacity___)(void* list) {
  return Member<UInt32Result>::Run([](List& self) { return static_cast<std::uint32_t>(self.capacity()); }, list);
}

ORVIX_C_API void SV(StringVector_reserve___)(void* list, std::uint32_t n) {
  // std::vector::reserve never shrinks the storage, so a count below the current capacity has no
  // effect.
  Member<VoidResult, UInt32Arg>::Run([](List& self, std::uint32_t count) { self.reserve(count); }, list, n);
}

ORVIX_C_API void* SV(StringVector_getitemcopy___)(void* list, int index) {
  return Member<ItemResult, IntArg>::Run(
      [](List& self, int i) -> std::string {
        // Valid positions are 0 to size minus 1, so an empty list refuses every index. This lambda
        // returns a copy of the element.
        CheckIndex(i >= 0 && i < Size(self));
        return self[static_cast<std::size_t>(i)];
      },
      list, index);
}

ORVIX_C_API void* SV(StringVector_getitem___)(void* list, int index) {
  return Member<ItemResult, IntArg>::Run(
      [](List& self, int i) -> const std::string& {
        // Same bound as getitemcopy, but this lambda returns a reference into the list, which
        // ItemResult reads before returning.
        CheckIndex(i >= 0 && i < Size(self));
        return self[static_cast<std::size_t>(i)];
      },
      list, index);
}

ORVIX_C_API void SV(StringVector_setitem___)(void* list, int index, const char* value) {
  Member<VoidResult, IntArg, StringArg>::Run(
      [](List& self, int i, const std::string& text) {
        CheckIndex(i >= 0 && i < Size(self));
        // Replaces the existing element, and the size is unchanged.
        self[static_cast<std::size_t>(i)] = text;
      },
      list, index, value);
}

ORVIX_C_API void* SV(StringVector_GetRange___)(void* list, int index, int count) {
  return Member<PointerResult, IntArg, IntArg>::Run(
      [](List& self, int i, int n) -> void* {
        CheckRange(self, i, n);
        // The new list copies the half-open range [i, i + n). A count of 0 gives an empty list,
        // which the caller must still delete.
        return new List(At(self, i), At(self, i + n));
      },
      list, index, count);
}

ORVIX_C_API void SV(StringVector_Insert___)(void* list, int index, const char* value) {
  Member<VoidResult, IntArg, StringArg>::Run(
      [](List& self, int i, const std::string& text) {
        // Unlike the getters, the index may equal the size, which appends. For a list of 2, index
        // 2 appends and index 3 throws.
        CheckIndex(i >= 0 && i <= Size(self));
        self.insert(At(self, i), text);
      },
      list, index, value);
}

ORVIX_C_API void SV(StringVector_InsertRange___)(void* list, int index, void* values) {
  Member<VoidResult, IntArg, ConstStringVectorArg>::Run(
      [](List& self, int i, const List& inserted) {
        // The index is checked before anything is copied, so a bad index leaves the list
        // untouched.
        CheckIndex(i >= 0 && i <= Size(self));
        List copy(inserted);
        self.insert(At(self, i), copy.begin(), copy.end());
      },
      list, index, values);
}

ORVIX_C_API void SV(StringVector_RemoveAt___)(void* list, int index) {
  Member<VoidResult, IntArg>::Run(
      [](List& self, int i) {
        CheckIndex(i >= 0 && i < Size(self));
        // The later elements move down by one position.
        self.erase(At(self, i));
      },
      list, index);
}

ORVIX_C_API void SV(StringVector_RemoveRange___)(void* list, int index, int count) {
  Member<VoidResult, IntArg, IntArg>::Run(
      [](List& self, int i, int n) {
        CheckRange(self, i, n);
        // Uses the same range rule as GetRange, and a count of 0 removes nothing.
        self.erase(At(self, i), At(self, i + n));
      },
      list, index, count);
}

ORVIX_C_API void* SV(StringVector_Repeat___)(const char* value, int count) {
  return Factory<PointerResult, StringArg, IntArg>::Run(
      [](const std::string& text, int n) -> void* {
        // Only a negative count fails, and a count of 0 yields an empty list.
        if (n < 0) throw std::out_of_range("count");
        return new List(static_cast<std::size_t>(n), text);
      },
      value, count);
}

ORVIX_C_API void SV(StringVector_Reverse__SWIG_0___)(void* list) {
  // Reverses the whole list in place, and an empty list stays empty.
  Member<VoidResult>::Run([](List& self) { std::reverse(self.begin(), self.end()); }, list);
}

ORVIX_C_API void SV(StringVector_Reverse__SWIG_1___)(void* list, int index, int count) {
  Member<VoidResult, IntArg, IntArg>::Run(
      [](List& self, int i, int n) {
        CheckRange(self, i, n);
        // Only the elements in [i, i + n) swap places.
        std::reverse(At(self, i), At(self, i + n));
      },
      list, index, count);
}

// A range beyond the end is an index failure here; copies first: `values` may be the list itself.
ORVIX_C_API void SV(StringVector_SetRange___)(void* list, int index, void* values) {
  Member<VoidResult, IntArg, ConstStringVectorArg>::Run(
      [](List& self, int i, const List& replacement) {
        CheckIndex(i >= 0);
        // With size 5 and i 3, a replacement of 2 elements overwrites positions 3 and 4, while 3
        // elements make 6 > 5 and throw.
        CheckIndex(static_cast<std::int64_t>(i) + Size(replacement) <= Size(self));
        List copy(replacement);
        std::copy(copy.begin(), copy.end(), At(self, i));
      },
      list, index, values);
}

ORVIX_C_API unsigned int SV(StringVector_Contains___)(void* list, const char* value) {
  // Elements are compared by exact std::string equality.
  return Member<BoolResult, StringArg>::Run(
      [](List& self, const std::string& text) { return std::find(self.begin(), self.end(), text) != self.end(); },
      list, value);
}

ORVIX_C_API int SV(StringVector_IndexOf___)(void* list, const char* value) {
  return Member<IntResult, StringArg>::Run(
      [](List& self, const std::string& text) {
        auto it = std::find(self.begin(), self.end(), text);
        // Returns the first match, counted from position 0.
        return it == self.end() ? -1 : static_cast<int>(it - self.begin());
      },
      list, value);
}

ORVIX_C_API int SV(StringVector_LastIndexOf___)(void* list, const char* value) {
  return Member<IntResult, StringArg>::Run(
      [](List& self, const std::string& text) {
        auto it = std::find(self.rbegin(), self.rend(), text);
        // The reverse iterator is turned back into a forward position. For {"a", "b", "a"} and
        // "a", the match is at rbegin, rend() - it is 3, and the result is 2.
        return it == self.rend() ? -1 : static_cast<int>(self.rend() - it) - 1;
      },
      list, value);
}

ORVIX_C_API unsigned int SV(StringVector_Remove___)(void* list, const char* value) {
  return Member<BoolResult, StringArg>::Run(
      [](List& self, const std::string& text) {
        // Only the first equal element is erased, and the result says whether one was found.
        auto it = std::find(self.begin(), self.end(), text);
        if (it == self.end()) return false;
        self.erase(it);
        return true;
      },
      list, value);
}
