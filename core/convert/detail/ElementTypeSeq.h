#pragma once

// The element type list as Boost.Preprocessor sequences, (A)(B)(C), for instantiating
// families over the product of two lists, which the list macros cannot give on their own
// since a macro does not expand inside itself.

#include <boost/preprocessor/control/expr_iif.hpp>
#include <boost/preprocessor/logical/not.hpp>
#include <boost/preprocessor/punctuation/is_begin_parens.hpp>
#include <boost/preprocessor/seq/elem.hpp>
#include <boost/preprocessor/seq/for_each.hpp>
#include <boost/preprocessor/seq/for_each_product.hpp>

#include "core/ElementTypes.h"

#define LUMO_DETAIL_SEQ_ITEM(T, E, C) (T)

// PropertyPath (the custom-type code) is a source only.
#define LUMO_DETAIL_NOT_A_TARGET_CustomType ()
#define LUMO_DETAIL_TARGET_ITEM(T, E, C) \
  BOOST_PP_EXPR_IIF(BOOST_PP_NOT(BOOST_PP_IS_BEGIN_PARENS(LUMO_DETAIL_NOT_A_TARGET_##E)), (T))
#define LUMO_DETAIL_TARGET_SEQ LUMO_FOR_EACH_ELEMENT_TYPE(LUMO_DETAIL_TARGET_ITEM)
