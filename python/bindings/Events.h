#pragma once

// Python callables as subscribers of the driver's events.

#include "python/bindings/Toolkit.h"

namespace Morvane::OstrelLibraries::MvEventHandlerBinder {

namespace py = pybind11;

// A handler that calls a Python callable. It is keyed by the callable's underlying function
// (`func.__func__` of a bound method, else the callable), so that removing any bound method of
// the same function finds the subscription.
template <class Args>
class PyFuncT final : public MvEventHandlerT<Args> {
 public:
  // With the interpreter lock held.
  explicit PyFuncT(py::function func)
      : callback(std::move(func)),
        key(py::hasattr(callback, "__func__") ? callback.attr("__func__").ptr() : callback.ptr()) {}

  PyFuncT(const PyFuncT&) = delete;
  PyFuncT& operator=(const PyFuncT&) = delete;

  // May run on any thread: the reference to the callable is dropped with the interpreter lock
  // taken (and left alone once the interpreter is going away).
  ~PyFuncT() override {
    if (Py_IsInitialized() == 0 || _Py_IsFinalizing() != 0) {
      callback.release();
      return;
    }
    py::gil_scoped_acquire locked;
    callback = py::function();
  }

  // Calls the callable with the interpreter lock taken on the raising thread. A Python error is
  // reported through sys.unraisablehook and goes no further, so the next handler still runs
  // and nothing leaves an I/O library's callback.
  void OnEvent(const Args& args) override {
    py::gil_scoped_acquire locked;
    try {
      callback(Convert(args));
    } catch (py::error_already_set& e) {
      e.discard_as_unraisable(callback);
    } catch (const std::exception& e) {
      PyErr_SetString(PyExc_RuntimeError, e.what());
      PyErr_WriteUnraisable(callback.ptr());
    }
  }

  [[nodiscard]] bool IsSame(const MvEventHandler& other) const override {
    const auto* same = dynamic_cast<const PyFuncT*>(&other);
    return same != nullptr && same->key == key;
  }

  [[nodiscard]] bool IsOwn() const override { return true; }

 private:
  static py::object Convert(const IviWarningEventArgs& args) { return py::make_tuple(args.GetCode(), args.GetText()); }
  static py::object Convert(const Orvix::ServiceRequestEventArgs& args) {
    return py::cast(Orvix::ServiceRequestEventArgs(args));
  }

  py::function callback;
  PyObject* key;  // kept alive by `callback`
};

}  // namespace Morvane::OstrelLibraries::MvEventHandlerBinder

namespace Morvane::OstrelLibraries::Python {

// ServiceRequestEventArgs, WarningEvent, ServiceRequestEvent.
void bind_service_request_event_args(py::module_& m);
void bind_events(py::module_& m);

}  // namespace Morvane::OstrelLibraries::Python
