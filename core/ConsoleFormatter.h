#pragma once

// Human-readable text of variant values, property trees and paths.
//
// Value format: "null" for the null value, "[]" for an empty array, a single element alone and
// several between "[" and "]" separated by ", ". Strings are quoted ('abc'), durations and time
// points read "(s:<seconds>, f:<fraction>)", bools "true"/"false" (the stream is left in
// boolalpha mode), real numbers as double, integers as int64 or uint64, complex values as
// std::complex<double>, custom-typed data as "ZVariant with custom type data".
//
// PrintTo writes one line, trees in braces: "<NULL>" for an empty node, "{a, b}" for a list,
// "{{'key', node}, ...}" for a map, "{name, 3}" for a path. GoogleTest finds these overloads,
// so failing tests show readable values.
//
// ConsoleFormatter::serialize writes a tree as one line per leaf:
//   |---> 'a': 1
//   |---> 'b': 
//   |    `--> 'c': 2
//   |---> 'd': 3
//   |---> 'e': 4
// for {a: 1, b: {c: 2}, d: [3, {e: 4}]}. Text written before a failure stays on the stream.

#include <ostream>

#include "core/LumoExport.h"
#include "core/PropertyPath.h"
#include "core/PropertyTree.h"
#include "core/variant/ZVariant.h"
#include "core/variant/ZVariantAbi.h"

namespace Morvane::Lumo {

LUMO_API void PrintTo(const ZVariant& value, std::ostream* os);
LUMO_API void PrintTo(const ZVariantAbi& value, std::ostream* os);
LUMO_API void PrintTo(const FPropertyNode& node, std::ostream* os);
LUMO_API void PrintTo(const FPropertyList& list, std::ostream* os);
LUMO_API void PrintTo(const FPropertyMap& map, std::ostream* os);
LUMO_API void PrintTo(const PropertyNode& node, std::ostream* os);
LUMO_API void PrintTo(const PropertyList& list, std::ostream* os);
LUMO_API void PrintTo(const PropertyMap& map, std::ostream* os);
// A valueless path element throws std::bad_variant_access.
LUMO_API void PrintTo(const PropertyPath& path, std::ostream* os);

class LUMO_API ConsoleFormatter {
 public:
  static std::ostream& serialize(ZVariant value, std::ostream& os);
  static std::ostream& serialize(ZVariantAbi value, std::ostream& os);
  static std::ostream& serialize(const PropertyNode& node, std::ostream& os);
  static std::ostream& serialize(const FPropertyNode& node, std::ostream& os);
};

}  // namespace Morvane::Lumo
