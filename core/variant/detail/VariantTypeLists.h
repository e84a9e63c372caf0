#pragma once

// Per-family selections of the element type list of core/ElementTypes.h. Every family is that
// list, in its order, minus a few members; a family that also holds std::string adds it by hand.
//
//   LUMO_VARIANT_IF_IN(SET, E, ...) expands to ... unless the enumerator E is left out by SET:
//     All            nothing left out
//     NoPath         PropertyPath left out (in-buffer scalars, the vector factories)
//     NoPathNoString PropertyPath and ZString left out (moveVariantScalar)
//     NoPathNoBool   PropertyPath and bool left out (the std-vector factory)
//
// Use it inside an X(T, E, C) of LUMO_FOR_EACH_ELEMENT_TYPE:
//   #define INSTANTIATE(T, E, C) LUMO_VARIANT_IF_IN(NoPath, E, template class Foo<T>;)
//   LUMO_FOR_EACH_ELEMENT_TYPE(INSTANTIATE)

#include "core/ElementTypes.h"

#define LUMO_VARIANT_PP_CAT(a, b) LUMO_VARIANT_PP_CAT_I(a, b)
#define LUMO_VARIANT_PP_CAT_I(a, b) a##b
#define LUMO_VARIANT_PP_SECOND(a, b, ...) b
// 1 when the argument expands to the probe "~, 1", else 0.
#define LUMO_VARIANT_PP_IS_PROBE(...) LUMO_VARIANT_PP_SECOND(__VA_ARGS__, 0, ~)
#define LUMO_VARIANT_PP_KEEP_0(...) __VA_ARGS__
#define LUMO_VARIANT_PP_KEEP_1(...)

#define LUMO_VARIANT_LEFT_OUT_NoPath_CustomType ~, 1
#define LUMO_VARIANT_LEFT_OUT_NoPathNoString_CustomType ~, 1
#define LUMO_VARIANT_LEFT_OUT_NoPathNoString_String ~, 1
#define LUMO_VARIANT_LEFT_OUT_NoPathNoBool_CustomType ~, 1
#define LUMO_VARIANT_LEFT_OUT_NoPathNoBool_Bool ~, 1

#define LUMO_VARIANT_IF_IN(SET, E, ...)                                                      \
  LUMO_VARIANT_PP_CAT(LUMO_VARIANT_PP_KEEP_,                                                \
                      LUMO_VARIANT_PP_IS_PROBE(LUMO_VARIANT_LEFT_OUT_##SET##_##E))(__VA_ARGS__)
