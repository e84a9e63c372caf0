#pragma once

// Marshalers: one per value type, converting between the value and its byte form in a
// MarshalBuffer. The in-process ones (arrays, and strings as arrays) carry addresses of memory in
// this process for the .NET bridge; the remote ones (…RemoteMarshaler) write self-contained forms
// (lengths followed by bytes) for byte strings.

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "driver/OrvixApiExport.h"
#include "driver/framework/AnyVector.h"
#include "driver/framework/IviResults.h"
#include "driver/framework/MarshalBuffer.h"

namespace Morvane::OstrelLibraries {

// No virtual destructor: marshalers are used through their own type.
template <class T>
class ICustomMarshaler {
 public:
  // Reads a value at the buffer's offset and advances past it.
  virtual void BytesToCpp(Marshal::MarshalBuffer& buffer, T& value) = 0;
  // Writes the value at the buffer's offset and advances past it.
  virtual void CppToBytes(const T& value, Marshal::MarshalBuffer& buffer) = 0;
  // The fixed size of the type's form; forms of varying size throw.
  [[nodiscard]] virtual int GetBufferSize() const = 0;
  [[nodiscard]] virtual int GetBufferSizeForRPC(const T& value) const { return GetBufferSize(); }

  // The value's form as a byte string (no size word).
  void CppToStr(const T& value, std::string& bytes) {
    Marshal::MarshalBuffer buffer(GetBufferSizeForRPC(value));
    CppToBytes(value, buffer);
    bytes = buffer.ToString();
  }
  void StrToCpp(const std::string& bytes, T& value) {
    Marshal::MarshalBuffer buffer(bytes);
    BytesToCpp(buffer, value);
  }

 protected:
  ICustomMarshaler() = default;
  ICustomMarshaler(const ICustomMarshaler&) = default;
  ICustomMarshaler& operator=(const ICustomMarshaler&) = default;
  ~ICustomMarshaler() = default;
};

namespace Marshal::detail {

// Little-endian on every host.
template <class T>
T FromLittleEndian(T value) {
  if constexpr (std::endian::native == std::endian::little) {
    return value;
  } else {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }
}

// A size or count that the int32 forms cannot hold is refused before anything is written.
ORVIX_API std::int32_t CheckedLength(std::size_t length);
ORVIX_API int CheckedSize(std::int64_t size);

}  // namespace Marshal::detail

// int32, int64 or double as its little-endian bytes.
template <class T>
class BasicMarshaler final : public ICustomMarshaler<T> {
  static_assert(std::is_arithmetic_v<T>);

 public:
  void BytesToCpp(Marshal::MarshalBuffer& buffer, T& value) override {
    T raw;
    buffer.Read(&raw, sizeof(T));
    value = Marshal::detail::FromLittleEndian(raw);
  }
  void CppToBytes(const T& value, Marshal::MarshalBuffer& buffer) override {
    const T raw = Marshal::detail::FromLittleEndian(value);
    buffer.Write(&raw, sizeof(T));
  }
  [[nodiscard]] int GetBufferSize() const override { return sizeof(T); }
};

using TimePointTicks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
using TimePoint100ns = std::chrono::time_point<std::chrono::system_clock, TimePointTicks>;

// Seconds as a double, then 0.0; read as the sum of the two doubles.
class ORVIX_API ChronoDurationMarshaler final : public ICustomMarshaler<std::chrono::duration<double>> {
 public:
  void BytesToCpp(Marshal::MarshalBuffer& buffer, std::chrono::duration<double>& value) override;
  void CppToBytes(const std::chrono::duration<double>& value, Marshal::MarshalBuffer& buffer) override;
  [[nodiscard]] int GetBufferSize() const override { return 16; }

 private:
  BasicMarshaler<double> doubles;
};

// Ticks of 100 ns as two doubles: whole seconds, then the fraction of a second (both carry the
// sign of the ticks).
class ORVIX_API TimePointDurationMarshaler final : public ICustomMarshaler<TimePointTicks> {
 public:
  void BytesToCpp(Marshal::MarshalBuffer& buffer, TimePointTicks& value) override;
  void CppToBytes(const TimePointTicks& value, Marshal::MarshalBuffer& buffer) override;
  [[nodiscard]] int GetBufferSize() const override { return 16; }

