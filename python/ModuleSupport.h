#pragma once

// What the module's start-up decides without an interpreter: the environment switch that
// enables the driver classes, the interpreter version check, and the Python names of members.

#include <optional>
#include <string>
#include <string_view>

namespace Morvane::OstrelLibraries::Python {

// The Python minor version the module is built for ("3.11").
inline constexpr const char* kBuiltForPythonVersion = ORVIX_PYTHON_VERSION;

// The value of the environment variable, or "" when it is absent, empty, or 1024 characters or
// longer (a value and its terminating zero must fit a buffer of 1024 bytes).
std::string read_environment_variable(const std::string& name);

// True when the comma-separated list in the variable has an item equal to `api_name` once
// blanks (C-locale white space) are trimmed from both ends. Case-sensitive and exact.
bool is_api_enabled(const std::string& api_name, const std::string& variable_name);

// The ImportError text for a running interpreter whose version text (Py_GetVersion) does not
// start with `built_for` followed by a non-digit; no value when it does.
std::optional<std::string> python_version_mismatch(std::string_view running,
                                                   std::string_view built_for = kBuiltForPythonVersion);

// "GetDSSCEnabled" => "get_dssc_enabled", "SRate" => "s_rate", "ClearIO" => "clear_io".
std::string snake_case(std::string_view name);
// Enumeration member names: "SRate" => "S_RATE", "InitiateCh1" => "INITIATE_CH1", "PN10" => "PN10".
std::string enum_member_name(std::string_view name);

}  // namespace Morvane::OstrelLibraries::Python
