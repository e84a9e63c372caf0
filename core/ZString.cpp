/*
 * Defines the text operations of ZStringGeneric and instantiates them for
 * Internal::ZStringDataSharable. Every operation builds a fresh result, with storage_ holding the
 * buffer and data_/size_ describing the text in it. Constructors from text and length go through
 * adopt and keep the given length, zero bytes included. The reserve paths copy with copyBounded,
 * write a terminating zero and measure with strlen, so their result ends at the first zero byte.
 */
#include "core/ZString.h"

#include <limits>
#include <locale>

namespace Morvane::Lumo {
namespace Internal {

// substr raises the view-position error, reserveAndInsert and remove the string-position one,
// checkVectorLength the length error.
void throwInvalidStringViewPosition() { throw std::out_of_range("invalid string_view position"); }
void throwInvalidStringPosition() { throw std::out_of_range("invalid string position"); }
void throwVectorTooLong() { throw std::length_error("vector too long"); }

namespace {

// Copies at most `count` characters, stopping at a zero byte, and always writes a zero
// byte after what it copied. A null source is fine when count is 0.
void copyBounded(char* dest, const char* src, std::size_t count) noexcept {
  // Example: src "ab\0c" with count 4 gives n 2, so dest holds "ab" and dest[2] is zero; dest
  // needs room for count plus one bytes.
  const std::size_t n = count == 0 ? 0 : ::strnlen(src, count);
  if (n != 0) std::memcpy(dest, src, n);
  dest[n] = '\0';
}

// The largest count a character vector can hold: the largest signed 64-bit value.
void checkVectorLength(std::size_t count) {
  // Checked before a vector of `count` chars is built, so an oversized count throws length_error
  // before any allocation.
  if (count > static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max())) throwVectorTooLong();
}

}  // namespace
}  // namespace Internal

using Internal::copyBounded;

template <class S>
void ZStringGeneric<S>::adopt(const char* text, size_type length) {
  storage_ = S(text, length);
  data_ = storage_.data();
  // The given length is kept as is, not recomputed, so zero bytes inside the text stay part of it.
  size_ = length;
}

template <class S>
ZStringGeneric<S>::ZStringGeneric(const char* text, size_type length) : ZStringGeneric() {
  adopt(text, length);
}

template <class S>
ZStringGeneric<S>::ZStringGeneric(std::string_view text) : ZStringGeneric(text.data(), text.size()) {}

template <class S>
ZStringGeneric<S>::ZStringGeneric(const std::string& text) : ZStringGeneric(text.data(), text.size()) {}

template <class S>
ZStringGeneric<S>::ZStringGeneric(std::string&& text) : ZStringGeneric(text.data(), text.size()) {}

template <class S>
ZStringGeneric<S>::ZStringGeneric(size_type count, char ch) : ZStringGeneric() {
  Internal::checkVectorLength(count);
  std::vector<char> text(count, ch);
  adopt(text.data(), count);
}

template <class S>
ZStringGeneric<S>::ZStringGeneric(const ZStringGeneric& s, size_type pos, size_type count)
    : ZStringGeneric(s.substr(pos, count)) {}

template <class S>
ZStringGeneric<S> ZStringGeneric<S>::from_char(char ch) {
  // The length is 1 even for a zero char, since adopt keeps the given length.
  return ZStringGeneric(&ch, 1);
}

template <class S>
void ZStringGeneric<S>::reserveAndAppend(const char* first, const char* second, size_type firstLength,
                                         size_type secondLength) {
  // The view must not outlive the block that reserve releases, even if reserve throws.
  data_ = Internal::kEmptyText;
  size_ = 0;
  // The storage must give room for the terminator written at the full length below.
  char* text = storage_.reserve(firstLength + secondLength);
  copyBounded(text, first, firstLength);
  copyBounded(text + firstLength, second, secondLength);
  text[firstLength + secondLength] = '\0';
  data_ = text;
  // Example: first "a\0b" of length 3 and second "c": the first copy stops at the zero byte, so
  // strlen gives 1 and the result is "a".
  size_ = std::strlen(text);
}

template <class S>
void ZStringGeneric<S>::reserveAndInsert(const char* first, const char* second, size_type firstLength,
                                         size_type position, size_type secondLength) {
  // Checked before the view is reset, so a bad position throws with the string unchanged.
  if (position > firstLength) Internal::throwInvalidStringPosition();
  data_ = Internal::kEmptyText;
  size_ = 0;
  char* text = storage_.reserve(firstLength + secondLength);
  copyBounded(text, first, position);
  copyBounded(text + position, second, secondLength);
  // Example: "abcd" with "xy" at position 1 is built from "a", "xy" and "bcd" into "axybcd".
  copyBounded(text + position + secondLength, first + position, firstLength - position);
  text[firstLength + secondLength] = '\0';
  data_ = text;
  size_ = std::strlen(text);
}

template <class S>
ZStringGeneric<S> ZStringGeneric<S>::concat(char ch) const {
  ZStringGeneric result;
  result.reserveAndAppend(data_, &ch, size_, 1);
  return result;
}

