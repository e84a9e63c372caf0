#pragma once

// numpy arrays as driver array arguments: the caster that views a caller's numpy array as an
// AnyVector<T> (no copy for a C-contiguous array), the names of the dtypes for its refusal
// message, and the result pattern through which the driver grows and fills a new numpy array.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>

#include "driver/framework/AnyVector.h"
#include "python/numpy/StorageCallback.h"

namespace Morvane::OstrelLibraries::Python {

// The numpy dtype name of an element type ("uint8", "single", "double", ...); empty for a type
// without one.
inline std::string dtype_name_map(std::type_index type) {
  static const std::pair<std::type_index, const char*> names[] = {
      {typeid(unsigned char), "uint8"},  {typeid(signed char), "int8"},       {typeid(short), "int16"},
      {typeid(unsigned short), "uint16"}, {typeid(int), "int32"},             {typeid(unsigned int), "uint32"},
      {typeid(std::int64_t), "int64"},   {typeid(std::uint64_t), "uint64"},  {typeid(float), "single"},
      {typeid(double), "double"},        {typeid(char), "byte"},             {typeid(bool), "bool8"},
      {typeid(std::string), "str"}};
  for (const auto& [key, name] : names)
    if (key == type) return name;
  return {};
}
template <class T>
std::string dtype_name() { return dtype_name_map(std::type_index(typeid(T))); }

// The argument form of the storage callback: resizes the caller's array in place. It holds no
// reference of its own (the call's arguments keep the array alive, and copies of the callback
// may be made by the driver without the interpreter lock).
template <class T>
typename Quenly::AnyVector<T>::Reallocate numpy_argument_callback(PyObject* argument) {
  return [argument](void*, int count) -> void* {
    py::gil_scoped_acquire locked;
    auto array = py::reinterpret_borrow<py::array_t<T>>(argument);
    return resize_in_place(array, count);
  };
}

// The result pattern: a new empty 1-D array of T that `call` fills through a resizable view;
// the interpreter lock is released only around `call`. An exception of `call` drops the array.
template <class T, class Call>
py::array_t<T> fill_result(Call&& call) {
  py::array_t<T> result(py::ssize_t{0});
  {
    Quenly::AnyVector<T> view(result.mutable_data(), 0, numpy_storage_callback(&result));
    py::gil_scoped_release unlocked;
    call(view);
  }
  return result;
}

// A temporary int32 array holding the enumeration values in order, and the view of it that the
// driver reads.
template <class E>
struct EnumerationArray {
  explicit EnumerationArray(const std::vector<E>& values) : array(static_cast<py::ssize_t>(values.size())) {
    std::int32_t* data = array.mutable_data();
    for (std::size_t i = 0; i < values.size(); ++i) data[i] = static_cast<std::int32_t>(values[i]);
    view = Quenly::AnyVector<E>(reinterpret_cast<E*>(data), static_cast<std::int64_t>(values.size()),
                                numpy_storage_callback(&array));
  }
  py::array_t<std::int32_t> array;
  Quenly::AnyVector<E> view;
};

}  // namespace Morvane::OstrelLibraries::Python

namespace pybind11::detail {

// A numpy array of exactly T's dtype (kind, size, byte order) as an AnyVector<T> view. Anything
// else (lists, bytes, other dtypes) is refused with std::runtime_error during loading, so no
// other overload is tried; None is declined. A read-only array is refused by numpy's writable
// buffer request. A C-contiguous array is viewed in place; any other layout is first copied into
// a C-contiguous array that lives as long as the caster, so the driver reads the elements in
// logical order.
template <class T>
struct anyvector_caster {
  using Vector = Morvane::Quenly::AnyVector<T>;
  PYBIND11_TYPE_CASTER(Vector, const_name("numpy.ndarray"));

  bool load(handle source, bool /*convert: both passes alike*/) {
    namespace Py = Morvane::OstrelLibraries::Python;
    if (!source || source.is_none()) return false;
    if (!array_t<T>::check_(source))
      throw std::runtime_error("Type check is failed. Make sure you are using numpy array with dtype:" +
                               Py::dtype_name<T>());
    Py_buffer request;
    if (PyObject_GetBuffer(source.ptr(), &request, PyBUF_STRIDES | PyBUF_FORMAT | PyBUF_WRITABLE) != 0)
      throw error_already_set();
    PyBuffer_Release(&request);
    auto array = reinterpret_borrow<array_t<T>>(source);
    if ((array.flags() & npy_api::NPY_ARRAY_C_CONTIGUOUS_) == 0)
      array = Py::as_array<T>(source, npy_api::NPY_ARRAY_C_CONTIGUOUS_ | npy_api::NPY_ARRAY_ALIGNED_ |
                                          npy_api::NPY_ARRAY_WRITEABLE_);
    kept = array;
    value = Vector(array.mutable_data(), static_cast<std::int64_t>(array.size()),
                   Py::numpy_argument_callback<T>(kept.ptr()));
    return true;
  }

 private:
  object kept;  // the caller's array or its contiguous copy
};

template <>
struct type_caster<Morvane::Quenly::AnyVector<unsigned char>> : anyvector_caster<unsigned char> {};
template <>
struct type_caster<Morvane::Quenly::AnyVector<int>> : anyvector_caster<int> {};
template <>
struct type_caster<Morvane::Quenly::AnyVector<float>> : anyvector_caster<float> {};
template <>
struct type_caster<Morvane::Quenly::AnyVector<double>> : anyvector_caster<double> {};

}  // namespace pybind11::detail
