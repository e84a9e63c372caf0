#pragma once

// The six flat functions over LumoCore's shared string block. The block's layout and
// allocator stay private to LumoCore: clients only ever hold a ZStringData pointer.

#include <cstddef>

#include "core/CApiError.h"
#include "core/LumoExport.h"

namespace Morvane::Lumo::Internal {
struct ZStringData;  // opaque outside LumoCore

// A block made for `size` characters whose text the caller writes (zero byte included).
struct ZStringDataWithText {
  ZStringData* block;
  char* text;
};
}  // namespace Morvane::Lumo::Internal

// Every function clears the record on entry and fills it on failure; none of them throws.
// Blocks come back with one reference, owned by the caller and returned with _destruct.

// New block holding `length` characters copied from `text` (zero bytes included) and a
// terminating zero byte. Failure: null.
LUMO_C_API Morvane::Lumo::Internal::ZStringData* ZStringData_C_API_constructCString(
    Morvane::Lumo::Internal::CApiErrorInfo* info, const char* text, std::size_t length);

// New block with stored length `size` and uninitialised text of size + 1 characters; the
// caller writes the text and its zero byte. Failure: {null, null}.
LUMO_C_API Morvane::Lumo::Internal::ZStringDataWithText ZStringData_C_API_constructCStringWithSize(
    Morvane::Lumo::Internal::CApiErrorInfo* info, std::size_t size);

// Adds a reference to a non-null block and returns it.
LUMO_C_API Morvane::Lumo::Internal::ZStringData* ZStringData_C_API_copy(
    Morvane::Lumo::Internal::CApiErrorInfo* info, Morvane::Lumo::Internal::ZStringData* block);

// Returns one reference; the last one frees the block. Null is accepted and ignored.
LUMO_C_API void ZStringData_C_API_destruct(Morvane::Lumo::Internal::CApiErrorInfo* info,
                                           Morvane::Lumo::Internal::ZStringData* block);

// The block's text (borrowed; valid while the caller holds a reference).
LUMO_C_API const char* ZStringData_C_API_getConstDataPointer(
    Morvane::Lumo::Internal::CApiErrorInfo* info, Morvane::Lumo::Internal::ZStringData* block);

// The length the block was made for.
LUMO_C_API std::size_t ZStringData_C_API_getLength(Morvane::Lumo::Internal::CApiErrorInfo* info,
                                                   Morvane::Lumo::Internal::ZStringData* block);