 private:
  std::int64_t ticksPerSecond = 10000000;
  BasicMarshaler<double> doubles;
};

// A system-clock time point as its time since the Unix epoch, in the form above.
class ORVIX_API TimePointMarshaler final : public ICustomMarshaler<TimePoint100ns> {
 public:
  void BytesToCpp(Marshal::MarshalBuffer& buffer, TimePoint100ns& value) override;
  void CppToBytes(const TimePoint100ns& value, Marshal::MarshalBuffer& buffer) override;
  [[nodiscard]] int GetBufferSize() const override { return 16; }

 private:
  TimePointDurationMarshaler durations;
};

// int32 length, then the bytes as stored (no terminator).
class ORVIX_API StringRemoteMarshaler final : public ICustomMarshaler<std::string> {
 public:
  void BytesToCpp(Marshal::MarshalBuffer& buffer, std::string& value) override;
  void CppToBytes(const std::string& value, Marshal::MarshalBuffer& buffer) override;
  [[nodiscard]] int GetBufferSize() const override;
  [[nodiscard]] int GetBufferSizeForRPC(const std::string& value) const override;

 private:
  BasicMarshaler<int> lengths;
};

// int32 count, then each element's form in order.
template <class E, class ElementMarshaler>
class CommonArrayRemoteMarshaler : public ICustomMarshaler<std::vector<E>> {
 public:
  void BytesToCpp(Marshal::MarshalBuffer& buffer, std::vector<E>& value) override {
    value.clear();
    int count = 0;
    counts.BytesToCpp(buffer, count);
    // No reserve: the count comes from outside, the buffer's bounds end a false one.
    for (int i = 0; i < count; ++i) {
      E element{};
      elements.BytesToCpp(buffer, element);
      value.push_back(std::move(element));
    }
  }
  void CppToBytes(const std::vector<E>& value, Marshal::MarshalBuffer& buffer) override {
    counts.CppToBytes(Marshal::detail::CheckedLength(value.size()), buffer);
    for (const E& element : value) elements.CppToBytes(element, buffer);
  }
  [[nodiscard]] int GetBufferSize() const override { throw std::runtime_error("should not be called here!"); }
  [[nodiscard]] int GetBufferSizeForRPC(const std::vector<E>& value) const override {
    std::int64_t size = 4;
    for (const E& element : value) size += elements.GetBufferSizeForRPC(element);
    return Marshal::detail::CheckedSize(size);
  }

 private:
  BasicMarshaler<int> counts;
  ElementMarshaler elements;
};

class ORVIX_API StringArrayRemoteMarshaler final
    : public CommonArrayRemoteMarshaler<std::string, StringRemoteMarshaler> {
 public:
  [[nodiscard]] int GetBufferSize() const override;
};

// int32 code, then the message through TextMarshaler; read values are set only once both are read.
template <class Result, class TextMarshaler>
class CodeMessageMarshaler : public ICustomMarshaler<Result> {
 public:
  CodeMessageMarshaler() = default;
  explicit CodeMessageMarshaler(TextMarshaler texts) : texts(std::move(texts)) {}
  void BytesToCpp(Marshal::MarshalBuffer& buffer, Result& value) override {
    int code = 0;
    std::string message;
    codes.BytesToCpp(buffer, code);
    texts.BytesToCpp(buffer, message);
    value.Code = code;
    value.Message = std::move(message);
  }
  void CppToBytes(const Result& value, Marshal::MarshalBuffer& buffer) override {
    codes.CppToBytes(value.Code, buffer);
    texts.CppToBytes(value.Message, buffer);
  }

