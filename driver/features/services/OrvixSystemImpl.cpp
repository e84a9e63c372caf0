#include "driver/features/services/ServiceNodes.h"

#include <climits>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include "driver/features/services/SystemRows.h"

// System operations: direct I/O past the command formatter, the I/O time-out, waiting for
// operation complete, the serial number, the instrument's date and time, saving and recalling a
// state by number; parent of the tracing switch.

namespace Morvane::Orvix {

using namespace SystemRows;
using std::chrono::system_clock;

namespace {

using Seconds = std::chrono::duration<double>;

int ToTimeoutMilliseconds(Seconds value) {
  const double milliseconds = value.count() * 1000.0;
  // Also false for NaN.
  if (!(milliseconds >= 0.0 && milliseconds < 2147483648.0)) throw std::out_of_range("Time-out out of range");
  return static_cast<int>(milliseconds);
}

[[noreturn]] void ThrowDateOutOfRange() { throw std::out_of_range("Date and time out of range"); }

// value - offset as a calendar field; the instrument's numbers may be anything in 64 bits, so
// the range is checked before the subtraction can overflow.
int ToTmField(long long value, long long offset = 0) {
  long long field = 0;
  if (__builtin_sub_overflow(value, offset, &field) || field < INT_MIN || field > INT_MAX) ThrowDateOutOfRange();
  return static_cast<int>(field);
}

// The instrument's local date and time as a time point: mktime of the calendar fields (summer
// time found by mktime itself) plus the milliseconds, without overflow.
system_clock::time_point LocalTimePoint(long long year, long long month, long long day, long long hour,
                                        long long minute, double second) {
  if (!(second > -2147483648.0 && second < 2147483648.0)) ThrowDateOutOfRange();
  const double whole = std::trunc(second);
  const auto milliseconds = static_cast<long long>((second - whole) * 1000.0);
  std::tm fields{};
  fields.tm_sec = static_cast<int>(whole);
  fields.tm_min = ToTmField(minute);
  fields.tm_hour = ToTmField(hour);
  fields.tm_mday = ToTmField(day);
  fields.tm_mon = ToTmField(month, 1);
  fields.tm_year = ToTmField(year, 1900);
  fields.tm_isdst = -1;
  fields.tm_wday = -1;  // mktime sets it on success: -1 is also a valid result
  const std::time_t seconds = std::mktime(&fields);
  if (seconds == static_cast<std::time_t>(-1) && fields.tm_wday == -1) ThrowDateOutOfRange();
  long long ticks = 0;
  if (__builtin_mul_overflow(static_cast<long long>(seconds), 1'000'000'000LL, &ticks) ||
      __builtin_add_overflow(ticks, milliseconds * 1'000'000LL, &ticks))
    ThrowDateOutOfRange();
  return system_clock::time_point(std::chrono::nanoseconds(ticks));
}

}  // namespace

// Makes the tracing switch.
void OrvixSystemImpl::Initialize(bool flag) { AttachTracing(MakeChild<OrvixSystemTracingImpl>(flag)); }

ORVIX_BIND(OrvixSystem, RecallState, kRecallState)
ORVIX_BIND(OrvixSystem, SaveState, kSaveState)

// Direct I/O on the session's raw chain: no gate, formatting or status check; the caller's
// bytes go out unchanged. The caller's clear is one made when the instrument has nothing more to
// send (on a raw socket it gives up what the session still owes, and the caller's next write goes
// out before the session looks for its step, so that it can close a string or block it left open).
void OrvixSystemImpl::ClearIO() {
  TraceCall(kNode, "ClearIO");
  RawIo()->ClearIdle();
}

void OrvixSystemImpl::ReadBytes(Quenly::AnyVector<unsigned char>& buffer) {
  TraceCall(kNode, "ReadBytes");
  buffer.Assign(RawIo()->ReadBytes());
  TraceReturned("ret", buffer);
}

std::vector<unsigned char> OrvixSystemImpl::ReadBytes() {
  TraceCall(kNode, "ReadBytes");
  return Returned("ret", RawIo()->ReadBytes());
}

std::string OrvixSystemImpl::ReadString() {
  TraceCall(kNode, "ReadString");
  return Returned("ret", RawIo()->ReadString());
}

void OrvixSystemImpl::WriteBytes(const std::vector<unsigned char>& buffer) {
  TraceCall(kNode, "WriteBytes", "buffer", buffer);
  RawIo()->WriteDirectBytes(buffer);
}

void OrvixSystemImpl::WriteBytes(const Quenly::AnyVector<unsigned char>& buffer) {
  TraceCall(kNode, "WriteBytes", "buffer", buffer);
  const auto* span = buffer.GetSpan();
  RawIo()->WriteDirectBytes(std::vector<unsigned char>(span->data, span->data + span->count));
}

void OrvixSystemImpl::WriteString(const std::string& data) {
  TraceCall(kNode, "WriteString", "data", data);
  RawIo()->WriteDirectString(data);
}

// Time-outs in milliseconds = seconds x 1000, truncated; NaN, negative values and 2^31 ms or
// more throw std::out_of_range "Time-out out of range" before anything changes.
void OrvixSystemImpl::WaitForOperationComplete(const std::chrono::duration<double>& maxTime) {
  TraceCall(kNode, "WaitForOperationComplete", "maxTime", maxTime);
  session->GetDriverSupport()->WaitForOpc(ToTimeoutMilliseconds(maxTime));
}

std::chrono::duration<double> OrvixSystemImpl::GetIOTimeout() {
  TraceCall(kNode, OperationName("Get", "IOTimeout"));
  return Returned("value", Seconds(RawIo()->GetTimeout() / 1000.0));
}

void OrvixSystemImpl::SetIOTimeout(const std::chrono::duration<double>& value) {
  TraceCall(kNode, OperationName("Set", "IOTimeout"), "value", value);
  RawIo()->SetTimeout(ToTimeoutMilliseconds(value));
}

// No I/O: "Sim0000" in simulation, else the serial number of the identity.
std::string OrvixSystemImpl::GetSerialNumber() {
  TraceCall(kNode, OperationName("Get", "SerialNumber"));
  return Returned("value", session->GetDriverSupport()->GetInstrumentSerialNumber());
}

// The instrument's local date and time. In simulation a year of 0 (never set) gives the host
// clock's now. A date that has no time point throws std::out_of_range "Date and time out of
// range" after the status check.
system_clock::time_point OrvixSystemImpl::GetDateTime() {
  const OperationName operation("Get", kDate.name);
  TraceCall(kNode, operation);
  Gate(kDate.refused, operation, Model());
  auto io = StartCommand(kDate.command, true);
  io->SendCommand();
  io->ReadResponse();
  const long long year = io->ReadInt64();
  const long long month = io->ReadInt64();
  const long long day = io->ReadInt64();
  io = StartCommand(kTime.command, true);
  io->SendCommand();
  io->ReadResponse();
  const long long hour = io->ReadInt64();
  const long long minute = io->ReadInt64();
  double second = 0;
  io->ReadDouble(second);
  CheckStatus();
  // A date without time point is no date the instrument would give: most likely another answer.
  const auto result = year == 0 && Simulating()
                          ? system_clock::now()
                          : OstrelLibraries::ScpiIoSupport::ParseReply(
                                *RawIo(), [&] { return LocalTimePoint(year, month, day, hour, minute, second); });
  return Returned("value", result);
}

// Whole seconds, as local time.
void OrvixSystemImpl::SetDateTime(const system_clock::time_point& value) {
  const OperationName operation("Set", kDate.name);
  TraceCall(kNode, operation, "value", value);
  Gate(kDate.refused, operation, Model());
  const std::tm local = LocalCalendarTime(value);
  auto io = StartCommand(kDate.command, false);
  for (const int field : {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}) AddArgument(*io, field);
  io->SendCommand();
  CheckStatus();
  io = StartCommand(kTime.command, false);
  for (const int field : {local.tm_hour, local.tm_min, local.tm_sec}) AddArgument(*io, field);
  io->SendCommand();
  CheckStatus();
}

}  // namespace Morvane::Orvix
