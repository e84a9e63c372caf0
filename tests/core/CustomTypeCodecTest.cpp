/*
 * Tests the codec registry for custom element types. A codec ties a C++ type to a name and turns
 * values of it into property trees and back. encodeCustomType picks the codec by the variant's
 * element type, and decodeCustomType picks it by the encoded type name. The registry is shared
 * state: these tests expect the PropertyPath codec to be present, register and remove one for
 * Point, and put PropertyPath's back after removing it, so the order of steps within a test
 * matters. The specializations below make Point data convert to no well-known type.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/ConsoleFormatter.h"
#include "core/CustomTypeCodec.h"
#include "core/variant/VectorVariantData.h"
#include "tests/support/ExpectThrow.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;
using Dims = std::vector<std::uint64_t>;

namespace {

const InternedString a("a"), path("path");

const PropertyPath aThree({a, std::uint64_t{3}});

std::string printed(const PropertyNode& node) {
  std::ostringstream os;
  PrintTo(node, &os);
  return os.str();
}

// The message of the exception f throws, with its type checked.
template <class Exception, class F>
std::string thrownText(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.what();
  }
  return "no exception";
}

// Builds {path: [step]}, the tree shape decodePropertyPath reads.
PropertyMap pathOf(PropertyNode step) {
  PropertyList steps;
  steps.push_back(std::move(step));
  return PropertyMap{{path, PropertyNode(std::move(steps))}};
}

// A value type of this test with a codec of its own.
struct Point {
  std::uint64_t x;
  friend bool operator==(const Point&, const Point&) = default;
};

// Point encodes as {x: value} and decodes x with checked conversion. The name is a parameter so
// tests can register it under clashing names.
CustomTypeCodec pointCodec(const char* name) {
  return makeCustomTypeCodec<Point>(
      name, [](const Point& p) { return PropertyMap{{InternedString("x"), PropertyNode(p.x)}}; },
      [](const PropertyMap& m) { return Point{m.at(InternedString("x")).asValue()->value<std::uint64_t>(ConversionMode::Checked)}; });
}

}  // namespace

// Points convert to nothing.
template <>
IVariantData* Morvane::Lumo::Internal::convertScalarDataTo<Point>(WellKnownType, const ScalarVariantData<Point, IVariantDataRefCounted>&,
                                                                  ConversionMode) {
  return nullptr;
}
template <>
IVariantData* Morvane::Lumo::Internal::convertVectorDataTo<Point>(WellKnownType, const VectorVariantData<Point>&,
                                                                  ConversionMode) {
  return nullptr;
}
template <>
IVariantData* Morvane::Lumo::Internal::convertStdVectorDataTo<Point>(WellKnownType, const StdVectorVariantData<Point>&,
                                                                     ConversionMode) {
  return nullptr;
}

namespace {

TEST(CustomTypeCodec, PathScalarsRoundTrip) {
  const ZVariant value = makeCustomScalarVariant(aThree);
  // A scalar path encodes as a map whose path list keeps the numeric step as uint64_t, and
  // decoding gives scalar storage again.
  const EncodedCustomTypeValues encoded = encodeCustomType(value);
  EXPECT_EQ(std::string_view(encoded.typeName), "PropertyPath");
  EXPECT_EQ(printed(encoded.values), "{{'path', {'a', 3}}}");
  EXPECT_TRUE(encoded.values.asMap()->at(path).asList()->back().asValue()->is<std::uint64_t>());
  const ZVariant decoded = decodeCustomType(encoded);
  EXPECT_TRUE(decoded.isScalarStorage());
  EXPECT_EQ(decoded.at<PropertyPath>(0), aThree);
}

TEST(CustomTypeCodec, PathArraysLoseTheirShape) {
  std::vector<PropertyPath> paths{aThree, PropertyPath(), PropertyPath({std::uint64_t{1}}), aThree};
  const Dims twoByTwo{2, 2};
  // A 2x2 array encodes as a flat list of four maps, and decoding gives one dimension of length 4:
  // the shape is lost.
  const ZVariant value = makeCustomArrayVariant(std::move(paths), twoByTwo, DataOrdering::RowMajor);
  const EncodedCustomTypeValues encoded = encodeCustomType(value);
  EXPECT_EQ(printed(encoded.values),
            "{{{'path', {'a', 3}}}, {{'path', {}}}, {{'path', {1}}}, {{'path', {'a', 3}}}}");
  const ZVariant decoded = decodeCustomType(encoded);
  ASSERT_EQ(decoded.dimensions().count, 1u);
  EXPECT_EQ(decoded.dimensions()[0], 4u);
  EXPECT_EQ(decoded.at<PropertyPath>(2), PropertyPath({std::uint64_t{1}}));

  // An empty list still decodes to a PropertyPath-typed variant, with zero dimensions.
  const ZVariant none = decodeCustomType({"PropertyPath", PropertyNode(PropertyList{})});
  EXPECT_TRUE(none.is<PropertyPath>());
  EXPECT_EQ(none.dimensions().count, 0u);
}

TEST(CustomTypeCodec, PathStepsAreReadUnchecked) {
  struct Case {
    const char* label;
    PropertyNode step;
    PropertyPath expected;
  };
  // Steps are read unchecked: 2.9 becomes 2, true becomes 1, and a string becomes a name step.
  const Case cases[] = {
      {"double truncated", PropertyNode(ZVariant(2.9)), PropertyPath({std::uint64_t{2}})},
      {"bool", PropertyNode(ZVariant(true)), PropertyPath({std::uint64_t{1}})},
      {"name", PropertyNode(ZString("x")), PropertyPath({InternedString("x")})},
  };
  for (const Case& c : cases) EXPECT_EQ(decodePropertyPath(pathOf(c.step)), c.expected) << c.label;
  // NaN and out-of-range numbers follow the conversion rules instead of an undefined cast.
  EXPECT_NO_THROW(decodePropertyPath(pathOf(PropertyNode(ZVariant(std::nan(""))))));
  EXPECT_NO_THROW(decodePropertyPath(pathOf(PropertyNode(ZVariant(-1e300)))));
}

TEST(CustomTypeCodec, MalformedTreesAreRefused) {
  const std::vector<double> pair{1, 2};
  const Dims two{2};
  const ZVariant twoNumbers(VectorVariantData<double>::create(pair.data(), 2, two, DataOrdering::RowMajor));
  // A step that is a two-element array cannot become a single uint64_t even unchecked; the error
  // names the source type and its size.
  ExpectThrowWithText<std::runtime_error>([&] { decodePropertyPath(pathOf(PropertyNode(twoNumbers))); },
                                          "Cannot convert Morvane::Lumo::ZVariant of type 'double' (size: 2) to 'uint64_t'");
  // Each missing layer is reported in turn: the path key, then a list under it, then a value as
  // the step.
  ExpectThrowWithText<std::out_of_range>([] { decodePropertyPath(PropertyMap{}); }, "Key not found: path");
  ExpectThrowWithText<std::out_of_range>([] { decodePropertyPath(PropertyMap{{path, PropertyNode(1)}}); },
                                         "PropertyNode is not a list");
  ExpectThrowWithText<std::out_of_range>([] { decodePropertyPath(pathOf(PropertyNode())); },
                                         "PropertyNode is not a value");

  PropertyList notMaps;
  notMaps.emplace_back(1);
  ExpectThrowWithText<std::out_of_range>(
      [&] { decodeCustomType({"PropertyPath", PropertyNode(std::move(notMaps))}); }, "PropertyNode is not a map");
  ExpectThrowWithText<std::out_of_range>([] { decodeCustomType({"PropertyPath", PropertyNode()}); },
                                         "PropertyNode is not a map");
  ExpectThrowWithText<std::runtime_error>([] { decodeCustomType({"Nothing", PropertyNode()}); },
                                          "No codec found to decode type Nothing");
}

TEST(CustomTypeCodec, EncodingNeedsACodecForTheValuesType) {
  // The message names the element type: "unknown" for an empty variant, "double" for a double.
  EXPECT_EQ(thrownText<std::runtime_error>([] { encodeCustomType(ZVariant()); }),
            "No codec found to encode type unknown");
  EXPECT_EQ(thrownText<std::runtime_error>([] { encodeCustomType(ZVariant(1.5)); }),
            "No codec found to encode type double");

  const CustomTypeCodec pathCodec = makeCustomTypeCodec<PropertyPath>("PropertyPath", encodePropertyPath, decodePropertyPath);
  // A codec's own encode fails when the element type does not match. An empty variant has no
  // elements and encodes to an empty list.
  EXPECT_EQ(thrownText<std::runtime_error>([&] { pathCodec.encode(ZVariant(1.5)); }),
            "Data type mismatch, cannot provide iterable container");
  EXPECT_EQ(printed(pathCodec.encode(ZVariant())), "{}");  // no elements: an empty list
}

TEST(CustomTypeCodec, RegistryRefusesConflictsAndForgetsRemovedCodecs) {
  const char* conflict = "The proposed addition conflicts with a previously registered codec.";
  // Names and types are both unique keys: Point may not take the name "PropertyPath", and once
  // registered as "Point" it may not register again as "Point2".
  ExpectThrowWithText<std::runtime_error>([&] { registerCustomTypeCodec(pointCodec("PropertyPath")); }, conflict);
  registerCustomTypeCodec(pointCodec("Point"));
  ExpectThrowWithText<std::runtime_error>([&] { registerCustomTypeCodec(pointCodec("Point2")); }, conflict);
  const ZVariant decoded = decodeCustomType(encodeCustomType(makeCustomScalarVariant(Point{5})));
  EXPECT_EQ(decoded.at<Point>(0).x, 5u);
  // Unregistering returns true only when a codec for that type was actually removed.
  EXPECT_TRUE(unregisterCustomTypeCodec(typeid(Point)));
  EXPECT_FALSE(unregisterCustomTypeCodec(typeid(Point)));

  // With PropertyPath's codec gone its encoding fails with the full type name. It is registered
  // again so that later tests still find it.
  ASSERT_TRUE(unregisterCustomTypeCodec(typeid(PropertyPath)));
  const std::string message = thrownText<std::runtime_error>([] { encodeCustomType(makeCustomScalarVariant(aThree)); });
  EXPECT_EQ(message, "No codec found to encode type Morvane::Lumo::PropertyPath");
  registerCustomTypeCodec(makeCustomTypeCodec<PropertyPath>("PropertyPath", encodePropertyPath, decodePropertyPath));

  // The registry accepts a codec with empty functions; the failure only shows on use, as
  // bad_function_call.
  CustomTypeCodec empty{"Empty", &typeid(Point), {}, {}};
  registerCustomTypeCodec(std::move(empty));
  EXPECT_THROW(encodeCustomType(makeCustomScalarVariant(Point{1})), std::bad_function_call);
  EXPECT_THROW(decodeCustomType({"Empty", PropertyNode()}), std::bad_function_call);
  EXPECT_TRUE(unregisterCustomTypeCodec(typeid(Point)));
}

// Registration and coding from several threads at once go through the one registry lock.
TEST(CustomTypeCodec, RegistryServesConcurrentThreads) {
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  // Thread 0 keeps registering and removing Point's codec while threads 1 to 3 round-trip a
  // PropertyPath. Any mismatch counts as a failure.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        if (t == 0) {
          registerCustomTypeCodec(pointCodec("Point"));
          unregisterCustomTypeCodec(typeid(Point));
        } else if (decodeCustomType(encodeCustomType(makeCustomScalarVariant(aThree))).at<PropertyPath>(0) != aThree) {
          ++failures;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
