// DriverIdentity, DriverOperation and DriverUtility: the driver's inherent interfaces.

#include "python/Module.h"

namespace Morvane::OstrelLibraries::Python {

namespace {

// identifier, description and revision answer what the module's attributes hold when asked.
void bind_module_attribute(DriverClass<Orvix::IviDriverIdentity>& cls, py::module_& m, const char* name,
                           const char* attribute, const std::string& text) {
  // The module object is captured by value, so each getter holds its own reference and reads the
  // attribute again on every access. A missing attribute, or one that is not a str, raises on that
  // read rather than at binding time.
  py::object module = m;
  cls.def_property_readonly(
      name,
      [module, attribute](Orvix::IviDriverIdentity&) { return module.attr(attribute).cast<std::string>(); },
      doc_lines({text, "", ":access: ReadOnly", ":type: str"}).c_str());
}

}  // namespace

void bind_inherent_classes(py::module_& m) {
  auto identity = register_driver_class<Orvix::IviDriverIdentity>(
      m, doc_lines({"The driver identity node in the driver hierarchy."}));
  // Rows are bound first. The rule table skips the Identifier, Description and Revision rows, so
  // the three hand-bound properties below add those members in their place.
  bind_rows(identity);
  bind_module_attribute(identity, m, "identifier", "__identifier__",
                        "The case-sensitive unique identifier of the implementing  instrument driver.");
  bind_module_attribute(identity, m, "description", "__description__",
                        "A brief description of the implementing instrument driver.");
  // The revision property reads __version__, not an attribute named after the property.
  bind_module_attribute(identity, m, "revision", "__version__",
                        "Version information about the implementing instrument driver.");

  auto operation = register_driver_class<Orvix::IviDriverOperation>(
      m, doc_lines({"The driver operation node in the driver hierarchy."}));
  bind_rows(operation);

  auto utility = register_driver_class<Orvix::IviDriverUtility>(
      m, doc_lines({"The driver utility node in the driver hierarchy."}));
  bind_rows(utility);
}

}  // namespace Morvane::OstrelLibraries::Python
