// The driver's enumerations as Python enumerations: values from driver/api/enums.def, with the
// binding order, the member order and the docstrings from the table below.

#include <array>
#include <stdexcept>

#include "python/Module.h"

namespace Morvane::OstrelLibraries::Python {

namespace {

struct EnumRow {
  const char* name;
  int value;
};

template <class E>
struct EnumRows;
#define ORVIX_ENUM(Name)            \
  template <>                       \
  struct EnumRows<Orvix::Name> {    \
    static constexpr EnumRow rows[] = {
#define ORVIX_ENUM_MEMBER(Name, Member, Value, Keyword) {#Member, Value},
#define ORVIX_ENUM_END(Name) \
  }                          \
  ;                          \
  }                          \
  ;
#include "driver/api/enums.def"

// What enums.def does not say: the order of binding, the member order where it is not the
// table's, which enumerations are register flags (and the register their bits belong to), and
// the docstrings.
struct EnumSpec {
  std::string_view name;
  std::string_view doc;
  std::string_view member_order = {};  // display names, blank-separated; empty: as in enums.def
  std::string_view flag_register = {}; // flags: "Status Byte", ...
};

constexpr std::array kEnumSpecs{
    EnumSpec{"StatusByteFlags", "StatusByteFlags enumeration with values corresponding to the 8-bit status byte.",
             "StandardEventSummary MessageAvailable RequestServiceSummary User0 User1 ErrorEventQueueSummary "
             "QuestionableSummary OperationSummary None",
             "Status Byte"},
    EnumSpec{"TracingLevel", "The level of the messages that the driver writes to its trace.",
             "Error Debug Info Warning"},
    EnumSpec{"StatusStandardEventFlags", "StatusStandardEventFlags enumeration with values corresponding to the "
             "Standard Event Register.",
             "CommandError DeviceDependentError ExecutionError OperationComplete PowerOn QueryError RequestControl "
             "UserRequest None",
             "Standard Event"},
    EnumSpec{"STUStatusQuestionableFlags", "STUStatusQuestionableFlags enumeration with values corresponding to the "
             "Questionable Status Register.",
             "CalibrationError None NegVoltOverloadChannel1 PosVoltOverloadChannel1 InputCurrentOverloadChannel1 "
             "OutputCurrentOverloadChannel1 NegVoltOverloadChannel2 PosVoltOverloadChannel2 "
             "InputCurrentOverloadChannel2 OutputCurrentOverloadChannel2 LoopUnlocked ExternalReference",
             "Questionable Status"},
    EnumSpec{"STUStatusOperationFlags", "STUStatusOperationFlags enumeration with values corresponding to the "
             "Operation Status Register.",
             "Calibrating None SelfTest InitiatedChannel1 InitiatedChannel2 WaitForTriggerChannel1 "
             "WaitForTriggerChannel2 ConfigurationChanged GlobalError",
             "Operation Status"},
    EnumSpec{"Waveform", "The shape of an internal modulating waveform."},
    EnumSpec{"ModulationSource", "The source of a modulating signal.", "External Internal Channel1 Channel2"},
    EnumSpec{"BurstGatePolarity", "The polarity of the external gate signal in gated burst mode."},
    EnumSpec{"AngleUnits", "The unit in which angles are given."},
    EnumSpec{"BurstMode", "The burst mode."},
    EnumSpec{"SyncSource", "The channel that the sync output follows."},
    EnumSpec{"SyncMode", "The mode of the sync output."},
    EnumSpec{"SyncPolarity", "The polarity of the sync output."},
    EnumSpec{"TriggerSlope", "The edge of a trigger signal."},
    EnumSpec{"TriggerSource", "The source of a trigger."},
    EnumSpec{"OutputMode", "The mode of an output."},
    EnumSpec{"OutputPolarity", "The polarity of an output."},
    EnumSpec{"VoltageUnits", "The unit of output amplitudes."},
    EnumSpec{"FreqMode", "The frequency mode of an output."},
    EnumSpec{"CoupleMode", "How the coupled channel follows the other one."},
    EnumSpec{"ArbAdvanceClockSource", "What advances an arbitrary waveform to its next point."},
    EnumSpec{"ArbWaveformInterpolation", "The interpolation between arbitrary waveform points."},
    EnumSpec{"SRateCouplingMode", "How the sample rates of the channels are coupled."},
    EnumSpec{"FunctionShape", "The output function."},
    EnumSpec{"PRBSSequenceType", "The pseudo-random bit sequence type."},
    EnumSpec{"PulseHold", "The pulse parameter held constant when the period changes."},
    EnumSpec{"MaxMinDef", "For setting Maximum, Minimum or default as input parameters."},
    EnumSpec{"Combine", "The channel that is combined with the output."},
    EnumSpec{"SweepSpacing", "The spacing of sweep frequencies."},
    EnumSpec{"ChannelTracking", "How the second channel tracks the first."},
    EnumSpec{"ReferenceOscillatorSource", "The source of the reference oscillator."},
    EnumSpec{"State", "An on or off state."},
    EnumSpec{"HCopyDataFormat", "The image format of screen dumps."},
    EnumSpec{"DisplayFocus", "The channel that the display focuses on."},
    EnumSpec{"DisplayView", "The layout of the display."},
    EnumSpec{"DisplayARBRateUnits", "The unit in which the display shows arbitrary waveform rates."},
    EnumSpec{"DisplayPulseUnits", "The unit in which the display shows pulses."},
    EnumSpec{"DisplayRateUnits", "The unit in which the display shows rates."},
    EnumSpec{"DisplaySweepRange", "How the display shows sweep ranges."},
    EnumSpec{"DisplayVoltageRange", "How the display shows voltage ranges."},
    EnumSpec{"MemoryType", "The memory that holds a waveform."},
    EnumSpec{"DualArbFormat", "The layout of dual-channel arbitrary waveform data."},
    EnumSpec{"ArbitraryPlayControl", "How a sequence step plays its waveform."},
    EnumSpec{"ArbitraryMarkerMode", "The marker behaviour of a sequence step."},
    EnumSpec{"StatusOperationFlags", "StatusOperationFlags enumeration with values corresponding to the Operation "
             "Status Register.",
             {}, "Operation Status"},
    EnumSpec{"StatusQuestionableFlags", "StatusQuestionableFlags enumeration with values corresponding to the "
             "Questionable Status Register.",
             "VoltCh1 None VoltCh2 UnlockedLoop CalibrationError ExternalRef", "Questionable Status"},
};

// Texts that do not follow the patterns of member_doc.
struct MemberDoc {
  std::string_view member;  // "<Enum>.<display name>"
  std::string_view doc;
};
constexpr std::array kMemberDocs{
    MemberDoc{"StatusStandardEventFlags.OperationComplete",
              "Bit O, value 1, of the Standard Event Register indicating Operation Complete."},
    MemberDoc{"AngleUnits.Sample", "Angle unit sample. This option is supported only on 71800 series."},
    MemberDoc{"MaxMinDef.Default", "This is default value."},
};

// "ErrorEventQueueSummary" => "Error Event Queue Summary"
std::string words(std::string_view display) {
  std::string text = enum_member_name(display);
  std::string out;
  bool start = true;
  for (char c : text) {
    if (c == '_') {
      out += ' ';
      start = true;
      continue;
    }
    out += start ? c : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    start = false;
  }
  return out;
}

std::string member_doc(const EnumSpec& spec, const EnumRow& row) {
  const std::string key = std::string(spec.name) + "." + row.name;
  for (const auto& d : kMemberDocs)
    if (d.member == key) return std::string(d.doc);
  if (!spec.flag_register.empty()) {
    if (row.value == 0) return "None, value 0, indicates no register bits are set.";
    int bit = 0;
    while ((1 << bit) != row.value) ++bit;
    return "Bit " + std::to_string(bit) + ", value " + std::to_string(row.value) + ", of the " +
           std::string(spec.flag_register) + " Register indicating " + words(row.name) + ".";
  }
  return words(row.name) + ".";
}

// The member rows in binding order.
template <class E>
std::vector<EnumRow> ordered_rows(const EnumSpec& spec) {
  const auto& rows = EnumRows<E>::rows;
  if (spec.member_order.empty()) return {std::begin(rows), std::end(rows)};
  std::vector<EnumRow> out;
  std::string_view rest = spec.member_order;
  while (!rest.empty()) {
    const std::size_t blank = rest.find(' ');
    const std::string_view name = rest.substr(0, blank);
    const auto* row = std::find_if(std::begin(rows), std::end(rows), [&](const EnumRow& r) { return name == r.name; });
    if (row == std::end(rows)) throw std::logic_error("no member " + std::string(name) + " in " + std::string(spec.name));
    out.push_back(*row);
    rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
  }
  if (out.size() != std::size(rows)) throw std::logic_error("the member order of " + std::string(spec.name) + " is incomplete");
  return out;
}

template <class E>
void bind_enum(py::module_& m, const EnumSpec& spec) {
  const std::string name(spec.name);
  py::enum_<E> e(m, name.c_str(), doc_lines({std::string(spec.doc)}).c_str(), py::arithmetic());
  for (const EnumRow& row : ordered_rows<E>(spec))
    e.value(enum_member_name(row.name).c_str(), static_cast<E>(row.value), member_doc(spec, row).c_str());
  // "StatusByteFlags.REQUEST_SERVICE_SUMMARY", and "StatusByteFlags.???" for a value that is no
  // member; also what str() gives.
  e.attr("__repr__") = py::cpp_function(
      [](const py::object& self) {
        return py::str("{}.{}").format(py::type::handle_of(self).attr("__name__"), py::detail::enum_name(self));
      },
      py::name("__repr__"), py::is_method(e));
}

using EnumBinder = void (*)(py::module_&, const EnumSpec&);
struct EnumEntry {
  std::string_view name;
  EnumBinder bind;
};
constexpr EnumEntry kEnumBinders[] = {
#define ORVIX_ENUM(Name) {#Name, &bind_enum<Orvix::Name>},
#include "driver/api/enums.def"
};

}  // namespace

void bind_enumerations(py::module_& m) {
  static_assert(std::size(kEnumBinders) == kEnumSpecs.size(), "every enumeration needs its place in the order");
  for (const EnumSpec& spec : kEnumSpecs) {
    const auto* entry = std::find_if(std::begin(kEnumBinders), std::end(kEnumBinders),
                                     [&](const EnumEntry& e) { return e.name == spec.name; });
    if (entry == std::end(kEnumBinders)) throw std::logic_error("no enumeration " + std::string(spec.name));
    entry->bind(m, spec);
  }
}

}  // namespace Morvane::OstrelLibraries::Python
