#pragma once

// ZString: LumoCore's immutable text. A string is a view (data, size) plus a handle to a
// reference-counted block that holds the text. Copies share the block; every operation
// that yields other text builds a new string with a new block, so a block's text never
// changes once written.
//
// The block is reached only through the ZStringData_C_API_* flat functions, so its layout
// and allocator stay inside LumoCore while every library that includes this header
// compiles the inline members itself.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/CApiError.h"
#include "core/LumoExport.h"
#include "core/ZStringData.h"

namespace Morvane::Lumo {

// A view of static text that owns nothing; a string made from it holds no block.
struct ZStringLiteral {
  const char* data;
  std::size_t size;
};

enum class CaseSensitivity : std::int32_t {
  CaseSensitive = 0,
  CaseInsensitive = 1,  // any value other than CaseSensitive compares lower-cased text
};

namespace Internal {

// The text of every empty string: one zero byte.
inline constexpr char kEmptyText[1] = {'\0'};

// Storage policy of ZString: one handle to a block, or null for no block. Every member
// calls one flat function and rethrows a failure the record reports; release calls never
// examine their record, so destruction never throws.
class LUMO_API ZStringDataSharable {
 public:
  ZStringDataSharable() noexcept = default;

  ZStringDataSharable(const char* text, std::size_t length) {
    CApiErrorInfo info;
    info.exceptionType = nullptr;
    handle_ = ZStringData_C_API_constructCString(&info, text, length);
    checkCApiError(info);
  }

  ZStringDataSharable(const ZStringDataSharable& other) {
    if (other.handle_ == nullptr) return;
    CApiErrorInfo info;
    info.exceptionType = nullptr;
    handle_ = ZStringData_C_API_copy(&info, other.handle_);
    checkCApiError(info);
  }

  ZStringDataSharable(ZStringDataSharable&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

  // Shares the source's block first, so self-assignment is harmless.
  ZStringDataSharable& operator=(const ZStringDataSharable& other) {
    ZStringDataSharable copy(other);
    std::swap(handle_, copy.handle_);
    return *this;
  }

  ZStringDataSharable& operator=(ZStringDataSharable&& other) noexcept {
    ZStringData* taken = std::exchange(other.handle_, nullptr);
    release(std::exchange(handle_, taken));
    return *this;
  }

  ~ZStringDataSharable() { release(handle_); }

  [[nodiscard]] const char* data() const {
    CApiErrorInfo info;
    info.exceptionType = nullptr;
    const char* text = ZStringData_C_API_getConstDataPointer(&info, handle_);
    checkCApiError(info);
    return text;
  }

  [[nodiscard]] std::size_t length() const {
    CApiErrorInfo info;
    info.exceptionType = nullptr;
    std::size_t result = ZStringData_C_API_getLength(&info, handle_);
    checkCApiError(info);
    return result;
  }

  // Replaces the block by a new one of stored length `size` and returns its writable
  // text (size + 1 characters; the caller writes the zero byte). On failure the handle
  // is null when the exception leaves.
  char* reserve(std::size_t size) {
    CApiErrorInfo info;
    info.exceptionType = nullptr;
    ZStringDataWithText fresh = ZStringData_C_API_constructCStringWithSize(&info, size);
    release(std::exchange(handle_, fresh.block));
    checkCApiError(info);
    return fresh.text;
  }

 private:
  static void release(ZStringData* block) noexcept {
    if (block == nullptr) return;
    CApiErrorInfo info;
    info.exceptionType = nullptr;
    ZStringData_C_API_destruct(&info, block);
  }

  ZStringData* handle_ = nullptr;
};

// [[noreturn]] helpers: the texts callers rely on, independent of the standard library.
[[noreturn]] LUMO_API void throwInvalidStringViewPosition();
[[noreturn]] LUMO_API void throwInvalidStringPosition();
[[noreturn]] LUMO_API void throwVectorTooLong();

}  // namespace Internal

template <class S>
class LUMO_API ZStringGeneric;  // exported before any use names a specialization

template <class S>
ZStringGeneric<S> operator+(const ZStringGeneric<S>& a, const ZStringGeneric<S>& b);
template <class S>
ZStringGeneric<S> operator+(const ZStringGeneric<S>& a, const char* b);
ZStringGeneric<Internal::ZStringDataSharable> operator+(std::string_view a, std::string_view b);

template <class S>
class LUMO_API ZStringGeneric {
 public:
  using size_type = std::size_t;
  using const_iterator = std::string_view::const_iterator;
  using const_reverse_iterator = std::string_view::const_reverse_iterator;
  static constexpr size_type npos = static_cast<size_type>(-1);

  // --- construction ---------------------------------------------------------------------

