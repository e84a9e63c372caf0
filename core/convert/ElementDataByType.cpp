/*
 * Turns a run-time element type code into a typed operation. Each factory below captures its
 * arguments in a generic lambda templated on the element type T. Each exported function hands one
 * of these lambdas to dispatchTypeCode or dispatchNumericTypeCode, which picks T from the code and
 * calls the lambda. Full and numeric functions share the same lambdas and differ only in which
 * dispatcher, and so which set of codes, they accept. The lambdas run inside the exported call, so
 * references and pointers they capture are still valid when they are used.
 */
#include "core/convert/ElementDataByType.h"

#include <complex>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "core/ZString.h"
#include "core/variant/ScalarVariantData.h"
#include "core/variant/VectorVariantData.h"

namespace Morvane::Lumo::Internal {
namespace {

// The typed step of each operation, as a generic lambda run by the full or the numeric dispatch.

auto emptyVector() {
  // {} is an empty dimension list, so the array has 0 elements; no ordering argument reaches this
  // lambda, so the result is always row-major.
  return []<class T>() -> IVariantData* { return VectorVariantData<T>::create({}, DataOrdering::RowMajor); };
}

auto scalarCopy(const void* value) {
  return [value]<class T>() -> IVariantData* {
    // The scalar is first built around T{} (zero or an empty ZString) and then overwritten by
    // copyElementInto, so the raw pointer is never turned into a T directly.
    auto* scalar = new ScalarVariantDataRefCounted<T>(T{});
    copyElementInto(scalar->value, value);
    return scalar;
  };
}

auto vectorFromData(const void* data, std::size_t count, ArrayDimensionsView dims,
                    DataOrdering ordering) {
  // Everything is captured by value, including the data pointer; the elements behind it are read
  // only when create runs during the dispatch.
  return [=]<class T>() -> IVariantData* {
    return VectorVariantData<T>::create(data, count, dims, ordering);
  };
}

auto vectorWithDimensions(ArrayDimensionsView dims, DataOrdering ordering) {
  return [=]<class T>() -> IVariantData* { return VectorVariantData<T>::create(dims, ordering); };
}

auto reshapedVector(const IVariantData& source, ArrayDimensionsView dims, DataOrdering ordering) {
  // source is captured by reference, which works only because the dispatcher calls this lambda
  // before reshapeToVectorByType returns.
  return [&source, dims, ordering]<class T>() -> IVariantData* {
    return VectorVariantData<T>::createFilledFrom(source, dims, ordering);
  };
}

// These types are compared with == rather than byte by byte, because equal values can have
// different bytes (-0 and +0) and equal bytes can be unequal values (NaN).
template <class T>
inline constexpr bool isFloatingElement =
    std::is_floating_point_v<T> || std::is_same_v<T, std::complex<float>> ||
    std::is_same_v<T, std::complex<double>>;

auto equalElements(const void* a, const void* b, std::size_t count) {
  return [=]<class T>() -> bool {
    // Returning before the casts means that with count 0 neither pointer is read, not even by
    // memcmp, so null pointers are accepted there.
    if (count == 0) return true;
    const T* x = static_cast<const T*>(a);
    const T* y = static_cast<const T*>(b);
    if constexpr (isFloatingElement<T>) {
      for (std::size_t i = 0; i < count; ++i)
        if (!(x[i] == y[i])) return false;
      return true;
    } else if constexpr (std::is_same_v<T, ZString>) {
      // Each pair is compared as string_views, so the lengths must match and then every byte,
      // including zero bytes inside the text.
      for (std::size_t i = 0; i < count; ++i)
        if (std::string_view(x[i].data(), x[i].size()) != std::string_view(y[i].data(), y[i].size()))
          return false;
      return true;
    } else {
      // No padding in any of these types: equal parts are equal bytes.
      return std::memcmp(a, b, count * sizeof(T)) == 0;
    }
  };
}

}  // namespace

IVariantData* constructEmptyVectorByType(WellKnownType code) {
  return dispatchTypeCode(code, emptyVector());
}
IVariantData* constructEmptyNumericVectorByType(WellKnownType code) {
  return dispatchNumericTypeCode(code, emptyVector());
}

IVariantData* constructScalarByType(WellKnownType code, const void* const& value) {
  return dispatchTypeCode(code, scalarCopy(value));
}
IVariantData* constructNumericScalarByType(WellKnownType code, const void* const& value) {
  return dispatchNumericTypeCode(code, scalarCopy(value));
}

IVariantData* constructVectorFromDataByType(WellKnownType code, const void* const& data,
                                            const std::size_t& count, const ArrayDimensionsView& dims,
                                            const DataOrdering& ordering) {
  // extent is the out-parameter of resolveDimensions. It is declared in this frame so it lives
  // through the whole dispatch call that uses the resolved shape. For example, a shape without
  // extents and count 4 resolves to {4}.
  std::uint64_t extent = 0;
  return dispatchTypeCode(code,
                          vectorFromData(data, count, resolveDimensions(dims, count, extent), ordering));
}
IVariantData* constructNumericVectorFromDataByType(WellKnownType code, const void* const& data,
                                                   const std::size_t& count,
                                                   const ArrayDimensionsView& dims,
                                                   const DataOrdering& ordering) {
  std::uint64_t extent = 0;
  return dispatchNumericTypeCode(
      code, vectorFromData(data, count, resolveDimensions(dims, count, extent), ordering));
}
IVariantData* copyVectorFromDataByType(WellKnownType code, const void* const& data,
                                       const std::size_t& count, const ArrayDimensionsView& dims,
                                       const DataOrdering& ordering) {
  // Forwards unchanged, so any change to the construct form also changes this copy form.
  return constructVectorFromDataByType(code, data, count, dims, ordering);
}
IVariantData* copyNumericVectorFromDataByType(WellKnownType code, const void* const& data,
                                              const std::size_t& count,
                                              const ArrayDimensionsView& dims,
                                              const DataOrdering& ordering) {
  return constructNumericVectorFromDataByType(code, data, count, dims, ordering);
}

IVariantData* constructNumericVectorCopyByType(WellKnownType code, const void* const& data,
                                               const std::size_t& count,
                                               const ArrayDimensionsView& dims,
                                               const DataOrdering& ordering) {
  // dims skips resolveDimensions here, so a shape without extents stays empty when create compares
  // it with count.
  return dispatchNumericTypeCode(code, vectorFromData(data, count, dims, ordering));
}

IVariantData* constructEmptyVectorWithDimensionsByType(WellKnownType code,
                                                       const ArrayDimensionsView& dims,
                                                       const DataOrdering& ordering) {
  return dispatchTypeCode(code, vectorWithDimensions(dims, ordering));
}
IVariantData* constructEmptyNumericVectorWithDimensionsByType(WellKnownType code,
                                                              const ArrayDimensionsView& dims,
                                                              const DataOrdering& ordering) {
  return dispatchNumericTypeCode(code, vectorWithDimensions(dims, ordering));
}

IVariantData* reshapeToVectorByType(WellKnownType code, const IVariantData& source,
                                    const ArrayDimensionsView& dims, const DataOrdering& ordering) {
  return dispatchTypeCode(code, reshapedVector(source, dims, ordering));
}
IVariantData* reshapeNumericToVectorByType(WellKnownType code, const IVariantData& source,
                                           const ArrayDimensionsView& dims,
                                           const DataOrdering& ordering) {
  return dispatchNumericTypeCode(code, reshapedVector(source, dims, ordering));
}

bool areStoredElementsEqualByType(WellKnownType code, const void* const& a, const void* const& b,
                                  const std::size_t& count) {
  // The lambda's bool passes through the dispatcher unchanged; a refused code throws instead of
  // returning false.
  return dispatchTypeCode(code, equalElements(a, b, count));
}
bool areStoredNumericElementsEqualByType(WellKnownType code, const void* const& a,
                                         const void* const& b, const std::size_t& count) {
  return dispatchNumericTypeCode(code, equalElements(a, b, count));
}
bool areStoredElementsIdenticalByType(WellKnownType code, const void* const& a,
                                      const void* const& b, const std::size_t& count) {
  // Identity uses exactly the equality rules, so arrays holding NaN are never identical, even when
  // their bytes match.
  return areStoredElementsEqualByType(code, a, b, count);
}
bool areStoredNumericElementsIdenticalByType(WellKnownType code, const void* const& a,
                                             const void* const& b, const std::size_t& count) {
  return areStoredNumericElementsEqualByType(code, a, b, count);
}

}  // namespace Morvane::Lumo::Internal
