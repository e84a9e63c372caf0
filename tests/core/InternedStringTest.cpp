/*
 * Tests that InternedString keeps one stored copy per distinct text, so equal texts give equal
 * data pointers. Every byte and the length decide identity, embedded zero bytes included. Stored
 * copies stay at their addresses as the set grows, and two threads interning the same texts at
 * once get the same pointers.
 */
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "core/InternedString.h"

using Morvane::Lumo::InternedString;

TEST(InternedString, EqualTextsShareOneStoredCopy) {
  struct Case {
    const char* name;
    std::string_view text;
  };
  const Case cases[] = {
      {"path", "path"},
      {"empty", std::string_view("", 0)},
      {"zero byte inside", std::string_view("a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const InternedString first(c.text);
    // Built from a temporary std::string, so the shared pointer cannot come from a shared literal.
    const InternedString second{std::string(c.text)};  // a different source buffer
    EXPECT_EQ(first.data(), second.data());
    EXPECT_TRUE(first == second);
    EXPECT_EQ(first.view(), c.text);
    EXPECT_EQ(first.size(), c.text.size());
  }
  // The internal s_pathName refers to the same interned "path".
  EXPECT_EQ(InternedString("path"), Morvane::Lumo::Internal::s_pathName);
  // All characters count, not only those before a zero byte.
  EXPECT_NE(InternedString(std::string_view("a\0b", 3)), InternedString(std::string_view("a\0c", 3)));
  // "a" and "a\0" differ only in length, and that alone makes them distinct.
  EXPECT_NE(InternedString("a"), InternedString(std::string_view("a\0", 2)));
}

TEST(InternedString, ViewsSurviveGrowthOfTheSet) {
  std::vector<InternedString> names;
  for (int i = 0; i < 200; ++i) names.emplace_back("growth-" + std::to_string(i));
  for (int i = 0; i < 200; ++i) {
    SCOPED_TRACE(i);
    const std::string text = "growth-" + std::to_string(i);
    EXPECT_EQ(names[i].view(), text);
    // Interning the text again after 200 insertions returns the original pointer, so earlier
    // copies were not moved as the set grew.
    EXPECT_EQ(InternedString(text).data(), names[i].data());
  }
}

TEST(InternedString, TwoThreadsInterningTheSameTextsGetTheSamePointers) {
  constexpr int kNames = 500;
  std::vector<const char*> seen[2];
  // The latch releases both threads together so that their interning overlaps.
  std::latch start(2);
  auto intern = [&](std::vector<const char*>& out) {
    start.arrive_and_wait();
    for (int i = 0; i < kNames; ++i) out.push_back(InternedString("race-" + std::to_string(i)).data());
  };
  std::thread a(intern, std::ref(seen[0]));
  std::thread b(intern, std::ref(seen[1]));
  a.join();
  b.join();
  // Both threads must see the same pointer for each name, in the same order.
  EXPECT_EQ(seen[0], seen[1]);
}
