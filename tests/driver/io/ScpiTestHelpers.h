#pragma once

#include <cstddef>
#include <string>

#include "tests/support/ExpectThrow.h"

// Bytes written as a string literal with embedded zeros: Bytes("\x00\x01", 2).
inline std::string Bytes(const char* data, std::size_t size) { return std::string(data, size); }