template <class S>
ZStringGeneric<S> ZStringGeneric<S>::substr(size_type pos, size_type count) const {
  // pos equal to size is allowed and gives the empty string; count is clipped to what remains:
  // "hello".substr(1, 10) copies 4 bytes, "ello".
  if (pos > size_) Internal::throwInvalidStringViewPosition();
  ZStringGeneric result;
  result.reserveAndAppend(data_ + pos, nullptr, std::min(size_ - pos, count), 0);
  return result;
}

template <class S>
ZStringGeneric<S> ZStringGeneric<S>::left(size_type n) const {
  return substr(0, n);
}

template <class S>
ZStringGeneric<S> ZStringGeneric<S>::right(size_type n) const {
  const size_type kept = std::min(n, size_);
  return substr(size_ - kept, kept);
}

template <class S>
ZStringGeneric<S> ZStringGeneric<S>::mid(size_type pos, size_type n) const {
  // A pos past the end is clamped, so mid returns the empty string rather than throwing.
  return substr(std::min(pos, size_), n);
}

template <class S>
ZStringGeneric<S> ZStringGeneric<S>::remove(size_type pos, size_type n) const {
  if (pos > size_) Internal::throwInvalidStringPosition();
  n = std::min(n, size_ - pos);
  ZStringGeneric result;
  // Example: "abcdef".remove(1, 2) joins the head "a" with the tail "def" into "adef".
  result.reserveAndAppend(data_, data_ + pos + n, pos, size_ - pos - n);
  return result;
}

template <class S>
ZStringGeneric<S> ZStringGeneric<S>::remove_prefix(size_type n) const {
  return substr(n, size_);
}

template <class S>
ZStringGeneric<S> ZStringGeneric<S>::remove_suffix(size_type n) const {
  return substr(0, size_ - n);
}

template <class S>
ZStringGeneric<S> ZStringGeneric<S>::fill(size_type pos, char ch, size_type count) const {
  Internal::checkVectorLength(count);
  std::vector<char> inserted(count, ch);
  ZStringGeneric result;
  // The count filler bytes go in at pos; a pos past the size throws before anything is copied.
  result.reserveAndInsert(data_, inserted.data(), size_, pos, count);
  return result;
}

template <class S>
ZStringGeneric<S> ZStringGeneric<S>::stripLeft(std::string_view set) const {
  const size_type i = find_first_not_of(set.data(), 0, set.size());
  // When every byte is in the set nothing is kept; otherwise the kept part is cut again at its
  // first zero byte.
  if (i == npos) return ZStringGeneric();
  return ZStringGeneric(data_ + i, ::strnlen(data_ + i, size_ - i));
}

template <class S>
ZStringGeneric<S> ZStringGeneric<S>::stripRight(std::string_view set) const {
  const size_type j = find_last_not_of(set.data(), npos, set.size());
  if (j == npos) return ZStringGeneric();
  // j is the last byte outside the set: "ab  " stripped of spaces gives j 1 and length 2.
  return ZStringGeneric(data_, j + 1);
}

template <class S>
ZStringGeneric<S> ZStringGeneric<S>::strip(std::string_view set) const {
  return stripLeft(set).stripRight(set);
}

template <class S>
ZStringGeneric<S> ZStringGeneric<S>::replaceAll(std::string_view from, std::string_view to, CaseSensitivity cs) const {
  // An empty pattern would match at every position, so the text is returned unchanged.
  if (from.empty()) return *this;
  size_type i = find(from, 0, cs);
  ZStringGeneric work = *this;
  while (i != npos) {
    const ZStringGeneric tail(work.data_ + std::min(work.size_, i + from.size()),
                              work.size_ - std::min(work.size_, i + from.size()));
    const ZStringGeneric replacement(to);
    const ZStringGeneric head(work.data_, std::min(work.size_, i));
    work = (head + replacement) + tail;
    // The search resumes after the inserted text, so a match inside `to` is never replaced again:
    // "aXa" with "a" to "bb" gives "bbXa", then "bbXbb", then stops.
    i = work.find(from, i + to.size(), cs);
  }
  return work;
}

template <class S>
template <class MapChar>
ZStringGeneric<S> ZStringGeneric<S>::mapCharacters(MapChar map) const {
  // Uses the global locale current at the call; each byte is mapped on its own.
  const auto& ctype = std::use_facet<std::ctype<char>>(std::locale());
  ZStringGeneric result;
  char* text = result.storage_.reserve(size_);
  for (size_type i = 0; i < size_; ++i) text[i] = map(ctype, data_[i]);
  text[size_] = '\0';
  result.data_ = text;
  // A byte mapped to zero ends the result, as strlen measures it.
  result.size_ = std::strlen(text);
  return result;
}

template <class S>
ZStringGeneric<S> ZStringGeneric<S>::toLower() const {
  return mapCharacters([](const std::ctype<char>& ctype, char c) { return ctype.tolower(c); });
}

template <class S>
ZStringGeneric<S> ZStringGeneric<S>::toUpper() const {
  return mapCharacters([](const std::ctype<char>& ctype, char c) { return ctype.toupper(c); });
}

// Explicit instantiation definition: the member templates above are compiled here for this storage
// type and exported with LUMO_API.
template class LUMO_API ZStringGeneric<Internal::ZStringDataSharable>;

}  // namespace Morvane::Lumo
