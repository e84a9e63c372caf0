/*
 * Checks the conversion error text "Cannot convert <class> of type '<source>' (size: N) to
 * '<target>'", where the target name comes either from a type code or from
 * CtTypeExtractor<T>::n(). The size is the variant's element count, the product of its shape, so
 * {2, 3} gives 6 and {4, 0, 5} gives 0, and it is printed without locale digit grouping. A source
 * or target code that has no name makes the builders throw std::runtime_error instead of returning
 * text.
 */
#include <gtest/gtest.h>

#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/convert/ConversionErrorMessage.h"
#include "core/variant/ScalarVariantData.h"
#include "core/variant/VectorVariantData.h"
#include "core/variant/ZVariant.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;
using Dims = std::vector<std::uint64_t>;

namespace {

// An int32 array of the given shape, built without element values.
ZVariant arrayOf(const Dims& shape) {
  return ZVariant(VectorVariantData<std::int32_t>::create(shape, DataOrdering::RowMajor));
}

// Passes the variant's own type code as the source, so only the target code changes between cases.
std::string codeMessage(const ZVariant& v, std::uint16_t target) {
  return std::string(makeConversionErrorMessage<ZVariantDirectStorage>(v.wellKnownDataType(), v, WellKnownType(target)));
}

// The source name comes from the stored type, for example 'int' for the int32 array and
// 'Morvane::Lumo::Complex<bool,void>' for a complex bool, while a default ZVariant gives an empty
// name and size 0.
TEST(ConversionErrorMessage, NamesClassTypesAndCount) {
  const ZVariant array = arrayOf({2, 3});
  const ZVariant complexBool(Complex<bool>{true, false});
  const ZVariant duration(Duration{1, 2});
  const ZVariant flag(true);
  const struct {
    std::string text, expected;
  } cases[] = {
      {codeMessage(array, 0x0010),
       "Cannot convert Morvane::Lumo::ZVariant of type 'int' (size: 6) to 'Morvane::Lumo::ZString'"},
      {codeMessage(complexBool, 0x4007),
       "Cannot convert Morvane::Lumo::ZVariant of type 'Morvane::Lumo::Complex<bool,void>' (size: 1) to "
       "'uint64_t'"},
      {std::string(makeVariantDataConversionErrorMessage(duration.wellKnownDataType(), duration,
                                                         CtTypeExtractor<std::uint64_t>::n())),
       "Cannot convert Morvane::Lumo::ZVariant of type 'Morvane::Lumo::Duration' (size: 1) to 'uint64_t'"},
      {std::string(makeVariantDataConversionErrorMessage(flag.wellKnownDataType(), flag,
                                                         CtTypeExtractor<ZString>::n())),
       "Cannot convert Morvane::Lumo::ZVariant of type 'bool' (size: 1) to 'Morvane::Lumo::ZString'"},
      {codeMessage(arrayOf({4, 0, 5}), 0x0001),
       "Cannot convert Morvane::Lumo::ZVariant of type 'int' (size: 0) to 'double'"},
      {std::string(formatConversionErrorMessage<ZVariantDirectStorage>(ZVariant(), ZString(), ZString("unsigned int"))),
       "Cannot convert Morvane::Lumo::ZVariant of type '' (size: 0) to 'unsigned int'"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

// A locale that groups digits in threes must not reach the count.
struct Grouping : std::numpunct<char> {
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(ConversionErrorMessage, CountIgnoresTheGlobalLocale) {
  // The std::locale takes ownership of the new facet; the previous global locale is saved and
  // restored before the expectation runs.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Grouping));
  // 1000 by 1000 gives 1000000, which the grouping facet would print as 1,000,000.
  const Dims shape = {1000, 1000};
  const ZVariant million(VectorVariantData<std::int8_t>::create(shape, DataOrdering::RowMajor));
  const std::string text = codeMessage(million, 0x0002);
  std::locale::global(previous);
  EXPECT_EQ(text, "Cannot convert Morvane::Lumo::ZVariant of type 'int8_t' (size: 1000000) to 'float'");
}

// When both codes lack a name, the source is checked first, so the "source before target" case
// reports the source's error.
TEST(ConversionErrorMessage, RefusesCodesWithoutName) {
  const ZVariant array = arrayOf({2});
  const ZVariant path(new ScalarVariantDataRefCounted<PropertyPath>(PropertyPath()));
  const struct {
    const char* name;
    std::uint16_t source, target;
    const char* message;
  } cases[] = {
      {"null source", 0x0000, 0x0001, "unknown type"},
      {"custom source", 0x0020, 0x0001, "unknown type"},
      {"no numeric source", 0x8003, 0x0001, "not a numeric type"},
      {"source before target", 0x4001, 0x0020, "not a numeric type"},
      {"custom target", 0x0006, 0x0020, "unknown type"},
  };
  for (const auto& c : cases) {
    try {
      makeConversionErrorMessage<ZVariantDirectStorage>(WellKnownType(c.source), array, WellKnownType(c.target));
      ADD_FAILURE() << c.name;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
  }
  // A PropertyPath source has no name for the message either, so the call throws even when the
  // target name comes from CtTypeExtractor.
  EXPECT_THROW(makeVariantDataConversionErrorMessage(path.wellKnownDataType(), path,
                                                     CtTypeExtractor<ZString>::n()),
               std::runtime_error);
}

}  // namespace
