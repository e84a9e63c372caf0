#pragma once

// Shapes, element orders and the index arithmetic that every array operation shares, plus the
// index kinds that select positions along one dimension.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/LumoExport.h"

namespace Morvane::Lumo {

// A shape: `count` dimension lengths at `dims`, owned by whoever made the view. It must not
// outlive that storage; hence no view of a temporary vector.
struct ArrayDimensionsView {
  const std::uint64_t* dims = nullptr;
  std::uint64_t count = 0;

  constexpr ArrayDimensionsView() = default;
  constexpr ArrayDimensionsView(const std::uint64_t* first, std::uint64_t n) : dims(first), count(n) {}
  ArrayDimensionsView(const std::vector<std::uint64_t>& v) : dims(v.data()), count(v.size()) {}
  ArrayDimensionsView(std::vector<std::uint64_t>&&) = delete;

  [[nodiscard]] constexpr const std::uint64_t* begin() const { return dims; }
  [[nodiscard]] constexpr const std::uint64_t* end() const { return dims + count; }
  [[nodiscard]] constexpr std::uint64_t operator[](std::uint64_t k) const { return dims[k]; }
};

// Flat element order. Values other than these two can be stored; each user says how it reads them.
enum class DataOrdering : std::uint32_t {
  RowMajor = 0,     // the last index varies fastest
  ColumnMajor = 1,  // the first index varies fastest
};

// The product of the lengths (wrapping), 0 for a shape without dimensions.
LUMO_API std::uint64_t numberOfElements(ArrayDimensionsView dims);
inline std::uint64_t numberOfElements(const std::vector<std::uint64_t>& dims) {
  return numberOfElements(ArrayDimensionsView(dims));
}

// No dimensions, or a length of 0: the shape holds no element.
inline bool isEmpty(ArrayDimensionsView dims) {
  for (std::uint64_t length : dims)
    if (length == 0) return true;
  return dims.count == 0;
}
inline bool isEmpty(const std::vector<std::uint64_t>& dims) { return isEmpty(ArrayDimensionsView(dims)); }

// At least one dimension and every length 1: exactly one element (a 1 x 1 array counts).
inline bool isScalar(ArrayDimensionsView dims) {
  for (std::uint64_t length : dims)
    if (length != 1) return false;
  return dims.count != 0;
}

// Index arithmetic. Offsets and strides wrap on overflow and allocate nothing: callers that
// size memory from a shape check for overflow there. `check` asks for bounds checks.
class LUMO_API ArrayIndexing {
 public:
  // 0 when `dim` is not a dimension of `dims`.
  static std::uint64_t CalculateDimStrideRowMajor(std::uint64_t dim, ArrayDimensionsView dims);
  static std::uint64_t CalculateDimStrideColumnMajor(std::uint64_t dim, ArrayDimensionsView dims);

  // std::invalid_argument "Wrong number of indices." whatever `check` is; with `check`,
  // std::out_of_range "Indices out of bounds." for an index not below its length.
  static std::uint64_t calculateOffsetRowMajor(const std::vector<std::uint64_t>& indices,
                                               ArrayDimensionsView dims, bool check);
  static std::uint64_t calculateOffsetColumnMajor(const std::vector<std::uint64_t>& indices,
                                                  ArrayDimensionsView dims, bool check);

  // Replace `indices` with the tuple of `offset`. With `check`, std::invalid_argument
  // "Too few indices." for a shape without dimensions or an offset not below the element
  // count. Without it the caller answers for the offset; a dimension whose stride is 0 (a
  // later, respectively earlier, length of 0) gets index 0 instead of a division by zero.
  static void CalculateIndicesRowMajor(std::vector<std::uint64_t>& indices, std::uint64_t offset,
                                       ArrayDimensionsView dims, bool check);
  static void CalculateIndicesColumnMajor(std::vector<std::uint64_t>& indices, std::uint64_t offset,
                                          ArrayDimensionsView dims, bool check);
};

// Selects positions along one dimension of a given length.
class LUMO_API IndexItem {
 public:
  virtual ~IndexItem() = default;
  // The selected positions in selection order.
  [[nodiscard]] virtual std::vector<std::uint64_t> indices(std::uint64_t length) const = 0;
  [[nodiscard]] virtual bool isValid(std::uint64_t length) const = 0;
  [[nodiscard]] virtual std::unique_ptr<IndexItem> clone() const = 0;

 protected:
  IndexItem() = default;
  IndexItem(const IndexItem&) = default;
  IndexItem& operator=(const IndexItem&) = default;
};

// One position, counted from the first element or back from the last (0 is the last).
class LUMO_API IndexValue : public IndexItem {
 public:
  std::uint64_t value = 0;
  bool fromEnd = false;

  constexpr IndexValue() = default;
  constexpr IndexValue(std::uint64_t v, bool countFromEnd = false) : value(v), fromEnd(countFromEnd) {}

  // std::out_of_range "Index value out-of-range" when `value` is not below `length`.
  [[nodiscard]] std::vector<std::uint64_t> indices(std::uint64_t length) const override;
  [[nodiscard]] bool isValid(std::uint64_t length) const override;
  [[nodiscard]] std::unique_ptr<IndexItem> clone() const override;

  // The position in a dimension of `length`; the caller has checked isValid.
  [[nodiscard]] std::uint64_t resolve(std::uint64_t length) const {
    return fromEnd ? length - 1 - value : value;
  }
};

// start, start + step, ... up to stop inclusive.
class LUMO_API IndexRange : public IndexItem {
 public:
  IndexValue start;
  IndexValue stop;
  std::uint64_t step = 1;

  // Every position of a non-empty dimension: first to last, step 1.
  static const IndexRange all;

  constexpr IndexRange() = default;
  constexpr IndexRange(IndexValue first, IndexValue last, std::uint64_t stepSize = 1)
      : start(first), stop(last), step(stepSize) {}

  // std::out_of_range "Index value out-of-range" for a start or stop not below `length`
  // (start tested first); std::invalid_argument for a step of 0, which selects no sequence.
  [[nodiscard]] std::vector<std::uint64_t> indices(std::uint64_t length) const override;
  // Both ends inside the dimension and a step above 0 (start may lie after stop).
  [[nodiscard]] bool isValid(std::uint64_t length) const override;
  [[nodiscard]] std::unique_ptr<IndexItem> clone() const override;
};

// The selection along one dimension: the union of its items' positions. Copies clone every
// item, so copies share nothing.
class LUMO_API IndexSet {
 public:
  std::vector<std::unique_ptr<IndexItem>> items;

  IndexSet() = default;
  template <class... Items>
    requires(sizeof...(Items) > 0 && (std::is_base_of_v<IndexItem, Items> && ...))
  explicit IndexSet(const Items&... list) {
    items.reserve(sizeof...(Items));
    (items.push_back(list.clone()), ...);
  }
  IndexSet(const IndexSet& other);
  IndexSet& operator=(const IndexSet& other);
  IndexSet(IndexSet&&) noexcept = default;
  IndexSet& operator=(IndexSet&&) noexcept = default;
  ~IndexSet() = default;
};

// One set per index, each selecting that single position: a slice of exactly one element.
LUMO_API std::vector<IndexSet> ArraySliceFromIndices(const std::vector<std::uint64_t>& indices);

}  // namespace Morvane::Lumo
