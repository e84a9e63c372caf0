#pragma once

// Conversions of the driver's durations (double seconds) and time points (system clock) to
// datetime.timedelta and datetime.datetime, used instead of pybind11/chrono.h: the same
// conversions, but a value that the other side cannot represent raises instead of overflowing.
// Include before any binding code (python/bindings/Toolkit.h does), so that every translation
// unit of the module sees the same casters.

#include <pybind11/pybind11.h>

#include <datetime.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace Morvane::OstrelLibraries::Python::detail {

inline void import_datetime() {
  if (!PyDateTimeAPI) { PyDateTime_IMPORT; }
  if (!PyDateTimeAPI) throw pybind11::error_already_set();
}

}  // namespace Morvane::OstrelLibraries::Python::detail

namespace pybind11::detail {

// datetime.timedelta <=> std::chrono::duration<double>: seconds with double precision.
template <>
class type_caster<std::chrono::duration<double>> {
 public:
  using Duration = std::chrono::duration<double>;
  PYBIND11_TYPE_CASTER(Duration, const_name("datetime.timedelta"));

  // A timedelta ((days * 86400 + seconds) * 1e6 + microseconds) / 1e6 seconds, or a float taken
  // as seconds; an int is refused.
  bool load(handle src, bool) {
    Morvane::OstrelLibraries::Python::detail::import_datetime();
    if (!src) return false;
    if (PyDelta_Check(src.ptr())) {
      const long long days = PyDateTime_DELTA_GET_DAYS(src.ptr());
      const long long seconds = PyDateTime_DELTA_GET_SECONDS(src.ptr());
      const long long micros = PyDateTime_DELTA_GET_MICROSECONDS(src.ptr());
      // Whole microseconds fit 64 bits up to about 106,751,991 days; beyond, the same value in double.
      constexpr long long kMaxExactDays = std::numeric_limits<long long>::max() / 86400000000LL - 1;
      if (days > -kMaxExactDays && days < kMaxExactDays)
        value = Duration(static_cast<double>((days * 86400 + seconds) * 1000000 + micros) / 1e6);
      else  // whole seconds are exact in double here (below 2^53)
        value = Duration(static_cast<double>(days * 86400 + seconds) + static_cast<double>(micros) / 1e6);
      return true;
    }
    if (PyFloat_Check(src.ptr())) {
      value = Duration(PyFloat_AsDouble(src.ptr()));
      return true;
    }
    return false;
  }

  // Days, seconds and microseconds, each cut toward zero; anything below a microsecond is lost.
  static handle cast(const Duration& src, return_value_policy, handle) {
    Morvane::OstrelLibraries::Python::detail::import_datetime();
    const double total = src.count();
    if (std::isnan(total)) throw value_error("cannot convert float NaN to integer");
    const double days = std::trunc(total / 86400.0);
    if (!std::isfinite(total) || std::fabs(days) > 999999999.0)
      throw std::overflow_error("duration out of the range of datetime.timedelta");
    const double rest = total - days * 86400.0;
    const double seconds = std::trunc(rest);
    const double micros = std::trunc((rest - seconds) * 1e6);
    PyObject* delta = PyDelta_FromDSU(static_cast<int>(days), static_cast<int>(seconds), static_cast<int>(micros));
    if (delta == nullptr) throw error_already_set();
    return delta;
  }
};

// datetime.datetime (naive, local time) <=> std::chrono::system_clock::time_point.
template <>
class type_caster<std::chrono::system_clock::time_point> {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  PYBIND11_TYPE_CASTER(TimePoint, const_name("datetime.datetime"));

  // A datetime read as local time, a date at local midnight, a time on 1 January 1970.
  bool load(handle src, bool) {
    Morvane::OstrelLibraries::Python::detail::import_datetime();
    if (!src) return false;
    std::tm cal{};
    long long micros = 0;
    PyObject* o = src.ptr();
    if (PyDateTime_Check(o)) {
      cal.tm_sec = PyDateTime_DATE_GET_SECOND(o);
      cal.tm_min = PyDateTime_DATE_GET_MINUTE(o);
      cal.tm_hour = PyDateTime_DATE_GET_HOUR(o);
      cal.tm_mday = PyDateTime_GET_DAY(o);
      cal.tm_mon = PyDateTime_GET_MONTH(o) - 1;
      cal.tm_year = PyDateTime_GET_YEAR(o) - 1900;
      micros = PyDateTime_DATE_GET_MICROSECOND(o);
    } else if (PyDate_Check(o)) {
      cal.tm_mday = PyDateTime_GET_DAY(o);
      cal.tm_mon = PyDateTime_GET_MONTH(o) - 1;
      cal.tm_year = PyDateTime_GET_YEAR(o) - 1900;
    } else if (PyTime_Check(o)) {
      cal.tm_sec = PyDateTime_TIME_GET_SECOND(o);
      cal.tm_min = PyDateTime_TIME_GET_MINUTE(o);
      cal.tm_hour = PyDateTime_TIME_GET_HOUR(o);
      cal.tm_mday = 1;
      cal.tm_mon = 0;
      cal.tm_year = 70;
      micros = PyDateTime_TIME_GET_MICROSECOND(o);
    } else {
      return false;
    }
    cal.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&cal);
    // The clock counts nanoseconds in 64 bits: about 1677-09-22 to 2262-04-11.
    using Ticks = TimePoint::duration;
    constexpr long long kTicksPerSecond = Ticks::period::den / Ticks::period::num;
    long long ticks = 0;
    if (__builtin_mul_overflow(static_cast<long long>(seconds), kTicksPerSecond, &ticks) ||
        __builtin_add_overflow(ticks, micros * (kTicksPerSecond / 1000000), &ticks))
      throw std::overflow_error("datetime out of the range of the system clock");
    value = TimePoint(Ticks(ticks));
    return true;
  }

  // Whole seconds (rounded down) broken down as local time, plus the microseconds.
  static handle cast(const TimePoint& src, return_value_policy, handle) {
    Morvane::OstrelLibraries::Python::detail::import_datetime();
    using namespace std::chrono;
    auto micros = duration_cast<microseconds>(src.time_since_epoch() % seconds(1));
    if (micros.count() < 0) micros += seconds(1);
    const std::time_t whole = system_clock::to_time_t(src - micros);
    std::tm local{};
    if (localtime_r(&whole, &local) == nullptr) throw std::overflow_error("time point out of the range of datetime.datetime");
    PyObject* result = PyDateTime_FromDateAndTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                                  local.tm_min, local.tm_sec, static_cast<int>(micros.count()));
    if (result == nullptr) throw error_already_set();
    return result;
  }
};

}  // namespace pybind11::detail
