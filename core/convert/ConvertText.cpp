// Kernels of the text and path sources: ZString, std::string and PropertyPath. Text copies
// into text under every mode and becomes a number or bool only under UncheckedWithText, by
// parsing; every other pair passes only the empty value, and only under Checked.

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <string_view>

#include "core/convert/detail/KernelInstantiation.h"

namespace Morvane::Lumo::Internal::Detail {
namespace {

// Parsing never depends on the process's locale: the decimal point is always ".".
locale_t classicLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return locale;
}

double parseTerminated(const char* text, const char** end) {
  char* stop = nullptr;
  const locale_t locale = classicLocale();
  const double value = locale != locale_t{} ? strtod_l(text, &stop, locale) : std::strtod(text, &stop);
  *end = stop;
  return value;
}

}  // namespace

// A view may end before its block's zero byte (a slice); then only the view is parsed, from
// a zero-terminated copy.
double parseLeadingNumber(const ZString& text, bool& parsed) {
  const std::string_view view = text;
  const char* end = nullptr;
  double value = 0.0;
  if (view.data()[view.size()] == '\0') {
    value = parseTerminated(view.data(), &end);
    parsed = end != view.data();
  } else if (view.size() < 256) {
    char copy[256];
    std::memcpy(copy, view.data(), view.size());
    copy[view.size()] = '\0';
    value = parseTerminated(copy, &end);
    parsed = end != copy;
  } else {
    const std::string copy(view);
    value = parseTerminated(copy.c_str(), &end);
    parsed = end != copy.c_str();
  }
  return value;
}

bool parseBool(const ZString& text) {
  if (std::string_view(text) == "true") return true;
  bool parsed = false;
  const double value = parseLeadingNumber(text, parsed);
  return parsed && value != 0.0;  // NaN is not equal to zero: true
}

// By the path's own equality with the empty path, which owns no storage.
bool IsDefault<PropertyPath>::Call(const PropertyPath& value) {
  return value == PropertyPath();
}

ZString boolText(bool value) {
  return value ? ZString("true", 4) : ZString("false", 5);
}

}  // namespace Morvane::Lumo::Internal::Detail

namespace Morvane::Lumo::Internal {
LUMO_INSTANTIATE_KERNEL_ROWS((ZString))
LUMO_INSTANTIATE_ARRAY_KERNEL_ROWS((PropertyPath))
LUMO_INSTANTIATE_ELEMENT_KERNEL_ROWS((PropertyPath))
LUMO_INSTANTIATE_ARRAY_KERNEL_ROWS((std::string))
LUMO_INSTANTIATE_ELEMENT_KERNEL_ROWS((std::string))
}  // namespace Morvane::Lumo::Internal
