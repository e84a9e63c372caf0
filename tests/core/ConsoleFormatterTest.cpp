/*
 * Tests the text that ConsoleFormatter and PrintTo produce for variants, ABI variants, property
 * trees and paths. In the value format, scalars print bare, arrays print flattened in brackets,
 * strings are single-quoted, durations and time points print as (s:, f:) and complex values as
 * (re,im). Element types with no formatter print a placeholder. Trees print in a brace form
 * through PrintTo and in an indented tree form through serialize.
 */
#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "core/ConsoleFormatter.h"
#include "core/variant/ScalarVariantData.h"
#include "core/variant/StdVectorVariantData.h"
#include "core/variant/VectorVariantData.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;
using Dims = std::vector<std::uint64_t>;

namespace {

template <class T>
ZVariant arrayOf(std::initializer_list<T> values, const Dims& dims) {
  // Copies the values into a row-major array variant with the given dimensions.
  return ZVariant(VectorVariantData<T>::create(values.begin(), values.size(), dims, DataOrdering::RowMajor));
}

ZVariant pathArray(std::size_t n) {
  // Holds PropertyPath elements with no formatter of their own, to reach the placeholder text.
  return ZVariant(
      new StdVectorVariantData<PropertyPath>(std::vector<PropertyPath>(n), ArrayDimensionsView(), DataOrdering::RowMajor));
}

template <class T>
std::string printed(const T& value) {
  std::ostringstream os;
  PrintTo(value, &os);
  return os.str();
}

const InternedString a("a"), b("b"), c("c"), d("d"), e("e");

// {a: 1, b: {c: 2}, d: [3, {e: 4}]}
PropertyNode exampleTree() {
  PropertyList list;
  list.emplace_back(3);
  list.emplace_back(PropertyMap{{e, PropertyNode(4)}});
  return PropertyMap{{a, PropertyNode(1)},
                     {b, PropertyNode(PropertyMap{{c, PropertyNode(2)}})},
                     {d, PropertyNode(std::move(list))}};
}

TEST(ConsoleFormatter, ValueFormatPerElementKind) {
  struct Case {
    const char* expected;
    ZVariant value;
  };
  // The shape is not shown: the 2x2 int array prints as one flat list, and a 1x1 array prints as a
  // bare scalar. Likewise one placeholder element prints bare while two print in brackets.
  const Case cases[] = {
      {"null", ZVariant()},
      {"[]", arrayOf<double>({}, {0})},
      {"[]", arrayOf<ZString>({}, {})},
      {"2.5", ZVariant(2.5)},
      {"2.5", arrayOf<float>({2.5f}, {1, 1})},
      {"[1, 2, 3, 4]", arrayOf<int32_t>({1, 2, 3, 4}, {2, 2})},
      {"-3", ZVariant(int8_t{-3})},
      {"[255, 18446744073709551615]", arrayOf<uint64_t>({255, UINT64_MAX}, {2})},
      {"['abc', '']", arrayOf<ZString>({ZString("abc"), ZString()}, {2})},
      {"true", ZVariant(true)},
      {"(s:-1, f:5)", ZVariant(Duration{-1, 5})},
      {"[(s:2, f:0), (s:-3, f:1)]", arrayOf<TimePoint>({{2, 0}, {-3, 1}}, {2})},
      {"(1,2)", ZVariant(std::complex<double>(1, 2))},
      {"[(1,0), (0,1)]", arrayOf<Complex<bool>>({{true, false}, {false, true}}, {2})},
      {"ZVariant with custom type data", pathArray(1)},
      {"[ZVariant with custom type data]", pathArray(2)},
  };
  for (const Case& k : cases) EXPECT_EQ(printed(k.value), k.expected);
}

// GoogleTest finds PrintTo, so failing expectations show the values readably.
TEST(ConsoleFormatter, GoogleTestPrintsThroughPrintTo) {
  EXPECT_EQ(::testing::PrintToString(arrayOf<int32_t>({1, 2}, {2})), "[1, 2]");
  EXPECT_EQ(::testing::PrintToString(PropertyPath({a, std::uint64_t{3}})), "{a, 3}");
  EXPECT_EQ(::testing::PrintToString(exampleTree()), "{{'a', 1}, {'b', {{'c', 2}}}, {'d', {3, {{'e', 4}}}}}");
}

TEST(ConsoleFormatter, BoolsLeaveTheStreamInBoolalphaMode) {
  std::ostringstream os;
  // Serializing bools switches the stream to boolalpha and leaves it there, so a later bool
  // written to the same stream prints as "true".
  ConsoleFormatter::serialize(arrayOf<bool>({true, false}, {2}), os);
  os << ' ' << true;
  EXPECT_EQ(os.str(), "[true, false] true");
}

TEST(ConsoleFormatter, AbiValuesPrintAlike) {
  // ABI variants print the same text as the matching ZVariant.
  EXPECT_EQ(printed(ZVariantAbi()), "null");
  EXPECT_EQ(printed(ZVariantAbi(int16_t{-7})), "-7");
  std::ostringstream os;
  ConsoleFormatter::serialize(ZVariantAbi(ZString("x")), os);
  EXPECT_EQ(os.str(), "'x'");
}

TEST(ConsoleFormatter, BraceFormat) {
  // In brace form a map entry is {'key', value} and a list is {items}. A null frozen node prints
  // <NULL>, and empty lists, maps and paths print {}. Names are quoted as map keys but bare inside
  // a path.
  EXPECT_EQ(printed(exampleTree()), "{{'a', 1}, {'b', {{'c', 2}}}, {'d', {3, {{'e', 4}}}}}");
  EXPECT_EQ(printed(FPropertyNode()), "<NULL>");
  EXPECT_EQ(printed(PropertyList{}), "{}");
  EXPECT_EQ(printed(FPropertyMap()), "{}");
  EXPECT_EQ(printed(PropertyPath()), "{}");
  EXPECT_EQ(printed(PropertyPath({a, std::uint64_t{3}})), "{a, 3}");

}

TEST(ConsoleFormatter, TreeFormat) {
  // List items under 'd' get no level of their own: the value 3 prints on d's line and e's entry
  // prints at the top depth. Only the nested map under 'b' is indented.
  const std::string expected =
      "|---> 'a': 1\n"
      "|---> 'b': \n"
      "|    `--> 'c': 2\n"
      "|---> 'd': 3\n"
      "|---> 'e': 4\n";
  std::ostringstream mutableForm, frozenForm, valueNode;
  ConsoleFormatter::serialize(exampleTree(), mutableForm);
  ConsoleFormatter::serialize(FPropertyNode(exampleTree()), frozenForm);
  ConsoleFormatter::serialize(PropertyNode(std::uint64_t{1}), valueNode);
  EXPECT_EQ(mutableForm.str(), expected);
  EXPECT_EQ(frozenForm.str(), expected);
  // A node holding only a value prints that value and a newline.
  EXPECT_EQ(valueNode.str(), "1\n");
}

}  // namespace
