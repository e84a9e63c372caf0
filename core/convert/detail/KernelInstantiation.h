#pragma once

// Explicit instantiation of the kernel families, row by row. A family's source file names a
// Boost.Preprocessor sequence of source types, (A)(B)(C), made from the element type list with
// LUMO_DETAIL_SEQ_ITEM (detail/ElementTypeSeq.h), and every kernel of every (source, target)
// pair is instantiated, the targets being the element type list without PropertyPath.

#include "core/convert/detail/ElementTypeSeq.h"
// Complete here so that instances over PropertyPath get its (exported) visibility.
#include "core/PropertyPath.h"
#include "core/convert/detail/KernelDrivers.h"

#define LUMO_DETAIL_ARRAY_KERNELS(S, D)                                             \
  template bool convertElements<S, D>(const S*, D*, std::size_t, ConversionMode);  \
  template bool convertElementsChecked<S, D>(const S*, D*, std::size_t);           \
  template bool convertElementsUnchecked<S, D>(const S*, D*, std::size_t);         \
  template bool convertElementsUncheckedWithText<S, D>(const S*, D*, std::size_t);
#define LUMO_DETAIL_ELEMENT_KERNELS(S, D)                         \
  template bool convertElementChecked<S, D>(const S*, D*);        \
  template bool convertElementUnchecked<S, D>(const S*, D*);

#define LUMO_DETAIL_ARRAY_PAIR(r, product) \
  LUMO_DETAIL_ARRAY_KERNELS(BOOST_PP_SEQ_ELEM(0, product), BOOST_PP_SEQ_ELEM(1, product))
#define LUMO_DETAIL_ELEMENT_PAIR(r, product) \
  LUMO_DETAIL_ELEMENT_KERNELS(BOOST_PP_SEQ_ELEM(0, product), BOOST_PP_SEQ_ELEM(1, product))
#define LUMO_DETAIL_INTO_PATH(r, data, S) \
  template bool convertElementUnchecked<S, PropertyPath>(const S*, PropertyPath*);

// The four array kernels of each pair.
#define LUMO_INSTANTIATE_ARRAY_KERNEL_ROWS(SOURCES) \
  BOOST_PP_SEQ_FOR_EACH_PRODUCT(LUMO_DETAIL_ARRAY_PAIR, (SOURCES)(LUMO_DETAIL_TARGET_SEQ))
// The two single-element kernels of each pair.
#define LUMO_INSTANTIATE_ELEMENT_KERNEL_ROWS(SOURCES) \
  BOOST_PP_SEQ_FOR_EACH_PRODUCT(LUMO_DETAIL_ELEMENT_PAIR, (SOURCES)(LUMO_DETAIL_TARGET_SEQ))
// Everything for sources that are also targets, convertElementUnchecked into PropertyPath
// included.
#define LUMO_INSTANTIATE_KERNEL_ROWS(SOURCES)      \
  LUMO_INSTANTIATE_ARRAY_KERNEL_ROWS(SOURCES)      \
  LUMO_INSTANTIATE_ELEMENT_KERNEL_ROWS(SOURCES)    \
  BOOST_PP_SEQ_FOR_EACH(LUMO_DETAIL_INTO_PATH, ~, SOURCES)
