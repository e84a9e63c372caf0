// Scalars held in a variant's buffer, converted by code: a table of single results (the
// agreement of every path with the kernels is ScalarPaths*Test.cpp), the codes that name no
// target, and what a conversion allocates.

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/convert/ConvertNonCountedScalar.h"
#include "core/convert/detail/TypeCodeDispatch.h"
#include "core/variant/ScalarVariantData.h"
#include "core/variant/detail/DataShare.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ConvertChecks.h"

namespace {

using namespace Morvane::Test;
using namespace std::string_view_literals;
using Morvane::Lumo::Complex;
using Morvane::Lumo::Duration;
using Morvane::Lumo::TimePoint;
using Morvane::Lumo::WellKnownType;
using Morvane::Lumo::ZString;
using Morvane::Lumo::Internal::IVariantData;
using Morvane::Lumo::Internal::ScalarVariantDataNonCounted;
namespace Lumo = Morvane::Lumo;

using Result = Lumo::Internal::DataShare;

// A scalar in a variant's buffer, of any source type, with its text for messages.
struct InBuffer {
  // A shared_ptr, because the Case tables are built from initializer lists, and those copy each
  // InBuffer.
  std::shared_ptr<const IVariantData> data;
  std::string text;
};

template <class S>
InBuffer scalar(S value) {
  // The text is built before `value` is moved into the data object.
  std::string text = typeName<S>() + " " + show(value);
  return {std::make_shared<const ScalarVariantDataNonCounted<S>>(std::move(value)), std::move(text)};
}

// "null", or the value of the result in the type its code names.
std::string resultText(IVariantData* data) {
  // A refused conversion returns null, which the tables write as "null".
  if (data == nullptr) return "null";
  const Result result(data);
  // dispatchTypeCode calls the lambda with D set to the type that the result's own code names, and
  // the stored element is shown as that type.
  return Lumo::Internal::dispatchTypeCode(data->wellKnownDataType(), [&]<class D>() {
    return show(*static_cast<const D*>(data->constStoredData()));
  });
}

// Shorthand for the code of D in the tables.
template <class D>
constexpr WellKnownType to = Lumo::wellKnownTypeOf<D>;

// One-letter shorthands for the three modes used throughout the tables.
constexpr ConversionMode C = ConversionMode::Checked;
constexpr ConversionMode U = ConversionMode::Unchecked;
constexpr ConversionMode T = ConversionMode::UncheckedWithText;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr uint64_t k2To63 = uint64_t{1} << 63;
using CF = std::complex<float>;
using CD = std::complex<double>;

// One conversion: a source in a buffer, the target code, the mode, and the expected text of the
// result.
struct Case {
  InBuffer source;
  WellKnownType code;
  ConversionMode mode;
  std::string_view expected;  // as show() writes the value; "null" for no object
};

void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // On failure the message names the source, the target code and the mode's number.
    EXPECT_EQ(resultText(c.source.data->convertDataTo(c.code, c.mode)), c.expected)
        << c.source.text << " to " << c.code.toString() << " mode " << static_cast<unsigned>(c.mode);
  }
}