 protected:
  BasicMarshaler<int> codes;
  TextMarshaler texts;
};

// The code, then the message's string form.
template <class Result>
class ResultRemoteMarshaler : public CodeMessageMarshaler<Result, StringRemoteMarshaler> {
 public:
  [[nodiscard]] int GetBufferSize() const override { throw std::runtime_error("Should not be called here!"); }
  [[nodiscard]] int GetBufferSizeForRPC(const Result& value) const override {
    return Marshal::detail::CheckedSize(4 + static_cast<std::int64_t>(this->texts.GetBufferSizeForRPC(value.Message)));
  }
};

class ORVIX_API IviErrorQueryResultRemoteMarshaler final : public ResultRemoteMarshaler<IviErrorQueryResult> {};
class ORVIX_API IviSelfTestResultRemoteMarshaler final : public ResultRemoteMarshaler<IviSelfTestResult> {};

// The code's string form, then the text's.
class ORVIX_API IviWarningEventArgsRemoteMarshaler final : public ICustomMarshaler<IviWarningEventArgs> {
 public:
  void BytesToCpp(Marshal::MarshalBuffer& buffer, IviWarningEventArgs& value) override;
  void CppToBytes(const IviWarningEventArgs& value, Marshal::MarshalBuffer& buffer) override;
  [[nodiscard]] int GetBufferSize() const override;
  [[nodiscard]] int GetBufferSizeForRPC(const IviWarningEventArgs& value) const override;

 private:
  StringRemoteMarshaler texts;
};

// An array as three int64: the address of its first element, its count, and the address of a
// resize function void*(void*, int) (0: none). Writing hands out a view of the driver's
// elements with no way to resize them; reading makes the target refer to the caller's memory.
template <class T>
class AnyVectorMarshaler final : public ICustomMarshaler<Quenly::AnyVector<T>> {
 public:
  using ResizeFunction = void* (*)(void*, int);

  void BytesToCpp(Marshal::MarshalBuffer& buffer, Quenly::AnyVector<T>& value) override {
    long long address = 0;
    long long count = 0;
    long long resize = 0;
    words.BytesToCpp(buffer, address);
    words.BytesToCpp(buffer, count);
    words.BytesToCpp(buffer, resize);
    typename Quenly::AnyVector<T>::Reallocate callback;
    if (resize != 0) callback = reinterpret_cast<ResizeFunction>(static_cast<std::uintptr_t>(resize));
    value = Quenly::AnyVector<T>(reinterpret_cast<T*>(static_cast<std::uintptr_t>(address)), count,
                                 std::move(callback));
  }
  void CppToBytes(const Quenly::AnyVector<T>& value, Marshal::MarshalBuffer& buffer) override {
    const auto* span = value.GetSpan();
    words.CppToBytes(static_cast<long long>(reinterpret_cast<std::uintptr_t>(span->data)), buffer);
    words.CppToBytes(static_cast<long long>(span->count), buffer);
    words.CppToBytes(0LL, buffer);
  }
  [[nodiscard]] int GetBufferSize() const override { return 24; }

 private:
  BasicMarshaler<long long> words;
};

// A string as the array form of a byte array in the caller's memory. The byte arrays come from
// `createByteArray` (the bridge passes the calling run time's allocation helper), so the
// receiver owns the bytes it is handed.
class ORVIX_API StringMarshaler final : public ICustomMarshaler<std::string> {
 public:
  using ByteArrayFactory = std::function<Quenly::AnyVector<unsigned char>()>;

  explicit StringMarshaler(ByteArrayFactory createByteArray);
  void BytesToCpp(Marshal::MarshalBuffer& buffer, std::string& value) override;
  void CppToBytes(const std::string& value, Marshal::MarshalBuffer& buffer) override;
  [[nodiscard]] int GetBufferSize() const override { return 24; }

 private:
  ByteArrayFactory createByteArray;
  AnyVectorMarshaler<unsigned char> arrays;
};

// The code, then the message as StringMarshaler writes it.
template <class Result>
class ResultMarshaler : public CodeMessageMarshaler<Result, StringMarshaler> {
 public:
  explicit ResultMarshaler(StringMarshaler::ByteArrayFactory createByteArray)
      : CodeMessageMarshaler<Result, StringMarshaler>(StringMarshaler(std::move(createByteArray))) {}
  [[nodiscard]] int GetBufferSize() const override { return 28; }
};

class IviErrorQueryResultMarshaler final : public ResultMarshaler<IviErrorQueryResult> {
 public:
  using ResultMarshaler::ResultMarshaler;
};
class IviSelfTestResultMarshaler final : public ResultMarshaler<IviSelfTestResult> {
 public:
  using ResultMarshaler::ResultMarshaler;
};

}  // namespace Morvane::OstrelLibraries
