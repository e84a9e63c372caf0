// orvix_test_addon: a test-only extension module that works beside morvane_orvix as an add-on
// would: it shares a driver through a capsule, raises the driver's warning event on a thread of
// its own, binds a fake handle through the binding toolkit, and scripts the test VISA library.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "python/bindings/Events.h"
#include "python/numpy/AnyVectorCaster.h"
#include "tests/support/fakevisa/FakeVisa.h"

namespace Morvane::Test::PythonAddon {

namespace py = pybind11;
namespace Py = OstrelLibraries::Python;
using Orvix::MaxMinDef;
using Seconds = std::chrono::duration<double>;
using TimePoint = std::chrono::system_clock::time_point;

// One member of each kind the toolkit binds; `Block` waits for `Release` from another thread.
class FakeHandle {
 public:
  double GetLevel() const { return level; }
  void SetLevel(double value) { level = value; }
  double GetLevel(MaxMinDef value) { return 100.0 + static_cast<int>(value); }
  void SetLevel(MaxMinDef value) { level = -static_cast<double>(static_cast<int>(value)); }
  Seconds GetDelay() { return delay; }
  void SetDelay(const Seconds& value) { delay = value; }
  void SetRawDelay(double seconds) { delay = Seconds(seconds); }
  double GetRawDelay() { return delay.count(); }
  TimePoint GetWhen() { return when; }
  void SetWhen(const TimePoint& value) { when = value; }
  std::int64_t GetWhenTicks() { return when.time_since_epoch().count(); }
  int GetCount() const { return count; }
  int AddNumbers(int firstValue, int secondValue) { return count = firstValue + secondValue; }
  void Block() {
    std::unique_lock lock(mutex);
    released.wait(lock, [this] { return open; });
  }
  void Release() {
    std::lock_guard lock(mutex);
    open = true;
    released.notify_all();
  }

 private:
  double level = 0.0;
  Seconds delay{0.0};
  TimePoint when{};
  int count = 0;
  std::mutex mutex;
  std::condition_variable released;
  bool open = false;
};

constexpr const char* handle_name(std::type_identity<FakeHandle>) { return "FakeHandle"; }

void bind_fake_handle(py::module_& m) {
  auto cls = Py::register_driver_class<FakeHandle>(m);
  Py::RowBinder<FakeHandle> rows(cls);
  rows.prop_lim<double>("Level", static_cast<double (FakeHandle::*)() const>(&FakeHandle::GetLevel),
                        static_cast<double (FakeHandle::*)(MaxMinDef)>(&FakeHandle::GetLevel),
                        static_cast<void (FakeHandle::*)(double)>(&FakeHandle::SetLevel),
                        static_cast<void (FakeHandle::*)(MaxMinDef)>(&FakeHandle::SetLevel));
  rows.prop<Seconds>("Delay", &FakeHandle::GetDelay, &FakeHandle::SetDelay);
  rows.prop<TimePoint>("When", &FakeHandle::GetWhen, &FakeHandle::SetWhen);
  rows.prop_ro<int>("Count", &FakeHandle::GetCount);
  rows.method("SetRawDelay", &FakeHandle::SetRawDelay, "(seconds)", Py::Lock::Release);
  rows.method("GetRawDelay", &FakeHandle::GetRawDelay, "()", Py::Lock::Release);
  rows.method("GetWhenTicks", &FakeHandle::GetWhenTicks, "()", Py::Lock::Release);
  rows.method("AddNumbers", &FakeHandle::AddNumbers, "(firstValue, secondValue)", Py::Lock::Release);
  rows.method("Block", &FakeHandle::Block, "()", Py::Lock::Release);
  rows.method("Release", &FakeHandle::Release, "()", Py::Lock::Release);
  m.def("make_fake_handle", [] { return std::make_shared<FakeHandle>(); });
}

// The add-on's own share of a driver, made from what morvane_orvix's get_instance() returned.
void bind_shared_driver(py::module_& m) {
  using Orvix::Orvix;
  py::class_<Orvix, std::shared_ptr<Orvix>>(m, "SharedDriver", py::module_local())
      .def(py::init([](void* instance) {
        std::unique_ptr<Orvix> driver;
        {
          py::gil_scoped_release unlocked;
          driver = std::make_unique<Orvix>(instance);
        }
        return Py::own_root(std::move(driver));
      }))
      .def("get_instance", [](Orvix& d) { return py::capsule(d.GetInstance()); })
      .def("simulate", [](Orvix& d) { return d.DriverOperation()->GetSimulate(); },
           py::call_guard<py::gil_scoped_release>())
      .def("warning_handler_count", [](Orvix& d) { return d.DriverOperation()->GetWarning().GetHandlerCount(); },
           py::call_guard<py::gil_scoped_release>())
      // Raises the warning event `times` times on a new thread and waits for it, with the
      // interpreter lock released (the handlers take it on that thread).
      .def(
          "raise_warning",
          [](Orvix& d, const std::string& code, const std::string& text, int times) {
            auto& event = d.DriverOperation()->GetWarning();
            std::thread raiser([&] {
              for (int i = 0; i < times; ++i) event.Raise(OstrelLibraries::IviWarningEventArgs(code, text));
            });
            raiser.join();
          },
          py::arg("code"), py::arg("text"), py::arg("times") = 1, py::call_guard<py::gil_scoped_release>());
}

// The test VISA library's scripted instrument, which non-simulated drivers on "...::INSTR"
// resources talk to (this module links the library, so the driver's dlopen finds the same copy).
void bind_fake_visa(py::module_& m) {
  m.def("visa_reset", &FakeVisa::Reset);
  m.def("visa_queue_response", [](const std::string& bytes) { FakeVisa::QueueResponse(bytes); });
  m.def("visa_written", &FakeVisa::Written);
  // Raises a service request on the library's own thread for the last instrument session.
  m.def("visa_raise_service_request",
        [](int status_byte) {
          return FakeVisa::RaiseServiceRequest(FakeVisa::LastInstrumentSession(), static_cast<std::uint16_t>(status_byte));
        },
        py::arg("status_byte"), py::call_guard<py::gil_scoped_release>());
}

}  // namespace Morvane::Test::PythonAddon

