#pragma once

// Identity and equivalence of two variant data objects, and the shape predicates they use.
//
// Identity: same element type, storage kind, extents, ordering and equal elements.
// Equivalence: the same values once both sides are brought to a common element type and a
// common element order, whatever their storage. Two objects without elements are equivalent
// whatever their types and shapes. Floating-point elements follow IEEE equality (-0 equals
// +0, a NaN equals nothing); custom-type elements (code 0x20) compare with their own
// comparator, and only when both sides hold the same custom type.

#include "core/ArrayIndexing.h"
#include "core/LumoExport.h"
#include "core/convert/ConversionMode.h"
#include "core/variant/IVariantData.h"

namespace Morvane::Lumo::Internal {

// True when row-major and column-major layouts of the shape differ: at least two extents
// above 1 (and so no extent 0).
LUMO_API bool isMultiDimensional(ArrayDimensionsView dims);

// True when the shape holds elements and at most one extent is above 1.
LUMO_API bool isVectorShaped(ArrayDimensionsView dims);

// Exceptions propagate (an element code without type: std::runtime_error "unknown type").
LUMO_API bool isIdenticalTo(const IVariantData& a, const IVariantData& b);

// A failure while converting, reordering or comparing (a std::exception) answers false.
// Neither side is changed; intermediate copies are released before returning.
LUMO_API bool isEquivalentTo(IVariantData& a, IVariantData& b, ConversionMode mode);

}  // namespace Morvane::Lumo::Internal
