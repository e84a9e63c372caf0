/*
 * Checks ZString, which either views text it does not own (default, string literals,
 * ZStringLiteral) or holds a reference-counted block ending in a zero. Copies share the block, and
 * the count stays right under concurrent copying. Members that build text return a string with its
 * own block, except that an unchanged replaceAll result shares the input's block and an empty
 * strip result has none. Helpers read the handle and count straight from memory, as noted at each.
 * Exception texts, StringBuilder and normalizeTypeName are also covered.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>

#include "core/ZString.h"
#include "tests/support/AllocationCounter.h"

using Morvane::Lumo::CaseSensitivity;
using Morvane::Lumo::ZString;
using Morvane::Lumo::ZStringLiteral;
using Morvane::Lumo::Internal::StringBuilder;
using Morvane::Lumo::Internal::TypeNameText;
using Morvane::Lumo::Internal::ZStringDataSharable;

namespace {

constexpr auto kSensitive = CaseSensitivity::CaseSensitive;
constexpr auto kInsensitive = CaseSensitivity::CaseInsensitive;

// The handle is the string's first field; null means the string owns no block.
const void* blockOf(const ZString& s) {
  // memcpy reads the first pointer-sized bytes without treating the ZString as another type.
  const void* block;
  std::memcpy(&block, &s, sizeof block);
  return block;
}

// A block starts with its 32-bit reference count.
std::uint32_t countOf(const ZString& s) {
  std::uint32_t count;
  // Valid only when the string owns a block. Every caller checks that first or builds a string
  // that does.
  std::memcpy(&count, blockOf(s), sizeof count);
  return count;
}

// True when s's text starts anywhere inside owner's text, end included. It shows whether a
// substring copied its text or still points into the source.
bool viewsInto(const ZString& s, const ZString& owner) {
  return s.data() >= owner.data() && s.data() <= owner.data() + owner.size();
}

// Converts to std::string, keeping embedded zeros, so gtest can compare and print the text.
std::string str(const ZString& s) { return s.to_string(); }

}  // namespace

TEST(ZString, ConstructionOwnershipAndView) {
  // A static const array, so the test can check that the string keeps this very address.
  static const char literalText[] = "abcd";
  const char* cString = "ab\0cd";
  char buffer[8] = "xy";
  struct Case {
    const char* name;
    ZString s;
    std::string text;
    bool ownsBlock;
  };
  // A string literal and a ZStringLiteral are viewed, but a char pointer and a writable array are
  // copied. A C string of "ab\0cd" stops at the zero and gives "ab", while pointer plus length
  // keeps all five bytes.
  const Case cases[] = {
      {"default", ZString(), "", false},
      {"string literal", ZString("abcd"), "abcd", false},
      {"ZStringLiteral", ZString(ZStringLiteral{"lit", 3}), "lit", false},
      {"C string stops at zero", ZString(cString), "ab", true},
      {"writable buffer is copied", ZString(buffer), "xy", true},
      {"pointer and length keep zeros", ZString("ab\0cd", 5), std::string("ab\0cd", 5), true},
      {"string_view", ZString(std::string_view("sv")), "sv", true},
      {"std::string", ZString(std::string("s")), "s", true},
      {"count copies", ZString(3, 'z'), "zzz", true},
      {"from_char", ZString::from_char('q'), "q", true},
      {"substring constructor", ZString(ZString("abcdef"), 2, 2), "cd", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(str(c.s), c.text);
    EXPECT_EQ(c.s.size(), c.text.size());
    EXPECT_EQ(blockOf(c.s) != nullptr, c.ownsBlock);
    // Views without a block are skipped here. Only owned blocks and empty strings are required to
    // end in a zero.
    if (c.ownsBlock || c.s.empty()) {
      EXPECT_EQ(c.s.c_str()[c.s.size()], '\0');
    }
  }
  ZString literal(literalText);
  EXPECT_EQ(literal.data(), literalText);
  EXPECT_STREQ(ZString().c_str(), "");
  // The buffer changes after construction, yet the case still reads "xy", which shows its text was
  // copied.
  buffer[0] = 'Q';
  EXPECT_EQ(str(cases[4].s), "xy");
}

// Strings without a block copy and assign without allocating. AllocationScope counts allocations
// made while it is alive.
TEST(ZString, StringWithoutBlockCopiesWithoutAllocating) {
  const ZString def;
  const ZString lit(ZStringLiteral{"abc", 3});
  Morvane::Test::AllocationScope scope;
  ZString a = def;
  ZString b = lit;
  b = a;
  EXPECT_EQ(scope.allocations(), 0u);
}

TEST(ZString, CopiesShareOneBlock) {
  ZString original(std::string("shared"));
  // A new block starts with a count of 1.
  ASSERT_EQ(countOf(original), 1u);
  {
    Morvane::Test::AllocationScope scope;
    ZString copy = original;
    EXPECT_EQ(blockOf(copy), blockOf(original));
    EXPECT_EQ(countOf(original), 2u);
    ZString assigned;
    assigned = copy;
    EXPECT_EQ(countOf(original), 3u);
    assigned = assigned;  // self-assignment keeps the share
    EXPECT_EQ(countOf(original), 3u);
    // A move hands over the handle: the source's handle becomes null and the count stays at 3.
    ZString moved = std::move(copy);
    EXPECT_EQ(blockOf(copy), nullptr);
    EXPECT_EQ(countOf(original), 3u);
    EXPECT_EQ(scope.allocations(), 0u);
  }
  // Leaving the block destroyed the copy, the assigned string and the moved-to string, taking the
  // count back to 1.
  EXPECT_EQ(countOf(original), 1u);
}

TEST(ZString, ThreadsShareABlockThroughTheAtomicCount) {
  const ZString original(std::string("shared across threads"));
  // Each loop copy raises the count and then lowers it. With two threads doing this 20000 times
  // each, any lost update would leave a final count other than 1.
  auto copyMany = [&] {
    for (int i = 0; i < 20000; ++i) {
      ZString copy = original;
      ASSERT_EQ(copy.size(), original.size());
    }
  };
  std::thread a(copyMany);
  std::thread b(copyMany);
  a.join();
  b.join();
  EXPECT_EQ(countOf(original), 1u);
}

TEST(ZString, NewTextMembers) {
  const ZString abcdef("abcdef");
  const ZString abc("abc");
  // Five bytes with a zero in the middle. The cases below show which members stop at that zero.
  const ZString zeros("ab\0cd", 5);
  struct Case {
    const char* name;
    std::function<ZString()> make;
    std::string expected;
  };
  // Positions and counts past the end clamp: remove(2, 100) gives "ab", and left(9) and substr(6,
  // 1) clamp as well. fill(1, 'x', 2) inserts two x at position 1 rather than overwriting.
  // replaceAll does not rescan inserted text, so "aaa" becomes six a. concat and substr on the
  // zero-containing string stop at "ab", while stripRight keeps all five bytes.
  const Case cases[] = {
      {"substr", [&] { return abcdef.substr(0, 3); }, "abc"},
      {"substr at end", [&] { return abcdef.substr(6, 1); }, ""},
      {"left", [&] { return abc.left(9); }, "abc"},
      {"right", [&] { return abcdef.right(2); }, "ef"},
      {"mid past end", [&] { return abc.mid(7, 1); }, ""},
      {"remove clamps", [&] { return abcdef.remove(2, 100); }, "ab"},
      {"remove middle", [&] { return abcdef.remove(1, 2); }, "adef"},
      {"remove tail", [&] { return abcdef.remove(4, 5); }, "abcd"},
      {"remove_prefix", [&] { return abc.remove_prefix(3); }, ""},
      {"remove_suffix wraps", [&] { return abc.remove_suffix(10); }, "abc"},
      {"remove_suffix", [&] { return abc.remove_suffix(1); }, "ab"},
      {"fill inside", [&] { return abc.fill(1, 'x', 2); }, "axxbc"},
      {"fill at end", [&] { return abc.fill(3, 'x', 1); }, "abcx"},
      {"concat", [&] { return abc.concat('d'); }, "abcd"},
      {"concat stops at zero", [&] { return zeros.concat('e'); }, "ab"},
      {"substr stops at zero", [&] { return zeros.substr(0, 5); }, "ab"},
      {"stripRight keeps zeros", [&] { return zeros.stripRight(" "); }, std::string("ab\0cd", 5)},
      {"stripLeft", [&] { return ZString("  a ").stripLeft(" "); }, "a "},
      {"strip", [&] { return ZString(" \ta b\t ").strip(" \t"); }, "a b"},
      {"toLower", [&] { return ZString("AbC1-z").toLower(); }, "abc1-z"},
      {"toUpper", [&] { return ZString("AbC1-z").toUpper(); }, "ABC1-Z"},
      {"replaceAll grows", [&] { return ZString("aaa").replaceAll("a", "aa", kSensitive); }, "aaaaaa"},
      {"replaceAll insensitive", [&] { return ZString("abAB").replaceAll("AB", "-", kInsensitive); }, "--"},
      {"replaceAll sensitive", [&] { return ZString("abAB").replaceAll("AB", "-", kSensitive); }, "ab-"},
      {"replaceAll shrinks", [&] { return ZString("x::y::z").replaceAll("::", "", kSensitive); }, "xyz"},
      {"ZString + ZString", [&] { return abc + ZString("de"); }, "abcde"},
      {"ZString + C string", [&] { return abc + "de"; }, "abcde"},
      {"ZString + string_view", [&] { return abc + std::string_view("de"); }, "abcde"},
      {"string_view + string_view", [&] { using Morvane::Lumo::operator+; return std::string_view("a") + std::string_view("b"); }, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZString result = c.make();
    EXPECT_EQ(str(result), c.expected);
    ASSERT_NE(blockOf(result), nullptr);  // every result is a string of its own
    // A count of 1 means no other string shares the result's block.
    EXPECT_EQ(countOf(result), 1u);
    EXPECT_EQ(result.c_str()[result.size()], '\0');
  }
}

// substr copies its text rather than pointing into the source.
TEST(ZString, ResultsOwnTheirBlockOrNone) {
  const ZString abcdef(std::string("abcdef"));
  ZString sub = abcdef.substr(0, 3);
  EXPECT_FALSE(viewsInto(sub, abcdef));

  // An empty or absent needle leaves the text unchanged, and the result shares the input's block
  // instead of copying it.
  ZString unchanged = abcdef.replaceAll("", "x", kSensitive);
  EXPECT_EQ(blockOf(unchanged), blockOf(abcdef));
  ZString absent = abcdef.replaceAll("zz", "x", kSensitive);
  EXPECT_EQ(blockOf(absent), blockOf(abcdef));

  for (const char* blanks : {"   ", ""}) {
    SCOPED_TRACE(blanks);
    ZString s(std::string_view{blanks});
    // Stripping text that is all blanks, or already empty, gives an empty string with no block at
    // all.
    EXPECT_EQ(blockOf(s.strip(" ")), nullptr);
    EXPECT_EQ(blockOf(s.stripLeft(" ")), nullptr);
    EXPECT_EQ(blockOf(s.stripRight(" ")), nullptr);
  }
}

// Position errors from view-like members share one out_of_range text, while remove and fill use
// another. Impossible lengths raise length_error.
TEST(ZString, FailuresThrowTheSpecifiedTexts) {
  const ZString abc("abc");
  const ZString abcdef("abcdef");
  char dest[4];
  struct Case {
    const char* name;
    std::function<void()> call;
    const std::type_info& type;
    const char* message;
  };
  const Case cases[] = {
      {"substr", [&] { (void)abcdef.substr(7, 1); }, typeid(std::out_of_range), "invalid string_view position"},
      {"remove_prefix", [&] { (void)abc.remove_prefix(4); }, typeid(std::out_of_range), "invalid string_view position"},
      {"at", [&] { (void)abc.at(3); }, typeid(std::out_of_range), "invalid string_view position"},
      {"compare", [&] { (void)abc.compare(4, 1, "a", 1); }, typeid(std::out_of_range), "invalid string_view position"},
      {"copy", [&] { (void)abc.copy(dest, 1, 4); }, typeid(std::out_of_range), "invalid string_view position"},
      {"substring constructor", [&] { ZString s(abc, 4, 1); }, typeid(std::out_of_range), "invalid string_view position"},
      {"remove", [&] { (void)abcdef.remove(7, 0); }, typeid(std::out_of_range), "invalid string position"},
      {"fill position", [&] { (void)abc.fill(4, 'x', 1); }, typeid(std::out_of_range), "invalid string position"},
      {"fill count", [&] { (void)abc.fill(0, 'x', SIZE_MAX); }, typeid(std::length_error), "vector too long"},
      {"count constructor", [&] { ZString s(std::size_t{1} << 63, 'x'); }, typeid(std::length_error), "vector too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::exception& e) {
      // typeid on the caught reference gives the dynamic type, so only the exact exception class
      // passes, not a derived one.
      EXPECT_EQ(typeid(e), c.type);
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// A failed reserve throws bad_alloc and leaves the handle null, so no block remains behind.
TEST(ZString, ReserveFailureLeavesNoBlock) {
  ZStringDataSharable storage("abc", 3);
  EXPECT_THROW((void)storage.reserve(SIZE_MAX), std::bad_alloc);
  const void* handle;
  std::memcpy(&handle, &storage, sizeof handle);
  EXPECT_EQ(handle, nullptr);
}

TEST(ZString, ReadingMembers) {
  const ZString s("ab\0cd", 5);
  EXPECT_EQ(s.to_string().size(), 5u);
  EXPECT_EQ(std::string(s).size(), 5u);
  std::ostringstream out;
  out << s;
  EXPECT_EQ(out.str(), std::string("ab\0cd", 5));

  const ZString abc("abc");
  char dest[4] = "---";
  // copy starts at position 1 and takes at most 9 bytes, so only "bc" (2 bytes) is written. No
  // terminator is added, and dest[2] keeps its '-'.
  EXPECT_EQ(abc.copy(dest, 9, 1), 2u);
  EXPECT_STREQ(dest, "bc-");
  EXPECT_EQ(ZString("banana").count_occurrences('a'), 3u);
  EXPECT_TRUE(abc.startsWith('a'));
  EXPECT_TRUE(abc.endsWith('c'));
  // An empty string has no first or last character, so even '\0' does not match.
  EXPECT_FALSE(ZString().startsWith('\0'));
  EXPECT_FALSE(ZString().endsWith('\0'));
  EXPECT_EQ(std::string(abc.rbegin(), abc.rend()), "cba");
}

TEST(ZString, CompareAndSearchEdges) {
  const ZString abc("abc");
  constexpr auto npos = ZString::npos;
  // compare takes count bytes from pos, clamped to the end. "ab" against "abc" gives -1, "abc"
  // against "ab" gives 1, and pos 3 (equal to the size) compares empty with empty and gives 0.
  EXPECT_EQ(abc.compare(0, 3, "abc", 3), 0);
  EXPECT_EQ(abc.compare(0, 2, "abc", 3), -1);
  EXPECT_EQ(abc.compare(0, 9, "ab", 2), 1);
  EXPECT_LT(abc.compare(1, 1, "c", 1), 0);
  EXPECT_EQ(abc.compare(3, 1, "", 0), 0);

  // An empty needle matches at the start position when that position is within the size. rfind
  // clamps 10 down to 3, and find from 4 is past the end, so it gives npos.
  EXPECT_EQ(abc.rfind("", 10, 0), 3u);
  EXPECT_EQ(abc.find("", 4, 0), npos);
  EXPECT_EQ(abc.find("", 3, 0), 3u);
  // An empty set matches no character: find_first_of gives npos, and find_first_not_of gives its
  // start, 1.
  EXPECT_EQ(abc.find_first_not_of("", 1, 0), 1u);
  EXPECT_EQ(abc.find_first_of("", 0, 0), npos);
  EXPECT_EQ(abc.find_last_not_of("c", npos, 1), 1u);
  EXPECT_EQ(ZString().rfind('a'), npos);

  const ZString mixed("Hello World");
  EXPECT_EQ(mixed.find("WORLD", 0, kInsensitive), 6u);
  EXPECT_EQ(mixed.find("WORLD", 0, kSensitive), npos);
  // Starting at 5 skips the 'o' at 4 and finds the one at 7.
  EXPECT_EQ(mixed.find(ZString("o"), 5, kSensitive), 7u);
  EXPECT_TRUE(mixed.contains("hello", kInsensitive));
  EXPECT_FALSE(mixed.contains("hello", kSensitive));
}

// StringBuilder takes nine pieces of mixed kinds and sums their lengths into totalLength.
// toZString joins them. Empty std::string and default ZString pieces count as zero.
TEST(StringBuilder, JoinsNinePiecesWithOneReservation) {
  const std::string empty;
  const ZString none;
  StringBuilder nothing("", empty, "", none, "", empty, "", none, "");
  EXPECT_EQ(nothing.totalLength, 0u);
  EXPECT_EQ(str(nothing.toZString()), "");

  StringBuilder abc("a", std::string("bc"), "", none, "", empty, "", none, "");
  EXPECT_EQ(abc.totalLength, 3u);
  EXPECT_EQ(str(abc.toZString()), "abc");

  StringBuilder message("Cannot convert ", std::string("Morvane::Lumo::ZVariant"), " of type '", ZString("double"),
                        "' (size: ", std::string("2"), ") to '", ZString("bool"), "'");
  EXPECT_EQ(str(message.toZString()), "Cannot convert Morvane::Lumo::ZVariant of type 'double' (size: 2) to 'bool'");
  // The builder keeps all nine pieces, empty ones included.
  EXPECT_EQ(message.parts.size(), 9u);
}

// Each case pairs text with a count of trailing characters to drop: ">::n" is four. Leading "class
// " or "struct " is removed, as is a "__1" step followed by "::", and a trailing space is trimmed.
// A count larger than the text gives an empty name.
TEST(NormalizeTypeName, CleansCompilerNames) {
  struct Case {
    TypeNameText in;
    const char* expected;
  };
  const Case cases[] = {
      {{"class Morvane::Lumo::Duration>::n", 4}, "Morvane::Lumo::Duration"},
      {{"class Morvane::Lumo::Complex<bool,void> >::n", 4}, "Morvane::Lumo::Complex<bool,void>"},
      {{"class std::complex<double> >::n", 4}, "std::complex<double>"},
      {{"bool>::n", 4}, "bool"},
      {{"Morvane::Lumo::ZString", 0}, "Morvane::Lumo::ZString"},
      {{"struct A::B", 0}, "A::B"},
      {{"std::__1::basic_string<char>", 0}, "std::basic_string<char>"},
      {{"x::__1", 0}, "x::__1"},
      {{">::n", 4}, ""},
      {{"ab", 4}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.text);
    EXPECT_EQ(Morvane::Lumo::Internal::normalizeTypeName(c.in), c.expected);
  }
}