  ZStringGeneric() noexcept : data_(Internal::kEmptyText), size_(0) {}
  ZStringGeneric(const ZStringLiteral& literal) noexcept : data_(literal.data), size_(literal.size) {}

  // A string literal is viewed in place: nothing is copied and no block is made.
  template <size_type N>
  ZStringGeneric(const char (&literal)[N]) noexcept : data_(literal), size_(N - 1) {}

  // A writable character array is not a literal: its text is copied up to the first zero
  // byte, so the string neither dangles nor takes in whatever follows that byte.
  template <size_type N>
  ZStringGeneric(char (&buffer)[N]) : ZStringGeneric(static_cast<const char*>(buffer), ::strnlen(buffer, N)) {}

  // A C string (a pointer, not an array) is copied up to its first zero byte.
  template <class P, std::enable_if_t<std::is_same_v<P, const char*> || std::is_same_v<P, char*>, int> = 0>
  ZStringGeneric(const P& text) : ZStringGeneric(static_cast<const char*>(text), std::strlen(text)) {}

  ZStringGeneric(const char* text, size_type length);
  ZStringGeneric(std::string_view text);
  ZStringGeneric(const std::string& text);
  ZStringGeneric(std::string&& text);  // copies; the source keeps its text
  ZStringGeneric(size_type count, char ch);
  ZStringGeneric(const ZStringGeneric& s, size_type pos, size_type count);
  [[nodiscard]] static ZStringGeneric from_char(char ch);

  ZStringGeneric(const ZStringGeneric& other) = default;
  // The source keeps its view but owns nothing: it may only be assigned to or destroyed.
  ZStringGeneric(ZStringGeneric&& other) noexcept = default;
  ZStringGeneric& operator=(const ZStringGeneric& other) = default;
  ZStringGeneric& operator=(ZStringGeneric&& other) noexcept = default;
  ~ZStringGeneric() = default;

  // --- reading (never touches the block) ------------------------------------------------

  // With a block, or for the default string, the character after the view is a zero byte.
  [[nodiscard]] const char* data() const noexcept { return data_; }
  [[nodiscard]] const char* c_str() const noexcept { return data_; }
  [[nodiscard]] size_type size() const noexcept { return size_; }
  [[nodiscard]] size_type length() const noexcept { return size_; }
  [[nodiscard]] bool empty() const noexcept { return size_ == 0; }

  char operator[](size_type pos) const noexcept { return data_[pos]; }
  [[nodiscard]] char at(size_type pos) const {
    if (pos >= size_) Internal::throwInvalidStringViewPosition();
    return data_[pos];
  }
  // The caller guarantees a non-empty string.
  [[nodiscard]] char front() const noexcept { return data_[0]; }
  [[nodiscard]] char back() const noexcept { return data_[size_ - 1]; }

  const_iterator begin() const noexcept { return view().begin(); }
  const_iterator cbegin() const noexcept { return view().cbegin(); }
  const_iterator end() const noexcept { return view().end(); }
  const_iterator cend() const noexcept { return view().cend(); }
  const_reverse_iterator rbegin() const noexcept { return view().rbegin(); }
  const_reverse_iterator crbegin() const noexcept { return view().crbegin(); }
  const_reverse_iterator rend() const noexcept { return view().rend(); }
  const_reverse_iterator crend() const noexcept { return view().crend(); }

  operator std::string_view() const noexcept { return view(); }
  // All size characters, zero bytes included.
  operator std::string() const { return to_string(); }
  [[nodiscard]] std::string to_string() const { return std::string(data_, size_); }

  // Copies min(count, size - pos) characters from pos (no zero byte added); returns that count.
  size_type copy(char* dest, size_type count, size_type pos = 0) const {
    if (pos > size_) Internal::throwInvalidStringViewPosition();
    const size_type n = std::min(count, size_ - pos);
    if (n != 0) std::memcpy(dest, data_ + pos, n);
    return n;
  }

  [[nodiscard]] size_type count_occurrences(char ch) const noexcept {
    size_type n = 0;
    for (char c : view()) n += (c == ch);
    return n;
  }
  [[nodiscard]] bool startsWith(char ch) const noexcept { return size_ != 0 && data_[0] == ch; }
  [[nodiscard]] bool endsWith(char ch) const noexcept { return size_ != 0 && data_[size_ - 1] == ch; }

  // memcmp's own result when the common part differs, else -1/0/1 by length.
  [[nodiscard]] int compare(size_type pos, size_type count, const char* other, size_type otherCount) const {
    if (pos > size_) Internal::throwInvalidStringViewPosition();
    const size_type n = std::min(count, size_ - pos);
    const size_type common = std::min(n, otherCount);
    if (common != 0) {
      if (int r = std::memcmp(data_ + pos, other, common); r != 0) return r;
    }
    return n < otherCount ? -1 : (n > otherCount ? 1 : 0);
  }

