#include "driver/io/VisaLoader.h"

#include <dlfcn.h>

#include <string>
#include <type_traits>

#include <boost/function/function_base.hpp>
#include <boost/system/system_error.hpp>

#ifndef ORVIX_VISA_LIBRARY
#  define ORVIX_VISA_LIBRARY "libvisa.so"
#endif

namespace Morvane::Visa {
namespace {

// The dynamic loader's text for its last failure, or `fallback` when it has none.
std::string LastLoaderError(const char* fallback) {
  const char* text = ::dlerror();
  return text != nullptr ? text : fallback;
}

}  // namespace

VisaLoader::VisaLoader() : libraryPath(ORVIX_VISA_LIBRARY) {
  // A bare name lets the dynamic loader search as it does for any library (LD_LIBRARY_PATH, the
  // cache, the system folders). RTLD_NOW finds a broken library here rather than mid-session.
  library = ::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) loadError = LastLoaderError("cannot load the VISA library");
}

VisaLoader::~VisaLoader() {
  if (library != nullptr && !keepLoaded) ::dlclose(library);
}

void VisaLoader::Load() {
  if (library == nullptr) {
    library = ::dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) loadError = LastLoaderError("cannot load the VISA library");
  }
  // Never dlsym on a null handle: glibc would search the whole process instead.
  if (library == nullptr)
    throw boost::system::system_error(make_error_code(boost::system::errc::no_such_file_or_directory), loadError);
  auto bind = [this](const char* name, auto& slot) {
    ::dlerror();
    void* symbol = ::dlsym(library, name);
    if (symbol == nullptr)
      throw boost::system::system_error(make_error_code(boost::system::errc::function_not_supported),
                                        LastLoaderError(name));
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(symbol);
  };
#define ORVIX_VISA_BIND(use, name, parameters, arguments) bind(#name, name##Slot);
  ORVIX_VISA_FUNCTIONS(ORVIX_VISA_BIND)
#undef ORVIX_VISA_BIND
}

// An unbound slot raises boost::bad_function_call, as calling an empty function object does.
#define ORVIX_VISA_DEFINE_Call(name, parameters, arguments)       \
  ViStatus VisaLoader::name parameters {                          \
    if (name##Slot == nullptr) throw boost::bad_function_call();  \
    return name##Slot arguments;                                  \
  }
#define ORVIX_VISA_DEFINE_Describe(name, parameters, arguments)   \
  void VisaLoader::name parameters {                              \
    if (name##Slot == nullptr) throw boost::bad_function_call();  \
    name##Slot arguments;                                         \
  }
#define ORVIX_VISA_DEFINE_BindOnly(name, parameters, arguments)
#define ORVIX_VISA_DEFINE(use, name, parameters, arguments) ORVIX_VISA_DEFINE_##use(name, parameters, arguments)
ORVIX_VISA_FUNCTIONS(ORVIX_VISA_DEFINE)

}  // namespace Morvane::Visa
