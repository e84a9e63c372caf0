// The driver's enumerations as Python enumerations: values from driver/api/enums.def, with the
// binding order, the member order and the docstrings from the table below.

#include <array>
#include <stdexcept>

#include "python/Module.h"

namespace Morvane::OstrelLibraries::Python {

namespace {

// One member as enums.def lists it: the C++ member token as text and its integer value.
// ordered_rows copies these into vectors, and member_doc reads both fields.
struct EnumRow {
  const char* name;
  int value;
};

// The primary template is only declared, and each ORVIX_ENUM block in enums.def specializes it.
// Naming an enumeration that enums.def lacks, in EnumRows or in bind_enum, therefore fails to
// compile.
template <class E>
struct EnumRows;
// For example, a State block expands to template<> struct EnumRows<Orvix::State> { static
// constexpr EnumRow rows[] = { ... }; };, with one row per member in the order of the file.
#define ORVIX_ENUM(Name)            \
  template <>                       \
  struct EnumRows<Orvix::Name> {    \
    static constexpr EnumRow rows[] = {
// The Keyword argument is not used here. #Member stringizes the C++ token, and that exact text is
// what member_order and the kMemberDocs keys must match.
#define ORVIX_ENUM_MEMBER(Name, Member, Value, Keyword) {#Member, Value},
// Closes the rows initializer and then the specialization opened by ORVIX_ENUM.
#define ORVIX_ENUM_END(Name) \
  }                          \
  ;                          \
  }                          \
  ;
#include "driver/api/enums.def"

// What enums.def does not say: the order of binding, the member order where it is not the
// table's, which enumerations are register flags (and the register their bits belong to), and
// the docstrings.
struct EnumInfo {
  std::string_view name;
  std::string_view doc;
  // Each name must equal a row's C++ member token. ordered_rows throws if a name matches no row or
  // if the count differs from the table's.
  std::string_view member_order = {};  // display names, blank-separated; empty: as in enums.def
  // When this is non-empty, member_doc describes every member as a bit of this register. The text
  // is inserted before " Register".
  std::string_view flag_register = {}; // flags: "Status Byte", ...
};

// This array's order is the order in which bind_enumerations binds, and its size must equal the
// number of ORVIX_ENUM blocks (static_assert). Each name must match one of them.
// StatusOperationFlags passes {} as its order, so it keeps the enums.def order while still being
// documented as flags.
constexpr std::array kEnumInfos{
    EnumInfo{"StatusByteFlags", "StatusByteFlags enumeration with values corresponding to the 8-bit status byte.",
             "StandardEventSummary MessageAvailable RequestServiceSummary User0 User1 ErrorEventQueueSummary "
             "QuestionableSummary OperationSummary None",
             "Status Byte"},
    EnumInfo{"TracingLevel", "The level of the messages that the driver writes to its trace.",
             "Error Debug Info Warning"},
    EnumInfo{"StatusStandardEventFlags", "StatusStandardEventFlags enumeration with values corresponding to the "
             "Standard Event Register.",
             "CommandError DeviceDependentError ExecutionError OperationComplete PowerOn QueryError RequestControl "
             "UserRequest None",
             "Standard Event"},
    EnumInfo{"STUStatusQuestionableFlags", "STUStatusQuestionableFlags enumeration with values corresponding to the "
             "Questionable Status Register.",
             "CalibrationError None NegVoltOverloadChannel1 PosVoltOverloadChannel1 InputCurrentOverloadChannel1 "
             "OutputCurrentOverloadChannel1 NegVoltOverloadChannel2 PosVoltOverloadChannel2 "
             "InputCurrentOverloadChannel2 OutputCurrentOverloadChannel2 LoopUnlocked ExternalReference",
             "Questionable Status"},
    EnumInfo{"STUStatusOperationFlags", "STUStatusOperationFlags enumeration with values corresponding to the "
             "Operation Status Register.",
             "Calibrating None SelfTest InitiatedChannel1 InitiatedChannel2 WaitForTriggerChannel1 "
             "WaitForTriggerChannel2 ConfigurationChanged GlobalError",
             "Operation Status"},
    EnumInfo{"Waveform", "The shape of an internal modulating waveform."},
    EnumInfo{"ModulationSource", "The source of a modulating signal.", "External Internal Channel1 Channel2"},
    EnumInfo{"BurstGatePolarity", "The polarity of the external gate signal in gated burst mode."},
    EnumInfo{"AngleUnits", "The unit in which angles are given."},
    EnumInfo{"BurstMode", "The burst mode."},
    EnumInfo{"SyncSource", "The channel that the sync output follows."},
    EnumInfo{"SyncMode", "The mode of the sync output."},
    EnumInfo{"SyncPolarity", "The polarity of the sync output."},
    EnumInfo{"TriggerSlope", "The edge of a trigger signal."},
    EnumInfo{"TriggerSource", "The source of a trigger."},
    EnumInfo{"OutputMode", "The mode of an output."},
    EnumInfo{"OutputPolarity", "The polarity of an output."},
    EnumInfo{"VoltageUnits", "The unit of output amplitudes."},
    EnumInfo{"FreqMode", "The frequency mode of an output."},
    EnumInfo{"CoupleMode", "How the coupled channel follows the other one."},
    EnumInfo{"ArbAdvanceClockSource", "What advances an arbitrary waveform to its next point."},
    EnumInfo{"ArbWaveformInterpolation", "The interpolation between arbitrary waveform points."},
    EnumInfo{"SRateCouplingMode", "How the sample rates of the channels are coupled."},
    EnumInfo{"FunctionShape", "The output function."},
    EnumInfo{"PRBSSequenceType", "The pseudo-random bit sequence type."},
    EnumInfo{"PulseHold", "The pulse parameter held constant when the period changes."},
    EnumInfo{"MaxMinDef", "For setting Maximum, Minimum or default as input parameters."},
    EnumInfo{"Combine", "The channel that is combined with the output."},
    EnumInfo{"SweepSpacing", "The spacing of sweep frequencies."},
    EnumInfo{"ChannelTracking", "How the second channel tracks the first."},
    EnumInfo{"ReferenceOscillatorSource", "The source of the reference oscillator."},
    EnumInfo{"State", "An on or off state."},
    EnumInfo{"HCopyDataFormat", "The image format of screen dumps."},
    EnumInfo{"DisplayFocus", "The channel that the display focuses on."},
    EnumInfo{"DisplayView", "The layout of the display."},
    EnumInfo{"DisplayARBRateUnits", "The unit in which the display shows arbitrary waveform rates."},
    EnumInfo{"DisplayPulseUnits", "The unit in which the display shows pulses."},
    EnumInfo{"DisplayRateUnits", "The unit in which the display shows rates."},
    EnumInfo{"DisplaySweepRange", "How the display shows sweep ranges."},
    EnumInfo{"DisplayVoltageRange", "How the display shows voltage ranges."},
    EnumInfo{"MemoryType", "The memory that holds a waveform."},
    EnumInfo{"DualArbFormat", "The layout of dual-channel arbitrary waveform data."},
    EnumInfo{"ArbitraryPlayControl", "How a sequence step plays its waveform."},
    EnumInfo{"ArbitraryMarkerMode", "The marker behaviour of a sequence step."},
    EnumInfo{"StatusOperationFlags", "StatusOperationFlags enumeration with values corresponding to the Operation "
             "Status Register.",
             {}, "Operation Status"},
    EnumInfo{"StatusQuestionableFlags", "StatusQuestionableFlags enumeration with values corresponding to the "
             "Questionable Status Register.",
             "VoltCh1 None VoltCh2 UnlockedLoop CalibrationError ExternalRef", "Questionable Status"},
};

// Texts that do not follow the patterns of member_doc.
struct MemberDoc {
  // The part after the dot is the C++ token from enums.def, not the upper-case Python name.
  std::string_view member;  // "<Enum>.<display name>"
  std::string_view doc;
};
// member_doc searches this table before applying either pattern, so an entry here replaces both
// the flag text and the plain text for that member.
constexpr std::array kMemberDocs{
    MemberDoc{"StatusStandardEventFlags.OperationComplete",
              "Bit O, value 1, of the Standard Event Register indicating Operation Complete."},
    MemberDoc{"AngleUnits.Sample", "Angle unit sample. This option is supported only on 71800 series."},
    MemberDoc{"MaxMinDef.Default", "This is default value."},
};

// "ErrorEventQueueSummary" => "Error Event Queue Summary"
std::string words(std::string_view display) {
  // Works on the Python member name, which is upper case with underscores as the __repr__ example
  // below shows. It keeps the first letter of each underscore-separated word and lowercases the
  // rest. For example, ERROR_EVENT_QUEUE_SUMMARY becomes "Error Event Queue Summary".
  std::string text = enum_member_name(display);
  std::string out;
  bool start = true;
  for (char c : text) {
    if (c == '_') {
      out += ' ';
      start = true;
      continue;
    }
    // Only ASCII A to Z are lowered. Digits pass unchanged, so USER0 gives "User0".
    out += start ? c : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    start = false;
  }
  return out;
}

// The choice runs in this order: an exact override from kMemberDocs, then the register-bit text
// for flag enumerations, then the words of the name with a final period.
std::string member_doc(const EnumInfo& info, const EnumRow& row) {
  const std::string key = std::string(info.name) + "." + row.name;
  for (const auto& d : kMemberDocs)
    if (d.member == key) return std::string(d.doc);
  if (!info.flag_register.empty()) {
    // Zero is handled before the bit search and gets fixed text whatever the member's name is.
    if (row.value == 0) return "None, value 0, indicates no register bits are set.";
    // Counts up until 1 << bit equals the value, which requires every nonzero flag value to be a
    // single set bit. For example, 16 gives "Bit 4, value 16, of the Status Byte Register
    // indicating ...".
    int bit = 0;
    while ((1 << bit) != row.value) ++bit;
    return "Bit " + std::to_string(bit) + ", value " + std::to_string(row.value) + ", of the " +
           std::string(info.flag_register) + " Register indicating " + words(row.name) + ".";
  }
  // Non-flag members get only the spaced words. For example, a member whose Python name is
  // INTERNAL gives "Internal.".
  return words(row.name) + ".";
}

// The member rows in binding order.
template <class E>
std::vector<EnumRow> ordered_rows(const EnumInfo& info) {
  const auto& rows = EnumRows<E>::rows;
  // With no explicit order, all rows are copied in enums.def order.
  if (info.member_order.empty()) return {std::begin(rows), std::end(rows)};
  std::vector<EnumRow> out;
  std::string_view rest = info.member_order;
  // Peels one blank-separated name per pass and looks it up among the rows by exact text.
  while (!rest.empty()) {
    const std::size_t blank = rest.find(' ');
    const std::string_view name = rest.substr(0, blank);
    const auto* row = std::find_if(std::begin(rows), std::end(rows), [&](const EnumRow& r) { return name == r.name; });
    // This logic_error, like the one below, propagates out of bind_enumerations and so out of
    // module initialization.
    if (row == std::end(rows)) throw std::logic_error("no member " + std::string(name) + " in " + std::string(info.name));
    out.push_back(*row);
    // find returns npos when no blank is left, meaning the last name has just been consumed.
    rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
  }
  // Every name has matched a row by this point, so a count below the table's means a member was
  // left out of the order.
  if (out.size() != std::size(rows)) throw std::logic_error("the member order of " + std::string(info.name) + " is incomplete");
  return out;
}

template <class E>
void bind_enum(py::module_& m, const EnumInfo& info) {
  // Kept as a std::string so that c_str() stays valid for the py::enum_ constructor.
  const std::string name(info.name);
  // py::arithmetic gives the Python type integer operators, which the flag enumerations need to
  // combine and test bits.
  py::enum_<E> e(m, name.c_str(), doc_lines({std::string(info.doc)}).c_str(), py::arithmetic());
  // Members are added in ordered_rows order, which is the order Python lists them in. Each is
  // named by enum_member_name and takes the enums.def integer converted to E.
  for (const EnumRow& row : ordered_rows<E>(info))
    e.value(enum_member_name(row.name).c_str(), static_cast<E>(row.value), member_doc(info, row).c_str());
  // "StatusByteFlags.REQUEST_SERVICE_SUMMARY", and "StatusByteFlags.???" for a value that is no
  // member; also what str() gives.
  e.attr("__repr__") = py::cpp_function(
      [](const py::object& self) {
        // The class name comes from the instance's Python type, so the text names the bound
        // enumeration and not the C++ one.
        return py::str("{}.{}").format(py::type::handle_of(self).attr("__name__"), py::detail::enum_name(self));
      },
      py::name("__repr__"), py::is_method(e));
}

using EnumBinder = void (*)(py::module_&, const EnumInfo&);
// Pairs an enumeration's enums.def name with the bind_enum instance for its type.
struct EnumEntry {
  std::string_view name;
  EnumBinder bind;
};
// Built from a second pass over enums.def, so it follows that file's order. bind_enumerations
// looks entries up by name to apply kEnumInfos' order instead.
constexpr EnumEntry kEnumBinders[] = {
#define ORVIX_ENUM(Name) {#Name, &bind_enum<Orvix::Name>},
#include "driver/api/enums.def"
};

}  // namespace

// For each EnumInfo in turn, finds the binder with the same name and runs it. An EnumInfo naming
// no enumeration throws.
void bind_enumerations(py::module_& m) {
  // Counts are compared at compile time. Names are only checked at run time, by the search below.
  static_assert(std::size(kEnumBinders) == kEnumInfos.size(), "every enumeration needs its place in the order");
  for (const EnumInfo& info : kEnumInfos) {
    const auto* entry = std::find_if(std::begin(kEnumBinders), std::end(kEnumBinders),
                                     [&](const EnumEntry& e) { return e.name == info.name; });
    if (entry == std::end(kEnumBinders)) throw std::logic_error("no enumeration " + std::string(info.name));
    // Enumerations are bound in kEnumInfos order, and each receives its own EnumInfo for member
    // order and docs.
    entry->bind(m, info);
  }
}

}  // namespace Morvane::OstrelLibraries::Python
