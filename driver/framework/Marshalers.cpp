/*
 * Implements the out-of-line marshalers: time values as pairs of little-endian doubles, remote
 * strings as an int32 length followed by their bytes, warning arguments as two such strings, and
 * in-process strings as a factory-made byte array written in array form. The checks in
 * Marshal::detail reject sizes beyond the int32 range before anything is written. Each BytesToCpp
 * consumes fields in the order its CppToBytes wrote them.
 */
#include "driver/framework/Marshalers.h"

#include <cmath>
#include <limits>

namespace Morvane::OstrelLibraries {

namespace Marshal::detail {

// Checks counts bound for int32 fields; size_t is unsigned, so the upper bound is the only one to
// check.
std::int32_t CheckedLength(std::size_t length) {
  if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("Length exceeds the 32-bit range of MarshalBuffer fields.");
  return static_cast<std::int32_t>(length);
}

// Callers add up sizes in int64, so the sum cannot wrap before this check; for example, 4 plus a
// 2^31-byte string throws here.
int CheckedSize(std::int64_t size) {
  if (size > std::numeric_limits<std::int32_t>::max())
    throw std::length_error("Length exceeds the 32-bit range of MarshalBuffer fields.");
  return static_cast<int>(size);
}

}  // namespace Marshal::detail

namespace {

constexpr double kTicksPerSecond = 10000000.0;

// Ticks from whole seconds `whole` and the fraction `fraction`: (whole + fraction) * 1e7,
// truncated toward zero. Where `whole` holds whole seconds and `fraction` less than one, the
// ticks are counted in integers (whole * 1e7 plus the fraction's ticks), since the double sum
// of a present-day time would lose the last ticks; a fraction that is a whole number of ticks
// but not exactly representable counts as that number.
TimePointTicks TicksFromSeconds(double whole, double fraction) {
  constexpr double kMaxWholeSeconds = 9.0e11;  // whole * 1e7 stays far inside int64
  if (std::isfinite(whole) && std::isfinite(fraction) && whole == std::trunc(whole) &&
      std::fabs(whole) <= kMaxWholeSeconds && std::fabs(fraction) < 1.0) {
    const double fractionTicks = fraction * kTicksPerSecond;
    const double nearest = std::nearbyint(fractionTicks);
    // Snaps to the nearest tick when the product is within 1e-6 of it, since 0.1 * 1e7 may land
    // slightly below 1000000 and trunc alone would give 999999.
    const double ticks = std::fabs(fractionTicks - nearest) < 1e-6 ? nearest : std::trunc(fractionTicks);
    // For example, whole 1 and fraction 0.25 give 10000000 + 2500000 = 12500000 ticks.
    return TimePointTicks(static_cast<std::int64_t>(whole) * 10000000 + static_cast<std::int64_t>(ticks));
  }
  const double ticks = std::trunc((fraction + whole) * kTicksPerSecond);
  // Outside int64 (or not a number) no tick count exists; refuse rather than convert.
  if (!(ticks >= -9.2e18 && ticks <= 9.2e18))
    throw std::out_of_range("Time value in MarshalBuffer is out of range.");
  return TimePointTicks(static_cast<std::int64_t>(ticks));
}

}  // namespace

void ChronoDurationMarshaler::BytesToCpp(Marshal::MarshalBuffer& buffer, std::chrono::duration<double>& value) {
  double seconds = 0;
  double rest = 0;
  doubles.BytesToCpp(buffer, seconds);
  doubles.BytesToCpp(buffer, rest);
  // Summing accepts any split of the value across the two doubles; CppToBytes puts it all in the
  // first.
  value = std::chrono::duration<double>(seconds + rest);
}

void ChronoDurationMarshaler::CppToBytes(const std::chrono::duration<double>& value, Marshal::MarshalBuffer& buffer) {
  doubles.CppToBytes(value.count(), buffer);
  doubles.CppToBytes(0.0, buffer);
}

void TimePointDurationMarshaler::BytesToCpp(Marshal::MarshalBuffer& buffer, TimePointTicks& value) {
  double whole = 0;
  double fraction = 0;
  doubles.BytesToCpp(buffer, whole);
  doubles.BytesToCpp(buffer, fraction);
  value = TicksFromSeconds(whole, fraction);
}

void TimePointDurationMarshaler::CppToBytes(const TimePointTicks& value, Marshal::MarshalBuffer& buffer) {
  const std::int64_t ticks = value.count();
  // Integer / and % both truncate toward zero, so -15000000 ticks gives -1 and -0.5, both
  // negative. The whole part is exact because it is computed before converting to double.
  doubles.CppToBytes(static_cast<double>(ticks / ticksPerSecond), buffer);
  doubles.CppToBytes(static_cast<double>(ticks % ticksPerSecond) / static_cast<double>(ticksPerSecond), buffer);
}

void TimePointMarshaler::BytesToCpp(Marshal::MarshalBuffer& buffer, TimePoint100ns& value) {
  TimePointTicks sinceEpoch{};
  durations.BytesToCpp(buffer, sinceEpoch);
  value = TimePoint100ns(sinceEpoch);
}

void TimePointMarshaler::CppToBytes(const TimePoint100ns& value, Marshal::MarshalBuffer& buffer) {
  durations.CppToBytes(value.time_since_epoch(), buffer);
}

void StringRemoteMarshaler::BytesToCpp(Marshal::MarshalBuffer& buffer, std::string& value) {
  int length = 0;
  lengths.BytesToCpp(buffer, length);
  // A negative length cannot be taken; it is refused like a field past the end, before any
  // memory is set aside for it.
  if (length < 0 || static_cast<std::int64_t>(buffer.GetOffset()) + length > buffer.GetSize())
    throw std::out_of_range(Marshal::kMarshalBoundsMessage);
  std::string text(static_cast<std::size_t>(length), '\0');
  buffer.Read(text.data(), length);
  value = std::move(text);
}

void StringRemoteMarshaler::CppToBytes(const std::string& value, Marshal::MarshalBuffer& buffer) {
  // The length is checked before anything is written, so an oversized string leaves the buffer
  // untouched.
  const std::int32_t length = Marshal::detail::CheckedLength(value.size());
  lengths.CppToBytes(length, buffer);
  buffer.Write(value.data(), length);
}

// Remote strings vary in size, so buffers are sized through GetBufferSizeForRPC instead.
int StringRemoteMarshaler::GetBufferSize() const { throw std::runtime_error("Should not be called here!"); }

int StringRemoteMarshaler::GetBufferSizeForRPC(const std::string& value) const {
  // Four bytes of length plus the raw bytes, so "abc" needs 7.
  return Marshal::detail::CheckedSize(4 + static_cast<std::int64_t>(value.size()));
}

int StringArrayRemoteMarshaler::GetBufferSize() const { throw std::runtime_error("Should not be called here!"); }

void IviWarningEventArgsRemoteMarshaler::BytesToCpp(Marshal::MarshalBuffer& buffer, IviWarningEventArgs& value) {
  std::string code;
  std::string text;
  texts.BytesToCpp(buffer, code);
  texts.BytesToCpp(buffer, text);
  // Both strings are read into locals first, so a failed read leaves value unchanged.
  value = IviWarningEventArgs(code, text);
}

void IviWarningEventArgsRemoteMarshaler::CppToBytes(const IviWarningEventArgs& value, Marshal::MarshalBuffer& buffer) {
  texts.CppToBytes(value.GetCode(), buffer);
  texts.CppToBytes(value.GetText(), buffer);
}

int IviWarningEventArgsRemoteMarshaler::GetBufferSize() const { throw std::runtime_error("not implemented"); }

int IviWarningEventArgsRemoteMarshaler::GetBufferSizeForRPC(const IviWarningEventArgs& value) const {
  // Each string's size already includes its own length word; the two are added in int64 and
  // checked once.
  return Marshal::detail::CheckedSize(static_cast<std::int64_t>(texts.GetBufferSizeForRPC(value.GetCode())) +
                                      texts.GetBufferSizeForRPC(value.GetText()));
}

StringMarshaler::StringMarshaler(ByteArrayFactory createByteArray) : createByteArray(std::move(createByteArray)) {}

void StringMarshaler::BytesToCpp(Marshal::MarshalBuffer& buffer, std::string& value) {
  Quenly::AnyVector<unsigned char> bytes;
  arrays.BytesToCpp(buffer, bytes);
  // The array form gives only an address and a count; the bytes are copied out of that memory into
  // the string.
  const auto* span = bytes.GetSpan();
  if (span->count != 0) value.assign(reinterpret_cast<const char*>(span->data), static_cast<std::size_t>(span->count));
}

void StringMarshaler::CppToBytes(const std::string& value, Marshal::MarshalBuffer& buffer) {
  if (value.empty()) {
    // An empty string is written as a default array, and the factory is not called.
    arrays.CppToBytes(Quenly::AnyVector<unsigned char>(), buffer);
    return;
  }
  Quenly::AnyVector<unsigned char> bytes = createByteArray();
  // Resize must come before the copy, which writes value.size() bytes through the span's data.
  bytes.Resize(Marshal::detail::CheckedLength(value.size()));
  std::copy(value.begin(), value.end(), bytes.GetSpan()->data);
  // Only the array's address and count go into the buffer; the bytes stay in the factory's array.
  arrays.CppToBytes(bytes, buffer);
}

}  // namespace Morvane::OstrelLibraries