  // --- search: std::string_view semantics, npos when nothing is found --------------------

  [[nodiscard]] size_type find(char ch, size_type pos = 0) const noexcept { return view().find(ch, pos); }
  [[nodiscard]] size_type find(const char* s, size_type pos, size_type n) const noexcept { return view().find(s, pos, n); }
  [[nodiscard]] size_type rfind(char ch, size_type pos = npos) const noexcept { return view().rfind(ch, pos); }
  [[nodiscard]] size_type rfind(const char* s, size_type pos, size_type n) const noexcept { return view().rfind(s, pos, n); }
  [[nodiscard]] size_type find_first_of(char ch, size_type pos = 0) const noexcept { return view().find_first_of(ch, pos); }
  [[nodiscard]] size_type find_first_of(const char* set, size_type pos, size_type n) const noexcept {
    return view().find_first_of(set, pos, n);
  }
  [[nodiscard]] size_type find_first_not_of(char ch, size_type pos = 0) const noexcept {
    return view().find_first_not_of(ch, pos);
  }
  [[nodiscard]] size_type find_first_not_of(const char* set, size_type pos, size_type n) const noexcept {
    return view().find_first_not_of(set, pos, n);
  }
  [[nodiscard]] size_type find_last_of(char ch, size_type pos = npos) const noexcept { return view().find_last_of(ch, pos); }
  [[nodiscard]] size_type find_last_of(const char* set, size_type pos, size_type n) const noexcept {
    return view().find_last_of(set, pos, n);
  }
  [[nodiscard]] size_type find_last_not_of(char ch, size_type pos = npos) const noexcept {
    return view().find_last_not_of(ch, pos);
  }
  [[nodiscard]] size_type find_last_not_of(const char* set, size_type pos, size_type n) const noexcept {
    return view().find_last_not_of(set, pos, n);
  }

  // Case-aware search. Insensitive forms lower-case both texts on every call.
  [[nodiscard]] size_type find(std::string_view needle, size_type pos, CaseSensitivity cs) const {
    if (cs == CaseSensitivity::CaseSensitive) return view().find(needle, pos);
    return std::string_view(toLower()).find(std::string_view(ZStringGeneric(needle).toLower()), pos);
  }
  // Constrained so that a literal needle picks the string_view form unambiguously.
  template <class Z, std::enable_if_t<std::is_same_v<Z, ZStringGeneric>, int> = 0>
  [[nodiscard]] size_type find(const Z& needle, size_type pos, CaseSensitivity cs) const {
    return find(needle.view(), pos, cs);
  }
  [[nodiscard]] bool contains(const char* text, CaseSensitivity cs) const {
    return find(std::string_view(text), 0, cs) != npos;
  }

  // --- new text (each result is a new string; text ends at the first zero byte) ----------

  [[nodiscard]] ZStringGeneric concat(char ch) const;
  [[nodiscard]] ZStringGeneric substr(size_type pos = 0, size_type count = npos) const;
  [[nodiscard]] ZStringGeneric left(size_type n) const;
  [[nodiscard]] ZStringGeneric right(size_type n) const;
  [[nodiscard]] ZStringGeneric mid(size_type pos, size_type n = npos) const;
  [[nodiscard]] ZStringGeneric remove(size_type pos, size_type n) const;
  [[nodiscard]] ZStringGeneric remove_prefix(size_type n) const;
  // For n > size the difference wraps and the whole text comes back.
  [[nodiscard]] ZStringGeneric remove_suffix(size_type n) const;
  [[nodiscard]] ZStringGeneric fill(size_type pos, char ch, size_type count) const;
  [[nodiscard]] ZStringGeneric strip(std::string_view set) const;
  [[nodiscard]] ZStringGeneric stripLeft(std::string_view set) const;
  [[nodiscard]] ZStringGeneric stripRight(std::string_view set) const;
  // Shares this string's block when `from` is empty or absent. Searching resumes after
  // each inserted replacement, never inside it.
  [[nodiscard]] ZStringGeneric replaceAll(std::string_view from, std::string_view to, CaseSensitivity cs) const;
  // Map every character through the ctype<char> facet of the global locale current at the call.
  [[nodiscard]] ZStringGeneric toLower() const;
  [[nodiscard]] ZStringGeneric toUpper() const;

  [[nodiscard]] ZStringGeneric operator+(std::string_view other) const {
    ZStringGeneric result;
    result.reserveAndAppend(data_, other.data(), size_, other.size());
    return result;
  }