namespace Morvane::Test::PythonAddon {

// Fake array members over the module's caster and callbacks: what the driver would see of an
// argument (its address, count and elements), a result filled or grown by the "driver", and a
// driver that resizes its argument.
template <class T>
void bind_array_fakes(py::module_& m, const std::string& suffix) {
  using Vector = Quenly::AnyVector<T>;
  m.def(("view_" + suffix).c_str(), [](const Vector& v) {
    const T* data = v.GetSpan()->data;
    return py::make_tuple(reinterpret_cast<std::uintptr_t>(data), v.Size(), std::vector<T>(data, data + v.Size()));
  }, py::arg("data"));
  m.def(("resize_" + suffix).c_str(), [](const Vector& v, std::int64_t count) {
    Vector copy = v;
    copy.Resize(count);
  }, py::arg("data"), py::arg("count"));
  // Grows the result to `count` elements and writes 0, 1, ...; throws after writing `fail_at`.
  m.def(("fill_" + suffix).c_str(), [](std::int64_t count, std::int64_t fail_at) {
    return Py::fill_result<T>([&](Vector& v) {
      v.Resize(count);
      for (std::int64_t i = 0; i < count; ++i) {
        v.GetSpan()->data[i] = static_cast<T>(i);
        if (i == fail_at) throw std::runtime_error("fill failed");
      }
    });
  }, py::arg("count"), py::arg("fail_at") = -1);
}

// What the driver sees of an enumeration list: the int32 values of the temporary array.
void bind_enumeration_fake(py::module_& m) {
  m.def("view_play_controls", [](const std::vector<Orvix::ArbitraryPlayControl>& values) {
    const Py::EnumerationArray<Orvix::ArbitraryPlayControl> array(values);
    const auto* data = reinterpret_cast<const std::int32_t*>(array.view.GetSpan()->data);
    return std::vector<std::int32_t>(data, data + array.view.Size());
  }, py::arg("play_control"));
}

}  // namespace Morvane::Test::PythonAddon

PYBIND11_MODULE(orvix_test_addon, m) {
  Morvane::Test::PythonAddon::bind_enumeration_fake(m);
  Morvane::Test::PythonAddon::bind_array_fakes<unsigned char>(m, "uint8");
  Morvane::Test::PythonAddon::bind_array_fakes<int>(m, "int32");
  Morvane::Test::PythonAddon::bind_array_fakes<float>(m, "single");
  Morvane::Test::PythonAddon::bind_array_fakes<double>(m, "double");
  // The enumerations (MaxMinDef) are morvane_orvix's.
  pybind11::module_::import("morvane_orvix");
  Morvane::Test::PythonAddon::bind_fake_handle(m);
  Morvane::Test::PythonAddon::bind_shared_driver(m);
  Morvane::Test::PythonAddon::bind_fake_visa(m);
}
