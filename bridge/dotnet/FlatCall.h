#pragma once

// The frame of every flat function for .NET callers: the object from its handle, the arguments
// checked and converted in parameter order, one call of a public member inside the standard
// catch sequence, the results converted back (also after a failure, from the default result).
//
// Each export is one call of Export<Result, Object, Args...>::Run with a lambda that calls the
// member, for example
//   return Export<DoubleResult, Shared<OrvixX>, EnumArg<MaxMinDef>>::Run(
//       [](OrvixX& x, MaxMinDef v) { return x.GetLevel(v); }, handle, which);
// A shape names what crosses the boundary (Wire), what the frame holds meanwhile, and how the
// two convert; results written into a caller's block take the block as their last parameter.

#include <cxxabi.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "bridge/dotnet/Callbacks.h"
#include "driver/OrvixApiExport.h"
#include "driver/framework/AnyVector.h"
#include "driver/framework/IviResults.h"
#include "driver/framework/MarshalBuffer.h"
#include "driver/framework/Marshalers.h"
#include "driver/framework/MvEvent.h"

namespace Morvane::Orvix::Bridge::Flat {

using Block = unsigned char*;

namespace Marshal = OstrelLibraries::Marshal;
using OstrelLibraries::AnyVectorMarshaler;
using OstrelLibraries::ChronoDurationMarshaler;
using OstrelLibraries::IviErrorQueryResult;
using OstrelLibraries::IviErrorQueryResultMarshaler;
using OstrelLibraries::IviSelfTestResult;
using OstrelLibraries::IviSelfTestResultMarshaler;
using OstrelLibraries::TimePoint100ns;
using OstrelLibraries::TimePointMarshaler;
using OstrelLibraries::TimePointTicks;

// ---- failures ----------------------------------------------------------------------------

// The standard catch sequence for the exception being handled: the runtime_error, out_of_range
// and invalid_argument callbacks, then exception entry 0 with DescribeException's text, then
// entry 0 with "Unknown error". Call only inside a catch block.
ORVIX_API void HandleCurrentException();

// The handlers of the collection proxies, then the standard sequence: a std::out_of_range
// becomes ArgumentOutOfRangeException with its text as the parameter name, a
// std::invalid_argument ArgumentException with its text and an empty parameter name.
ORVIX_API void HandleCurrentListException();

struct StandardCatch {
  static void Handle() { HandleCurrentException(); }
};
struct ListCatch {
  static void Handle() { HandleCurrentListException(); }
};

// ArgumentNullException with `message` and no parameter name; returns false.
ORVIX_API bool RefuseNull(const char* message);

// Runs a conversion through a caller's block; a std::logic_error (a block too small, a count
// that is no count) becomes a pending exception with code -10 and false is returned.
template <class Convert>
bool Guarded(Convert&& convert) {
  try {
    convert();
    return true;
  } catch (const std::logic_error& e) {
    SetPendingExceptionFromStd(kCodeConversion, e);
    return false;
  }
}

// The buffer over a caller's block; a null block reads as a block of size 0.
inline Marshal::MarshalBuffer BlockBuffer(Block block) {
  if (block == nullptr) throw std::out_of_range(Marshal::kMarshalBoundsMessage);
  return Marshal::MarshalBuffer(block);
}

// ---- time points -------------------------------------------------------------------------

using SystemTimePoint = std::chrono::system_clock::time_point;

// 100-ns ticks from a system-clock time point, truncated toward zero.
inline TimePoint100ns ToTicks(const SystemTimePoint& value) {
  return TimePoint100ns(std::chrono::duration_cast<TimePointTicks>(value.time_since_epoch()));
}

// The system clock's time point of a tick count; std::out_of_range when the clock cannot hold it.
inline SystemTimePoint FromTicks(const TimePoint100ns& value) {
  using Clock = SystemTimePoint::duration;
  constexpr auto kTicksPerUnit = Clock::period::den / TimePointTicks::period::den;  // 100 on Linux
  static_assert(Clock::period::num == 1 && TimePointTicks::period::den * kTicksPerUnit == Clock::period::den);
  const std::int64_t ticks = value.time_since_epoch().count();
  if (ticks > std::numeric_limits<Clock::rep>::max() / kTicksPerUnit ||
      ticks < std::numeric_limits<Clock::rep>::min() / kTicksPerUnit)
    throw std::out_of_range("Time value in MarshalBuffer is out of range.");
  return SystemTimePoint(Clock(ticks * kTicksPerUnit));
}

// ---- the object acted on -----------------------------------------------------------------

// A pointer to a heap std::shared_ptr<T>; a null handle or an empty pointer is refused.
template <class T>
struct Shared {
  using Wire = void*;
  static T* Load(Wire handle) {
    T* object = handle == nullptr ? nullptr : static_cast<std::shared_ptr<T>*>(handle)->get();
    if (object == nullptr) RefuseNull("null object");
    return object;
  }
};

// A plain pointer to a heap object; null is refused.
template <class T>
struct Object {
  using Wire = void*;
  static T* Load(Wire handle) {
    if (handle == nullptr) RefuseNull("null object");
    return static_cast<T*>(handle);
  }
};

// ---- arguments ---------------------------------------------------------------------------
// Load(wire, held) checks and converts (false: refused, pending exception recorded); Pass(held)
// is what the member receives; Store(wire, held) writes back after the call (also after a
// member failure).

template <class T>
struct PlainArg {
  using Wire = T;
  using Held = T;
  static bool Load(Wire wire, Held& held) {
    held = wire;
    return true;
  }
  static T Pass(Held& held) { return held; }
  static void Store(Wire, Held&) {}
};

using IntArg = PlainArg<int>;
using DoubleArg = PlainArg<double>;
using PointerArg = PlainArg<void*>;

// Any nonzero is true.
struct BoolArg : PlainArg<bool> {
  using Wire = unsigned int;
  static bool Load(Wire wire, Held& held) {
    held = wire != 0;
    return true;
  }
  static void Store(Wire, Held&) {}
};

// The driver's enumerations and MaxMinDef: the int32 cast unchecked.
template <class E>
struct EnumArg : PlainArg<E> {
  using Wire = int;
  static bool Load(Wire wire, E& held) {
    held = static_cast<E>(wire);
    return true;
  }
  static void Store(Wire, E&) {}
};

// const std::string&: a zero-terminated text.
struct StringArg {
  using Wire = const char*;
  using Held = std::string;
  static bool Load(Wire wire, Held& held) {
    if (wire == nullptr) return RefuseNull("null string");
    held = wire;
    return true;
  }
  static const std::string& Pass(Held& held) { return held; }
  static void Store(Wire, Held&) {}
};

// std::string& read and written: a slot holding the text in, the managed string out.
struct StringInOutArg {
  using Wire = void**;
  using Held = std::string;
  static bool Load(Wire slot, Held& held) {
    if (slot == nullptr) return RefuseNull("null object");
    if (*slot == nullptr) return RefuseNull("null string");
    held = static_cast<const char*>(*slot);
    return true;
  }
  static std::string& Pass(Held& held) { return held; }
  static void Store(Wire slot, Held& held) { *slot = MakeManagedString(held.c_str()); }
};

// T& written by the member, through the caller's pointer (double& passes it as it is; an
// enumeration's int32 goes through a copy written back after the call).
template <class T, class W = T>
struct RefArg {
  using Wire = W*;
  using Held = T;
  static bool Load(Wire wire, Held& held) {
    if (wire == nullptr) return RefuseNull("null object");
    held = static_cast<T>(*wire);
    return true;
  }
  static T& Pass(Held& held) { return held; }
  static void Store(Wire wire, Held& held) { *wire = static_cast<W>(held); }
};
template <>
struct RefArg<double, double> {
  using Wire = double*;
  using Held = double*;
  static bool Load(Wire wire, Held& held) {
    if (wire == nullptr) return RefuseNull("null object");
    held = wire;
    return true;
  }
  static double& Pass(Held& held) { return *held; }
  static void Store(Wire, Held&) {}
};
template <class E>
using EnumRefArg = RefArg<E, int>;

// Values read from a caller's block by their marshaler.
template <class Value, class Marshaler>
struct BlockArg {
  using Wire = Block;
  using Held = Value;
  static bool Load(Wire block, Held& held) {
    return Guarded([&] {
      Marshal::MarshalBuffer buffer = BlockBuffer(block);
      Marshaler().BytesToCpp(buffer, held);
    });
  }
  static const Value& Pass(Held& held) { return held; }
  static void Store(Wire, Held&) {}
};

using DurationArg = BlockArg<std::chrono::duration<double>, ChronoDurationMarshaler>;

// The system clock's time points through the 100-ns form.
struct SystemTimePointMarshaler {
  void BytesToCpp(Marshal::MarshalBuffer& buffer, SystemTimePoint& value) const {
    TimePoint100ns ticks;
    TimePointMarshaler().BytesToCpp(buffer, ticks);
    value = FromTicks(ticks);
  }
  void CppToBytes(const SystemTimePoint& value, Marshal::MarshalBuffer& buffer) const {
    TimePointMarshaler().CppToBytes(ToTicks(value), buffer);
  }
};

using TimePointArg = BlockArg<SystemTimePoint, SystemTimePointMarshaler>;

// const AnyVector<T>&: a view of the caller's elements.
template <class T>
using ArrayArg = BlockArg<Quenly::AnyVector<T>, AnyVectorMarshaler<T>>;

// AnyVector<T>& filled by the member: the triple is rewritten after the call.
template <class T>
struct ArrayResultArg : ArrayArg<T> {
  static Quenly::AnyVector<T>& Pass(Quenly::AnyVector<T>& held) { return held; }
  static void Store(Block block, Quenly::AnyVector<T>& held) {
    Guarded([&] {
      Marshal::MarshalBuffer buffer = BlockBuffer(block);
      AnyVectorMarshaler<T>().CppToBytes(held, buffer);
    });
  }
};

// An object handle passed as an argument, refused with `Text` when null.
template <class T, const char* Text>
struct ObjectRefArg {
  using Wire = void*;
  using Held = T*;
  static bool Load(Wire wire, Held& held) {
    if (wire == nullptr) return RefuseNull(Text);
    held = static_cast<T*>(wire);
    return true;
  }
  static T& Pass(Held& held) { return *held; }
  static void Store(Wire, Held&) {}
};

inline constexpr char kNullObjectText[] = "null object";
inline constexpr char kConstStringVectorNull[] = "std::vector< std::string > const & type is null";
inline constexpr char kStringVectorNull[] = "std::vector< std::string > & type is null";

using StringVector = std::vector<std::string>;
using ConstStringVectorArg = ObjectRefArg<const StringVector, kConstStringVectorNull>;
using StringVectorArg = ObjectRefArg<StringVector, kStringVectorNull>;

// A shared handle passed as an argument: the shared pointer (empty for a null handle).
template <class T>
struct SharedArg {
  using Wire = void*;
  using Held = std::shared_ptr<T>;
  static bool Load(Wire wire, Held& held) {
    if (wire != nullptr) held = *static_cast<std::shared_ptr<T>*>(wire);
    return true;
  }
  static const std::shared_ptr<T>& Pass(Held& held) { return held; }
  static void Store(Wire, Held&) {}
};

// ---- results -----------------------------------------------------------------------------
// Value: what the frame holds (default-constructed: the result after a failure); From(x) takes
// the member's result; Make(value, failed[, block]) converts it; Early() is returned when a check
// refused the call.

struct VoidResult {
  using Wire = void;
  static void Early() {}
};

template <class T, class W = T>
struct ValueResult {
  using Wire = W;
  using Value = T;
  template <class X>
  static Value From(X&& x) {
    return static_cast<Value>(std::forward<X>(x));
  }
  static Wire Make(const Value& value, bool) { return static_cast<Wire>(value); }
  static Wire Early() { return Wire{}; }
};

using BoolResult = ValueResult<bool, unsigned int>;
using IntResult = ValueResult<int>;
using UInt32Result = ValueResult<std::uint32_t>;
using DoubleResult = ValueResult<double>;
using PointerResult = ValueResult<void*>;
template <class E>
using EnumResult = ValueResult<E, int>;

// A managed string, also of the empty string after a failure.
struct StringResult {
  using Wire = void*;
  using Value = std::string;
  template <class X>
  static Value From(X&& x) {
    return std::forward<X>(x);
  }
  static Wire Make(const Value& value, bool) { return MakeManagedString(value.c_str()); }
  static Wire Early() { return nullptr; }
};

// A new heap list, empty after a failure; the caller frees it.
struct StringVectorResult {
  using Wire = void*;
  using Value = StringVector;
  template <class X>
  static Value From(X&& x) {
    return std::forward<X>(x);
  }
  static Wire Make(Value& value, bool) { return new StringVector(std::move(value)); }
  static Wire Early() { return nullptr; }
};

// A new heap shared pointer of a sub-interface, null when the accessor holds none.
template <class T>
struct SharedResult {
  using Wire = void*;
  using Value = std::shared_ptr<T>;
  template <class X>
  static Value From(X&& x) {
    return std::forward<X>(x);
  }
  static Wire Make(const Value& value, bool) { return value ? new std::shared_ptr<T>(value) : nullptr; }
  static Wire Early() { return nullptr; }
};

// The address of an object the driver owns (an event), null after a failure.
template <class T>
struct AddressResult {
  using Wire = void*;
  using Value = T*;
  static Value From(T& x) { return &x; }
  static Wire Make(Value value, bool) { return value; }
  static Wire Early() { return nullptr; }
};

// Values written into the caller's block (the last parameter), the default after a failure.
template <class T, class Marshaler>
struct BlockResult {
  static constexpr bool kBlock = true;
  using Wire = void;
  using Value = T;
  template <class X>
  static Value From(X&& x) {
    return std::forward<X>(x);
  }
  static void Make(const Value& value, bool, Block block) {
    Guarded([&] {
      Marshal::MarshalBuffer buffer = BlockBuffer(block);
      Marshaler()(value, buffer);
    });
  }
  static void Early() {}
};

namespace detail {
template <class Marshaler>
struct Write {
  template <class T>
  void operator()(const T& value, Marshal::MarshalBuffer& buffer) const {
    Marshaler().CppToBytes(value, buffer);
  }
};
template <class Marshaler>
struct WriteRecord {
  template <class T>
  void operator()(const T& value, Marshal::MarshalBuffer& buffer) const {
    Marshaler(&MemoryAllocation::CreateAnyVectorByte).CppToBytes(value, buffer);
  }
};
}  // namespace detail

using DurationResult = BlockResult<std::chrono::duration<double>, detail::Write<ChronoDurationMarshaler>>;
using TimePointResult = BlockResult<SystemTimePoint, detail::Write<SystemTimePointMarshaler>>;
using ErrorQueryResult = BlockResult<IviErrorQueryResult, detail::WriteRecord<IviErrorQueryResultMarshaler>>;
using SelfTestResult = BlockResult<IviSelfTestResult, detail::WriteRecord<IviSelfTestResultMarshaler>>;

// ---- the frame ---------------------------------------------------------------------------

template <class R>
concept WritesBlock = requires { R::kBlock; };

namespace detail {

// Loads the arguments in order; stops at the first refusal.
template <class... A, class Wires, class Held, std::size_t... I>
bool LoadAll(Wires& wires, Held& held, std::index_sequence<I...>) {
  return (A::Load(std::get<I>(wires), std::get<I>(held)) && ...);
}

template <class... A, class Wires, class Held, std::size_t... I>
void StoreAll(Wires& wires, Held& held, std::index_sequence<I...>) {
  (A::Store(std::get<I>(wires), std::get<I>(held)), ...);
}

// The frame after the object: arguments, call, write-backs, result. `call(args...)` calls the
// member; `block` is the result block (or nothing).
template <class R, class Catch, class... A, class Call, class... Block>
auto Frame(Call&& call, std::tuple<typename A::Wire...> wires, Block... block) -> typename R::Wire {
  using Indices = std::index_sequence_for<A...>;
  std::tuple<typename A::Held...> held{};
  if (!LoadAll<A...>(wires, held, Indices{})) return R::Early();
  auto invoke = [&]<std::size_t... I>(std::index_sequence<I...>) -> decltype(auto) {
    return call(A::Pass(std::get<I>(held))...);
  };
  if constexpr (std::is_void_v<typename R::Wire> && !WritesBlock<R>) {
    try {
      invoke(Indices{});
    } catch (...) {
      Catch::Handle();
    }
    StoreAll<A...>(wires, held, Indices{});
  } else {
    typename R::Value value{};
    bool failed = false;
    try {
      value = R::From(invoke(Indices{}));
    } catch (...) {
      failed = true;
      Catch::Handle();
    }
    StoreAll<A...>(wires, held, Indices{});
    return R::Make(value, failed, block...);
  }
}

}  // namespace detail

// A member of the object behind the first parameter's handle.
template <class R, class O, class... A>
struct ExportWith {
  template <class Catch, class F, class... Block>
  static typename R::Wire RunCatching(F&& f, typename O::Wire handle, std::tuple<typename A::Wire...> wires,
                                      Block... block) {
    try {
      auto* object = O::Load(handle);
      if (object == nullptr) return R::Early();
      return detail::Frame<R, Catch, A...>([&](auto&&... args) -> decltype(auto) {
        return f(*object, std::forward<decltype(args)>(args)...);
      }, wires, block...);
    } catch (abi::__forced_unwind&) {
      throw;
    } catch (...) {
      // Failures outside the member's call (a callback lookup, an allocation helper missing).
      GuardExport(0, []() -> int { throw; });
      return R::Early();
    }
  }
};

template <class R, class O, class... A>
struct Export {
  template <class F>
  static typename R::Wire Run(F f, typename O::Wire handle, typename A::Wire... args)
    requires(!WritesBlock<R>)
  {
    return ExportWith<R, O, A...>::template RunCatching<StandardCatch>(f, handle, {args...});
  }
  template <class F>
  static void Run(F f, typename O::Wire handle, typename A::Wire... args, Block block)
    requires WritesBlock<R>
  {
    ExportWith<R, O, A...>::template RunCatching<StandardCatch>(f, handle, {args...}, block);
  }
};

// The same frame with the collection proxies' handlers before the standard sequence.
template <class R, class O, class... A>
struct ListExport {
  template <class F>
  static typename R::Wire Run(F f, typename O::Wire handle, typename A::Wire... args) {
    return ExportWith<R, O, A...>::template RunCatching<ListCatch>(f, handle, {args...});
  }
};

// A function without an object (constructors, factories).
template <class R, class Catch, class... A>
struct Function {
  template <class F>
  static typename R::Wire Run(F f, typename A::Wire... args) {
    try {
      return detail::Frame<R, Catch, A...>(f, std::tuple<typename A::Wire...>{args...});
    } catch (abi::__forced_unwind&) {
      throw;
    } catch (...) {
      GuardExport(0, []() -> int { throw; });
      return R::Early();
    }
  }
};

// ---- handles -----------------------------------------------------------------------------

// delete_ of a shared handle: null does nothing.
template <class T>
void DeleteShared(void* handle) {
  GuardExport([&] { delete static_cast<std::shared_ptr<T>*>(handle); });
}

// delete_ of an object handle: null does nothing.
template <class T>
void DeleteObject(void* handle) {
  GuardExport([&] { delete static_cast<T*>(handle); });
}

// SWIGSmartPtrUpcast: a new shared handle of the base class; null gives null.
template <class Derived, class Base>
void* Upcast(void* handle) {
  return GuardExport<void*>(nullptr, [&]() -> void* {
    if (handle == nullptr) return nullptr;
    return new std::shared_ptr<Base>(*static_cast<std::shared_ptr<Derived>*>(handle));
  });
}

}  // namespace Morvane::Orvix::Bridge::Flat

// The managed side passes byte arrays pinned, never copied.
ORVIX_C_API int CSharp_MorvanefOrvixfBridge_USE_PINNING_FOR_BYTE_ARRAY_MARSHALING_get___();
