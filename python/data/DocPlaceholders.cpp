/*
 * Fills a docstring template for one element type by replacing each placeholder with text derived
 * from the class suffix. replace_all rebuilds the string in one pass per placeholder, and
 * numpy_type_name looks the suffix up in a fixed table.
 */
#include "python/data/DocPlaceholders.h"

#include <array>
#include <string_view>
#include <utility>

namespace Morvane::OstrelLibraries::Python {

namespace {

void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  // Searching resumes just past the replaced placeholder, so a value that contains the placeholder
  // is never expanded again; for "a_X_b" and placeholder "_X_", the result is "a", the value, then
  // "b".
  for (std::size_t at; (at = text.find(placeholder, from)) != std::string::npos; from = at + placeholder.size()) {
    out.append(text, from, at - from);
    out.append(value);
  }
  out.append(text, from);
  text = std::move(out);
}

std::string_view numpy_type_name(const std::string& suffix) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kTable{{
      {"Int64", "int64"}, {"Int32", "int32"}, {"Int16", "int16"},
      {"Byte", "int8"}, {"Single", "single"}, {"Double", "double"}}};
  for (const auto& [name, numpy] : kTable)
    if (name == suffix) return numpy;
  // An unknown suffix gives an empty view, so _NUMPY_TYPE_ is removed rather than left in the
  // text.
  return {};
}

}  // namespace

const char* expand_doc_placeholders(std::string& docstring, const std::string& suffix) {
  std::string data_type = suffix;
  // ASCII only: the interpreter sets the process locale, which must not change the text.
  if (!data_type.empty() && data_type[0] >= 'a' && data_type[0] <= 'z')
    data_type[0] = static_cast<char>(data_type[0] - 'a' + 'A');
  // In byte order of the placeholder names.
  replace_all(docstring, "_DATA_TYPE_", data_type);
  replace_all(docstring, "_NAME_SUFFIX_", suffix);
  replace_all(docstring, "_NUMPY_TYPE_", numpy_type_name(suffix));
  // The pointer stays valid only while `docstring` lives unchanged.
  return docstring.c_str();
}

}  // namespace Morvane::OstrelLibraries::Python
