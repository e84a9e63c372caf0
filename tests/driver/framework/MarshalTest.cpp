/*
 * Checks the marshalers that turn driver values into byte strings or into a MarshalBuffer and
 * back, along with the buffer's own bounds checks. Numbers are written low byte first, strings as
 * a four-byte length followed by the characters, and string arrays as a count followed by each
 * string. Malformed input must raise the buffer's out_of_range text. Later tests cover durations
 * and time points as two doubles, arrays passed as address, count and callback words, and strings
 * written into memory the caller allocates.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "driver/framework/MarshalBuffer.h"
#include "driver/framework/Marshalers.h"

namespace Morvane::OstrelLibraries {
namespace {

using Marshal::MarshalBuffer;

// Builds a string from byte values so expected encodings can be written as numbers.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Runs CppToStr into a fresh string and returns the bytes.
template <class M, class T>
std::string ToStr(M marshaler, const T& value) {
  std::string bytes;
  marshaler.CppToStr(value, bytes);
  return bytes;
}

// Requires f to throw out_of_range with the buffer's exact text. Throwing nothing is recorded as a
// failure without stopping the test.
void ExpectBounds(const std::function<void()>& f) {
  try {
    f();
    ADD_FAILURE() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Offset in MarshalBuffer exceeds the maximum size.");
  }
}

TEST(Marshalers, ByteFormsOfNumbersStringsAndArrays) {
  EXPECT_EQ(ToStr(BasicMarshaler<int>(), 1), Bytes({1, 0, 0, 0}));
  EXPECT_EQ(ToStr(BasicMarshaler<long long>(), -2LL), Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(ToStr(StringRemoteMarshaler(), std::string("abc")), Bytes({3, 0, 0, 0, 'a', 'b', 'c'}));
  EXPECT_EQ(ToStr(StringArrayRemoteMarshaler(), std::vector<std::string>{}), Bytes({0, 0, 0, 0}));
  const std::vector<std::string> two{"a", "bcd"};
  // The count 2 comes first, then each string as its own length and characters: 4 + (4 + 1) + (4 +
  // 3) = 16 bytes, which GetBufferSizeForRPC also reports.
  EXPECT_EQ(ToStr(StringArrayRemoteMarshaler(), two),
            Bytes({2, 0, 0, 0, 1, 0, 0, 0, 'a', 3, 0, 0, 0, 'b', 'c', 'd'}));
  EXPECT_EQ(StringArrayRemoteMarshaler().GetBufferSizeForRPC(two), 16);
  // The code takes four bytes, followed by the message as a length-prefixed string.
  EXPECT_EQ(ToStr(IviErrorQueryResultRemoteMarshaler(), IviErrorQueryResult{-113, "x"}),
            Bytes({0x8F, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 'x'}));
  // Code and text follow one another, each as a length-prefixed string.
  EXPECT_EQ(ToStr(IviWarningEventArgsRemoteMarshaler(), IviWarningEventArgs("c", "t")),
            Bytes({1, 0, 0, 0, 'c', 1, 0, 0, 0, 't'}));
}

TEST(Marshalers, RoundTrips) {
  int i = 0;
  BasicMarshaler<int>().StrToCpp(Bytes({1, 0, 0, 0}), i);
  EXPECT_EQ(i, 1);
  std::vector<std::string> strings{"stale"};
  // Reading replaces the target's old contents, the stale entry included, and keeps the empty
  // middle string.
  StringArrayRemoteMarshaler().StrToCpp(ToStr(StringArrayRemoteMarshaler(), std::vector<std::string>{"a", "", "bcd"}),
                                        strings);
  EXPECT_EQ(strings, (std::vector<std::string>{"a", "", "bcd"}));
  std::string empty = "stale";
  // An empty string round-trips to empty, overwriting the old text.
  StringRemoteMarshaler().StrToCpp(ToStr(StringRemoteMarshaler(), std::string()), empty);
  EXPECT_EQ(empty, "");
  IviSelfTestResult result;
  IviSelfTestResultRemoteMarshaler().StrToCpp(ToStr(IviSelfTestResultRemoteMarshaler(), IviSelfTestResult{3, "bad"}),
                                              result);
  EXPECT_EQ(result.Code, 3);
  EXPECT_EQ(result.Message, "bad");
  IviWarningEventArgs warning("");
  IviWarningEventArgsRemoteMarshaler().StrToCpp(Bytes({1, 0, 0, 0, 'c', 1, 0, 0, 0, 't'}), warning);
  EXPECT_EQ(warning.GetCode(), "c");
  EXPECT_EQ(warning.GetText(), "t");
}

TEST(Marshalers, MalformedInputIsRefused) {
  std::string s;
  // A negative length is refused instead of copied; a length past the end likewise.
  ExpectBounds([&] { StringRemoteMarshaler().StrToCpp(Bytes({0xFF, 0xFF, 0xFF, 0xFF}), s); });
  ExpectBounds([&] { StringRemoteMarshaler().StrToCpp(Bytes({5, 0, 0, 0, 'a'}), s); });
  ExpectBounds([&] { StringRemoteMarshaler().StrToCpp(Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a'}), s); });
  // Three bytes cannot hold a four-byte int.
  ExpectBounds([&] { int v; BasicMarshaler<int>().StrToCpp(Bytes({1, 0, 0}), v); });
  // A negative array count gives an empty vector.
  std::vector<std::string> v{"x"};
  StringArrayRemoteMarshaler().StrToCpp(Bytes({0xFF, 0xFF, 0xFF, 0xFF}), v);
  EXPECT_TRUE(v.empty());
  // A huge count with no data behind it is refused with the bounds error.
  ExpectBounds([&] { StringArrayRemoteMarshaler().StrToCpp(Bytes({0xFF, 0xFF, 0xFF, 0x7F}), v); });
}

TEST(Marshalers, VariableSizeFormsHaveNoFixedSize) {
  const auto text = [](auto f) {
    try {
      f();
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("none");
  };
  // Each variable-size form throws runtime_error from GetBufferSize. The texts differ between
  // marshalers and are matched as they stand.
  EXPECT_EQ(text([] { (void)StringRemoteMarshaler().GetBufferSize(); }), "Should not be called here!");
  EXPECT_EQ(text([] { (void)StringArrayRemoteMarshaler().GetBufferSize(); }), "Should not be called here!");
  EXPECT_EQ(text([] { (void)CommonArrayRemoteMarshaler<std::string, StringRemoteMarshaler>().GetBufferSize(); }),
            "should not be called here!");
  EXPECT_EQ(text([] { (void)IviSelfTestResultRemoteMarshaler().GetBufferSize(); }), "Should not be called here!");
  EXPECT_EQ(text([] { (void)IviWarningEventArgsRemoteMarshaler().GetBufferSize(); }), "not implemented");
}

// Reads the index-th eight-byte double from a byte string.
double DoubleAt(const std::string& bytes, int index) {
  double d;
  std::memcpy(&d, bytes.data() + 8 * index, 8);
  return d;
}

// Packs two doubles into 16 bytes, the layout the duration marshalers use.
std::string TwoDoubles(double a, double b) {
  std::string s(16, '\0');
  std::memcpy(s.data(), &a, 8);
  std::memcpy(s.data() + 8, &b, 8);
  return s;
}

TEST(Marshalers, DurationsAndTimePoints) {
  // A duration is written as two doubles, so 1.5 seconds gives 1.5 and 0.0. Reading adds the two,
  // so 1.0 and 0.5 give 1.5.
  const std::string d = ToStr(ChronoDurationMarshaler(), std::chrono::duration<double>(1.5));
  EXPECT_EQ(DoubleAt(d, 0), 1.5);
  EXPECT_EQ(DoubleAt(d, 1), 0.0);
  std::chrono::duration<double> duration{};
  ChronoDurationMarshaler().StrToCpp(TwoDoubles(1.0, 0.5), duration);
  EXPECT_EQ(duration.count(), 1.5);

  // 15000000 ticks give 1.0 and 0.5, so a tick is a ten-millionth of a second: whole seconds come
  // first, then the remaining fraction, both negative for negative counts. The round trip returns
  // the exact tick count.
  for (std::int64_t ticks : {15000000LL, -15000000LL}) {
    const std::string t = ToStr(TimePointDurationMarshaler(), TimePointTicks(ticks));
    EXPECT_EQ(DoubleAt(t, 0), ticks > 0 ? 1.0 : -1.0);
    EXPECT_EQ(DoubleAt(t, 1), ticks > 0 ? 0.5 : -0.5);
    TimePointTicks back{};
    TimePointDurationMarshaler().StrToCpp(t, back);
    EXPECT_EQ(back.count(), ticks);
  }
  // A present-day time point keeps every tick (the double sum would lose the last ones).
  for (std::int64_t ticks : {17657280001234567LL, 17657280000000001LL, -17657280009999999LL}) {
    const TimePoint100ns point{TimePointTicks(ticks)};
    TimePoint100ns back{};
    TimePointMarshaler().StrToCpp(ToStr(TimePointMarshaler(), point), back);
    EXPECT_EQ(back.time_since_epoch().count(), ticks);
  }
  TimePointTicks ticks{};
  // 0.25 seconds times 10000000 ticks per second gives 2500000.
  TimePointDurationMarshaler().StrToCpp(TwoDoubles(0.25, 0.0), ticks);  // not whole seconds: the sum
  EXPECT_EQ(ticks.count(), 2500000);
  // No tick count fits 1e300 seconds, so the input is refused with out_of_range.
  EXPECT_THROW(TimePointDurationMarshaler().StrToCpp(TwoDoubles(1e300, 0.0), ticks), std::out_of_range);
}

TEST(MarshalBuffer, ManagedBlockBoundsAndOffsets) {
  // The first four bytes hold the block's size, 12, and the buffer starts after them at offset 4.
  // The eight-byte write fills offsets 4 to 11, so a second one would end at 20 and is refused.
  unsigned char block[12] = {12, 0, 0, 0};
  MarshalBuffer buffer(block);
  EXPECT_EQ(buffer.GetOffset(), 4);
  BasicMarshaler<long long>().CppToBytes(7, buffer);
  EXPECT_EQ(block[4], 7);
  ExpectBounds([&] { BasicMarshaler<long long>().CppToBytes(8, buffer); });
  ExpectBounds([&] { (void)buffer.Bytes(); });  // offset == size, nothing to read, still refused
  // ResetOffset returns to 4, past the size word, not to 0.
  buffer.ResetOffset();
  EXPECT_EQ(buffer.Bytes(), block + 4);
  // 4 + 9 = 13 exceeds the size of 12, so Forward is refused.
  ExpectBounds([&] { buffer.Forward(9); });
  EXPECT_EQ(buffer.GetOffset(), 13);  // stays advanced
  // ToString returns the 12 bytes the block declares.
  EXPECT_EQ(buffer.ToString().size(), 12u);
}

TEST(MarshalBuffer, CopiesOfAnOwningBufferOwnTheirBytes) {
  // An owning buffer of 4 bytes. Copy assignment and copy construction both give buffers with
  // equal bytes.
  MarshalBuffer owner(4);
  BasicMarshaler<int>().CppToBytes(5, owner);
  MarshalBuffer copy(1);
  copy = owner;
  MarshalBuffer constructed(owner);
  EXPECT_EQ(copy.ToString(), owner.ToString());
  EXPECT_NE(copy.ToString().data(), owner.ToString().data());
  unsigned char bytes[4] = {1, 2, 3, 4};
  // A view over the caller's 4 bytes. The copy-constructed view refuses Bytes() after ResetOffset,
  // while an assigned copy reads the caller's bytes at offset 0.
  MarshalBuffer view(bytes, 4);
  MarshalBuffer viewCopy(view);
  viewCopy.ResetOffset();
  ExpectBounds([&] { (void)viewCopy.Bytes(); });
  MarshalBuffer reading(bytes, 4);
  MarshalBuffer shared(1);
  shared = reading;
  EXPECT_EQ(shared.Bytes(), bytes);  // a view's copy refers to the same bytes
}

// A callback address for the array test; it is never called here.
void* GrowBytes(void*, int) { return nullptr; }

TEST(Marshalers, ArraysTravelAsAddresses) {
  std::vector<double> storage{1.0, 2.0, 3.0};
  // A null callback makes the vector non-resizable, so its third word is 0.
  Quenly::AnyVector<double> array(storage.data(), 3, nullptr);
  AnyVectorMarshaler<double> marshaler;
  std::string bytes;
  marshaler.CppToStr(array, bytes);
  // The bytes are three eight-byte words: the data address, the count 3 and the callback address.
  ASSERT_EQ(bytes.size(), 24u);
  long long words[3];
  std::memcpy(words, bytes.data(), 24);
  EXPECT_EQ(words[0], static_cast<long long>(reinterpret_cast<std::uintptr_t>(storage.data())));
  EXPECT_EQ(words[1], 3);
  EXPECT_EQ(words[2], 0);
  // Putting a function address in the callback word makes the read-back vector resizable over the
  // same storage.
  words[2] = static_cast<long long>(reinterpret_cast<std::uintptr_t>(&GrowBytes));
  std::memcpy(bytes.data(), words, 24);
  Quenly::AnyVector<double> back;
  marshaler.StrToCpp(bytes, back);
  EXPECT_EQ(back.GetExternalData(), storage.data());
  EXPECT_EQ(back.Size(), 3);
  EXPECT_TRUE(back.IsResizable());
}

TEST(Marshalers, StringsAsCallerByteArrays) {
  std::vector<unsigned char> managed;  // stands for the calling run time's memory
  // Each call builds an empty vector whose callback grows managed and returns its data. The
  // marshaler writes strings into that memory.
  const auto createByteArray = [&] {
    return Quenly::AnyVector<unsigned char>(nullptr, 0, [&](void*, int count) -> void* {
      managed.resize(static_cast<std::size_t>(count));
      return managed.data();
    });
  };
  StringMarshaler marshaler(createByteArray);
  // The first four bytes hold the block size 28, as in the managed block test.
  unsigned char block[28] = {28, 0, 0, 0};
  MarshalBuffer buffer(block);
  // Writing hello asks the callback for five bytes and copies the characters into managed; reading
  // it back gives hello.
  marshaler.CppToBytes("hello", buffer);
  EXPECT_EQ(std::string(managed.begin(), managed.end()), "hello");
  buffer.ResetOffset();
  std::string back = "old";
  marshaler.BytesToCpp(buffer, back);
  EXPECT_EQ(back, "hello");
  // The empty string is address 0, count 0, and reading it leaves the target as it was.
  MarshalBuffer second(block);
  marshaler.CppToBytes("", second);
  second.ResetOffset();
  marshaler.BytesToCpp(second, back);
  EXPECT_EQ(back, "hello");

  IviErrorQueryResultMarshaler results(createByteArray);
  unsigned char resultBlock[32] = {32, 0, 0, 0};
  MarshalBuffer third(resultBlock);
  // The result marshaler writes the code and then the message through the same callback, and the
  // quotes in the message survive.
  results.CppToBytes(IviErrorQueryResult{-100, "\"Command error\""}, third);
  third.ResetOffset();
  IviErrorQueryResult read;
  results.BytesToCpp(third, read);
  EXPECT_EQ(read.Code, -100);
  EXPECT_EQ(read.Message, "\"Command error\"");
}

}  // namespace
}  // namespace Morvane::OstrelLibraries
