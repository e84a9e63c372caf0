// Orvix: the root class, which opens a driver or shares one with an add-on module through a
// capsule, and hands out the driver's interfaces.

#include <array>

#include "python/Module.h"

namespace Morvane::OstrelLibraries::Python {

namespace {

using Orvix::Orvix;

// Builds the driver with the interpreter lock released (start-up talks to the instrument and
// takes the driver mutex); the holder's deleter releases it again when the tree goes.
template <class... A>
std::shared_ptr<Orvix> open_root(A&&... args) {
  std::unique_ptr<Orvix> root;
  {
    py::gil_scoped_release unlocked;
    root = std::make_unique<Orvix>(std::forward<A>(args)...);
  }
  return own_root(std::move(root));
}

template <class Child>
void bind_root_child(DriverClass<Orvix>& cls, const std::string& name, const std::shared_ptr<Child>& (Orvix::*accessor)() const) {
  // A feature class that is not bound yet has no property either.
  if (!is_registered<Child>()) return;
  cls.def_property_readonly(
      name.c_str(), [accessor](const std::shared_ptr<Orvix>& self) { return share_child(self, ((*self).*accessor)()); },
      sub_interface_doc(py_type_name<Child>()).c_str());
}

// Binds the first-level handle named `wanted` (none for a feature class not bound yet).
struct RootChildBinder {
  DriverClass<Orvix>& cls;
  std::string_view wanted;
  bool found = false;

  template <class Child>
  void child(std::string_view accessor, const std::shared_ptr<Child>& (Orvix::*get)() const) {
    if (accessor != wanted) return;
    found = true;
    bind_root_child(cls, snake_case(accessor), get);
  }
};

// The order of the properties.
constexpr std::array<std::string_view, 12> kRootChildOrder{
    "DriverOperation", "Identity", "Utility", "System", "Status", "Output", "OutputChannels",
    "Calibration", "Display", "Memory", "StateStorage", "ReferenceOscillator"};

std::string constructor_doc(const std::vector<std::string>& parameters, bool opens_session) {
  std::vector<std::string> lines{opens_session ? "Opens an I/O session to the instrument and initializes the driver."
                                               : "Shares the driver of another Orvix object.",
                                 "", ":Parameters:"};
  for (const auto& p : parameters) lines.push_back("    * " + p);
  lines.push_back(":Returns: None");
  if (opens_session) {
    lines.insert(lines.end(), {":remarks:", "    .. raw:: html", "",
                               "        See <a href=\"creating_driver_instance.html\">Creating a driver "
                               "instance</a> for the resource names and option strings."});
  }
  return doc_lines(lines);
}

}  // namespace

void bind_root(py::module_& m) {
  auto cls = register_driver_class<Orvix>(m, doc_lines({"Root interface of driver hierarchy."}));
  const std::string resource = "resource_name (str) - The instrument's VISA resource name.";
  const std::string id_query = "id_query (bool) - Whether to check that the instrument is a supported model.";
  const std::string reset = "reset (bool) - Whether to reset the instrument.";
  cls.def(py::init([](const std::string& resource_name, bool id_query, bool reset) {
            return open_root(resource_name, id_query, reset);
          }),
          py::arg("resource_name"), py::arg("id_query"), py::arg("reset"),
          constructor_doc({resource, id_query, reset}, true).c_str());
  cls.def(py::init([](const std::string& resource_name, bool id_query, bool reset, const std::string& options) {
            return open_root(resource_name, id_query, reset, options);
          }),
          py::arg("resource_name"), py::arg("id_query"), py::arg("reset"), py::arg("options"),
          constructor_doc({resource, id_query, reset, "options (str) - The driver option string."}, true).c_str());
  cls.def("close", &Orvix::Close, py::call_guard<py::gil_scoped_release>(),
          doc_lines({"Closes the I/O session to the instrument.", "", ":return: None"}).c_str());

  for (std::string_view accessor : kRootChildOrder) {
    RootChildBinder binder{cls, accessor};
    Morvane::Orvix::members::visit_root_children(binder);
    if (!binder.found) throw std::logic_error("no root child " + std::string(accessor));
  }

  cls.def(
      "__enter__", [](const std::shared_ptr<Orvix>& self) { return self; },
      doc_lines({"Enters a with block: the driver itself.", "", ":return: Orvix"}).c_str());
  cls.def(
      "__exit__", [](Orvix& self, const py::object&, const py::object&, const py::object&) { self.Close(); },
      py::call_guard<py::gil_scoped_release>(),
      doc_lines({"Leaves a with block: closes the I/O session. An exception of the block goes on.", "",
                 ":return: None"})
          .c_str());
  cls.def(
      "get_instance",
      [](Orvix& self) -> py::object {
        void* instance = self.GetInstance();
        if (instance == nullptr) return py::none();
        return py::capsule(instance);
      },
      doc_lines({"Get the pointer to the root impl class of the Api. This is used to share Zad instance between "
                 "main driver and add-on.",
                 "", ":return: capsule"})
          .c_str());
  // Only the address of a live Orvix object is accepted (ValueError "Invalid Argument" otherwise).
  cls.def(py::init([](void* instance) { return open_root(instance); }), py::arg("instance"),
          constructor_doc({"instance (capsule) - What get_instance() of a live Orvix object returned, or that "
                           "object itself."},
                          false)
              .c_str());
}

}  // namespace Morvane::OstrelLibraries::Python
