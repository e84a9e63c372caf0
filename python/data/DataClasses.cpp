// The waveform and spectrum data classes: Waveform<suffix> and Spectrum<suffix> for the six
// element types, bound whatever the environment switch says. Texts that name the element type
// are templates filled by expand_doc_placeholders.

#include <array>

#include "python/Module.h"
#include "python/data/ArrayArguments.h"
#include "python/data/DocPlaceholders.h"
#include "python/data/Spectrum.h"
#include "python/data/Waveform.h"

namespace Morvane::OstrelLibraries::Python {

namespace {

// Every class is held by std::shared_ptr, so the factory constructors below can return
// std::make_shared results directly as the instance's holder.
template <class C>
using DataClass = py::class_<C, std::shared_ptr<C>>;
using Seconds = std::chrono::duration<double>;
using TimePoint = std::chrono::system_clock::time_point;
// The clock's epoch: the trigger time where none is given.
const TimePoint kEpoch{};

// Type names in parameter lists, as links to their documentation.
const std::string kInt = "`int <https://docs.python.org/3/library/functions.html#int>`_";
// Link texts are only put into docstrings. kInt, kTimedelta and kDatetime carry no placeholder, so
// they read the same for every element type.
const std::string kTimedelta =
    "`datetime.timedelta <https://docs.python.org/3/library/datetime.html#timedelta-objects>`_";
const std::string kDatetime = "`datetime.datetime <https://docs.python.org/3/library/datetime.html#datetime-objects>`_";
// Carries the _NUMPY_TYPE_ placeholder, so any text that includes kArray must pass through expand
// with the class suffix before it is bound.
const std::string kArray =
    "`numpy.ndarray <https://numpy.org/doc/stable/reference/generated/numpy.ndarray.html>`_ [dtype:_NUMPY_TYPE_]";

// Takes the text by value so expand_doc_placeholders can fill the placeholders in place on a
// private copy, which is then returned. The shared constants it was built from stay untouched and
// can be expanded again for the next suffix.
std::string expand(std::string text, const std::string& suffix) {
  expand_doc_placeholders(text, suffix);
  return text;
}

// The class "<Name><suffix>" with its docstring and the default constructor.
template <class C>
DataClass<C> register_data_class(py::module_& m, const std::string& name, const std::string& noun,
                                 const std::string& suffix) {
  // The Python name joins name and suffix, for example "Waveform" and "Int16" give
  // "WaveformInt16". py::module_local keeps the type registration private to this module. pybind11
  // copies the docstring, so the temporary behind .c_str() may end with the statement.
  DataClass<C> cls(m, (name + suffix).c_str(),
                   expand("\n        The default implementation of the " + noun +
                              " class with data type _DATA_TYPE_\n        ",
                          suffix)
                       .c_str(),
                   py::module_local());
  // pybind11 tries constructor overloads in the order they are defined, and this zero-argument
  // form matches only a call with no arguments.
  cls.def(py::init<>());
  return cls;
}

// Builds a property docstring. For example, ("The index.", true, "int") yields the lines "The
// index.", "", ":access: ReadWrite" and ":type: int", which doc_lines then joins.
std::string property_doc(const std::string& text, bool writable, const std::string& type) {
  return doc_lines({text, "", writable ? ":access: ReadWrite" : ":access: ReadOnly", ":type: " + type});
}

// ":Parameters:" with one bullet per argument, then ":Returns: None".
std::string parameters_doc(const std::vector<std::string>& text, const std::vector<std::string>& parameters) {
  // Starts from a copy of the caller's description lines, so a shared vector such as
  // configure_text can be reused for several overloads.
  std::vector<std::string> lines = text;
  // A blank line separates the description from the parameter section.
  lines.insert(lines.end(), {"", ":Parameters:"});
  // Each parameter text is indented four spaces as a "* " bullet. Two parameters therefore give
  // two bullet lines in the order passed.
  for (const auto& p : parameters) lines.push_back("    * " + p);
  // Every method documented through this helper returns None to Python, so the returns line is
  // fixed.
  lines.push_back(":Returns: None");
  return doc_lines(lines);
}

// What both families share, in their order of binding: element access first ...
template <class C>
void bind_elements(DataClass<C>& cls, const std::string& suffix, const std::string& noun) {
  using T = typename C::Element;
  // Bound straight to the member function. The placeholder in kArray is filled for this suffix
  // before the text becomes the docstring.
  cls.def("get_all_elements", &C::GetAllElements,
          expand(doc_lines({"Returns a copy of the entire data array of the " + noun + ".", "",
                            ":return: A new array holding every element of the data array.", ":rtype: " + kArray}),
                 suffix)
              .c_str());
  // The parameter lines are plain ":param int ..." fields, but the return type still comes from
  // kArray and so needs expand.
  cls.def("get_elements", &C::GetElements,
          expand(doc_lines({"Returns a copy of count elements of the data array, from index on.", "",
                            ":param int index: The index of the first element to copy.",
                            ":param int count: The number of elements to copy.",
                            ":return: A new array holding the elements.", ":rtype: " + kArray}),
                 suffix)
              .c_str());
  // Shared by both put_elements overloads. It still holds _NUMPY_TYPE_ and is expanded inside each
  // parameters_doc call.
  const std::string data_parameter = "data (" + kArray + ") - The elements to write, in memory order.";
  // ElementArray makes the argument C-contiguous and aligned. An ndarray of T that already meets
  // this is passed as it is, and anything else numpy can convert is copied first. The two
  // put_elements overloads differ in their number of arguments, so a call picks one by its
  // argument count.
  cls.def(
      "put_elements", [](C& self, const ElementArray<T>& data) { self.PutElements(data.array); }, py::arg("data"),
      expand(parameters_doc({"Writes the elements of data into the data array from its first element on, growing",
                             "the capacity when the data array is too small."},
                            {data_parameter}),
             suffix)
          .c_str());
  // The index is a signed 64-bit integer here, unlike the unsigned index of __getitem__ and
  // __setitem__. Its range is handled by PutElements.
  cls.def(
      "put_elements",
      [](C& self, std::int64_t index, const ElementArray<T>& data) { self.PutElements(index, data.array); },
      py::arg("index"), py::arg("data"),
      expand(parameters_doc({"Writes the elements of data into the data array from index on, growing the capacity",
                             "when the data array is too small."},
                            {"index (" + kInt + ") - The index of the first element to write.", data_parameter}),
             suffix)
          .c_str());
  // The index is std::uint64_t, so a negative Python int cannot convert. Self[-1] then matches no
  // overload and raises TypeError instead of counting from the end.
  cls.def(
      "__getitem__", [](const C& self, std::uint64_t index) { return self.GetItem(index); }, py::arg("index"),
      expand(doc_lines({"Returns one element of the data array.", "", ":Parameters:",
                        "    * index (" + kInt + ") - The index of the element.", ":Returns: The element.",
                        ":rtype: _NUMPY_TYPE_"}),
             suffix)
          .c_str());
  // The value is converted by pybind11's caster for T. For the integer classes the value must
  // convert to that C++ integer type, or the call fails with TypeError.
  cls.def(
      "__setitem__", [](C& self, std::uint64_t index, T value) { self.SetItem(index, value); }, py::arg("index"),
      py::arg("value"),
      expand(parameters_doc({"Sets one element of the data array."},
                            {"index (" + kInt + ") - The index of the element.",
                             "value (_NUMPY_TYPE_) - The new value of the element."}),
             suffix)
          .c_str());
}

// ... then the storage properties ...
template <class C>
void bind_storage(DataClass<C>& cls, const std::string& suffix, const std::string& noun, const char* capacity_doc) {
  using T = typename C::Element;
  // The getter hands out GetData's array itself, not a copy. The setter needs StorageArray's
  // C-contiguous, aligned and writeable array. For example, assigning a Fortran-order or read-only
  // array installs a converted copy, so later writes to the caller's array no longer reach the
  // data array.
  cls.def_property(
      "data", [](const C& self) { return self.GetData(); },
      [](C& self, const StorageArray<T>& array) { self.SetData(array.array); },
      expand(property_doc("The data array of the " + noun +
                              ": the array itself, not a copy. Assigning an array makes it the data array.",
                          true, kArray),
             suffix)
          .c_str());
  // The capacity docstring is passed ready-made because it holds no placeholder.
  cls.def_property("capacity", &C::GetCapacity, &C::SetCapacity, capacity_doc);
}

// ... and the valid points, scale, offset and trigger time.
template <class C>
void bind_first_valid_point_offset_scale(DataClass<C>& cls, const std::string& noun) {
  // These three properties are read-write for every element type. Their docstrings pass through
  // property_doc without expand, because their type names are fixed.
  cls.def_property("first_valid_point", &C::GetFirstValidPoint, &C::SetFirstValidPoint,
                   property_doc("The index of the first valid point in the data array.", true, "int").c_str());
  cls.def_property("offset", &C::GetOffset, &C::SetOffset,
                   property_doc("The offset added after scaling to convert an integer element to a physical value. "
                                "Fixed at 0.0 for floating-point data.",
                                true, "float")
                       .c_str());
  // The text states that scale is fixed at 1.0 and offset at 0.0 for floating-point data. What a
  // setter does in that case is decided by SetScale and SetOffset, not here.
  cls.def_property("scale", &C::GetScale, &C::SetScale,
                   property_doc("The factor applied to an integer element to convert it to a physical value. Fixed "
                                "at 1.0 for floating-point data.",
                                true, "float")
                       .c_str());
}

// Kept apart from the other properties so each family can bind trigger_time at its own place in
// the binding order.
template <class C>
void bind_trigger_time(DataClass<C>& cls, const std::string& noun) {
  cls.def_property("trigger_time", &C::GetTriggerTime, &C::SetTriggerTime,
                   property_doc("The time at which the " + noun + " was triggered.", true, "datetime.datetime").c_str());
}

// Bound separately for the same reason. Both families place it right after trigger_time.
template <class C>
void bind_valid_point_count(DataClass<C>& cls, const std::string& noun) {
  cls.def_property("valid_point_count", &C::GetValidPointCount, &C::SetValidPointCount,
                   property_doc("The number of valid points in the data array of the " + noun + ".", true, "int")
                       .c_str());
}

// ---- waveforms -----------------------------------------------------------------------------

constexpr const char* kWaveformCapacityDoc =
    "\n        The number of elements that the waveform array can store.  Use ValidPointCount to get the\n"
    "        actual number of elements in this waveform.\n\n        :access: ReadWrite\n        :type: int\n        ";

// Returns a single description line: the fixed sentence with more appended. This lets each
// constructor overload state which defaults it fills in.
std::vector<std::string> waveform_constructor_text(const std::string& more) {
  return {"Initializes a new instance of the waveform class.  This constructor initializes an empty waveform. " + more};
}
// Three lines shared by all six configure overloads. They describe the defaults the lambdas
// supply: start time 0, the epoch as trigger time, and std::nullopt for the valid point count.
std::vector<std::string> waveform_configure_text() {
  return {"The configure method defines the time (implicit) axis and number of data points in the waveform.",
          "Arguments that are not given take their defaults: no start time, the epoch as trigger time and",
          "the present valid point count."};
}

// Parameter bullets reused across constructors and configure overloads, so one wording serves
// every overload that takes the argument.
const std::string kStartTime = "start_time (" + kTimedelta + ") - The time of the first valid point, relative to the trigger.";
const std::string kInterval = "interval_per_point (" + kTimedelta + ") - The time between two points; never zero.";
const std::string kTriggerTime = "trigger_time (" + kDatetime + ") - The time of the trigger.";
const std::string kCapacity = "capacity (" + kInt + ") - The number of elements of the data array, all zero.";
const std::string kValidPoints = "valid_point_count (" + kInt + ") - The number of valid points.";

// Binds one WaveformX class. Registration order matters for overload resolution: pybind11 tries
// the overloads of a name in the order defined here.
template <class T>
void bind_waveform(py::module_& m, const std::string& suffix) {
  using W = IviWaveformPy<T>;
  auto cls = register_data_class<W>(m, "Waveform", "waveform", suffix);
  // Each factory below completes the four-argument constructor with defaults: capacity 0, start
  // Seconds(0), trigger kEpoch.
  cls.def(py::init([](const Seconds& start, const Seconds& interval, const TimePoint& trigger) {
            return std::make_shared<W>(start, interval, trigger, 0);
          }),
          py::arg("start_time"), py::arg("interval_per_point"), py::arg("trigger_time"),
          parameters_doc(waveform_constructor_text("The trigger time is given."), {kStartTime, kInterval, kTriggerTime})
              .c_str());
  // Distinct from the one-interval form at the next constructor only by argument count.
  cls.def(py::init([](const Seconds& start, const Seconds& interval) {
            return std::make_shared<W>(start, interval, kEpoch, 0);
          }),
          py::arg("start_time"), py::arg("interval_per_point"),
          parameters_doc(waveform_constructor_text("The trigger time is the epoch."), {kStartTime, kInterval}).c_str());
  // Takes only the interval. For example, WaveformDouble(timedelta(milliseconds=1)) becomes W(0 s,
  // 0.001 s, epoch, 0).
  cls.def(py::init([](const Seconds& interval) { return std::make_shared<W>(Seconds(0), interval, kEpoch, 0); }),
          py::arg("intervalPerPoint"),
          parameters_doc(waveform_constructor_text("The start time is 0 and the trigger time the epoch."), {kInterval})
              .c_str());
  // The only constructor bound directly to W's own four-argument constructor. The others are
  // lambdas that fill in its missing arguments.
  cls.def(py::init<const Seconds&, const Seconds&, const TimePoint&, std::int64_t>(), py::arg("start_time"),
          py::arg("interval_per_point"), py::arg("trigger_time"), py::arg("capacity"),
          parameters_doc(waveform_constructor_text("The data array holds capacity zeros."),
                         {kStartTime, kInterval, kTriggerTime, kCapacity})
              .c_str());
  // This and the four-argument form differ in their third argument: an int here versus a datetime
  // there. Three-argument calls are therefore told apart from the trigger-time form at the first
  // factory by type.
  cls.def(py::init([](const Seconds& start, const Seconds& interval, std::int64_t capacity) {
            return std::make_shared<W>(start, interval, kEpoch, capacity);
          }),
          py::arg("start_time"), py::arg("interval_per_point"), py::arg("capacity"),
          parameters_doc(waveform_constructor_text("The data array holds capacity zeros; the trigger time is the epoch."),
                         {kStartTime, kInterval, kCapacity})
              .c_str());
  // Two arguments like the start/interval form. Here the second must convert to std::int64_t,
  // while there it must be a timedelta.
  cls.def(py::init([](const Seconds& interval, std::int64_t capacity) {
            return std::make_shared<W>(Seconds(0), interval, kEpoch, capacity);
          }),
          py::arg("interval_per_point"), py::arg("capacity"),
          parameters_doc(waveform_constructor_text(
                             "The data array holds capacity zeros; the start time is 0 and the trigger time the epoch."),
                         {kInterval, kCapacity})
              .c_str());

  // Built once and copied by parameters_doc into each configure docstring.
  const std::vector<std::string> configure_text = waveform_configure_text();
  cls.def(
      "configure",
      [](W& w, const Seconds& start, const Seconds& interval, std::int64_t count, const TimePoint& trigger) {
        // The valid point count is std::optional-compatible. The overloads that leave it out pass
        // std::nullopt, which the configure text describes as keeping the present count.
        w.Configure(start, interval, count, trigger);
      },
      py::arg("start_time"), py::arg("interval_per_point"), py::arg("valid_point_count"), py::arg("trigger_time"),
      parameters_doc(configure_text, {kStartTime, kInterval, kValidPoints, kTriggerTime}).c_str());
  // Both this overload and the trigger-time overload further down take three arguments. The third
  // one selects: an int is the valid point count, a datetime is the trigger time.
  cls.def(
      "configure",
      [](W& w, const Seconds& start, const Seconds& interval, std::int64_t count) {
        w.Configure(start, interval, count, kEpoch);
      },
      py::arg("start_time"), py::arg("interval_per_point"), py::arg("valid_point_count"),
      parameters_doc(configure_text, {kStartTime, kInterval, kValidPoints}).c_str());
  // Passes std::nullopt, so the valid point count is left as it is, and the trigger time is reset
  // to the epoch.
  cls.def(
      "configure",
      [](W& w, const Seconds& start, const Seconds& interval) {
        w.Configure(start, interval, std::nullopt, kEpoch);
      },
      py::arg("start_time"), py::arg("interval_per_point"),
      parameters_doc(configure_text, {kStartTime, kInterval}).c_str());
  // Start time is fixed at 0. For example, configure(timedelta(seconds=1), 100) calls Configure(0
  // s, 1 s, 100, epoch).
  cls.def(
      "configure",
      [](W& w, const Seconds& interval, std::int64_t count) { w.Configure(Seconds(0), interval, count, kEpoch); },
      py::arg("interval_per_point"), py::arg("valid_point_count"),
      parameters_doc(configure_text, {kInterval, kValidPoints}).c_str());
  // Only the interval is given. The count stays as it is, and start and trigger return to 0 and
  // the epoch.
  cls.def(
      "configure",
      [](W& w, const Seconds& interval) { w.Configure(Seconds(0), interval, std::nullopt, kEpoch); },
      py::arg("interval_per_point"), parameters_doc(configure_text, {kInterval}).c_str());
  cls.def(
      "configure",
      [](W& w, const Seconds& start, const Seconds& interval, const TimePoint& trigger) {
        w.Configure(start, interval, std::nullopt, trigger);
      },
      py::arg("start_time"), py::arg("interval_per_point"), py::arg("trigger_time"),
      parameters_doc(configure_text, {kStartTime, kInterval, kTriggerTime}).c_str());

  // Binding order across the two families follows the helper order noted above: elements, storage,
  // then the shared properties interleaved with family-specific ones.
  bind_elements(cls, suffix, "waveform");
  bind_storage(cls, suffix, "waveform", kWaveformCapacityDoc);
  // Read-only; it changes only through configure or a constructor.
  cls.def_property_readonly(
      "interval_per_point", &W::GetIntervalPerPoint,
      property_doc("The amount of time between data points in the data array.  This value is set by the Configure "
                   "method.",
                   false, "datetime.timedelta")
          .c_str());
  bind_first_valid_point_offset_scale(cls, "waveform");
  // Read-only like interval_per_point. The text says it reads 0 while there is no valid point.
  cls.def_property_readonly("start_time", &W::GetStartTime,
                            property_doc("The time of the first valid point relative to the trigger; 0 while there is "
                                         "no valid point.",
                                         false, "datetime.timedelta")
                                .c_str());
  bind_trigger_time(cls, "waveform");
  bind_valid_point_count(cls, "waveform");
  // End and total time are derived by W from start, interval and valid points. They are read-only
  // here.
  cls.def_property_readonly("end_time", &W::GetEndTime,
                            property_doc("The time of the last valid point relative to the trigger; 0 while there is "
                                         "no valid point.",
                                         false, "datetime.timedelta")
                                .c_str());
  cls.def_property_readonly("total_time", &W::GetTotalTime,
                            property_doc("The time from the first to the last valid point; 0 while there is no valid "
                                         "point.",
                                         false, "datetime.timedelta")
                                .c_str());
}

// ---- spectra -------------------------------------------------------------------------------

constexpr const char* kSpectrumCapacityDoc =
    "\n        The number of elements that the spectrum array can store.  Use ValidPointCount to get the\n"
    "\t\tactual number of elements in this spectrum.\n\n        :access: ReadWrite\n        :type: int\n        ";

// Plain "float" type names without links, so these bullets need no expansion.
const std::string kStart = "start_frequency (float) - The frequency of the first valid point.";
const std::string kStop = "stop_frequency (float) - The frequency of the last valid point.";

// Binds one SpectrumX class. Its constructors carry no docstring.
template <class T>
void bind_spectrum(py::module_& m, const std::string& suffix) {
  using S = IviSpectrumPy<T>;
  auto cls = register_data_class<S>(m, "Spectrum", "spectrum", suffix);
  // Every factory completes S's four-argument constructor. Without a trigger it uses kEpoch, and
  // without a capacity it uses 0.
  cls.def(py::init([](double start, double stop) { return std::make_shared<S>(start, stop, kEpoch, 0); }),
          py::arg("start_frequency"), py::arg("stop_frequency"));
  cls.def(py::init([](double start, double stop, std::int64_t capacity) {
            return std::make_shared<S>(start, stop, kEpoch, capacity);
          }),
          py::arg("start_frequency"), py::arg("stop_frequency"), py::arg("capacity"));
  // Told apart from the capacity form at the previous constructor by the third argument's type: a
  // datetime here, an int there.
  cls.def(py::init([](double start, double stop, const TimePoint& trigger) {
            return std::make_shared<S>(start, stop, trigger, 0);
          }),
          py::arg("start_frequency"), py::arg("stop_frequency"), py::arg("trigger_time"));
  cls.def(py::init<double, double, const TimePoint&, std::int64_t>(), py::arg("start_frequency"),
          py::arg("stop_frequency"), py::arg("trigger_time"), py::arg("capacity"));

  // Shared by the four configure overloads. The second line states the precondition for a single
  // valid point: start and stop must be equal.
  const std::vector<std::string> text{
      "The configure method defines the frequency (implicit) axis and number of data points in the spectrum.",
      "With one valid point the start and stop frequencies must be equal."};
  // Local bullets with plain type names, unlike the linked kTriggerTime and kValidPoints of the
  // waveforms.
  const std::string trigger = "trigger_time (datetime.datetime) - The time of the trigger.";
  const std::string count = "valid_point_count (int) - The number of valid points.";
  cls.def(
      "configure",
      [](S& s, double start, double stop, const TimePoint& trigger_time, std::int64_t valid_point_count) {
        // The argument order differs from Waveform::Configure, which takes the count before the
        // trigger.
        s.Configure(start, stop, trigger_time, valid_point_count);
      },
      py::arg("start_frequency"), py::arg("stop_frequency"), py::arg("trigger_time"), py::arg("valid_point_count"),
      parameters_doc(text, {kStart, kStop, trigger, count}).c_str());
  // Keeps the present valid point count by passing std::nullopt.
  cls.def(
      "configure",
      [](S& s, double start, double stop, const TimePoint& trigger_time) {
        s.Configure(start, stop, trigger_time, std::nullopt);
      },
      py::arg("start_frequency"), py::arg("stop_frequency"), py::arg("trigger_time"),
      parameters_doc(text, {kStart, kStop, trigger}).c_str());
  // Three-argument call with an int third argument. The trigger time becomes the epoch.
  cls.def(
      "configure",
      [](S& s, double start, double stop, std::int64_t valid_point_count) {
        s.Configure(start, stop, kEpoch, valid_point_count);
      },
      py::arg("start_frequency"), py::arg("stop_frequency"), py::arg("valid_point_count"),
      parameters_doc(text, {kStart, kStop, count}).c_str());
  // Only the two frequencies. The trigger is reset to the epoch and the count is left as it is.
  cls.def(
      "configure", [](S& s, double start, double stop) { s.Configure(start, stop, kEpoch, std::nullopt); },
      py::arg("start_frequency"), py::arg("stop_frequency"), parameters_doc(text, {kStart, kStop}).c_str());

  // Same shared helpers as the waveforms, with the spectrum noun and capacity text.
  bind_elements(cls, suffix, "spectrum");
  bind_storage(cls, suffix, "spectrum", kSpectrumCapacityDoc);
  // A literal docstring passed as is, so it gets neither property_doc formatting nor placeholder
  // expansion.
  cls.def_property_readonly(
      "frequency_step", &S::GetFrequencyStep,
      "\n        FrequencyStep is the frequency difference between subsequent points in the data array.  This value is "
      "set by the Configure method.  If there are no valid points, frequencystep is 0.\n\n        :access: ReadOnly\n"
      "        :type: float\n        ");
  // Binding continues in the order first_valid_point, offset, scale, start_frequency,
  // trigger_time, valid_point_count, stop_frequency.
  bind_first_valid_point_offset_scale(cls, "spectrum");
  cls.def_property_readonly(
      "start_frequency", &S::GetStartFrequency,
      "\n        StartFrequency is the frequency of the first valid point in the data array.  This value is set by the "
      "Configure method.\n\n        :access: ReadOnly\n        :type: float\n        ");
  bind_trigger_time(cls, "spectrum");
  bind_valid_point_count(cls, "spectrum");
  // Read-only. It changes only through configure or a constructor.
  cls.def_property_readonly(
      "stop_frequency", &S::GetStopFrequency,
      property_doc("StopFrequency is the frequency of the last valid point in the data array.  This value is set by "
                   "the Configure method.",
                   false, "float")
          .c_str());
}

// The element types in order, with their class suffixes.
template <template <class> class Bind>
void for_each_element_type(py::module_& m) {
  // Each call binds one class, named by its family plus the suffix, for example WaveformInt64. The
  // two families together register twelve classes.
  Bind<std::int64_t>::bind(m, "Int64");
  Bind<std::int32_t>::bind(m, "Int32");
  Bind<std::int16_t>::bind(m, "Int16");
  // signed char is bound under the suffix "Byte".
  Bind<signed char>::bind(m, "Byte");
  Bind<float>::bind(m, "Single");
  Bind<double>::bind(m, "Double");
}
// A function template cannot be passed as a template template argument, so each family is wrapped
// in a class template with a static bind.
template <class T>
struct BindWaveform {
  static void bind(py::module_& m, const std::string& suffix) { bind_waveform<T>(m, suffix); }
};
template <class T>
struct BindSpectrum {
  static void bind(py::module_& m, const std::string& suffix) { bind_spectrum<T>(m, suffix); }
};

}  // namespace

// Registers the six waveform classes, from Int64 to Double, on m.
void register_waveform_types(py::module_& m) { for_each_element_type<BindWaveform>(m); }
// Registers the six spectrum classes in the same element order.
void register_spectrum_types(py::module_& m) { for_each_element_type<BindSpectrum>(m); }

}  // namespace Morvane::OstrelLibraries::Python
