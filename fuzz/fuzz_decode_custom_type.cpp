// Feeds random property trees to decodeCustomType. Only the documented failures may come out
// (a tree of the wrong form, a step that is not one string or one number, an unknown codec),
// and whatever decodes must survive an encode and decode round trip unchanged.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/CustomTypeCodec.h"
#include "core/variant/VectorVariantData.h"
#include "fuzz/FuzzInput.h"

using namespace Morvane::Lumo;
using Morvane::Fuzz::Input;

namespace {

const InternedString kPath("path");

std::uint64_t word(Input& in) {
  std::uint64_t w = 0;
  for (int i = 0; i < 8; ++i) w = (w << 8) | in.byte();
  return w;
}

// Short texts over four letters, so the interned set stays small however long the run.
std::string text(Input& in) {
  std::string s(in.byte() % 4u, 'a');
  for (char& c : s) c = static_cast<char>('a' + in.byte() % 4u);
  return s;
}

InternedString key(Input& in) { return (in.byte() & 3) == 0 ? InternedString(text(in)) : kPath; }

ZVariant value(Input& in) {
  switch (in.byte() % 9u) {
    case 0: return ZVariant(word(in));
    case 1: {
      double d;
      const std::uint64_t w = word(in);
      std::memcpy(&d, &w, sizeof d);  // NaN, infinities and huge values included
      return ZVariant(d);
    }
    case 2: return ZVariant((in.byte() & 1) != 0);
    case 3: return ZVariant(ZString(text(in)));
    case 4: return ZVariant(static_cast<std::int8_t>(in.byte()));
    case 5: return ZVariant(Complex<bool>{(in.byte() & 1) != 0, (in.byte() & 2) != 0});
    case 6: {
      const std::vector<std::uint64_t> dims{1, in.byte() % 3u};
      const double elements[2] = {static_cast<double>(in.byte()) - 100.5, 1.0};
      return ZVariant(Internal::VectorVariantData<double>::create(elements, dims[1], dims, DataOrdering::RowMajor));
    }
    case 7: return Internal::makeCustomScalarVariant(PropertyPath({InternedString(text(in))}));
    default: return ZVariant();
  }
}

PropertyNode node(Input& in, int depth) {
  const unsigned kind = depth > 4 ? 1 : in.byte() % 5u;
  if (kind == 1) return PropertyNode(value(in));
  if (kind == 2 || kind == 4) {
    PropertyList list;
    for (unsigned n = in.byte() % 4u; n > 0; --n) list.push_back(node(in, depth + 1));
    if (kind == 2) return PropertyNode(std::move(list));
    return PropertyMap{{kPath, PropertyNode(std::move(list))}};  // the shape of an encoded path
  }
  if (kind == 3) {
    PropertyMap map;
    for (unsigned n = in.byte() % 3u; n > 0; --n) map.insert({key(in), node(in, depth + 1)});
    return PropertyNode(std::move(map));
  }
  return PropertyNode();
}

bool documented(const std::out_of_range& e) {
  const std::string_view what = e.what();
  return what == "PropertyNode is not a map" || what == "PropertyNode is not a list" ||
         what == "PropertyNode is not a value" || what == "Key not found: path";
}

bool documented(const std::runtime_error& e) {
  const std::string_view what = e.what();
  // "unknown type": a step whose own type has no name (null or custom-typed) cannot be named.
  return what.starts_with("Cannot convert Morvane::Lumo::ZVariant of type '") || what == "unknown type" ||
         what == "No codec found to decode type Other";
}

bool samePaths(const ZVariant& a, const ZVariant& b) {
  const auto x = a.getIterableContainer<PropertyPath>();
  const auto y = b.getIterableContainer<PropertyPath>();
  return x.end - x.begin == y.end - y.begin && std::equal(x.begin, x.end, y.begin);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  const ZString name = (in.byte() & 7) == 0 ? ZString("Other") : ZString("PropertyPath");
  const EncodedCustomTypeValues encoded{name, node(in, 0)};
  ZVariant decoded;
  try {
    decoded = decodeCustomType(encoded);
  } catch (const std::out_of_range& e) {
    REQUIRE(documented(e));
    return 0;
  } catch (const std::runtime_error& e) {
    REQUIRE(documented(e));
    return 0;
  }
  REQUIRE(decoded.is<PropertyPath>());
  REQUIRE(samePaths(decoded, decodeCustomType(encodeCustomType(decoded))));
  return 0;
}
