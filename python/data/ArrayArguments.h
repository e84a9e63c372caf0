#pragma once

// Array arguments of the data classes: any array-like, converted by numpy with a forced cast
// (1.7 becomes 1 for integers, a scalar a 0-dimensional array). An ndarray of the element type
// is taken itself when it meets the argument's requirements, and copied otherwise; an object
// numpy cannot convert matches no overload (TypeError).

#include "python/numpy/StorageCallback.h"

namespace Morvane::OstrelLibraries::Python {

// New storage for `data =`: adopted only when C-contiguous, aligned and writeable, so the view
// never addresses memory outside the array nor writes through a read-only buffer.
template <class T>
struct StorageArray {
  static constexpr int kRequirements = py::detail::npy_api::NPY_ARRAY_C_CONTIGUOUS_ |
                                       py::detail::npy_api::NPY_ARRAY_ALIGNED_ |
                                       py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
  py::array_t<T> array;
};

// Elements to copy in (`put_elements`): read in C order from the start address.
template <class T>
struct ElementArray {
  static constexpr int kRequirements =
      py::detail::npy_api::NPY_ARRAY_C_CONTIGUOUS_ | py::detail::npy_api::NPY_ARRAY_ALIGNED_;
  py::array_t<T> array;
};

}  // namespace Morvane::OstrelLibraries::Python

namespace pybind11::detail {

template <template <class> class Wrapper, class T>
struct data_array_caster {
  using Value = Wrapper<T>;
  PYBIND11_TYPE_CASTER(Value, handle_type_name<array_t<T>>::name);

  // Like array_t<T, forcecast>: only an ndarray of T on the first pass, any array-like on the
  // converting one.
  bool load(handle src, bool convert) {
    if (!src || (!convert && !array_t<T>::check_(src))) return false;
    try {
      value.array = Morvane::OstrelLibraries::Python::as_array<T>(src, Value::kRequirements);
      return true;
    } catch (error_already_set&) {
      return false;
    }
  }
  static handle cast(const Value&, return_value_policy, handle) { return {}; }
};

template <class T>
struct type_caster<Morvane::OstrelLibraries::Python::StorageArray<T>>
    : data_array_caster<Morvane::OstrelLibraries::Python::StorageArray, T> {};
template <class T>
struct type_caster<Morvane::OstrelLibraries::Python::ElementArray<T>>
    : data_array_caster<Morvane::OstrelLibraries::Python::ElementArray, T> {};

}  // namespace pybind11::detail