// Unchecked conversions wrap or saturate: 1e10 to uint32 gives 10000000000 - 2 * 4294967296 =
// 1410065408, and to int32 gives INT_MIN. 2^64 to uint64 gives 2^63, and -2.5 gives 2^64 - 2.
// Checked refuses a fraction or a negative number into unsigned, but int8 -1 to uint32 gives
// 4294967295. Text mode parses "300" into int8 as 300 - 256 = 44. From text, Checked accepts only
// the empty string, as 0. Modes 3 and 7 give null.
TEST(NonCountedScalar, RealNumberTargets) {
  expectCases({
      {scalar(1e10), to<int16_t>, U, "0"},
      {scalar(1e10), to<int32_t>, U, "-2147483648"},
      {scalar(1e10), to<uint32_t>, U, "1410065408"},
      {scalar(18446744073709551616.0), to<uint64_t>, U, "9223372036854775808"},
      {scalar(-2.5), to<uint64_t>, U, "18446744073709551614"},
      {scalar(2.5), to<int32_t>, C, "null"},
      {scalar(-0.0), to<uint8_t>, C, "0"},
      {scalar(kNaN), to<double>, C, "nan"},
      {scalar(int16_t{-1}), to<uint8_t>, C, "null"},
      {scalar(int16_t{-1}), to<uint8_t>, U, "255"},
      {scalar(int8_t{-1}), to<uint32_t>, C, "4294967295"},
      {scalar(ZString("300")), to<int8_t>, T, "44"},
      {scalar(ZString(" 42abc")), to<int8_t>, T, "42"},
      {scalar(ZString("nan")), to<int32_t>, T, "-2147483648"},
      {scalar(ZString("300")), to<int8_t>, U, "null"},
      {scalar(ZString("0")), to<double>, C, "null"},
      {scalar(ZString()), to<double>, C, "0"},
      {scalar(16777217), to<float>, C, "16777216"},
      {scalar(Complex<int32_t>{16777217, 0}), to<float>, C, "null"},
      {scalar(Complex<int32_t>{16777217, 0}), to<float>, U, "16777216"},
      {scalar(CD(kNaN, 0.0)), to<double>, C, "null"},
      {scalar(CD(kNaN, 0.0)), to<double>, U, "nan"},
      {scalar(std::string()), to<int32_t>, C, "0"},
      {scalar(std::string("1")), to<double>, C, "null"},
      {scalar(std::string("1")), to<double>, T, "null"},
      {scalar(Duration{0, 0}), to<double>, C, "0"},
      {scalar(Duration{0, 0}), to<double>, U, "null"},
      {scalar(TimePoint{0, 1}), to<int64_t>, C, "null"},
      {scalar(int8_t{5}), to<int8_t>, ConversionMode{3}, "null"},
      {scalar(1.0), to<double>, ConversionMode{7}, "null"},
  });
}

TEST(NonCountedScalar, ComplexTargets) {
  // The Complex<int32_t> {16777217, 0} source rounds to 16777216 in complex float under Checked,
  // but stays exact in complex double. The uint64 maximum in complex double prints as the nearest
  // double, 2^64. Unchecked {5, 300} to Complex<int8_t> gives {5, 44}, the same wrap as 300 - 256.
  // Any nonzero part becomes true in Complex<bool>.
  expectCases({
      {scalar(ZString("300")), to<Complex<int8_t>>, T, "null"},
      {scalar(Complex<int32_t>{16777217, 0}), to<CF>, C, "{16777216, 0}"},
      {scalar(Complex<int32_t>{16777217, 0}), to<std::complex<double>>, C, "{16777217, 0}"},
      {scalar(Complex<uint64_t>{~uint64_t{0}, 0}), to<CD>, C, "{18446744073709551616, 0}"},
      {scalar(true), to<CD>, T, "{1, 0}"},
      {scalar(0.1), to<CF>, C, "null"},
      {scalar(0.1), to<CF>, U, "{0.1, 0}"},
      {scalar(CD(1.5, 2.0)), to<Complex<int16_t>>, U, "{1, 2}"},
      {scalar(CD(1.5, 2.0)), to<Complex<int16_t>>, C, "null"},
      {scalar(2e19f), to<Complex<uint64_t>>, U, "{9223372036854775808, 0}"},
      {scalar(CF(2e19f, 0.0f)), to<Complex<uint64_t>>, C, "null"},
      {scalar(Complex<int16_t>{5, 300}), to<Complex<int8_t>>, C, "null"},
      {scalar(Complex<int16_t>{5, 300}), to<Complex<int8_t>>, U, "{5, 44}"},
      {scalar(Complex<int16_t>{2, 3}), to<Complex<bool>>, U, "{true, true}"},
      {scalar(CF(0.0f, 2.0f)), to<Complex<bool>>, C, "null"},
      {scalar(ZString()), to<Complex<int64_t>>, C, "{0, 0}"},
      {scalar(std::string()), to<Complex<uint16_t>>, C, "{0, 0}"},
      {scalar(Duration{0, 0}), to<Complex<uint16_t>>, C, "{0, 0}"},
      {scalar(TimePoint{0, 1}), to<CD>, C, "null"},
  });
}

