#pragma once

// The element conversion kernels: runs of one element type converted into runs of another.
//
// Members exist for every pair of the 26 element types as sources and the 25 types other than
// PropertyPath as targets, and for std::string as a further source. The target run belongs to
// the caller and holds constructed elements; kernels assign into it. A kernel that fails stops
// at the failing element: earlier slots hold their converted values, the failing slot what its
// rule wrote before the test (or nothing), later slots are untouched. Kernels throw nothing of
// their own; exceptions from making ZString text pass through.
//
// Instances live in LumoCore (explicitly instantiated); this header declares them only.

#include <cstddef>

#include "core/ElementTypes.h"
#include "core/LumoExport.h"
#include "core/convert/ConversionMode.h"
#include "core/convert/ElementCast.h"

namespace Morvane::Lumo::Internal {

// Converts `count` elements under `mode`. With count 0 nothing is read and the answer is
// whether the pair has an Unchecked conversion at all (every numeric pair; ZString into
// ZString; Duration into Duration and TimePoint; TimePoint into TimePoint; std::string into
// ZString). A mode other than 0, 1 and 2 fails a non-empty run without writing.
template <class S, class D>
LUMO_API bool convertElements(const S* source, D* target, std::size_t count, ConversionMode mode);

// The same with the mode fixed; every empty run succeeds. The Checked kernel tests every
// element by its round trip, also where convertElements trusts the ranges of the types.
template <class S, class D>
LUMO_API bool convertElementsChecked(const S* source, D* target, std::size_t count);
template <class S, class D>
LUMO_API bool convertElementsUnchecked(const S* source, D* target, std::size_t count);
template <class S, class D>
LUMO_API bool convertElementsUncheckedWithText(const S* source, D* target, std::size_t count);

// One element under the fixed Checked or Unchecked rule (as the fixed-mode kernels with a
// count of 1). convertElementUnchecked also exists into PropertyPath, where it fails.
template <class S, class D>
LUMO_API bool convertElementChecked(const S* source, D* target);
template <class S, class D>
LUMO_API bool convertElementUnchecked(const S* source, D* target);

// Writes each number as text into the ZString slots (the slots' old strings are released).
// Integers of 16 bits and more as decimal digits; int8_t and uint8_t as the one character
// whose code is the byte; float and double with 6 and 15 significant digits in the general
// format, with ".0" appended when the text has neither a point nor an exponent. Independent of
// every locale. Always true. Instances: the eight integer types, float and double.
template <class T>
LUMO_API bool numbersToZStrings(const T* source, ZString* target, std::size_t count);

}  // namespace Morvane::Lumo::Internal
