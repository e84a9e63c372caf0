/*
 * Checks WellKnownType, a 16-bit type code with names, name parsing and a common-type rule,
 * together with the ElementTypes list that ties C++ types to codes. Every listed type must print a
 * real name that parses back. Parsing ignores letter case and nothing else. getCommonWellKnownType
 * must match a full table for the real numeric codes, be symmetric for every code in use, and give
 * the same answers when first used from several threads at once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/ElementTypes.h"

using namespace Morvane::Lumo;
using V = Internal::WellKnownTypeValue;

namespace {
// Formats a code as 0x plus four uppercase hex digits for failure messages. Eight bytes hold those
// six characters and the terminator.
std::string hex(std::uint16_t code) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", code);
  return text;
}
}  // namespace

TEST(WellKnownType, ToStringOfEveryListedTypeParsesBack) {
  // forEachType calls the templated lambda once per type in ElementTypes, passing the type as the
  // explicit template parameter T.
  forEachType(ElementTypes{}, []<class T>() {
    const WellKnownType code = wellKnownTypeOf<T>;
    const std::string_view name = code.toString();
    EXPECT_NE(name, "unknown") << hex(code.code());
    // Round trip: the printed name must parse back to the very same code.
    EXPECT_EQ(WellKnownType::fromName(name), code) << name;
  });
}

TEST(WellKnownType, ToString) {
  const struct {
    std::uint16_t code;
    const char* name;
  } cases[] = {{0x0000, "unknown"},      {0x0010, "string"},      {0xC007, "complexUnsignedInt64"},
               {0x0003, "unknown"},      {0x8003, "unknown"},     {0x4001, "unknown"},
               {0x0004, "int8"},         {0x0020, "customType"},  {0x8001, "complexDouble"},
               {0x4003, "bool"},         {0x0040, "timePoint"},   {0xFFFF, "unknown"}};
  // Codes without a name, such as 0x0003, 0x8003, 0x4001 and 0xFFFF, print "unknown" just like
  // code 0.
  for (const auto& c : cases) EXPECT_EQ(WellKnownType(c.code).toString(), c.name) << hex(c.code);
}

TEST(WellKnownType, FromNameIgnoresCaseOnly) {
  const struct {
    const char* text;
    std::uint16_t code;
  } cases[] = {{"string8", 0x0010},  {"STRING8", 0x0010}, {"String", 0x0010},
               {"COMPLEXUNSIGNEDINT64", 0xC007},           {"timepoint", 0x0040},
               {"", 0},              {" int8", 0},        {"int8 ", 0},
               {"unknown", 0},       {"int", 0}};
  // Both "string8" and "String" give the string code 0x0010. Surrounding spaces, the partial name
  // "int", empty text and "unknown" all give 0.
  for (const auto& c : cases) EXPECT_EQ(WellKnownType::fromName(c.text).code(), c.code) << c.text;
  // The view is five bytes long, with a zero byte after "int8". It must not match, so the full
  // length is compared rather than a C-string prefix.
  EXPECT_EQ(WellKnownType::fromName(std::string_view("int8\0", 5)).code(), 0);
}

// Null yields the other type. A string and a number, or a duration and a time point, have no
// common type and give Null. Mixing complex and real widens the parts to hold both: ComplexInt8
// with UnsignedInt8 gives ComplexInt16, and ComplexInt64 with UnsignedInt64 gives ComplexDouble.
TEST(WellKnownType, CommonTypeOfSpecialPairs) {
  const struct {
    V a, b, common;
  } cases[] = {
      {V::String, V::String, V::String},      {V::Null, V::String, V::String},
      {V::CustomType, V::Null, V::CustomType}, {V::String, V::Int8, V::Null},
      {V::Duration, V::TimePoint, V::Null},   {V::Double, V::Duration, V::Null},
      {V::ComplexInt8, V::UnsignedInt8, V::ComplexInt16},
      {V::ComplexInt64, V::UnsignedInt64, V::ComplexDouble},
      {V::ComplexUnsignedInt8, V::UnsignedInt16, V::ComplexUnsignedInt16},
      {V::ComplexFloat, V::Double, V::ComplexDouble},
      {V::ComplexBool, V::Bool, V::ComplexBool},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WellKnownType::getCommonWellKnownType(c.a, c.b), WellKnownType(c.common))
        << WellKnownType(c.a).toString() << ", " << WellKnownType(c.b).toString();
  }
}

// The full table of the real codes, row by row; the rule must reproduce it in both argument
// orders.
TEST(WellKnownType, CommonTypeOfRealCodes) {
  // Row and column headers of the table: the i-th entry labels row i and column i.
  const V order[] = {V::Bool,  V::Int8,   V::UnsignedInt8,  V::Int16, V::UnsignedInt16, V::Int32,
                     V::UnsignedInt32, V::Int64, V::UnsignedInt64, V::Float, V::Double};
  constexpr V b = V::Bool, i8 = V::Int8, u8 = V::UnsignedInt8, i16 = V::Int16,
              u16 = V::UnsignedInt16, i32 = V::Int32, u32 = V::UnsignedInt32, i64 = V::Int64,
              u64 = V::UnsignedInt64, f32 = V::Float, f64 = V::Double;
  // Bool combined with any type gives that type. Signed and unsigned of equal width give the next
  // wider signed type: Int8 with UnsignedInt8 gives Int16. UnsignedInt64 with any signed type
  // gives Double. Float with any integer, Int64 included, gives Float.
  const V table[11][11] = {
      {b, i8, u8, i16, u16, i32, u32, i64, u64, f32, f64},
      {i8, i8, i16, i16, i32, i32, i64, i64, f64, f32, f64},
      {u8, i16, u8, i16, u16, i32, u32, i64, u64, f32, f64},
      {i16, i16, i16, i16, i32, i32, i64, i64, f64, f32, f64},
      {u16, i32, u16, i32, u16, i32, u32, i64, u64, f32, f64},
      {i32, i32, i32, i32, i32, i32, i64, i64, f64, f32, f64},
      {u32, i64, u32, i64, u32, i64, u32, i64, u64, f32, f64},
      {i64, i64, i64, i64, i64, i64, i64, i64, f64, f32, f64},
      {u64, f64, u64, f64, u64, f64, u64, f64, u64, f32, f64},
      {f32, f32, f32, f32, f32, f32, f32, f32, f32, f32, f64},
      {f64, f64, f64, f64, f64, f64, f64, f64, f64, f64, f64},
  };
  // Cells are checked as written. The table is symmetric, so covering every r and c checks both
  // argument orders.
  for (int r = 0; r < 11; ++r)
    for (int c = 0; c < 11; ++c)
      EXPECT_EQ(WellKnownType::getCommonWellKnownType(order[r], order[c]), WellKnownType(table[r][c]))
          << WellKnownType(order[r]).toString() << ", " << WellKnownType(order[c]).toString();
}

TEST(WellKnownType, CommonTypeIsSymmetricForCodesInUse) {
  // Starts with the default code so that Null also takes part in the pairs.
  std::vector<WellKnownType> codes{WellKnownType()};
  forEachType(ElementTypes{}, [&]<class T>() { codes.push_back(wellKnownTypeOf<T>); });
  for (WellKnownType a : codes)
    for (WellKnownType b : codes)
      EXPECT_EQ(WellKnownType::getCommonWellKnownType(a, b), WellKnownType::getCommonWellKnownType(b, a))
          << a.toString() << ", " << b.toString();
}

// Eight threads use name lookup, parsing and the common-type rule together. Each counts mismatches
// in its own slot, and the counts are read only after every join.
TEST(WellKnownType, ConcurrentFirstUseAgrees) {
  std::vector<std::thread> threads;
  std::vector<int> failures(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&failures, t] {
      failures[t] += WellKnownType(V::ComplexInt16).toString() != "complexInt16";
      failures[t] += WellKnownType::fromName("DURATION") != WellKnownType(V::Duration);
      failures[t] += WellKnownType::getCommonWellKnownType(V::UnsignedInt64, V::Int8) != WellKnownType(V::Double);
    });
  }
  for (auto& th : threads) th.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

TEST(ElementTypes, TraitsAndTypeOfCodeAgree) {
  static_assert(wellKnownTypeOf<std::int64_t> == WellKnownType(V::Int64));
  static_assert(wellKnownTypeOf<Complex<bool>> == WellKnownType(V::ComplexBool));
  static_assert(wellKnownTypeOf<std::string> == WellKnownType(V::CustomType));
  // std::string is not listed and falls back to CustomType, while PropertyPath is listed.
  // ElementTypeOf maps codes back to C++ types.
  static_assert(!ElementTypeTraits<std::string>::isListed && ElementTypeTraits<PropertyPath>::isListed);
  static_assert(std::is_same_v<ElementTypeOf<V::ComplexUnsignedInt16>, Complex<std::uint16_t>>);
  static_assert(std::is_same_v<ElementTypeOf<V::String>, ZString>);
  int position = 0;
  // Codes in the order forEachType visits ElementTypes. position advances once per call, so the
  // visit order must match this list exactly.
  const std::uint16_t expectedOrder[] = {0x0004, 0x4004, 0x0005, 0x4005, 0x0006, 0x4006, 0x0002,
                                         0x0001, 0x8004, 0xC004, 0x8005, 0xC005, 0x8006, 0xC006,
                                         0x8007, 0xC007, 0xC003, 0x0010, 0x8002, 0x8001, 0x0030,
                                         0x0020, 0x0040, 0x0007, 0x4007, 0x4003};
  forEachType(ElementTypes{}, [&]<class T>() {
    EXPECT_EQ(wellKnownTypeOf<T>.code(), expectedOrder[position++]);
  });
  // Every type in NumericElementTypes must report isNumeric.
  forEachType(NumericElementTypes{}, []<class T>() { EXPECT_TRUE(wellKnownTypeOf<T>.isNumeric()); });
}

// Equality looks at both members: swapping a complex value's parts, or changing a Duration's
// second word, gives inequality.
TEST(ElementTypes, ValueTypesCompareBothWords) {
  EXPECT_EQ((Complex<std::int16_t>{1, 2}), (Complex<std::int16_t>{1, 2}));
  EXPECT_NE((Complex<std::int16_t>{1, 2}), (Complex<std::int16_t>{2, 1}));
  EXPECT_NE((Duration{1, 2}), (Duration{1, 3}));
  EXPECT_EQ((TimePoint{-1, 2}), (TimePoint{-1, 2}));
}
