/*
 * Exercises the RepCap collection that maps physical names to items: lookups by name ignore case,
 * indexes and iteration follow the order of Add, and bad or duplicate names are refused with
 * InvalidOperationException. Iterators from Begin, Find and End are advanced in place with Next
 * and compared with ==. BoundCollection shows the public handle forwarding to a shared
 * implementation, so reads and writes through the handle reach the stored items.
 */
#include "driver/framework/RepCapCollection.h"

#include <gtest/gtest.h>

namespace Morvane::OstrelLibraries {
namespace {

using Collection = RepCapCollectionImplT<int>;

// The public handle side: a collection handle bound to an implementation.
class BoundCollection final : public RepCapCollectionT<int> {
 public:
  // Sets the handle's implementation pointer, through which the handle calls in this file reach
  // the items.
  void Bind(const std::shared_ptr<IRepCapCollectionT<int>>& impl) { implementation = impl; }
};

// Builds a collection holding 10 under OutputChannel1 and 20 under OutputChannel2, added in that
// order.
std::shared_ptr<Collection> TwoChannels() {
  auto c = std::make_shared<Collection>(nullptr);
  c->Add("OutputChannel1", 10, false);
  c->Add("OutputChannel2", 20, false);
  return c;
}

// Runs f and returns the InvalidOperationException message, or "no exception" when f returns
// normally; any other exception leaves the helper and fails the test.
template <class F>
std::string InvalidOperationText(F f) {
  try {
    f();
  } catch (const InvalidOperationException& e) {
    return e.what();
  }
  return "no exception";
}

TEST(RepCapCollection, LookupsByNameIgnoreCaseAndFindDropsPrefix) {
  auto c = TwoChannels();
  EXPECT_EQ(c->GetItem("OutputChannel1"), 10);
  EXPECT_EQ((*c)["OUTPUTCHANNEL1"], 10);
  // Find keeps only what follows the last '!', so "a!b!outputchannel2" finds OutputChannel2 and
  // reports the name in its stored spelling, whereas GetItem takes the whole string and fails on
  // the prefix.
  EXPECT_EQ(c->Find("Orvix!OutputChannel2").GetItem(), 20);
  EXPECT_EQ(c->Find("a!b!outputchannel2").GetName(), "OutputChannel2");
  EXPECT_TRUE(c->Find("OutputChannel3") == c->End());
  EXPECT_EQ(InvalidOperationText([&] { c->GetItem("Orvix!OutputChannel2"); }),
            "Physical name 'Orvix!OutputChannel2' doesn't exist in RepCap collection.");
}

TEST(RepCapCollection, IndexesFollowEntryOrder) {
  auto c = std::make_shared<Collection>(nullptr);
  c->Add("Zeta", 1, false);
  c->Add("alpha", 2, true);
  EXPECT_EQ((*c)[0], 1);
  EXPECT_EQ(c->GetName(1), "alpha");
  EXPECT_EQ(c->GetCount(), 2);
  // With two entries only 0 and 1 are valid; -1 and 2 both throw.
  EXPECT_EQ(InvalidOperationText([&] { (*c)[-1]; }), "index '-1' is out of range in RepCap collection.");
  EXPECT_EQ(InvalidOperationText([&] { c->GetName(2); }), "index '2' is out of range in RepCap collection.");
  // Iteration follows entry order, not the map's alphabetical order.
  std::vector<std::string> seen;
  // Next moves the iterator in place, so the loop has no increment of its own.
  for (auto it = c->Begin(); !(it == c->End()); c->Next(it)) seen.push_back(it.GetName());
  EXPECT_EQ(seen, (std::vector<std::string>{"Zeta", "alpha"}));
}

TEST(RepCapCollection, AddingRefusesBadAndDuplicateNames) {
  auto c = TwoChannels();
  // Duplicates are found whatever the case, and each refused Add leaves the count at 2.
  EXPECT_EQ(InvalidOperationText([&] { c->Add("outputchannel1", 3, false); }),
            "Physical name 'outputchannel1' already exist in RepCap collection. Note the name is case insensitive.");
  // Empty, spaced, '!' and '-' names are all refused with the same message, the name quoted as
  // given.
  for (const char* bad : {"", "Output Channel", "a!b", "Ch-1"})
    EXPECT_EQ(InvalidOperationText([&] { c->Add(bad, 3, false); }),
              std::string("Physical name '") + bad +
                  "' invalid. Must only contain characters a-z, A-Z, 0-9, and _ with no spaces.");
  EXPECT_EQ(c->GetCount(), 2);
}

TEST(RepCapCollection, EmptyCollectionAndEndPositions) {
  auto c = std::make_shared<Collection>(nullptr);
  EXPECT_TRUE(c->Begin() == c->End());
  auto full = TwoChannels();
  auto it = full->Find("OutputChannel2");
  full->Next(it);
  EXPECT_TRUE(it == full->End());
  full->Next(it);  // End stays End
  EXPECT_TRUE(it == full->End());
  // An End taken from another, empty collection still becomes this collection's End after Next.
  auto foreign = c->End();
  full->Next(foreign);
  EXPECT_TRUE(foreign == full->End());
}

TEST(RepCapCollection, HandleForwardsReferencesToTheStoredItems) {
  auto impl = TwoChannels();
  BoundCollection handle;
  handle.Bind(impl);
  // The handle's operator[] yields a reference, so assigning 99 changes the item inside impl, and
  // the address check shows both sides reach the same int.
  handle["OutputChannel2"] = 99;
  EXPECT_EQ(impl->GetItem("OutputChannel2"), 99);
  EXPECT_EQ(&handle[0], &impl->GetItem("OutputChannel1"));
  EXPECT_EQ(handle.GetCount(), 2);
  EXPECT_EQ(handle.GetName(1), "OutputChannel2");
}

}  // namespace
}  // namespace Morvane::OstrelLibraries
