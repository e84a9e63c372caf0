#pragma once

// Docstring templates shared by the six element types of a data-class family name the type
// through three placeholders: _DATA_TYPE_ (the suffix with its first letter in upper case),
// _NAME_SUFFIX_ (the suffix itself) and _NUMPY_TYPE_ (numpy's name of the element type).

#include <string>

namespace Morvane::OstrelLibraries::Python {

// Replaces every placeholder in `docstring` for the class suffix ("Int64", "Int32", "Int16",
// "Byte", "Single", "Double") and returns the rewritten text's characters. A suffix that names
// no numpy type leaves _NUMPY_TYPE_ empty.
const char* expand_doc_placeholders(std::string& docstring, const std::string& suffix);

}  // namespace Morvane::OstrelLibraries::Python
