/*
 * Tests the flat StringVector exports on lists the test builds itself, checking both the results
 * and the failures the harness records. Each export is called through the SV macro on a Handle,
 * which owns its list and frees it through the delete export. Failing calls are expected to leave
 * the list as it was and to record their failures in call order. A parameterised suite checks that
 * GetRange, RemoveRange and the ranged Reverse accept and refuse the same index and count pairs.
 * Other tests cover item access, search by value, range copies (including a list given to itself),
 * constructors, capacity, null lists and a missing string callback.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bridge/dotnet/StringVector.h"
#include "tests/support/DotNetHarness.h"

namespace {

using Morvane::Test::DotNetHarness;
using Morvane::Test::Pending;
using List = std::vector<std::string>;

// Pastes the short member name into the full export symbol, so SV(getitem) names the list's
// getitem export.
#define SV(name) CSharp_MorvanefOrvixfBridge_StringVector_##name##___

// A list the test owns, freed through the export.
struct Handle {
  // Builds a fresh heap list from the values, and the Handle owns it from then on.
  explicit Handle(List values) : list(new List(std::move(values))) {}
  // Adopts a list an export returned, which may be null; the destructor then hands null to the
  // delete export, which the Constructors test also calls with null.
  explicit Handle(void* list) : list(static_cast<List*>(list)) {}
  ~Handle() { CSharp_MorvanefOrvixfBridge_delete_StringVector___(list); }
  // Copying is removed so that two Handles can never free the same list.
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  List* list;
};

// The failure recorded for a null text: code 0, the argument's name and the message, with no
// parameter named.
const Pending kNullString{0, "argument 1", "null string", std::nullopt};
// An out-of-range failure on argument 2 that names the refused parameter in its last field, such
// as "index" or "count".
Pending OutOfRange(const char* name) { return {0, "argument 2", std::nullopt, name}; }
// Recorded when index and count are each accepted on their own but the range they describe runs
// past the end of the list.
const Pending kInvalidRange{0, "argument 0", "invalid range", ""};

// The harness is declared before abc, so abc's list is deleted while the harness still exists to
// take any failure.
class StringVector : public testing::Test {
 protected:
  DotNetHarness harness;
  Handle abc{List{"a", "b", "c"}};
};

struct RangeCase {
  int index;
  int count;
  // The failure is expected from each of the three calls, so it appears three times in the
  // harness.
  std::optional<Pending> failure;  // none: a new list of the range
};

class StringVectorRange : public StringVector, public testing::WithParamInterface<RangeCase> {};

TEST_P(StringVectorRange, GetRemoveAndReverseCheckAlike) {
  const auto& c = GetParam();
  // GetRange reads abc, while RemoveRange and Reverse change their own copies; the failure branch
  // compares those copies against the untouched abc.
  Handle removed(List{"a", "b", "c"});
  Handle reversed(List{"a", "b", "c"});
  // GetRange returns a new list, or null on failure, and the Handle owns either result.
  Handle range(SV(GetRange)(abc.list, c.index, c.count));
  SV(RemoveRange)(removed.list, c.index, c.count);
  SV(Reverse__SWIG_1)(reversed.list, c.index, c.count);
  if (c.failure) {
    EXPECT_EQ(range.list, nullptr);
    // Each of the three calls records the same failure, in the order the calls were made.
    EXPECT_EQ(harness.Pendings(), (std::vector<Pending>{*c.failure, *c.failure, *c.failure}));
    EXPECT_EQ(*removed.list, *abc.list);
    EXPECT_EQ(*reversed.list, *abc.list);
  } else {
    ASSERT_NE(range.list, nullptr);
    const List all{"a", "b", "c"};
    // The expected slice: index 1 with count 2 on a, b, c gives b, c.
    const List part(all.begin() + c.index, all.begin() + c.index + c.count);
    EXPECT_EQ(*range.list, part);
    EXPECT_EQ(removed.list->size(), 3u - part.size());
    // Reading the reversed section backwards recovers the original order. For index 1 and count 2,
    // the list becomes a, c, b; the span from rbegin() + 0 to rend() - 1 reads b, c, which equals
    // the part.
    EXPECT_EQ(List(reversed.list->rbegin() + (3 - c.index - c.count), reversed.list->rend() - c.index), part);
    EXPECT_TRUE(harness.Pendings().empty());
  }
}

// Index 3 with count 0 is an empty range at the end and is accepted. Index 4 with count 0, and
// index 0 with count 4, run past the end. With -1, -1 the index is reported first. Index 1 with
// the largest int count is refused as an invalid range, the same as a count one past the end.
INSTANTIATE_TEST_SUITE_P(Cases, StringVectorRange,
                         testing::Values(RangeCase{3, 0, std::nullopt}, RangeCase{0, 3, std::nullopt},
                                         RangeCase{1, 2, std::nullopt}, RangeCase{4, 0, kInvalidRange},
                                         RangeCase{0, 4, kInvalidRange}, RangeCase{-1, -1, OutOfRange("index")},
                                         RangeCase{0, -1, OutOfRange("count")},
                                         RangeCase{1, 2147483647, kInvalidRange}));

TEST_F(StringVector, ItemsByIndex) {
  EXPECT_EQ(DotNetHarness::String(SV(getitem)(abc.list, 2)), "c");
  EXPECT_EQ(DotNetHarness::String(SV(getitemcopy)(abc.list, 0)), "a");
  // Notes how many strings were made, so the failing calls below can be shown to make none.
  const std::size_t made = harness.StringsMade();
  // Index 3 equals the size: getitem, setitem and RemoveAt refuse it, and Insert refuses only 4. A
  // null text to setitem is reported as a null string.
  EXPECT_EQ(SV(getitem)(abc.list, 3), nullptr);
  EXPECT_EQ(SV(getitemcopy)(abc.list, -1), nullptr);
  SV(setitem)(abc.list, 3, "x");
  SV(setitem)(abc.list, 0, nullptr);
  SV(RemoveAt)(abc.list, 3);
  SV(Insert)(abc.list, 4, "x");
  EXPECT_EQ(harness.StringsMade(), made);
  EXPECT_EQ(harness.Pendings(), (std::vector<Pending>{OutOfRange("index"), OutOfRange("index"), OutOfRange("index"),
                                                      kNullString, OutOfRange("index"), OutOfRange("index")}));
  // Insert at the size appends, giving a, b, c, d. Setting index 0 gives A, b, c, d, and removing
  // index 1 gives A, c, d.
  SV(Insert)(abc.list, 3, "d");
  SV(setitem)(abc.list, 0, "A");
  SV(RemoveAt)(abc.list, 1);
  EXPECT_EQ(*abc.list, (List{"A", "c", "d"}));
}

TEST_F(StringVector, SearchAndRemoveByValue) {
  Handle aba(List{"a", "b", "a"});
  EXPECT_EQ(SV(LastIndexOf)(aba.list, "a"), 2);
  EXPECT_EQ(SV(IndexOf)(aba.list, "a"), 0);
  EXPECT_EQ(SV(IndexOf)(aba.list, "A"), -1);
  EXPECT_EQ(SV(Contains)(aba.list, "b"), 1u);
  // Remove takes only the first match and returns 1, leaving b, a.
  EXPECT_EQ(SV(Remove)(aba.list, "a"), 1u);
  EXPECT_EQ(*aba.list, (List{"b", "a"}));
  EXPECT_EQ(SV(Remove)(aba.list, "z"), 0u);
  EXPECT_TRUE(harness.Pendings().empty());
  Handle empty(List{});
  EXPECT_EQ(SV(Contains)(empty.list, "a"), 0u);
  // A null value yields 0 here, not the -1 of a value not found, and each of the two calls records
  // a null-string failure.
  EXPECT_EQ(SV(IndexOf)(aba.list, nullptr), 0);
  EXPECT_EQ(SV(LastIndexOf)(aba.list, nullptr), 0);
  EXPECT_EQ(harness.Pendings(), (std::vector<Pending>{kNullString, kNullString}));
}

TEST_F(StringVector, RangesOfValues) {
  Handle xy(List{"x", "y"});
  SV(SetRange)(abc.list, 1, xy.list);
  EXPECT_EQ(*abc.list, (List{"a", "x", "y"}));
  // Two items from index 2 would run one past the end, so the call is refused on the index and the
  // list stays a, x, y; the same holds for three items from index 1.
  SV(SetRange)(abc.list, 2, xy.list);
  Handle three(List{"1", "2", "3"});
  SV(SetRange)(abc.list, 1, three.list);
  SV(SetRange)(abc.list, 0, nullptr);
  // Given both a null list and index -1, the call reports the null list, so the null check comes
  // before the index check.
  SV(InsertRange)(abc.list, -1, nullptr);
  EXPECT_EQ(harness.Pendings(),
            (std::vector<Pending>{OutOfRange("index"), OutOfRange("index"),
                                  {0, "argument 1", "std::vector< std::string > const & type is null", std::nullopt},
                                  {0, "argument 1", "std::vector< std::string > const & type is null", std::nullopt}}));
  Handle empty(List{});
  // An empty list at index 3, which is the size, is accepted and changes nothing.
  SV(SetRange)(abc.list, 3, empty.list);
  // Inserting a list into itself uses its items as they were before the insert: a, x, y at index 1
  // becomes a, a, x, y, x, y.
  SV(InsertRange)(abc.list, 1, abc.list);
  EXPECT_EQ(*abc.list, (List{"a", "a", "x", "y", "x", "y"}));
  SV(AddRange)(xy.list, xy.list);
  EXPECT_EQ(*xy.list, (List{"x", "y", "x", "y"}));
  // Reversing x, y, x, y gives y, x, y, x, and adding z makes the final list.
  SV(Reverse__SWIG_0)(xy.list);
  SV(Add)(xy.list, "z");
  EXPECT_EQ(*xy.list, (List{"y", "x", "y", "x", "z"}));
}

TEST_F(StringVector, Constructors) {
  Handle empty(CSharp_MorvanefOrvixfBridge_new_StringVector__SWIG_0___());
  EXPECT_EQ(SV(size)(empty.list), 0u);
  Handle copy(CSharp_MorvanefOrvixfBridge_new_StringVector__SWIG_1___(abc.list));
  EXPECT_EQ(*copy.list, *abc.list);
  Handle reserved(CSharp_MorvanefOrvixfBridge_new_StringVector__SWIG_2___(10));
  EXPECT_GE(SV(capacity)(reserved.list), 10u);
  Handle zero(CSharp_MorvanefOrvixfBridge_new_StringVector__SWIG_2___(0));
  EXPECT_EQ(SV(size)(zero.list), 0u);
  Handle repeated(CSharp_MorvanefOrvixfBridge_new_StringVector__SWIG_3___(2, "r"));
  EXPECT_EQ(*repeated.list, (List{"r", "r"}));
  // Repeat with count 0 gives an empty list rather than null.
  Handle none(SV(Repeat)("q", 0));
  ASSERT_NE(none.list, nullptr);
  EXPECT_TRUE(none.list->empty());
  EXPECT_TRUE(harness.Pendings().empty());

  // A negative capacity and a count of 0x80000000, which lies above the int range, are each
  // refused as out of range. With both a null text and count -1, Repeat reports the null text
  // first.
  EXPECT_EQ(CSharp_MorvanefOrvixfBridge_new_StringVector__SWIG_2___(-1), nullptr);
  EXPECT_EQ(CSharp_MorvanefOrvixfBridge_new_StringVector__SWIG_3___(0x80000000u, "r"), nullptr);
  EXPECT_EQ(CSharp_MorvanefOrvixfBridge_new_StringVector__SWIG_3___(1, nullptr), nullptr);
  EXPECT_EQ(SV(Repeat)(nullptr, -1), nullptr);
  EXPECT_EQ(SV(Repeat)("q", -1), nullptr);
  EXPECT_EQ(CSharp_MorvanefOrvixfBridge_new_StringVector__SWIG_1___(nullptr), nullptr);
  EXPECT_EQ(harness.Pendings(),
            (std::vector<Pending>{OutOfRange("capacity"), OutOfRange("count"), kNullString, kNullString,
                                  OutOfRange("count"),
                                  {0, "argument 1", "std::vector< std::string > const & type is null", std::nullopt}}));
  // Deleting null is also exercised, as Handle does whenever an export returned null.
  CSharp_MorvanefOrvixfBridge_delete_StringVector___(nullptr);
}

TEST_F(StringVector, CapacityStaysThroughClearAndSmallerReserve) {
  SV(reserve)(abc.list, 50);
  const auto capacity = SV(capacity)(abc.list);
  EXPECT_GE(capacity, 50u);
  // A smaller reserve and Clear both leave the capacity from reserve(50) as it was, and only the
  // size drops to 0.
  SV(reserve)(abc.list, 1);
  SV(Clear)(abc.list);
  EXPECT_EQ(SV(capacity)(abc.list), capacity);
  EXPECT_EQ(SV(size)(abc.list), 0u);
}

TEST_F(StringVector, NullListIsRefused) {
  // A null list makes size return 0, and both calls record a "null object" failure on argument 1.
  EXPECT_EQ(SV(size)(nullptr), 0u);
  SV(Add)(nullptr, "a");
  EXPECT_EQ(harness.Pendings(), (std::vector<Pending>{{0, "argument 1", "null object", std::nullopt},
                                                      {0, "argument 1", "null object", std::nullopt}}));
}

TEST_F(StringVector, ItemWithoutStringCallbackIsReported) {
  // With the string callback unregistered, getitem cannot build its result: it returns null, and
  // the harness gets a single exception carrying a std::out_of_range text.
  SWIGUnRegisterStringCallback_OrvixApi(0);
  EXPECT_EQ(SV(getitem)(abc.list, 0), nullptr);
  EXPECT_EQ(harness.Single(), (Pending{0, "exception 0", "<std::out_of_range> : invalid map<K, T> key", std::nullopt}));
}

}  // namespace
