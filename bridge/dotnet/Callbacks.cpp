/*
 * Keeps the callbacks a .NET caller registers through the exported C functions, per application
 * domain id. It raises managed exceptions and builds managed strings by looking those callbacks up
 * for the calling domain. Registration goes through Store and Erase under an exclusive lock on the
 * single Tables instance. Lookups use Find under a shared lock and return copies, so callbacks run
 * after the lock is released. Raising picks a slot by code or exception kind and falls back to
 * entry 0 of the domain's exception table; when that is absent too, nothing is called.
 */
#include "bridge/dotnet/Callbacks.h"

#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <typeinfo>

#include "bridge/dotnet/AppDomain.h"

namespace Morvane::Orvix::Bridge {
namespace {

// One slot of a domain's fixed callback array: code records the slot index, and callback stays
// null when the caller passed none.
template <class Callback>
struct Entry {
  int code = 0;
  Callback callback = nullptr;
};

using ExceptionEntries = std::array<Entry<ExceptionCallback>, 11>;
using ArgumentEntries = std::array<Entry<ArgumentExceptionCallback>, 3>;

// One lock guards every table: registration takes it exclusively, lookups shared; a callback is
// copied out and called after the lock is released, so a callback may register or call back.
// Lookups never insert: a domain that registered nothing stays out of the tables (and the report).
struct Tables {
  std::shared_mutex mutex;
  // Eleven slots per domain, in the order of the registration function's parameters; EntryForCode
  // and entry 0 index into them.
  std::map<int, ExceptionEntries> exceptions;
  std::map<int, ArgumentEntries> arguments;
  std::map<int, StringCallback> strings;
  std::map<int, ExceptionCallback> runtimeErrors;
  std::map<int, ExceptionCallback> outOfRanges;
  std::map<int, ExceptionCallback> invalidArguments;
  // Stored by move; InstallAllocationHelper rejects an empty helper before it gets here.
  std::map<int, CSharpAllocationCallback_t> allocators;
};

Tables& TheTables() {
  static Tables tables;
  return tables;
}

// Returns a copy, not a reference, so the caller may use it after the shared lock is dropped, even
// while another thread replaces or erases the entry.
template <class Map>
std::optional<typename Map::mapped_type> Find(const Map& map, int id) {
  std::shared_lock lock(TheTables().mutex);
  auto it = map.find(id);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

// insert_or_assign replaces an earlier registration for the same id, so registering twice keeps
// only the last.
template <class Map>
void Store(Map& map, int id, typename Map::mapped_type value) {
  std::unique_lock lock(TheTables().mutex);
  map.insert_or_assign(id, std::move(value));
}

// Erasing an id that was never registered does nothing.
template <class Map>
void Erase(Map& map, int id) {
  std::unique_lock lock(TheTables().mutex);
  map.erase(id);
}

[[noreturn]] void ThrowMissingKey() { throw std::out_of_range("invalid map<K, T> key"); }

// Null both when the domain has no table and when the slot was registered as null; entry must be 0
// to 10, which EntryForCode and the literal 0 supply.
ExceptionCallback ExceptionEntry(int id, int entry) {
  auto entries = Find(TheTables().exceptions, id);
  if (!entries) return nullptr;
  return (*entries)[static_cast<std::size_t>(entry)].callback;
}

// Entry 0 of the domain, called only when it exists.
void CallEntryZero(int id, const char* message) {
  if (ExceptionCallback callback = ExceptionEntry(id, 0)) callback(message);
}

// Maps a code to a slot of the eleven-entry table: e.g. kCodeDivideByZero gives 2, the
// divide-by-zero slot; any code not listed gives 0, the application slot.
int EntryForCode(int code) {
  switch (code) {
    case kCodeOutOfMemory: return 8;
    case kCodeOverflow: return 9;
    case kCodeDivideByZero: return 2;
    case kCodeIndexOutOfRange: return 3;
    case kCodeIo: return 6;
    default: return 0;
  }
}

// The kind-specific callback gets what() alone; without one, the fallback gets the type in front,
// e.g. "<std::runtime_error> : text".
void RaiseStd(const std::map<int, ExceptionCallback>& table, const std::exception& e) {
  // The id is taken once, so the lookup and the fallback address the same domain.
  const int id = CurrentAppDomainId();
  auto callback = Find(table, id);
  if (callback && *callback != nullptr) {
    (*callback)(e.what());
    return;
  }
  // The temporary from DescribeException lives to the end of the full expression, which covers the
  // callback call.
  CallEntryZero(id, DescribeException(e).c_str());
}

// Appends e.g. "name ( 2 [ 0 3] )\n" for ids 0 and 3 and returns the size for comparison; it
// iterates without locking, so the caller must hold the tables' lock.
template <class Map>
int AppendLine(std::string& text, const char* name, const Map& map) {
  text += name;
  text += " ( ";
  text += std::to_string(map.size());
  text += " [";
  for (const auto& [id, value] : map) {
    text += ' ';
    text += std::to_string(id);
  }
  text += "] )\n";
  return static_cast<int>(map.size());
}

}  // namespace

// Argument-out-of-range goes to the argument table without a parameter name; every other code goes
// to the slot EntryForCode picks, falling back to entry 0 when that slot is null or the domain
// registered nothing.
void SetPendingException(int code, const char* message) {
  if (code == kCodeArgumentOutOfRange) {
    SetPendingArgumentException(kArgumentOutOfRangeException, message, nullptr);
    return;
  }
  const int id = CurrentAppDomainId();
  if (ExceptionCallback callback = ExceptionEntry(id, EntryForCode(code))) {
    callback(message);
    return;
  }
  CallEntryZero(id, message);
}

void SetPendingArgumentException(int index, const char* message, const char* paramName) {
  // An index outside 0 to 2 is clamped to 0, the plain argument slot, so the array is never read
  // out of bounds.
  if (index < 0 || index >= 3) index = 0;
  const int id = CurrentAppDomainId();
  auto entries = Find(TheTables().arguments, id);
  if (entries && (*entries)[static_cast<std::size_t>(index)].callback != nullptr) {
    (*entries)[static_cast<std::size_t>(index)].callback(message, paramName);
    return;
  }
  // The fallback takes a single string: the message, else the parameter name, else an empty
  // string, so it never receives null.
  CallEntryZero(id, message != nullptr ? message : (paramName != nullptr ? paramName : ""));
}

void SetPendingExceptionFromStd(int code, const std::exception& e) { SetPendingException(code, DescribeException(e).c_str()); }

// Uses the dynamic type's demangled name, or the mangled name if demangling fails, and drops a
// leading "class ", giving e.g. "<std::out_of_range> : bad index".
std::string DescribeException(const std::exception& e) {
  const char* mangled = typeid(e).name();
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, so the unique_ptr releases it with free.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string type = status == 0 && demangled ? demangled.get() : mangled;
  if (type.rfind("class ", 0) == 0) type.erase(0, 6);
  return "<" + type + "> : " + e.what();
}

void RaiseRuntimeError(const std::exception& e) { RaiseStd(TheTables().runtimeErrors, e); }
void RaiseOutOfRange(const std::exception& e) { RaiseStd(TheTables().outOfRanges, e); }
void RaiseInvalidArgument(const std::exception& e) { RaiseStd(TheTables().invalidArguments, e); }

// Unlike the raise paths, a missing or null string callback throws std::out_of_range, since a
// string must be returned.
void* MakeManagedString(const char* text) {
  auto callback = Find(TheTables().strings, CurrentAppDomainId());
  if (!callback || *callback == nullptr) ThrowMissingKey();
  return (*callback)(text);
}

// Takes the shared lock itself, unlike AppendLine, so the caller must not already hold it.
int ReportAllocationCallbacks(std::string& line) {
  std::shared_lock lock(TheTables().mutex);
  return AppendLine(line, "AllocationCallback", TheTables().allocators);
}

void InstallAllocationHelper(int domainId, CSharpAllocationCallback_t helper) {
  if (!helper)
    throw std::invalid_argument("null value for CSharpAllocationCallback_t in InstallAllocationHelper is invalid");
  Store(TheTables().allocators, domainId, std::move(helper));
}

void UninstallAllocationHelper(int domainId) { Erase(TheTables().allocators, domainId); }

// Builds an empty vector bound to a copy of the calling domain's allocation helper; a domain
// without one is an error naming its id.
Quenly::AnyVector<unsigned char> MemoryAllocation::CreateAnyVectorByte() {
  const int id = CurrentAppDomainId();
  auto helper = Find(TheTables().allocators, id);
  if (!helper)
    throw std::runtime_error("In MemoryAllocation::CreateAnyVectorByte, mAllocateHelper has no key " + std::to_string(id));
  return Quenly::AnyVector<unsigned char>(nullptr, 0, std::move(*helper));
}

// Reports only through entry 0 and swallows any exception from the id lookup or the callback,
// except abi::__forced_unwind, which must be rethrown so thread cancellation can finish unwinding.
void ReportEscapedFailure(const char* text) {
  try {
    CallEntryZero(CurrentAppDomainId(), text);
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (...) {
    // Neither the id nor a callback to report through: nothing can be recorded.
  }
}

}  // namespace Morvane::Orvix::Bridge

namespace bridge = Morvane::Orvix::Bridge;

// Registers all eleven exception callbacks of a domain at once, replacing any earlier set; null
// arguments become null slots, which the raise paths skip in favour of entry 0.
ORVIX_C_API void SWIGRegisterExceptionCallbacks_OrvixApi(
    int domainId, ExceptionCallback applicationException, ExceptionCallback arithmeticException,
    ExceptionCallback divideByZeroException, ExceptionCallback indexOutOfRangeException,
    ExceptionCallback invalidCastException, ExceptionCallback invalidOperationException,
    ExceptionCallback ioException, ExceptionCallback nullReferenceException,
    ExceptionCallback outOfMemoryException, ExceptionCallback overflowException,
    ExceptionCallback systemException) {
  bridge::GuardExport([&] {
    const ExceptionCallback callbacks[] = {applicationException, arithmeticException, divideByZeroException,
                                           indexOutOfRangeException, invalidCastException, invalidOperationException,
                                           ioException, nullReferenceException, outOfMemoryException,
                                           overflowException, systemException};
    bridge::ExceptionEntries entries;
    // Slot k gets code k, matching the slot numbers EntryForCode returns.
    for (int k = 0; k < 11; ++k) entries[static_cast<std::size_t>(k)] = {k, callbacks[k]};
    bridge::Store(bridge::TheTables().exceptions, domainId, entries);
  });
}

ORVIX_C_API void SWIGRegisterExceptionArgumentCallbacks_OrvixApi(int domainId, ArgumentExceptionCallback argumentException,
                                                                 ArgumentExceptionCallback argumentNullException,
                                                                 ArgumentExceptionCallback argumentOutOfRangeException) {
  bridge::GuardExport([&] {
    // Slots 0, 1 and 2 are argument, argument-null and argument-out-of-range, the indexes
    // SetPendingArgumentException accepts.
    bridge::ArgumentEntries entries{{{0, argumentException}, {1, argumentNullException}, {2, argumentOutOfRangeException}}};
    bridge::Store(bridge::TheTables().arguments, domainId, entries);
  });
}

ORVIX_C_API void SWIGRegisterStringCallback_OrvixApi(int domainId, bridge::StringCallback callback) {
  bridge::GuardExport([&] { bridge::Store(bridge::TheTables().strings, domainId, callback); });
}

ORVIX_C_API void runtime_errorRegisterCallback(int domainId, ExceptionCallback callback) {
  bridge::GuardExport([&] { bridge::Store(bridge::TheTables().runtimeErrors, domainId, callback); });
}

ORVIX_C_API void out_of_rangeRegisterCallback(int domainId, ExceptionCallback callback) {
  bridge::GuardExport([&] { bridge::Store(bridge::TheTables().outOfRanges, domainId, callback); });
}

ORVIX_C_API void invalid_argumentRegisterCallback(int domainId, ExceptionCallback callback) {
  bridge::GuardExport([&] { bridge::Store(bridge::TheTables().invalidArguments, domainId, callback); });
}

ORVIX_C_API void AllocationRegisterCallback(int domainId, bridge::AllocationFunction callback) {
  bridge::GuardExport([&] {
    bridge::CSharpAllocationCallback_t helper;
    // A null function pointer leaves helper empty, so InstallAllocationHelper throws
    // invalid_argument inside GuardExport.
    if (callback != nullptr) helper = callback;
    bridge::InstallAllocationHelper(domainId, std::move(helper));
  });
}

// Each unregister call erases that domain from one table only; the other tables keep their
// entries.
ORVIX_C_API void SWIGUnRegisterExceptionCallbacks_OrvixApi(int domainId) {
  bridge::GuardExport([&] { bridge::Erase(bridge::TheTables().exceptions, domainId); });
}
ORVIX_C_API void SWIGUnRegisterExceptionArgumentCallbacks_OrvixApi(int domainId) {
  bridge::GuardExport([&] { bridge::Erase(bridge::TheTables().arguments, domainId); });
}
ORVIX_C_API void SWIGUnRegisterStringCallback_OrvixApi(int domainId) {
  bridge::GuardExport([&] { bridge::Erase(bridge::TheTables().strings, domainId); });
}
ORVIX_C_API void runtime_errorUnRegisterCallback(int domainId) {
  bridge::GuardExport([&] { bridge::Erase(bridge::TheTables().runtimeErrors, domainId); });
}
ORVIX_C_API void out_of_rangeUnRegisterCallback(int domainId) {
  bridge::GuardExport([&] { bridge::Erase(bridge::TheTables().outOfRanges, domainId); });
}
ORVIX_C_API void invalid_argumentUnRegisterCallback(int domainId) {
  bridge::GuardExport([&] { bridge::Erase(bridge::TheTables().invalidArguments, domainId); });
}
ORVIX_C_API void AllocationUnRegisterCallback(int domainId) {
  bridge::GuardExport([&] { bridge::UninstallAllocationHelper(domainId); });
}

// All tables are reported under one shared lock, so the counts come from one moment; if any
// table's domain count differs from the exception table's, the call returns -1 and leaves text
// untouched.
ORVIX_C_API int SWIGReportExceptionCallbacks_OrvixApi(void** text) {
  return bridge::GuardExport(-1, [&] {
    std::string report;
    int count = 0;
    {
      bridge::Tables& tables = bridge::TheTables();
      std::shared_lock lock(tables.mutex);
      count = bridge::AppendLine(report, "SWIG_csharp_exceptions", tables.exceptions);
      if (bridge::AppendLine(report, "SWIG_csharp_exceptions_argument", tables.arguments) != count ||
          bridge::AppendLine(report, "SWIG_csharp_string_callback", tables.strings) != count ||
          bridge::AppendLine(report, "runtime_errorCallback", tables.runtimeErrors) != count ||
          bridge::AppendLine(report, "out_of_rangeCallback", tables.outOfRanges) != count ||
          bridge::AppendLine(report, "invalid_argumentCallback", tables.invalidArguments) != count ||
          bridge::AppendLine(report, "AllocationCallback", tables.allocators) != count)
        return -1;
    }
    report += '\n';
    // The string callback is looked up last, outside the lock.
    void* managed = bridge::MakeManagedString(report.c_str());
    *text = managed;
    // The result is the number of domains with exception callbacks, with *text set to the managed
    // copy of the report.
    return count;
  });
}
