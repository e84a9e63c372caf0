/*
 * Exposes the driver's warning and service request events as Python classes whose add/remove
 * methods and += / -= operators subscribe Python callables, each wrapped in a PyFuncT handler.
 * Every subscription call builds a fresh handler from the callable while holding the interpreter
 * lock, then releases the lock only for the event's own += or -=. Removal works because the
 * throwaway handler compares equal to the subscribed one through PyFuncT's key.
 * ServiceRequestEventArgs is bound here as a Python class, because the handler casts each service
 * request's arguments to it when the event is raised.
 */
#include "python/bindings/Events.h"

namespace Morvane::OstrelLibraries::Python {

namespace {

// The PyFuncT handler for one event argument type.
template <class Args>
using Handler = MvEventHandlerBinder::PyFuncT<Args>;

// Subscription never waits for the event's mutex with the interpreter lock held (a raising
// thread holds that mutex while it waits for the interpreter lock). The handler is made and
// dropped with the lock held; only += and -= run without it.
template <class Args>
void add_handler(MvEventT<Args>& event, py::function func) {
  // Built with the interpreter lock held because PyFuncT's constructor reads the callable's
  // attributes.
  std::shared_ptr<MvEventHandlerT<Args>> handler = std::make_shared<Handler<Args>>(std::move(func));
  // Locals are destroyed in reverse order, so the lock is taken back before handler is released.
  // The driver may hold its own reference, so the handler can outlive this call.
  py::gil_scoped_release unlocked;
  event += handler;
}

template <class Args>
void remove_handler(MvEventT<Args>& event, py::function func) {
  // This handler is never subscribed. It only carries the callable's key so that -= can find the
  // subscribed handler through IsSame, even for a different bound method of the same function.
  std::shared_ptr<MvEventHandlerT<Args>> handler = std::make_shared<Handler<Args>>(std::move(func));
  py::gil_scoped_release unlocked;
  // handler is dropped after the lock is taken back, as in add_handler.
  event -= handler;
}

template <class Args>
void bind_event(py::module_& m, const char* name, const std::string& doc) {
  using Event = MvEventT<Args>;
  const std::string add_doc = doc_lines({"add event handler"}, 16, 12);
  const std::string remove_doc = doc_lines({"remove event handler"}, 16, 12);
  // py::module_local keeps this event class's registration private to this extension module.
  py::class_<Event>(m, name, doc.c_str(), py::module_local())
      .def("add", &add_handler<Args>, py::arg("func"), add_doc.c_str())
      .def("remove", &remove_handler<Args>, py::arg("func"), remove_doc.c_str())
      .def(
          "__iadd__",
          [](Event& event, py::function func) -> Event& {
            add_handler(event, std::move(func));
            return event;
          },
          py::arg("func"), py::return_value_policy::reference_internal, add_doc.c_str())
      .def(
          "__isub__",
          [](Event& event, py::function func) -> Event& {
            remove_handler(event, std::move(func));
            return event;
          },
          py::arg("func"), py::return_value_policy::reference_internal, remove_doc.c_str());
}

}  // namespace

// Held by std::shared_ptr. The constructor takes a StatusByteFlags, and status_byte returns the
// stored GetStatusByte value as that enumeration.
void bind_service_request_event_args(py::module_& m) {
  using Orvix::ServiceRequestEventArgs;
  py::class_<ServiceRequestEventArgs, std::shared_ptr<ServiceRequestEventArgs>>(
      m, "ServiceRequestEventArgs", doc_lines({"VISA Service Request (SRQ) event callback args class."}).c_str(),
      py::module_local())
      .def(py::init<Orvix::StatusByteFlags>(), py::arg("status_byte"),
           doc_lines({"Creates a new instance of the ServiceRequestEventArgs class.", "",
                      ":param StatusByteFlags status_byte: The value of the status byte register at the time of "
                      "the Service Request occurrance.",
                      ":return: None"})
               .c_str())
      .def_property_readonly(
          "status_byte", [](ServiceRequestEventArgs& args) { return args.GetStatusByte(); },
          doc_lines({"The value of the status byte register at the time of the Service Request occurrance.", "",
                     ":access: ReadOnly", ":type: StatusByteFlags"})
              .c_str());
}

// PyFuncT passes a warning to the callable as a (code, text) tuple and a service request as a
// copied ServiceRequestEventArgs.
void bind_events(py::module_& m) {
  bind_event<IviWarningEventArgs>(
      m, "WarningEvent",
      doc_lines({"WarningEvent is a :ref:`mvevent-label` class with the event argument type tuple[str, str]"}, 12, 8));
  bind_event<Orvix::ServiceRequestEventArgs>(
      m, "ServiceRequestEvent",
      doc_lines({"ServiceRequestEvent is a :ref:`mvevent-label` class with the event argument type "
                 ":class:`ServiceRequestEventArgs`"},
                12, 8));
}

}  // namespace Morvane::OstrelLibraries::Python