TEST(NonCountedScalar, TextTargets) {
  // Text mode writes a number's text, except that int8 65 becomes the character "A" and int8 0 a
  // one-character string holding NUL. Checked gives empty text only for a zero or false value and
  // refuses the rest. Unchecked refuses zero. A std::string source needs Unchecked or text mode
  // unless it is empty.
  expectCases({
      {scalar(3.0), to<ZString>, T, R"("3.0")"},
      {scalar(1234567.0f), to<ZString>, T, R"("1.23457e+06")"},
      {scalar(int8_t{65}), to<ZString>, T, R"("A")"},
      {scalar(int8_t{0}), to<ZString>, T, "\"\0\""sv},
      {scalar(int8_t{0}), to<ZString>, C, R"("")"},
      {scalar(0), to<ZString>, C, R"("")"},
      {scalar(0), to<ZString>, U, "null"},
      {scalar(0), to<ZString>, T, R"("0")"},
      {scalar(7), to<ZString>, C, "null"},
      {scalar(std::numeric_limits<int64_t>::min()), to<ZString>, T, R"("-9223372036854775808")"},
      {scalar(-0.0), to<ZString>, T, R"("-0.0")"},
      {scalar(kNaN), to<ZString>, C, "null"},
      {scalar(true), to<ZString>, T, R"("true")"},
      {scalar(true), to<ZString>, C, "null"},
      {scalar(false), to<ZString>, C, R"("")"},
      {scalar(CD(0.0, -0.0)), to<ZString>, C, R"("")"},
      {scalar(CD(1.0, 0.0)), to<ZString>, T, "null"},
      {scalar(Complex<bool>{true, false}), to<ZString>, T, "null"},
      {scalar(ZString("abc")), to<ZString>, ConversionMode{3}, "null"},
      {scalar(std::string("ab")), to<ZString>, C, "null"},
      {scalar(std::string("ab")), to<ZString>, U, R"("ab")"},
      {scalar(std::string("a\0b", 3)), to<ZString>, T, "\"a\0b\""sv},
      {scalar(std::string()), to<ZString>, C, R"("")"},
  });
}

TEST(NonCountedScalar, BoolAndTimeTargets) {
  std::vector<Case> cases;
  // In text mode, "true" or text whose leading number is nonzero becomes true, with leading spaces
  // skipped; "TRUE", "0", "0.0", "abc" and empty text become false.
  for (const char* text : {"true", "12abc", "  12abc", "nan", "2.5"})
    cases.push_back({scalar(ZString(text)), to<bool>, T, "true"});
  for (const char* text : {"TRUE", "0.0", "0", "false", "abc", ""})
    cases.push_back({scalar(ZString(text)), to<bool>, T, "false"});
  expectCases(cases);
  // Checked turns only zero, false or empty sources into bool. Duration becomes TimePoint under U
  // and T but not C. TimePoint becomes Duration only as {0, 0} under Checked.
  expectCases({
      {scalar(ZString("true")), to<bool>, C, "null"},
      {scalar(ZString()), to<bool>, C, "false"},
      {scalar(ZString()), to<bool>, U, "null"},
      {scalar(ZString()), to<bool>, ConversionMode{7}, "null"},
      {scalar(std::string("true")), to<bool>, T, "null"},
      {scalar(std::string()), to<bool>, C, "false"},
      {scalar(int8_t{2}), to<bool>, C, "null"},
      {scalar(int8_t{2}), to<bool>, U, "true"},
      {scalar(int8_t{-1}), to<bool>, C, "null"},
      {scalar(kNaNf), to<bool>, C, "null"},
      {scalar(kNaNf), to<bool>, U, "true"},
      {scalar(-0.0f), to<bool>, C, "false"},
      {scalar(CF(1.0f, 1e-30f)), to<bool>, C, "null"},
      {scalar(Complex<int16_t>{1, 0}), to<bool>, C, "true"},
      {scalar(Complex<int16_t>{1, 1}), to<bool>, C, "null"},
      {scalar(Complex<int16_t>{0, 5}), to<bool>, U, "false"},
      {scalar(Duration{5, 7}), to<TimePoint>, U, "{5, 7}"},
      {scalar(Duration{5, 7}), to<TimePoint>, T, "{5, 7}"},
      {scalar(Duration{5, 7}), to<TimePoint>, C, "null"},
      {scalar(TimePoint{5, 7}), to<Duration>, C, "null"},
      {scalar(TimePoint{5, 7}), to<Duration>, U, "null"},
      {scalar(TimePoint{5, 7}), to<Duration>, T, "null"},
      {scalar(TimePoint{0, 0}), to<Duration>, C, "{0, 0}"},
      {scalar(Duration{5, 7}), to<Duration>, U, "{5, 7}"},
      {scalar(int8_t{0}), to<Duration>, C, "{0, 0}"},
      {scalar(int8_t{0}), to<Duration>, U, "null"},
      {scalar(-0.0f), to<TimePoint>, C, "{0, 0}"},
      {scalar(kNaNf), to<TimePoint>, C, "null"},
  });
}

