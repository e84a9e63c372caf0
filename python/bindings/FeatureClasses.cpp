// The instrument feature classes (system, status, output channels and their sub-interfaces,
// calibration, display, memory, state storage, reference oscillator), children before parents.
// Each is registered with register_driver_class and bound from its members.def rows with
// bind_rows; what no row can say (the channel collection's protocol, output places, arrays) is
// added by hand below. Orvix's feature properties then follow for every class registered here.

#include <cstdint>
#include <tuple>

#include "python/Module.h"
#include "python/numpy/AnyVectorCaster.h"

namespace Morvane::OstrelLibraries::Python {

namespace {

using namespace Morvane::Orvix;
using Quenly::AnyVector;
using Bytes = py::array_t<std::uint8_t>;
using Doubles = py::array_t<double>;
// Releases the interpreter lock around the bound function only, after pybind11 has converted the
// arguments, including numpy arrays, into C++ values. It is used for member pointers that touch no
// Python objects.
const auto kUnlocked = py::call_guard<py::gil_scoped_release>();

// Registers the class, binds its members.def rows, and returns the class so callers can add
// hand-written methods to it.
template <class C>
DriverClass<C> bind_class(py::module_& m, const std::string& doc = {}) {
  auto cls = register_driver_class<C>(m, doc);
  bind_rows(cls);
  return cls;
}

// ---- the channel collection ----------------------------------------------------------------

using Channel = std::shared_ptr<OrvixOutputChannel>;
using ChannelPosition = RepCapIteratorT<Channel>;
// The collection interface: item access, names, length and iteration without the driver mutex.
IRepCapCollectionT<Channel>& entries(OrvixOutputChannelCollection& collection) { return collection; }

// A position of the collection that keeps the collection (and through it the driver) alive;
// yields the entry's name, or (name, channel) for `items`.
template <bool Items>
struct ChannelIterator {
  // Holds a share of the collection, so a live Python iterator keeps the collection valid even
  // after the caller drops it.
  std::shared_ptr<OrvixOutputChannelCollection> owner;
  // Advanced in place by Next. operator* reads the current entry's name and item from it.
  ChannelPosition position;