 private:
  // Qualified: the member operator+ would hide the free ones.
  friend ZStringGeneric Lumo::operator+ <>(const ZStringGeneric& a, const ZStringGeneric& b);
  friend ZStringGeneric Lumo::operator+ <>(const ZStringGeneric& a, const char* b);
  friend ZStringGeneric<Internal::ZStringDataSharable> Lumo::operator+(std::string_view a, std::string_view b);

  std::string_view view() const noexcept { return std::string_view(data_, size_); }

  // Both replace this string's block and view by a new block of firstLength +
  // secondLength characters. Each piece is copied up to its first zero byte and the view
  // is measured again, so a zero byte in either piece ends the result there.
  void reserveAndAppend(const char* first, const char* second, size_type firstLength, size_type secondLength);
  // Inserts `second` before `position` of `first`; position > firstLength throws.
  void reserveAndInsert(const char* first, const char* second, size_type firstLength, size_type position,
                        size_type secondLength);

  // Takes a new block of exactly `length` characters of `text`.
  void adopt(const char* text, size_type length);
  template <class MapChar>
  ZStringGeneric mapCharacters(MapChar map) const;

  S storage_;
  const char* data_;
  size_type size_;
};

using ZString = ZStringGeneric<Internal::ZStringDataSharable>;

extern template class LUMO_API ZStringGeneric<Internal::ZStringDataSharable>;

// This layout is shared by LumoCore and every library that compiles the inline members.
static_assert(sizeof(ZString) == 24, "ZString is {handle, data, size}");
static_assert(sizeof(ZStringLiteral) == 16);
static_assert(sizeof(CaseSensitivity) == 4);

template <class S>
ZStringGeneric<S> operator+(const ZStringGeneric<S>& a, const ZStringGeneric<S>& b) {
  ZStringGeneric<S> result;
  result.reserveAndAppend(a.data(), b.data(), a.size(), b.size());
  return result;
}

template <class S>
ZStringGeneric<S> operator+(const ZStringGeneric<S>& a, const char* b) {
  ZStringGeneric<S> result;
  result.reserveAndAppend(a.data(), b, a.size(), std::strlen(b));
  return result;
}

inline ZString operator+(std::string_view a, std::string_view b) {
  ZString result;
  result.reserveAndAppend(a.data(), b.data(), a.size(), b.size());
  return result;
}

// Writes all size characters, zero bytes included.
inline std::ostream& operator<<(std::ostream& os, const ZString& s) {
  return os.write(s.data(), static_cast<std::streamsize>(s.size()));
}

namespace Internal {

// Joins text pieces into one ZString with a single reservation; conversion messages use it.
class StringBuilder {
 public:
  // Pieces are C strings, std::string or ZString. Each is kept up to its first zero byte,
  // while totalLength adds the piece's full length.
  template <class... Pieces>
  explicit StringBuilder(const Pieces&... pieces) {
    parts.reserve(sizeof...(pieces));
    (add(pieces), ...);
  }

  [[nodiscard]] ZString toZString() {
    if (totalLength != 0) {
      buffer.clear();
      buffer.reserve(totalLength + 1);
      for (const std::string& part : parts) buffer += part;
    }
    return ZString(buffer);
  }

  std::vector<std::string> parts;
  std::size_t totalLength = 0;
  std::string buffer;

 private:
  void add(const char* text) {
    parts.emplace_back(text);
    totalLength += parts.back().size();
  }
  void add(const std::string& text) {
    parts.emplace_back(text.c_str());
    totalLength += text.size();
  }
  void add(const ZString& text) {
    parts.emplace_back(text.data(), ::strnlen(text.data(), text.size()));
    totalLength += text.size();
  }
};

// A compiler type name and the number of characters at its end that are not part of it.
struct TypeNameText {
  const char* text;
  std::size_t suffixLength;
};
using TypeNameRecord = TypeNameText;

// {"class Morvane::Lumo::Complex<bool,void> >::n", 4} => "Morvane::Lumo::Complex<bool,void>":
// cut the suffix, drop trailing blanks, remove "class " and "struct " (and "::__1" where
// "::__1::" occurs).
[[nodiscard]] inline std::string normalizeTypeName(TypeNameText name) {
  const std::size_t total = std::strlen(name.text);
  std::size_t length = total > name.suffixLength ? total - name.suffixLength : 0;
  while (length > 0 && name.text[length - 1] == ' ') --length;
  ZString s(name.text, length);
  s = s.replaceAll("class ", "", CaseSensitivity::CaseSensitive);
  s = s.replaceAll("struct ", "", CaseSensitivity::CaseSensitive);
  if (s.contains("::__1::", CaseSensitivity::CaseSensitive)) s = s.replaceAll("::__1", "", CaseSensitivity::CaseSensitive);
  return s.to_string();
}

}  // namespace Internal
}  // namespace Morvane::Lumo