// ---- Codes ---------------------------------------------------------------------------------
void expectThrows(const InBuffer& source, uint16_t code, ConversionMode mode, const char* message) {
  try {
    // The conversion runs inside the try, so that a throw from convertDataTo reaches the catch
    // below.
    const Result result(source.data->convertDataTo(WellKnownType(code), mode));
    ADD_FAILURE() << source.text << " code " << code << ": no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), message) << source.text << " code " << code;
  }
}

TEST(NonCountedScalar, CodesWithoutTypeThrowWhateverTheMode) {
  // Numbers and std::string are checked against the unknown codes, and int8 and ZString against
  // the non-numeric codes.
  const InBuffer number = scalar(1.0), string = scalar(std::string()), byte = scalar(int8_t{1}),
                 text = scalar(ZString());
  // The loop includes the out-of-range modes 3 and 7, so each code must throw whatever the mode.
  for (ConversionMode mode : {C, U, T, ConversionMode{3}, ConversionMode{7}}) {
    for (uint16_t code : {0x0000, 0x0020, 0x0050, 0x4000}) {
      expectThrows(number, code, mode, "unknown type");
      expectThrows(string, code, mode, "unknown type");
    }
    for (uint16_t code : {0x0003, 0x4001, 0xC002, 0x0014, 0x2004, 0x8003}) {
      expectThrows(byte, code, mode, "not a numeric type");
      expectThrows(text, code, mode, "not a numeric type");
    }
  }
  // The numeric half knows no bool codes of its own.
  const ScalarVariantDataNonCounted<bool> source(true);
  for (uint16_t code : {0x4003, 0xC003}) {
    // Only the exception type is checked here, not its message.
    EXPECT_THROW(Conv::convertNonCountedScalarDataToNumeric<bool>(WellKnownType(code), source, C),
                 std::runtime_error);
  }
}

TEST(NonCountedScalar, RefusalsAllocateNothingAndTextIsShared) {
  const ScalarVariantDataNonCounted<double> number(0.5);
  {
    // AllocationScope counts the allocations made while it lives; each of these three refusals
    // returns null and must allocate nothing.
    const AllocationScope scope;
    EXPECT_EQ(number.convertDataTo(to<int32_t>, C), nullptr);
    EXPECT_EQ(number.convertDataTo(to<Duration>, U), nullptr);
    EXPECT_EQ(number.convertDataTo(to<ZString>, C), nullptr);
    EXPECT_EQ(scope.allocations(), 0u);
  }
  {
    const AllocationScope scope;
    // A successful Unchecked conversion allocates exactly once.
    const Result result(number.convertDataTo(to<int32_t>, U));
    EXPECT_EQ(scope.allocations(), 1u);
  }
  {
    // `zero` is built before the scope, so that its own construction is not counted.
    const ScalarVariantDataNonCounted<int32_t> zero(0);
    const AllocationScope scope;
    const Result empty(zero.convertDataTo(to<ZString>, C));
    EXPECT_EQ(scope.allocations(), 1u);  // the result only: the empty text has no block
  }
  const ScalarVariantDataNonCounted<ZString> text(ZString("abc"));
  // A ZString to ZString conversion under Checked must share the source's character block, which
  // the equal data pointers below show.
  const Result copy(text.convertDataTo(to<ZString>, C));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::string_view(*static_cast<const ZString*>(copy->constStoredData())).data(),
            std::string_view(text.value).data());
}

}  // namespace
