// Checks the index arithmetic and the slice flattener against brute-force enumeration on
// small shapes: offset/tuple round trips in both orders, and every slice request's offsets,
// shape and failure against an independent element-by-element answer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ArrayIndexing.h"
#include "core/SliceFlattener.h"
#include "fuzz/FuzzInput.h"

using namespace Morvane::Lumo;
using Vec = std::vector<std::uint64_t>;

namespace {

using Morvane::Fuzz::Input;

// Mixed-radix decoding of p, the slow way round.
Vec decode(std::uint64_t p, const Vec& shape, bool rowMajor) {
  // Peels digits off p starting with the fastest-varying dimension: the last one in row-major
  // order, the first in column-major. With shape {2,3}, row-major, p=4 gives t[1]=1, then p=1
  // gives t[0]=1, so {1,1}. Callers only decode when the product is positive, so no dimension is
  // zero.
  Vec t(shape.size(), 0);
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const std::size_t k = rowMajor ? shape.size() - 1 - i : i;
    t[k] = p % shape[k];
    p /= shape[k];
  }
  return t;
}

std::uint64_t encode(const Vec& t, const Vec& shape, bool rowMajor) {
  std::uint64_t offset = 0;
  for (std::size_t k = 0; k < shape.size(); ++k) {
    // A dimension's stride is the product of the later dimensions in row-major order, or the
    // earlier ones in column-major. For {1,1} in shape {2,3} this gives 1*3+1=4 in row-major and
    // 1+1*2=3 in column-major.
    std::uint64_t stride = 1;
    for (std::size_t j = 0; j < shape.size(); ++j)
      if (rowMajor ? j > k : j < k) stride *= shape[j];
    offset += t[k] * stride;
  }
  return offset;
}

std::uint64_t product(const Vec& shape) {
  // An empty shape counts as holding no elements rather than one, so a rank-0 shape has nothing to
  // round-trip, select or flatten.
  if (shape.empty()) return 0;
  std::uint64_t n = 1;
  for (auto d : shape) n *= d;
  return n;
}

// An item as plain numbers, so the brute force needs none of the library's code.
struct Item {
  // start and stop are 0..7 and step is 0..3. The fromEnd flags count an index back from the last
  // element.
  bool range;
  std::uint64_t start, stop, step;
  bool startFromEnd, stopFromEnd;
};

Item readItem(Input& in) {
  const std::uint8_t b = in.byte();
  // A braced initializer evaluates its arguments left to right, so start, stop and step take the
  // three bytes in that order.
  return Item{(b & 1) != 0, in.byte() % 8u, in.byte() % 8u, in.byte() % 4u, (b & 2) != 0, (b & 4) != 0};
}

std::unique_ptr<IndexItem> make(const Item& i) {
  if (!i.range) return std::make_unique<IndexValue>(i.start, i.startFromEnd);
  return std::make_unique<IndexRange>(IndexValue(i.start, i.startFromEnd), IndexValue(i.stop, i.stopFromEnd), i.step);
}

bool valid(const Item& i, std::uint64_t len) {
  // Mirroring an index from the end keeps it in range exactly when it was in range from the front,
  // so the raw values are tested.
  return i.start < len && (!i.range || (i.stop < len && i.step > 0));
}

bool selects(const Item& i, std::uint64_t len, std::uint64_t p) {
  // With len 6, start 1 and stop 0 from the end gives e=5, and step 2 then picks 1, 3 and 5. A
  // start past the stop selects nothing.
  const std::uint64_t s = i.startFromEnd ? len - 1 - i.start : i.start;
  if (!i.range) return p == s;
  const std::uint64_t e = i.stopFromEnd ? len - 1 - i.stop : i.stop;
  return s <= p && p <= e && (p - s) % i.step == 0;
}

Vec positions(const std::vector<Item>& items, std::uint64_t len) {
  Vec out;
  // Scanning positions in ascending order and stopping at the first matching item yields a sorted
  // union with no duplicates, whatever the item order.
  for (std::uint64_t p = 0; p < len; ++p)
    for (const Item& i : items)
      if (selects(i, len, p)) {
        out.push_back(p);
        break;
      }
  return out;
}

IndexSet makeSet(const std::vector<Item>& items) {
  IndexSet set;
  for (const Item& i : items) set.items.push_back(make(i));
  return set;
}

void checkRoundTrips(const Vec& shape) {
  const std::uint64_t total = product(shape);
  Vec t;
  for (bool rowMajor : {true, false}) {
    for (std::uint64_t p = 0; p < total; ++p) {
      if (rowMajor)
        ArrayIndexing::CalculateIndicesRowMajor(t, p, shape, true);
      else
        ArrayIndexing::CalculateIndicesColumnMajor(t, p, shape, true);
      REQUIRE(t == decode(p, shape, rowMajor));
      const std::uint64_t back = rowMajor ? ArrayIndexing::calculateOffsetRowMajor(t, shape, true)
                                          : ArrayIndexing::calculateOffsetColumnMajor(t, shape, true);
      REQUIRE(back == p);
    }
    // This uses the row-major call in both passes. For a rank-0 shape total is 0, so even offset 0
    // must throw.
    bool threw = false;
    try {
      ArrayIndexing::CalculateIndicesRowMajor(t, total, shape, true);
    } catch (const std::invalid_argument&) {
      threw = true;
    }
    REQUIRE(threw);
    // Without the check nothing may trap, whatever the shape holds.
    ArrayIndexing::CalculateIndicesColumnMajor(t, total + 3, shape, false);
    ArrayIndexing::CalculateIndicesRowMajor(t, total + 3, shape, false);
  }
}

