// Flat functions of the root object, the channel collection as a dictionary of channels by name,
// and the two event-argument value classes.

#include "bridge/dotnet/RootExports.h"

#include "bridge/dotnet/Directors.h"
#include "bridge/dotnet/FlatCall.h"
#include "driver/api/Orvix.h"
#include "driver/framework/FrameworkExceptions.h"

namespace Morvane::Orvix {
namespace {

using namespace Bridge::Flat;
using Channel = std::shared_ptr<OrvixOutputChannel>;
using ChannelCollection = OstrelLibraries::RepCapCollectionT<Channel>;
using ChannelIterator = OstrelLibraries::RepCapIteratorT<Channel>;
using WarningArgs = OstrelLibraries::IviWarningEventArgs;

// Builds the root with make_shared and gives the caller a heap std::shared_ptr<Orvix>, which is
// the form Shared<Orvix> loads and DeleteShared<Orvix> frees. Each new_Orvix overload forwards its
// own argument list, so that list picks the constructor.
template <class... Args>
void* NewRoot(Args&&... args) {
  auto root = std::make_shared<Orvix>(std::forward<Args>(args)...);
  return new std::shared_ptr<Orvix>(std::move(root));
}

// A collection made by the managed side: bound to an empty collection, so that every operation
// has something to forward to (size 0, no names, lookups that fail as for a missing name).
class UnboundChannelCollection final : public ChannelCollection {
 public:
  UnboundChannelCollection() {
    // implementation is inherited, so it can only be set here in the body, after the base is
    // built, not in an initializer list.
    implementation = std::make_shared<OstrelLibraries::RepCapCollectionImplT<Channel>>(nullptr);
  }
};

// The dictionary's by-name access is the collection's: the whole name, case ignored. Only its
// failure for a missing name becomes "key not found"; every other failure passes on.
struct KeyNotFound : std::out_of_range {
  // Because it derives from std::out_of_range, a handler that does not know this type still
  // reports it as out of range, while ChannelByNameCatch matches it first.
  KeyNotFound() : std::out_of_range("key not found") {}
};

// Returns a reference into the collection, so getitem's SharedResult copies that shared pointer
// into a new handle.
Channel& ChannelByName(ChannelCollection& collection, const std::string& name) {
  try {
    return collection.GetItem(name);
  } catch (const OstrelLibraries::InvalidOperationException& e) {
    // The missing name is recognised only by the exact text. For the name CH1 the match is
    // "Physical name 'CH1' doesn't exist in RepCap collection."; any other wording passes through
    // unmapped.
    if (std::string(e.what()) == "Physical name '" + name + "' doesn't exist in RepCap collection.") throw KeyNotFound();
    // Rethrows the original object, so the standard sequence still sees its real type.
    throw;
  }
}

// The channel's new shared handle; a missing name is an argument out of range with no message.
struct ChannelByNameCatch {
  static void Handle() {
    // Rethrowing classifies the exception in flight, which works only inside an active handler
    // such as Frame's catch (...).
    try {
      throw;
    } catch (const KeyNotFound& e) {
      // The message argument is null and "key not found" goes in the parameter-name position, the
      // same form the list handler uses for out_of_range.
      Bridge::SetPendingArgumentException(Bridge::kArgumentOutOfRangeException, nullptr, e.what());
    } catch (...) {
      // Every other failure, including a plain std::out_of_range, takes the standard sequence.
      HandleCurrentException();
    }
  }
};

// The name of the iterator's entry, made a managed string only when it was taken.
struct KeyResult : StringResult {
  // Frame calls R::Make statically, so this hides StringResult::Make. A failed next-key gives null
  // rather than the managed form of an empty string.
  static Wire Make(const Value& value, bool failed) {
    return failed ? nullptr : Bridge::MakeManagedString(value.c_str());
  }
};

}  // namespace

// For example, ORVIX_PREFIXED(delete_Orvix___) becomes
// CSharp_MorvanefOrvixfBridge_delete_Orvix___, the name declared in RootExports.h.
#define ORVIX_PREFIXED(name) CSharp_MorvanefOrvixfBridge_##name

// ---- the root ----------------------------------------------------------------------------

ORVIX_C_API void* ORVIX_PREFIXED(new_Orvix__SWIG_0___)(const char* resourceName, unsigned int idQuery, unsigned int reset) {
  // A null resourceName is refused by StringArg before anything is built, and PointerResult::Early
  // returns null.
  return Function<PointerResult, StandardCatch, StringArg, BoolArg, BoolArg>::Run(
      [](const std::string& resource, bool id, bool doReset) { return NewRoot(resource, id, doReset); }, resourceName,
      idQuery, reset);
}

// The texts are checked in order (the options after the resource name), then the flags.
ORVIX_C_API void* ORVIX_PREFIXED(new_Orvix__SWIG_1___)(const char* resourceName, unsigned int idQuery, unsigned int reset,
                                                        const char* options) {
  // The shapes follow the order of the wire values passed below (resourceName, options, idQuery,
  // reset), not the C signature. The lambda then puts options last, as the constructor takes it.
  return Function<PointerResult, StandardCatch, StringArg, StringArg, BoolArg, BoolArg>::Run(
      [](const std::string& resource, const std::string& text, bool id, bool doReset) {
        return NewRoot(resource, id, doReset, text);
      },
      resourceName, options, idQuery, reset);
}

ORVIX_C_API void* ORVIX_PREFIXED(new_Orvix__SWIG_2___)(void* instance) {
  // PointerArg never refuses, so a null instance reaches the constructor unchanged.
  return Function<PointerResult, StandardCatch, PointerArg>::Run([](void* other) { return NewRoot(other); }, instance);
}

// Frees only the handle's shared_ptr; the root goes when its last reference does.
ORVIX_C_API void ORVIX_PREFIXED(delete_Orvix___)(void* self) { DeleteShared<Orvix>(self); }

ORVIX_C_API void ORVIX_PREFIXED(Orvix_Close___)(void* self) {
  // A null handle, or one holding an empty pointer, is refused as ArgumentNullException and Close
  // is not called.
  Export<VoidResult, Shared<Orvix>>::Run([](Orvix& root) { root.Close(); }, self);
}

ORVIX_C_API void* ORVIX_PREFIXED(Orvix_GetInstance___)(void* self) {
  return Export<PointerResult, Shared<Orvix>>::Run([](Orvix& root) { return root.GetInstance(); }, self);
}

ORVIX_C_API void ORVIX_PREFIXED(Orvix_GetDynamicRepCapNames___)(void* self, const char* repCapName, void* names) {
  // names is a plain pointer to a std::vector<std::string> that the member receives by non-const
  // reference. A null pointer is refused with the vector's own text after repCapName is checked.
  Export<VoidResult, Shared<Orvix>, StringArg, StringVectorArg>::Run(
      [](Orvix& root, const std::string& name, StringVector& list) { root.GetDynamicRepCapNames(name, list); }, self,
      repCapName, names);
}

// ---- the channel collection --------------------------------------------------------------

ORVIX_C_API void* ORVIX_PREFIXED(new_RepCapCollectionTOrvixOutputChannel___)() {
  // Makes two heap objects, the unbound collection and a shared_ptr to it typed as
  // ChannelCollection, so Shared<ChannelCollection> loads it like any other collection handle.
  return Function<PointerResult, StandardCatch>::Run(
      []() -> void* { return new std::shared_ptr<ChannelCollection>(std::make_shared<UnboundChannelCollection>()); });
}

ORVIX_C_API void ORVIX_PREFIXED(delete_RepCapCollectionTOrvixOutputChannel___)(void* self) {
  DeleteShared<ChannelCollection>(self);
}

ORVIX_C_API int ORVIX_PREFIXED(RepCapCollectionTOrvixOutputChannel_size___)(void* self) {
  // GetCount's result goes through ValueResult's static_cast to int.
  return Export<IntResult, Shared<ChannelCollection>>::Run([](ChannelCollection& c) { return c.GetCount(); }, self);
}

ORVIX_C_API void* ORVIX_PREFIXED(RepCapCollectionTOrvixOutputChannel_getitem___)(void* self, const char* name) {
  // ExportWith is used directly to put ChannelByNameCatch in place of the standard catch. A slot
  // holding an empty pointer returns null with no exception.
  return ExportWith<SharedResult<OrvixOutputChannel>, Shared<ChannelCollection>, StringArg>::RunCatching<ChannelByNameCatch>(
      [](ChannelCollection& c, const std::string& key) -> Channel& { return ChannelByName(c, key); }, self, {name});
}

ORVIX_C_API void ORVIX_PREFIXED(RepCapCollectionTOrvixOutputChannel_setitem___)(void* self, const char* name, void* channel) {
  // Assigns through the reference GetItem returns. A missing name fails with the collection's own
  // exception through the standard sequence, without the key-not-found mapping. A null channel
  // handle stores an empty pointer.
  Export<VoidResult, Shared<ChannelCollection>, StringArg, SharedArg<OrvixOutputChannel>>::Run(
      [](ChannelCollection& c, const std::string& key, const Channel& value) { c.GetItem(key) = value; }, self, name,
      channel);
}

ORVIX_C_API void* ORVIX_PREFIXED(RepCapCollectionTOrvixOutputChannel_create_iterator_begin___)(void* self) {
  // A plain heap iterator that the caller passes back to get_next_key and frees with
  // destroy_iterator.
  return Export<PointerResult, Shared<ChannelCollection>>::Run(
      [](ChannelCollection& c) -> void* { return new ChannelIterator(c.Begin()); }, self);
}

// An iterator at its end is not advanced: "invalid iterator", no name.
ORVIX_C_API void* ORVIX_PREFIXED(RepCapCollectionTOrvixOutputChannel_get_next_key___)(void* self, void* iterator) {
  return Export<KeyResult, Shared<ChannelCollection>, ObjectRefArg<ChannelIterator, kNullObjectText>>::Run(
      [](ChannelCollection& c, ChannelIterator& position) {
        // Checked before GetName, so the end position is never read. The out_of_range goes through
        // RaiseOutOfRange and KeyResult returns null.
        if (position == c.End()) throw std::out_of_range("invalid iterator");
        // Copied before Next moves the iterator, so the key is that of the entry the iterator
        // stood on when called.
        std::string key = position.GetName();
        c.Next(position);
        return key;
      },
      self, iterator);
}

ORVIX_C_API void ORVIX_PREFIXED(RepCapCollectionTOrvixOutputChannel_destroy_iterator___)(void* self, void* iterator) {
  // The iterator is captured rather than loaded, so null deletes nothing; if the collection handle
  // fails to load, the iterator is not freed.
  Export<VoidResult, Shared<ChannelCollection>>::Run([iterator](ChannelCollection&) { delete static_cast<ChannelIterator*>(iterator); },
                                                     self);
}

// ---- event arguments ---------------------------------------------------------------------

using ServiceRequestArgsArg = ObjectRefArg<const ServiceRequestEventArgs, Bridge::HandlerNames<ServiceRequestEventArgs>::kArgsNull>;

ORVIX_C_API void* ORVIX_PREFIXED(new_ServiceRequestEventArgs__SWIG_0___)(void* other) {
  // Copies the value class; a null handle is refused with the HandlerNames text.
  return Function<PointerResult, StandardCatch, ServiceRequestArgsArg>::Run(
      [](const ServiceRequestEventArgs& args) -> void* { return new ServiceRequestEventArgs(args); }, other);
}

ORVIX_C_API void* ORVIX_PREFIXED(new_ServiceRequestEventArgs__SWIG_1___)(int statusByte) {
  // Any int is cast to StatusByteFlags unchecked.
  return Function<PointerResult, StandardCatch, EnumArg<StatusByteFlags>>::Run(
      [](StatusByteFlags flags) -> void* { return new ServiceRequestEventArgs(flags); }, statusByte);
}

ORVIX_C_API int ORVIX_PREFIXED(ServiceRequestEventArgs_GetStatusByte___)(void* self) {
  // Event-argument handles are plain heap pointers, hence Object rather than Shared.
  return Export<EnumResult<StatusByteFlags>, Object<ServiceRequestEventArgs>>::Run(
      [](ServiceRequestEventArgs& args) { return args.GetStatusByte(); }, self);
}

ORVIX_C_API void ORVIX_PREFIXED(delete_ServiceRequestEventArgs___)(void* self) { DeleteObject<ServiceRequestEventArgs>(self); }

ORVIX_C_API void* ORVIX_PREFIXED(new_IviWarningEventArgs__SWIG_0___)(const char* code) {
  return Function<PointerResult, StandardCatch, StringArg>::Run(
      [](const std::string& c) -> void* { return new WarningArgs(c); }, code);
}

ORVIX_C_API void* ORVIX_PREFIXED(new_IviWarningEventArgs__SWIG_1___)(const char* code, const char* text) {
  // code is checked before text, so a null code is reported even when text is also null.
  return Function<PointerResult, StandardCatch, StringArg, StringArg>::Run(
      [](const std::string& c, const std::string& t) -> void* { return new WarningArgs(c, t); }, code, text);
}

ORVIX_C_API void* ORVIX_PREFIXED(IviWarningEventArgs_GetCode___)(void* self) {
  // On a member failure the managed form of the empty string is returned; a null handle gives
  // null.
  return Export<StringResult, Object<WarningArgs>>::Run([](WarningArgs& args) { return args.GetCode(); }, self);
}

ORVIX_C_API void* ORVIX_PREFIXED(IviWarningEventArgs_GetText___)(void* self) {
  return Export<StringResult, Object<WarningArgs>>::Run([](WarningArgs& args) { return args.GetText(); }, self);
}

ORVIX_C_API void ORVIX_PREFIXED(delete_IviWarningEventArgs___)(void* self) { DeleteObject<WarningArgs>(self); }

}  // namespace Morvane::Orvix