  // Steps through the collection interface, which does not take the driver mutex.
  ChannelIterator& operator++() {
    entries(*owner).Next(position);
    return *this;
  }
  // Compares positions only. py::make_iterator ends iteration when the advancing iterator equals
  // the End() sentinel.
  bool operator==(const ChannelIterator& other) const { return position == other.position; }
  // For items, each channel goes through share_child with the collection as owner. Otherwise only
  // the entry name is yielded.
  auto operator*() const {
    if constexpr (Items)
      return std::make_pair(position.GetName(), share_child(owner, position.GetItem()));
    else
      return position.GetName();
  }
};

// Builds a Python iterator from Begin() and End(), each paired with a share of the collection.
template <bool Items>
py::iterator iterate(const std::shared_ptr<OrvixOutputChannelCollection>& self) {
  auto& collection = entries(*self);
  // py::make_iterator stores both iterator values in the Python iterator object, so their owner
  // shares live as long as it does.
  return py::make_iterator(ChannelIterator<Items>{self, collection.Begin()},
                           ChannelIterator<Items>{self, collection.End()});
}

// Adds the sequence and mapping protocol by hand: two __getitem__ forms, __len__, name iteration
// and items.
void bind_collection(py::module_& m) {
  auto cls = bind_class<OrvixOutputChannelCollection>(
      m, doc_lines({"Collection interface for the OutputChannelrepeated capability.", "", ".. note::",
                    "  OrvixOutputChannelCollection is a Repeated Capability Collection class, refer to :ref:`Repeated "
                    "Capability Collections <programming:Repeated Capability Collections>` for instance access "
                    "operations.",
                    "  **Instance Names:** ``OutputChannel1, OutputChannel2``, :ref:`Dynamic Instance Names "
                    "<programming:Dynamic Instance Names>`"}));
  using Self = const std::shared_ptr<OrvixOutputChannelCollection>&;
  const std::string item_doc = ":Return Type: :class:`OrvixOutputChannel`";
  // pybind11 tries overloads in order of definition. A str argument fails the int conversion and
  // falls through to the name form below.
  cls.def(
      "__getitem__", [](Self self, int index) { return share_child(self, entries(*self)[index]); },
      py::arg("index"),
      doc_lines({"Returns the repeated capability instance at a zero-based index.", "", ":Parameters:",
                 "    * index (int) - Zero-based index of the instance.", ":Returns: The instance.", item_doc})
          .c_str());
  // Name lookup goes through the same collection interface, so it also avoids the driver mutex.
  cls.def(
      "__getitem__", [](Self self, const std::string& name) { return share_child(self, entries(*self)[name]); },
      py::arg("name"),
      doc_lines({"Returns the repeated capability instance of a name (case does not matter).", "", ":Parameters:",
                 "    * name (str) - Name of the instance.", ":Returns: The instance.", item_doc})
          .c_str());
  // GetCount is converted to std::size_t because Python's len needs a non-negative integer.
  cls.def(
      "__len__", [](Self self) { return static_cast<std::size_t>(entries(*self).GetCount()); },
      doc_lines({"Returns the number of instances in the repeated capability collection.", "", ":Returns: int"})
          .c_str());
  // keep_alive<0, 1> ties the collection to the returned iterator, in addition to the shares the
  // iterator holds.
  cls.def("__iter__", &iterate<false>, py::keep_alive<0, 1>(),
          doc_lines({"Iterates over the names of the instances in the repeated capability collection.", "",
                     ":Returns: iterator over str"})
              .c_str());
  // The same keep-alive as __iter__. Each element is a (name, OrvixOutputChannel) tuple.
  cls.def("items", &iterate<true>, py::keep_alive<0, 1>(),
          doc_lines({"Returns all the items(tuple of name and instance ) in the repeated capability collection."})
              .c_str());
  // Returns only the name at the index, without creating a channel object.
  cls.def(
      "get_name_by_index", [](Self self, int index) { return entries(*self).GetName(index); }, py::arg("index"),
      doc_lines({"Returns the name of the instance at a zero-based index.", "",
                 ":param int index: Zero-based index of the repeated capability name",
                 ":return: the item name by its index", ":type: str"})
          .c_str());
}

// ---- output places -------------------------------------------------------------------------

void bind_apply(py::module_& m) {
  auto cls = bind_class<OrvixOutputChannelApply>(m);
  // The four values come back through reference parameters and are returned as one Python tuple in
  // the order function, frequency, amplitude, offset.
  cls.def(
      "query_output_configuration",
      [](OrvixOutputChannelApply& self) {
        // Value-initialized so the returned tuple is defined whatever the query fills in.
        FunctionShape function{};
        double frequency = 0.0, amplitude = 0.0, offset = 0.0;
        {
          // The lock is released only for the instrument query. The std::tuple is converted to
          // Python on return, after the lock is taken back.
          py::gil_scoped_release unlocked;
          self.QueryOutputConfiguration(function, frequency, amplitude, offset);
        }
        return std::make_tuple(function, frequency, amplitude, offset);
      },
      doc_lines({"Queries the generator\u2019s present function, frequency, amplitude and offset.", "",
                 ":return: A tuple containing:", "    * **function** (FunctionShape)", "    * **frequency** (float)",
                 "    * **amplitude** (float)", "    * **offset** (float)",
                 ":type: tuple[FunctionShape, float, float, float]", ":remarks:", "    .. raw:: html", "",
                 "        Sends <b>APPLy?</b>; the function comes back as its enumeration member."})
          .c_str());
}

using CatalogCall = void (OrvixMemory::*)(const std::string&, double&, double&, std::string&);
// One lambda serves all three catalog queries: the member pointer is captured by value and called
// on self with the folder name.
void bind_catalog(DriverClass<OrvixMemory>& cls, const char* name, CatalogCall call, const std::string& what,
                  const std::string& command) {
  cls.def(
      name,
      [call](OrvixMemory& self, const std::string& folder_name) {
        // Filled by the catalog call through references, then returned as (used, free, listing).
        double used = 0.0, free = 0.0;
        std::string listing;
        {
          // The folder name is already a C++ string here, so nothing Python-owned is touched while
          // the lock is released.
          py::gil_scoped_release unlocked;
          (self.*call)(folder_name, used, free, listing);
        }
        return std::make_tuple(used, free, listing);
      },
      py::arg("folder_name"),
      doc_lines({"Lists " + what + " of a folder with the memory used and free.", "",
                 ":param str folder_name: The folder to list.", ":return: A tuple containing:",
                 "    * **memoryUsed** (float)", "    * **memoryFree** (float)", "    * **listOfFiles** (str)",
                 ":type: tuple[float, float, str]", ":remarks:", "    .. raw:: html", "",
                 "        Sends <b>" + command + "</b> with the folder name. memoryUsed and memoryFree are the "
                 "bytes used and free; listOfFiles is the rest of the reply as the instrument sends it, its quoted "
                 "file entries separated by commas, quotes included."})
          .c_str());
}

void bind_memory(py::module_& m) {
  auto cls = bind_class<OrvixMemory>(m);
  // The command string only appears in the docstring. Which query is sent depends on the member
  // pointer.
  bind_catalog(cls, "get_catalog", &OrvixMemory::GetCatalog, "the files and folders", "MMEM:CAT?");
  bind_catalog(cls, "get_catalog_data_files", &OrvixMemory::GetCatalogDataFiles, "the data files",
               "MMEM:CAT:DATA:ARB?");
  bind_catalog(cls, "get_catalog_state_files", &OrvixMemory::GetCatalogStateFiles, "the state files",
               "MMEM:CAT:STAT?");
}

// InternalDepth is assembled from four overloads into one limit property through
// RowBinder::prop_lim.
void bind_sum_modulation(py::module_& m) {
  using S = OrvixOutputChannelSumModulation;
  auto cls = bind_class<S>(m);
  // The driver declares these as plain methods; they form a limit property like every other.
  RowBinder<S> rows(cls);
  // The casts pick the overloads: the plain getter, the getter taking MaxMinDef, the setter taking
  // double, and the setter taking MaxMinDef.
  rows.prop_lim<double>("InternalDepth", static_cast<double (S::*)() const>(&S::GetInternalDepth),
                        static_cast<double (S::*)(MaxMinDef)>(&S::GetInternalDepth),
                        static_cast<void (S::*)(double)>(&S::SetInternalDepth),
                        static_cast<void (S::*)(MaxMinDef)>(&S::SetInternalDepth));
}

// ---- arrays --------------------------------------------------------------------------------

void bind_system(py::module_& m) {
  auto cls = bind_class<OrvixSystem>(m);
  cls.def(
      "read_bytes",
      [](OrvixSystem& self) {
        // ReadBytes fills the buffer that fill_result hands it. The element type std::uint8_t
        // matches the uint8 dtype given in the docstring.
        return fill_result<std::uint8_t>([&](AnyVector<std::uint8_t>& buffer) { self.ReadBytes(buffer); });
      },
      doc_lines({"Reads a complete response from the instrument.", "",
                 ":return: An array of bytes returned by the device.", ":rtype: numpy.ndarray<with dtype:uint8>"})
          .c_str());
  // The cast selects the AnyVector overload of WriteBytes. The numpy buffer is converted by the
  // AnyVector caster before kUnlocked releases the lock.
  cls.def("write_bytes", static_cast<void (OrvixSystem::*)(const AnyVector<std::uint8_t>&)>(&OrvixSystem::WriteBytes),
          py::arg("buffer"), kUnlocked,
          doc_lines({"Write an array of bytes to the device.", "",
                     "On SOCKET and ASRL connections the bytes must end with the termination character.", "",
                     ":param numpy.ndarray<dtype:uint8> buffer: The bytes to write.", ":return: None"})
              .c_str());
}

void bind_display(py::module_& m) {
  auto cls = bind_class<OrvixDisplay>(m);
  cls.def(
      "get_screen_dump",
      [](OrvixDisplay& self, HCopyDataFormat data_format) {
        // The image format is passed through unchanged, and the bytes are returned as the
        // instrument sends them.
        return fill_result<std::uint8_t>(
            [&](AnyVector<std::uint8_t>& data) { self.GetScreenDump(data_format, data); });
      },
      py::arg("data_format"),
      doc_lines({"Returns the image of the instrument's display.", "",
                 ":param HCopyDataFormat data_format: The image format.",
                 ":return: The bytes of the image as the instrument sends them.",
                 ":rtype: numpy.ndarray<with dtype:uint8>"})
          .c_str());
}

void bind_list(py::module_& m) {
  using L = OrvixOutputChannelOutputList;
  auto cls = bind_class<L>(m);
  // Same fill_result pattern with double elements, giving a float64 array.
  cls.def(
      "get_frequency_list",
      [](L& self) { return fill_result<double>([&](AnyVector<double>& list) { self.GetFrequencyList(list); }); },
      doc_lines({"Get the frequency values in frequency list for the specified channel.", "",
                 ":return: Typical Return : 2.17800000E+006, 3.14000000E+003, 6.28318000E+006",
                 ":rtype: numpy.ndarray<with dtype:double>"})
          .c_str());
  // The cast picks the AnyVector<double> overload of SetFrequencyList. It runs without the lock
  // once the array has been converted.
  cls.def("set_frequency_list", static_cast<void (L::*)(const AnyVector<double>&)>(&L::SetFrequencyList),
          py::arg("frequency_list"), kUnlocked,
          doc_lines({"Set the frequency values of the frequency list for the specified channel.", "",
                     ":param numpy.ndarray<dtype:double> frequency_list: The frequencies in Hz.", ":return: None"})
              .c_str());
}

void bind_arbitrary_waveform(py::module_& m) {
  using A = OrvixOutputChannelOutputFunctionArbitraryWaveform;
  auto cls = bind_class<A>(m);
  // Builds a docstring as the summary, a blank line, the parameter lines, then ":return: None".
  // params is taken by value and appended.
  const auto bytes_doc = [](const std::string& what, std::vector<std::string> params) {
    std::vector<std::string> lines{what, ""};
    lines.insert(lines.end(), params.begin(), params.end());
    lines.push_back(":return: None");
    return doc_lines(lines);
  };
  const std::string name_param = ":param str name: The name of the waveform.";
  const std::string format_param = ":param DualArbFormat format: The order of the two channels' points.";
  const std::string data_bytes = ":param numpy.ndarray<dtype:uint8> data: The points, encoded as the instrument expects.";
  using NamedBytes = void (A::*)(const std::string&, const AnyVector<std::uint8_t>&);
  using DualBytes = void (A::*)(DualArbFormat, const std::string&, const AnyVector<std::uint8_t>&);
  // NamedBytes and DualBytes select the byte-array overloads of the load methods, which share
  // argument lists.
  cls.def("load_arb_waveform", static_cast<NamedBytes>(&A::LoadArbWaveform), py::arg("name"), py::arg("data"),
          kUnlocked, bytes_doc("Loads a named arbitrary waveform of normalized points.", {name_param, data_bytes}).c_str());
  cls.def("load_arb_waveform_dac", static_cast<NamedBytes>(&A::LoadArbWaveformDAC), py::arg("name"), py::arg("data"),
          kUnlocked, bytes_doc("Loads a named arbitrary waveform of DAC codes.", {name_param, data_bytes}).c_str());
  // The only float loader. Its data arrives as AnyVector<float>, so the array must convert to
  // single precision.
  cls.def("load_data", static_cast<void (A::*)(const AnyVector<float>&)>(&A::LoadData), py::arg("data"), kUnlocked,
          bytes_doc("Loads normalized points (-1 to 1) into volatile memory.",
                    {":param numpy.ndarray<dtype:single> data: The points."})
              .c_str());
  cls.def("load_data_dac", static_cast<void (A::*)(const AnyVector<std::uint8_t>&)>(&A::LoadDataDAC), py::arg("data"),
          kUnlocked, bytes_doc("Loads DAC codes into volatile memory.", {data_bytes}).c_str());
  // format comes first, matching the DualBytes parameter order.
  cls.def("load_dual_arb_waveform", static_cast<DualBytes>(&A::LoadDualArbWaveform), py::arg("format"),
          py::arg("name"), py::arg("data"), kUnlocked,
          bytes_doc("Loads a named two-channel arbitrary waveform of normalized points.",
                    {format_param, name_param, data_bytes})
              .c_str());
  cls.def("load_dual_arb_waveform_dac", static_cast<DualBytes>(&A::LoadDualArbWaveformDAC), py::arg("format"),
          py::arg("name"), py::arg("data"), kUnlocked,
          bytes_doc("Loads a named two-channel arbitrary waveform of DAC codes.", {format_param, name_param, data_bytes})
              .c_str());
  // The six-argument form first: a call is matched by its argument count, and an array of the
  // wrong dtype is refused while loading, so the block form is never tried for it.
  cls.def(
      "create_arb_sequence",
      [](A& self, const std::string& sequence_name, const std::string& arb_name, const AnyVector<double>& repeat_count,
         const std::vector<ArbitraryPlayControl>& play_control, const std::vector<ArbitraryMarkerMode>& marker_mode,
         const AnyVector<int>& marker_point) {
        // Converts the Python-built enum lists while the lock is still held. Both arrays are
        // declared before the release, so their views stay valid through the call.
        const EnumerationArray<ArbitraryPlayControl> controls(play_control);
        const EnumerationArray<ArbitraryMarkerMode> modes(marker_mode);
        // Released only after every argument is in C++ form. The lock is taken back when the
        // lambda returns, before the two arrays are destroyed.
        py::gil_scoped_release unlocked;
        self.CreateArbSequence(sequence_name, arb_name, repeat_count, controls.view, modes.view, marker_point);
      },
      py::arg("sequence_name"), py::arg("arb_name"), py::arg("repeat_count"), py::arg("play_control"),
      py::arg("marker_mode"), py::arg("marker_point"),
      doc_lines({"Defines a sequence of arbitrary waveforms, one step per element of the lists.", "", ":Parameters:",
                 "    * sequence_name (str) - The name of the sequence.",
                 "    * arb_name (str) - The name of the waveform of every step.",
                 "    * repeat_count (numpy.ndarray<dtype:double>) - How often each step repeats.",
                 "    * play_control (list[ArbitraryPlayControl]) - How each step plays.",
                 "    * marker_mode (list[ArbitraryMarkerMode]) - The marker of each step.",
                 "    * marker_point (numpy.ndarray<dtype:int32>) - The marker point of each step (a numpy array "
                 "of dtype=numpy.int32: numpy's default integer is 64 bits wide).",
                 ":Returns: None"})
          .c_str());
  // The block form takes one byte array and runs under kUnlocked like the other byte loaders.
  cls.def("create_arb_sequence", static_cast<void (A::*)(const AnyVector<std::uint8_t>&)>(&A::CreateArbSequence),
          py::arg("block_descriptor"), kUnlocked,
          doc_lines({"Defines a sequence from its block descriptor.", "", ":Parameters:",
                     "    * block_descriptor (numpy.ndarray<dtype:uint8>) - The descriptor bytes as the instrument "
                     "expects them.",
                     ":Returns: None"})
              .c_str());
}

}  // namespace

// Each class is bound after the classes it contains, children before parents, so the call order
// here must be kept when adding a class.
void bind_feature_classes(py::module_& m) {
  bind_class<OrvixSystemTracing>(m);
  bind_system(m);
  bind_class<OrvixStatusStandardEvent>(m);
  bind_class<OrvixStatusClassicOperation>(m);
  bind_class<OrvixStatusClassicQuestionable>(m);
  bind_class<OrvixStatusClassic>(m);
  bind_class<OrvixStatusOperation>(m);
  bind_class<OrvixStatusQuestionable>(m);
  bind_class<OrvixStatus>(m);
  // OrvixChannel and OrvixOutputChannel get explicit docstrings. The other classes rely on what
  // register_driver_class provides.
  bind_class<OrvixChannel>(m, doc_lines({"Root interface for the Channel repeated capability."}));
  bind_class<OrvixOutputChannelAM>(m);
  bind_apply(m);
  bind_class<OrvixOutputChannelBPSK>(m);
  bind_class<OrvixOutputChannelBurst>(m);
  bind_class<OrvixOutputChannelFM>(m);
  bind_class<OrvixOutputChannelFSK>(m);
  bind_class<OrvixOutputChannelMarker>(m);
  bind_class<OrvixOutputChannelOutputSync>(m);
  bind_class<OrvixOutputChannelOutputTrigger>(m);
  bind_class<OrvixOutputChannelOutputVoltageLimit>(m);
  bind_class<OrvixOutputChannelOutputVoltageOffset>(m);
  bind_class<OrvixOutputChannelOutputVoltage>(m);
  bind_list(m);
  bind_class<OrvixOutputChannelOutputCouple>(m);
  bind_class<OrvixOutputChannelOutput>(m);
  bind_class<OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCoupling>(m);
  bind_class<OrvixOutputChannelOutputFunctionArbitraryWaveformSRate>(m);
  bind_class<OrvixOutputChannelOutputFunctionArbitraryWaveformDualArbCorrections>(m);
  bind_arbitrary_waveform(m);
  bind_class<OrvixOutputChannelOutputFunctionPRBSTransition>(m);
  bind_class<OrvixOutputChannelOutputFunctionPRBS>(m);
  bind_class<OrvixOutputChannelOutputFunctionPulseTransition>(m);
  bind_class<OrvixOutputChannelOutputFunctionPulse>(m);
  bind_class<OrvixOutputChannelOutputFunctionSquare>(m);
  bind_class<OrvixOutputChannelOutputFunctionNoise>(m);
  bind_class<OrvixOutputChannelOutputFunctionRamp>(m);
  bind_class<OrvixOutputChannelOutputFunction>(m);
  bind_class<OrvixOutputChannelPhaseLockModulation>(m);
  bind_class<OrvixOutputChannelPhaseLock>(m);
  bind_class<OrvixOutputChannelPM>(m);
  bind_class<OrvixOutputChannelPWM>(m);
  bind_sum_modulation(m);
  bind_class<OrvixOutputChannelSweepFrequency>(m);
  bind_class<OrvixOutputChannelSweep>(m);
  bind_class<OrvixOutputChannelTriggerOutputTrigger>(m);
  bind_class<OrvixOutputChannelTrigger>(m);
  bind_class<OrvixOutputChannelPulse>(m);
  bind_class<OrvixOutputChannel>(m, doc_lines({"Root interface for the OutputChannel repeated capability."}));
  // The collection comes after OrvixOutputChannel, keeping the children-before-parents order,
  // since it hands out OrvixOutputChannel items.
  bind_collection(m);
  bind_class<OrvixCalibration>(m);
  bind_display(m);
  bind_memory(m);
  bind_class<OrvixStateStorage>(m);
  // The last class bound. Other classes with no parent here, such as OrvixCalibration,
  // OrvixDisplay and OrvixMemory, follow the output channel group.
  bind_class<OrvixReferenceOscillator>(m);
}

}  // namespace Morvane::OstrelLibraries::Python