// Expected result of the per-dimension form, or the failure text.
struct Expected {
  // An empty error means success, and only then are sliceDims and offsets compared.
  std::string error;
  Vec sliceDims, offsets;
};

Expected bruteForcePerDimension(const std::vector<std::vector<Item>>& sets, const Vec& shape, bool dataRow,
                                std::uint32_t use) {
  Expected r;
  if (sets.size() != shape.size()) return {"slice dimensions don't match ZVariant dimensions", {}, {}};
  std::vector<Vec> lists;
  for (std::size_t k = 0; k < shape.size(); ++k) {
    for (const Item& i : sets[k])
      if (!valid(i, shape[k])) return {"slice dimensions are out of bounds", {}, {}};
    lists.push_back(positions(sets[k], shape[k]));
    r.sliceDims.push_back(lists.back().size());
  }
  // A single dimension returns before the ordering is read, so even an undefined ordering value
  // succeeds here.
  if (shape.size() == 1) {
    r.offsets = lists[0];
    return r;
  }
  if (use > 2) return {"invalid UseDataOrdering", {}, {}};
  const bool sliceRow = use == 0 || (use == 2 && dataRow);
  // Example: shape {2,3} in row-major order, lists {0,1} and {0,2}, slice {2,2}, with the slice
  // also row-major. The slice tuples map to (0,0), (0,2), (1,0) and (1,2), which give offsets 0,
  // 2, 3 and 5.
  for (std::uint64_t p = 0; p < product(r.sliceDims); ++p) {
    const Vec st = decode(p, r.sliceDims, sliceRow);
    Vec dt(shape.size());
    for (std::size_t k = 0; k < shape.size(); ++k) dt[k] = lists[k][st[k]];
    r.offsets.push_back(encode(dt, shape, dataRow));
  }
  return r;
}

Expected bruteForceSingle(const std::vector<Item>& items, const Vec& shape, bool dataRow, std::uint32_t use) {
  const std::uint64_t total = product(shape);
  for (const Item& i : items) {  // items are asked in order; the first failure wins
    // The bounds and step checks come before the ordering check, so those failures take precedence
    // over a bad ordering value.
    if (i.start >= total || (i.range && i.stop >= total)) return {"Index value out-of-range", {}, {}};
    if (i.range && i.step == 0) return {"step", {}, {}};
  }
  Expected r;
  const Vec pos = positions(items, total);
  r.sliceDims = {pos.size()};
  if (use > 2) return {"invalid UseDataOrdering", {}, {}};
  const bool sliceRow = use == 0 || (use == 2 && dataRow);
  // A flat position is read as a tuple in slice order and written back in data order. With shape
  // {2,3}, row-major data and column-major slicing, p=1 becomes (1,0) and then offset 3.
  for (std::uint64_t p : pos) r.offsets.push_back(encode(decode(p, shape, sliceRow), shape, dataRow));
  return r;
}

template <class Build>
Expected run(Build&& build) {
  try {
    const Internal::SliceFlattener f = build();
    return {"", f.sliceDimensions(), f.offsets()};
  } catch (const std::invalid_argument& e) {
    const std::string what = e.what();
    // Any message mentioning the step collapses to "step", so the brute force needs no exact
    // wording for it. Other failures must match their text exactly.
    return {what.find("step") != std::string::npos ? "step" : what, {}, {}};
  } catch (const std::out_of_range& e) {
    return {e.what(), {}, {}};
  }
}

bool same(const Expected& a, const Expected& b) {
  return a.error == b.error && (!a.error.empty() || (a.sliceDims == b.sliceDims && a.offsets == b.offsets));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  const std::uint8_t head = in.byte();
  // The rank is 0..4 and each dimension 0..5, so at most 625 elements, which keeps the brute force
  // cheap.
  Vec shape(head % 5u);
  for (auto& d : shape) d = in.byte() % 6u;
  const bool dataRow = (head & 0x10) == 0;
  const auto ordering = dataRow ? DataOrdering::RowMajor : DataOrdering::ColumnMajor;
  const std::uint32_t use = (head >> 5) % 4u;  // 3 is undefined
  checkRoundTrips(shape);

  // Usually one set per dimension; now and then one too many.
  const std::size_t setCount = shape.size() + ((head & 0x08) != 0 && (in.byte() & 7) == 0);
  std::vector<std::vector<Item>> sets(setCount);
  for (auto& s : sets) {
    s.resize(in.byte() % 4u);
    for (auto& i : s) i = readItem(in);
  }
  std::vector<IndexSet> real;
  for (const auto& s : sets) real.push_back(makeSet(s));
  const auto useValue = static_cast<UseDataOrdering>(use);
  REQUIRE(same(run([&] { return Internal::SliceFlattener(real, shape, ordering, useValue); }),
               bruteForcePerDimension(sets, shape, dataRow, use)));

  // These items index the flattened array as a whole, with bounds taken against the total element
  // count.
  std::vector<Item> single(in.byte() % 4u);
  for (auto& i : single) i = readItem(in);
  REQUIRE(same(run([&] { return Internal::SliceFlattener(makeSet(single), shape, ordering, useValue); }),
               bruteForceSingle(single, shape, dataRow, use)));
  return 0;
}
