/*
 * Implements the non-template half of the binding toolkit: the member rule table and its lookup,
 * the parsing of a row's argument text into keyword names, the Python class naming, the docstring
 * layout and the ownership of the root driver object. RowBinder calls find_rule for each
 * members.def row. On a hit it uses the rule's kind, name, args and doc in place of the generated
 * ones. The docstring helpers here build their text through doc_lines, so their docstrings share
 * one indent.
 */
#include "python/bindings/Toolkit.h"

#include <array>

namespace Morvane::OstrelLibraries::Python {

namespace {

// What the rows of members.def cannot say.
constexpr std::array kMemberRules{
    // Read from the module's attributes instead (see the inherent classes).
    MemberRule{"IviDriverIdentity.Identifier", RuleKind::Skip},
    MemberRule{"IviDriverIdentity.Description", RuleKind::Skip},
    MemberRule{"IviDriverIdentity.Revision", RuleKind::Skip},
    MemberRule{"IviDriverIdentity.GetInstrumentModel", RuleKind::Property, "instrument_model", {},
               "The model of the connected instrument."},
    MemberRule{"IviDriverIdentity.InstrumentManufacturer", RuleKind::Rename, "instrument_manufacturer", {},
               "The name of the manufacturer of the connected instrument."},
    MemberRule{"IviDriverIdentity.InstrumentFirmwareRevision", RuleKind::Rename, "instrument_firmware_revision", {},
               "The firmware revision of the connected instrument."},
    MemberRule{"IviDriverIdentity.Vendor", RuleKind::Rename, "vendor", {},
               "The name of the vendor that supplies this driver."},
    MemberRule{"IviDriverIdentity.GetSupportedInstrumentModels", RuleKind::Rename, "get_supported_instrument_models",
               {}, "The instrument models that this driver supports."},
    MemberRule{"IviDriverOperation.GetWarning", RuleKind::Property, "warning", {},
               "The event raised when the driver has a warning to report."},
    MemberRule{"OrvixSystem.DateTime", RuleKind::Rename, "datetime"},
    MemberRule{"OrvixCalibration.SetSecureCode", RuleKind::WriteOnly, "secure_code"},
    MemberRule{"OrvixOutputChannelTrigger.SetInitiateContinuousAllEnabled", RuleKind::WriteOnly,
               "initiate_continuous_all_enabled"},
    MemberRule{"OrvixStatus.GetServiceRequestEvent", RuleKind::Property, "service_request_event", {},
               "The event raised when the instrument requests service."},
    MemberRule{"OrvixOutputChannelCollection.GetCount", RuleKind::Property, "count", {},
               "The number of channels."},
    MemberRule{"OrvixStateStorage.IsValidState", RuleKind::Arguments, {}, "(location)"},
    MemberRule{"OrvixStateStorage.Delete", RuleKind::Arguments, {}, "(state)",
               "Deletes the contents of a state storage location.\n\n:param int state: Parameter : {0|1|2|3|4|}."},
    MemberRule{"OrvixSystemTracing.Write", RuleKind::Arguments, {}, "(message)"},
    MemberRule{"OrvixChannel.GetName", RuleKind::Arguments, {}, "(index)",
               "Returns the name of a channel.\n\n:param int index: One-based index of the channel."},
    // Plain methods in the driver; bound by hand as one limit property.
    MemberRule{"OrvixOutputChannelSumModulation.GetInternalDepth", RuleKind::Skip},
    MemberRule{"OrvixOutputChannelSumModulation.SetInternalDepth", RuleKind::Skip},
    // The keyword of the MaxMinDef methods where it is not the property's name.
    MemberRule{"OrvixOutputChannelAM.Depth", RuleKind::LimitArgument, {}, "depth",
               "modulation depth in percent\nModulation Depth"},
    MemberRule{"OrvixOutputChannelOutputVoltage.High", RuleKind::LimitArgument, {}, "voltage_level"},
    MemberRule{"OrvixOutputChannelOutputVoltage.Low", RuleKind::LimitArgument, {}, "voltage_level"},
    MemberRule{"OrvixOutputChannelOutputVoltageLimit.High", RuleKind::LimitArgument, {}, "voltage_limit"},
    MemberRule{"OrvixOutputChannelOutputVoltageLimit.Low", RuleKind::LimitArgument, {}, "voltage_limit"},
    MemberRule{"OrvixOutputChannelOutputVoltageOffset.DCOffset", RuleKind::LimitArgument, {}, "offset"},
    MemberRule{"OrvixOutputChannelOutputFunctionPRBS.BitRate", RuleKind::LimitArgument, {}, "b_rate"},
    MemberRule{"OrvixOutputChannelOutputFunctionSquare.DutyCycle", RuleKind::LimitArgument, {}, "d_cycle"},
    MemberRule{"OrvixOutputChannelOutputFunctionNoise.Bandwidth", RuleKind::LimitArgument, {}, "b_width"},
    MemberRule{"OrvixOutputChannelAM.InternalFrequency", RuleKind::LimitArgument, {}, "int_frequency"},
    MemberRule{"OrvixOutputChannelFM.InternalFrequency", RuleKind::LimitArgument, {}, "int_frequency"},
    MemberRule{"OrvixOutputChannelPM.InternalFrequency", RuleKind::LimitArgument, {}, "int_frequency"},
    MemberRule{"OrvixOutputChannelPWM.InternalFrequency", RuleKind::LimitArgument, {}, "int_frequency"},
    MemberRule{"OrvixOutputChannelSumModulation.InternalFrequency", RuleKind::LimitArgument, {}, "int_frequency"},
    MemberRule{"OrvixOutputChannelFSK.InternalRate", RuleKind::LimitArgument, {}, "int_rate"},
    MemberRule{"OrvixOutputChannelBPSK.InternalRate", RuleKind::LimitArgument, {}, "int_rate"},
    MemberRule{"OrvixOutputChannelPWM.DeviationDutyCycle", RuleKind::LimitArgument, {}, "deviation_d_cycle"},
    MemberRule{"OrvixOutputChannelSumModulation.InternalDepth", RuleKind::LimitArgument, {}, "int_depth"},
    MemberRule{"OrvixOutputChannelBurst.InternalPeriod", RuleKind::LimitArgument, {}, "int_period"},
    MemberRule{"OrvixOutputChannelBurst.NumberOfCycles", RuleKind::LimitArgument, {}, "no_of_cycles"},
    MemberRule{"OrvixOutputChannelTrigger.Level", RuleKind::LimitArgument, {}, "trigger_level"},
};

// Callers pass docstring widths, which default to 8. The count is cast to size_t, so it must not
// be negative.
std::string indent(int spaces) { return std::string(static_cast<std::size_t>(spaces), ' '); }

}  // namespace

// Scans the table in order and returns the first entry whose key is exactly the handle, a dot,
// then the member. It compares slices, so no joined string is built. Example: handle
// OrvixStateStorage (17 chars) and member Delete (6) need a 24-character key with '.' at index 17.
const MemberRule* find_rule(std::string_view handle, std::string_view member) {
  for (const auto& rule : kMemberRules) {
    const std::string_view key = rule.member;
    // The length test makes the three slice comparisons cover the whole key. A key therefore
    // matches only when its text before the dot equals the handle and its text after the dot
    // equals the member.
    if (key.size() == handle.size() + 1 + member.size() && key.substr(0, handle.size()) == handle &&
        key[handle.size()] == '.' && key.substr(handle.size() + 1) == member)
      return &rule;
  }
  // Null makes the row binder fall back to the generated snake name, keywords and description.
  return nullptr;
}

// Strips at most one leading '(' and one trailing ')', splits the rest on commas, trims spaces
// from each item and snake-cases it. An empty item, as from "()", a blank or a doubled comma, adds
// no name.
std::vector<std::string> keyword_names(std::string_view args) {
  std::vector<std::string> names;
  if (!args.empty() && args.front() == '(') args.remove_prefix(1);
  if (!args.empty() && args.back() == ')') args.remove_suffix(1);
  // find returns npos for the last item, and substr(0, npos) then takes everything left before the
  // loop stops.
  while (true) {
    const std::size_t comma = args.find(',');
    std::string_view item = args.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (!item.empty()) names.push_back(snake_case(item));
    if (comma == std::string_view::npos) break;
    args.remove_prefix(comma + 1);
  }
  return names;
}

std::string python_class_name(std::string_view handle) {
  // Only the exact prefix IviDriver is replaced. substr(0, 9) on a shorter handle just yields that
  // handle, and substr(9) cannot throw once the prefix has matched.
  if (handle.substr(0, 9) == "IviDriver") return "Driver" + std::string(handle.substr(9));
  return std::string(handle);
}

// Example with the defaults: {"A", ""} gives a newline, eight spaces and A, a newline, a bare
// newline for the blank line, then eight closing spaces. This lines the docstring's closing quotes
// up with its text.
std::string doc_lines(const std::vector<std::string>& lines, int indent_spaces, int close) {
  std::string text = "\n";
  for (const auto& line : lines) {
    if (!line.empty()) text += indent(indent_spaces) + line;
    text += '\n';
  }
  return text + indent(close);
}

std::string sub_interface_doc(const std::string& python_class) {
  return doc_lines({"Reference to the :class:`" + python_class + "` interface.", "", ":access: Readonly",
                    ":type: " + python_class});
}

std::string class_doc(const std::string& python_class) {
  return doc_lines({":class:`" + python_class + "` interface."});
}

std::string describe(std::string_view member) {
  std::string words = snake_case(member);
  for (char& c : words)
    if (c == '_') c = ' ';
  // Only the first character is capitalized, and only when it is an ASCII lowercase letter. The
  // rest keeps snake_case's casing, with underscores turned into spaces.
  if (!words.empty() && words[0] >= 'a' && words[0] <= 'z') words[0] = static_cast<char>(words[0] - 'a' + 'A');
  return words;
}

void RootDeleter::operator()(Orvix::Orvix* root) const {
  // Only a thread that holds the interpreter lock may release it; during finalization nothing
  // else can run anyway.
  if (Py_IsInitialized() != 0 && _Py_IsFinalizing() == 0 && PyGILState_Check() != 0) {
    py::gil_scoped_release unlocked;
    delete root;
  } else {
    delete root;
  }
}

std::shared_ptr<Orvix::Orvix> own_root(std::unique_ptr<Orvix::Orvix> root) {
  // Ownership moves from the unique_ptr into a holder that carries RootDeleter. If allocating the
  // control block throws, shared_ptr calls the deleter on the pointer, so the root is still
  // destroyed.
  return std::shared_ptr<Orvix::Orvix>(root.release(), RootDeleter{});
}

}  // namespace Morvane::OstrelLibraries::Python
