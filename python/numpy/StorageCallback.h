#pragma once

// numpy arrays as the storage of AnyVector views: the callback through which a view grows or
// shrinks the numpy array it looks at, and the conversion of array-like arguments.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "driver/framework/AnyVector.h"

namespace Morvane::OstrelLibraries::Python {

namespace py = pybind11;

// Resizes `array` in place to the one-dimensional shape (count); new elements are zero. numpy
// refuses (ValueError) when anything besides `array` itself references the array: a slice or
// another Python name would otherwise be left on the freed buffer. Returns the new data address.
template <class T>
T* resize_in_place(py::array_t<T>& array, py::ssize_t count) {
  py::gil_scoped_acquire locked;
  // numpy's reference check expects one reference more than the owner's, as the bound method
  // of a Python-level `a.resize(n)` holds; without it one outside reference would slip through.
  const py::object extra = array;
  array.resize({count}, true);
  return array.mutable_data();
}

// The result form of the storage callback: resizes whatever array `*array` holds when it is
// called (the old address is ignored).
template <class T>
typename Quenly::AnyVector<T>::Reallocate numpy_storage_callback(py::array_t<T>* array) {
  return [array](void*, int count) -> void* { return resize_in_place(*array, count); };
}

// An array of T made from an array-like by numpy's forced cast. `requirements` adds numpy
// requirement flags (contiguity, alignment, writeability): an ndarray of T that meets them is
// returned itself, anything else is copied. An empty result with no Python error pending means
// the argument was not an array at all.
template <class T>
py::array_t<T> as_array(py::handle source, int requirements) {
  auto& api = py::detail::npy_api::get();
  PyObject* result = api.PyArray_FromAny_(source.ptr(), py::dtype::of<T>().release().ptr(), 0, 0,
                                          py::detail::npy_api::NPY_ARRAY_ENSUREARRAY_ |
                                              py::detail::npy_api::NPY_ARRAY_FORCECAST_ | requirements,
                                          nullptr);
  if (result == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::array_t<T>>(result);
}

}  // namespace Morvane::OstrelLibraries::Python
