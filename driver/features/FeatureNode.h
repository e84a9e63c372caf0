#pragma once

// FeatureNode<Super>: the one shape of every feature node operation, for the nodes of the
// channels, waveforms, modulation, sweep, burst, trigger and the instrument services.
//
// How to write a node (example: the output stage, driver/features/channel/):
//   1. Table: its members stand once, in driver/api/members.def; the build generates from it the
//      node's abstract base (OrvixOutputChannelOutputImplSuper), its override declarations
//      ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutput) and a binding for each of its properties
//      and of its actions and queries without arguments (driver/api/generate_nodes.py).
//   2. Rows: driver/features/<area>/<Node>Rows.h, one `inline constexpr OperationRow` per
//      property, limited property, action or fixed-argument query (see OperationRow.h).
//   3. Class: in the area's <Area>Nodes.h (or a header of its own when it keeps members of its
//      own), nothing but what is particular to it:
//        class ORVIX_API OrvixOutputChannelOutputImpl final
//            : public FeatureNode<OrvixOutputChannelOutputImplSuper> {
//         public:
//          using FeatureNode::FeatureNode;
//          void Initialize(bool flag) override;   // only with children
//          ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutput)
//        };
//   4. Bindings, in the node's .cpp: a member that is exactly its row is bound in one line,
//      (class, member, row), which defines all its overloads:
//        ORVIX_BIND(OrvixOutputChannelOutput, Enabled, kEnabled)        // GetEnabled, SetEnabled
//        ORVIX_BIND(OrvixOutputChannelOutput, Frequency, kFrequency)    // and both MaxMinDef forms
//        ORVIX_BIND(OrvixOutputChannelOutput, SetLoadInfinity, kLoadInfinity)  // Act(row)
//        ORVIX_BIND(OrvixSystem, SaveState, kSaveState)   // Act(row, state): "*SAV 3"
//        ORVIX_BIND(OrvixOutputChannelOutputList, FrequencyPointsMax, kFrequencyPointsMax)
//      A property is Get<T> / Set / SetLimit / GetLimit<T> of its row; the limited getter's
//      Default calls the node's own MaxMinDef setter, a complete operation of its own (trace,
//      checks, status check), and only outside simulation. A method without arguments that
//      returns a value is Query<R> of its row (the row's name is the whole method name).
//      Keyword form (query "DEF" in simulation): `.defaultForm = DefaultForm::Keyword` in the row.
//      Int getters: `.intRead = IntRead::FromInt64` to parse an integer instead of truncating a
//      double (`IntRead::Low32` to keep its low 32 bits); `.asRead = AsRead::Plain` / `Both`
//      to trace the double as read.
//      Adding a property is then: its members.def row, its rows-file row, its binding line and
//      its test rows.
//   5. Children: in Initialize, one line per child in the node's fixed order:
//        AttachVoltage(MakeChild<OrvixOutputChannelOutputVoltageImpl>(flag));
//   6. Hand-written operations (what no row can say; a property that is not exactly its row has
//      all its overloads written out) use the single steps below in this order:
//      TraceCall, Gate, argument checks (CheckDefault / throw std::invalid_argument), CommandText,
//      StartCommand + AddArgument (AddFlags) + SendCommand, Read<R> / ReadInt / ReadFlags, CheckStatus,
//      Returned.
//      A const hand-written getter calls the steps on `auto& self = Mutable(*this);`.
//      Never copy a step; a new row feature goes here, with a test.
//
// Steps of every operation, in this order (a step that does not apply is skipped; nothing is
// caught): 1 trace line at Info ("<node>.<Op>()" or "<node>.<Op>(%1%)" with the argument text),
// 2 model gate (CheckModelSupported: level-70 line, OperationNotSupportedException), 3 argument
// checks (std::invalid_argument, untraced), 4 command text (bare form on 71110A/71120A, else the
// channel form with "{0}" = channel index + 1), 5 write, 6 read, 7 status check
// (CheckInstrumentError), 8 "  Returned: %1%". Nothing is cached: the model, channel index,
// logger and formatted I/O are fetched in every call. With tracing off the texts are not built,
// but what could fail in building them (a non-finite double) fails the same way.

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "driver/OrvixApiExport.h"
#include "driver/api/Enumerations.h"
#include "driver/api/ImplSupers.h"
#include "driver/api/NodeDeclarations.h"
#include "driver/api/RtEnumClasses.h"
#include "driver/api/TraceText.h"
#include "driver/features/OperationRow.h"
#include "driver/framework/OrvixZad.h"
#include "driver/io/ScpiFormattedIo.h"
#include "logging/ILogger.h"

namespace Morvane::Orvix {

namespace FeatureDetail {

// An int read back: the int result and the number as it was read (for AsRead traces).
struct IntReading {
  int value;
  double asRead;
};

// Truncation toward zero; outside the int range std::out_of_range
// "Instrument value out of int range: <FormatDouble text>".
ORVIX_API int TruncateToInt(double value);
// The same check for an integer read ("... range: <decimal>").
ORVIX_API int NarrowToInt(long long value);
// What building the trace text of a value would throw, for traces that are not built:
// a non-finite double fails as FormatDouble does.
ORVIX_API void CheckTraceable(double value);
template <class T>
void CheckTraceable(const T&) {}
// "<node>.<operation>()" or "<node>.<operation>(%1%)".
ORVIX_API std::string CallText(const char* node, const OperationName& operation, bool withArgument);
// `text` with "?" appended.
ORVIX_API std::string QueryText(const char* text);

template <class T>
inline constexpr bool kIsDuration = std::is_same_v<T, std::chrono::duration<double>>;

}  // namespace FeatureDetail

template <class Super>
class FeatureNode : public Super {
 public:
  using Super::Super;

 protected:
  using FormattedIo = OstrelLibraries::ScpiIoSupport::ScpiFormattedIo;
  using IntReading = FeatureDetail::IntReading;

  // ---- Whole operations from a row ----

  // Setter of a bool, double, int, duration or enumeration value: trace "Set<name>(value=...)",
  // gate, the row's value rule (int and enumeration values), command, write, status check.
  template <class V>
  void Set(const OperationRow& row, const V& value) {
    const OperationName operation("Set", row.name);
    TraceCall(row.node, operation, row.valueName, value);
    const std::string model = NeedsModel(row) || row.accepts ? Model() : std::string();
    Gate(row.refused, operation, model);
    if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) {
      if (row.accepts && !row.accepts(static_cast<std::int64_t>(value), model))
        throw std::invalid_argument(row.acceptsMessage);
    }
    auto io = StartCommand(CommandText(row, model), false);
    if constexpr (OrvixEnum<V>) {
      if (row.flags) {
        AddFlags(*io, value);
      } else {
        AddArgument(*io, value);
      }
    } else {
      AddArgument(*io, value);
    }
    io->SendCommand();
    CheckStatus(row);
  }

  // MaxMinDef setter: trace with the row's limitName, gate, the row's Default refusal, command
  // with "MAX" / "MIN" / "DEF", write, status check.
  void SetLimit(const OperationRow& row, MaxMinDef value) {
    const OperationName operation("Set", row.name);
    TraceCall(row.node, operation, row.limitName, value);
    const bool isDefault = value == MaxMinDef::Default;
    const std::string model = NeedsModel(row) || (isDefault && row.setDefault.NeedsModel()) ? Model() : std::string();
    Gate(row.refused, operation, model);
    if (isDefault) CheckDefault(row.setDefault, model);
    auto io = StartCommand(CommandText(row, model), false);
    AddArgument(*io, value);
    io->SendCommand();
    CheckStatus(row);
  }

  // Getter without argument: trace "Get<name>()", gate, query, typed read, status check,
  // Returned under the row's valueName.
  template <class R>
  R Get(const OperationRow& row) const {
    return Self().template ReadOperation<R>(row, OperationName("Get", row.name));
  }

  // MaxMinDef getter: Maximum and Minimum query with their keyword (bare or channel form);
  // Default after the row's getDefault refusal as the row's DefaultForm says, `setDefault`
  // (the node's own MaxMinDef setter with Default) called only outside simulation. Returned
  // under the row's limitReturnedName.
  template <class R, class SetDefault>
  R GetLimit(const OperationRow& row, MaxMinDef value, SetDefault&& setDefault) {
    const OperationName operation("Get", row.name);
    TraceCall(row.node, operation, row.limitName, value);
    const bool isDefault = value == MaxMinDef::Default;
    const std::string model = NeedsModel(row) || (isDefault && row.getDefault.NeedsModel()) ? Model() : std::string();
    Gate(row.refused, operation, model);
    if (isDefault) CheckDefault(row.getDefault, model);
    std::shared_ptr<FormattedIo> io;
    const bool simulating = isDefault && Simulating();
    if (isDefault && (row.defaultForm == DefaultForm::Skip || !simulating)) {
      if (!simulating) std::forward<SetDefault>(setDefault)();
      io = StartCommand(row.command, true);  // the channel form, also on the single-channel models
    } else {
      io = StartCommand(CommandText(row, model), true);
      AddArgument(*io, value);
    }
    io->SendCommand();
    return FinishRead<R>(*io, row, row.limitReturnedName, row.asRead == AsRead::Both);
  }

  // Action: trace "<name>()", gate, command with the row's fixedArgument if any, write, status.
  void Act(const OperationRow& row) {
    const OperationName operation(row.name);
    TraceCall(row.node, operation);
    const std::string model = NeedsModel(row) ? Model() : std::string();
    Gate(row.refused, operation, model);
    auto io = StartCommand(CommandText(row, model), false);
    if (row.fixedArgument) io->AddArgument(row.fixedArgument);
    io->SendCommand();
    CheckStatus(row);
  }

  // Action with one int argument: trace "<name>(%1%)" with the row's valueName, gate, command
  // with the decimal argument, write, status check as the row says.
  void Act(const OperationRow& row, int argument) {
    const OperationName operation(row.name);
    TraceCall(row.node, operation, row.valueName, argument);
    const std::string model = NeedsModel(row) ? Model() : std::string();
    Gate(row.refused, operation, model);
    auto io = StartCommand(CommandText(row, model), false);
    AddArgument(*io, argument);
    io->SendCommand();
    CheckStatus(row);
  }

  // Read-only query named by the whole method name, with the row's fixedArgument if any
  // ("SOUR1:LIST:FREQ:POIN? MAX"); Returned under the row's valueName.
  template <class R>
  R Query(const OperationRow& row) const {
    return Self().template ReadOperation<R>(row, OperationName(row.name));
  }

  // ---- Single steps, for hand-written operations ----

  // Step 1: "<node>.<operation>()" at Info.
  void TraceCall(const char* node, const OperationName& operation) {
    auto logger = this->GetLogger();
    if (logger && logger->IsEnabled(Quenly::LogLevel::Info))
      logger->Log(Quenly::LogLevel::Info, FeatureDetail::CallText(node, operation, false).c_str());
  }
  // Step 1 with arguments: pairs (name, value, ...) joined by ", " in place of "%1%".
  template <class V, class... More>
  void TraceCall(const char* node, const OperationName& operation, const char* name, const V& value,
                 const More&... more) {
    auto logger = this->GetLogger();
    if (logger && logger->IsEnabled(Quenly::LogLevel::Info)) {
      logger->Log(Quenly::LogLevel::Info, FeatureDetail::CallText(node, operation, true).c_str(),
                  FormatLogArgument(name, value, more...));
    } else {
      CheckTraceables(value, more...);
    }
  }

  // Step 2: when `model` is in `refused`, the framework's model gate traces the refusal at
  // level 70 and throws OperationNotSupportedException. `model` is the text from Model().
  void Gate(ModelSet refused, const OperationName& operation, const std::string& model) {
    if (refused.Contains(model)) this->CheckModelSupported(refused.Names(), operation.Text(), true);
  }

  // Step 3: a refused Default (std::invalid_argument, untraced).
  static void CheckDefault(const DefaultCheck& check, const std::string& model) {
    if (check.Refuses(model)) throw std::invalid_argument(check.message);
  }

  // The connected model, read once per operation for steps 2 to 4.
  std::string Model() { return this->GetInstrumentModel(); }
  static bool IsSingleChannel(const std::string& model) { return model == "71110A" || model == "71120A"; }

  // Step 4: the bare form on the single-channel models when the row has one, else the command.
  static const char* CommandText(const OperationRow& row, const std::string& model) {
    return row.bare && IsSingleChannel(model) ? row.bare : row.command;
  }

  // Step 5, start: SetCommand on the session's formatted I/O (with "?" for a query) and the
  // channel number for a "{0}" in the text. Add arguments, then call SendCommand.
  std::shared_ptr<FormattedIo> StartCommand(const char* text, bool query) {
    auto io = this->session->GetFormattedIo();
    io->SetCommand(query ? FeatureDetail::QueryText(text) : std::string(text));
    if (std::strstr(text, "{0}")) io->AddArgument(static_cast<long long>(this->GetRCIndex(0) + 1));
    return io;
  }

  // Step 5, arguments: bool "1"/"0", double by the SCPI double format, int as an integer,
  // duration as its seconds, an enumeration (MaxMinDef too) by its keyword; anything else as the
  // formatted I/O's own AddArgument takes it (arrays in the I/O's array format, texts unchanged).
  template <class V>
  static void AddArgument(FormattedIo& io, const V& value) {
    if constexpr (std::is_same_v<V, bool>) {
      io.AddArgument(value ? "1" : "0");
    } else if constexpr (std::is_same_v<V, double>) {
      io.AddArgument(value);
    } else if constexpr (std::is_same_v<V, int>) {
      io.AddArgument(static_cast<long long>(value));
    } else if constexpr (FeatureDetail::kIsDuration<V>) {
      io.AddArgument(value.count());
    } else if constexpr (OrvixEnum<V>) {
      io.AddArgument(RtEnumOf<V>(value).ToString());
    } else {
      io.AddArgument(value);  // arrays, fixed texts, and caller text already quoted or checked
    }
  }

  // Step 6: ReadResponse and one typed read: bool, double, duration (seconds), text, or an
  // enumeration by keyword (a simulated "0" gives the first keyword in byte order). Ints: ReadInt.
  template <class R>
  static R Read(FormattedIo& io) {
    if constexpr (OrvixEnum<R>) {
      RtEnumOf<R> keyword;
      io.ReadEnum(keyword);
      return keyword.GetValue();
    } else {
      io.ReadResponse();
      if constexpr (std::is_same_v<R, bool>) {
        return io.ReadBool();
      } else if constexpr (std::is_same_v<R, double> || FeatureDetail::kIsDuration<R>) {
        double number = 0;
        io.ReadDouble(number);
        return R(number);
      } else if constexpr (std::is_same_v<R, std::string>) {
        std::string text;
        io.ReadString(text);
        return text;
      } else {
        static_assert(sizeof(R) == 0, "no typed read for this type; ints use ReadInt");
      }
    }
  }
  // Step 6 for ints: a double truncated toward zero, or an integer; out of the int range =>
  // std::out_of_range "Instrument value out of int range: ...". Low32: the integer's low 32 bits.
  static IntReading ReadInt(FormattedIo& io, IntRead how) {
    io.ReadResponse();
    if (how == IntRead::Low32) {
      const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(io.ReadInt64()));
      return {low, static_cast<double>(low)};
    }
    if (how == IntRead::FromInt64) {
      const long long number = io.ReadInt64();
      return {FeatureDetail::NarrowToInt(number), static_cast<double>(number)};
    }
    double number = 0;
    io.ReadDouble(number);
    return {FeatureDetail::TruncateToInt(number), number};
  }

  // Step 5 for a bit-flag register value: the 32-bit value widened with its sign, in decimal.
  template <OrvixEnum E>
  static void AddFlags(FormattedIo& io, E value) {
    io.AddArgument(static_cast<long long>(static_cast<std::int32_t>(value)));
  }
  // Step 6 for a bit-flag register: ReadResponse and an integer read (a reply starting with "#"
  // is non-decimal) whose low 32 bits are the value; no mask and no range check.
  template <OrvixEnum E>
  static E ReadFlags(FormattedIo& io) {
    io.ReadResponse();
    const auto number = static_cast<std::uint64_t>(io.ReadInt64());
    return static_cast<E>(static_cast<std::int32_t>(static_cast<std::uint32_t>(number & 0xFFFFFFFFu)));
  }

  // Step 7: "*ESR?" when the session checks the instrument status; throws on an error bit.
  void CheckStatus() { this->session->GetDriverSupport()->CheckInstrumentError(); }
  // Step 7 as the row says: skipped for a row without status check.
  void CheckStatus(const OperationRow& row) {
    if (row.checkStatus) CheckStatus();
  }

  // Step 8: "  Returned: %1%" with name=value; returns the value.
  template <class T>
  T Returned(const char* name, T value) {
    TraceReturned(name, value);
    return value;
  }
  // Step 8 with the pairs (name, value, ...) of several results, joined by ", ".
  template <class V, class... More>
  void TraceReturned(const char* name, const V& value, const More&... more) {
    auto logger = this->GetLogger();
    if (logger && logger->IsEnabled(Quenly::LogLevel::Info)) {
      logger->Log(Quenly::LogLevel::Info, "  Returned: %1%", FormatLogArgument(name, value, more...));
    } else {
      CheckTraceables(value, more...);
    }
  }

  // The top of the session's I/O chain, for transfers past the command formatter (direct I/O,
  // whole response lines, time-outs, device clear).
  std::shared_ptr<OstrelLibraries::ScpiIoSupport::IScpiIo> RawIo() {
    return this->session->GetDriverSupport()->GetIoSupport()->GetIo();
  }

  // The session's simulate setting.
  bool Simulating() { return this->session->GetDriverSupport()->GetSettings().simulate; }

  // Child creation: the child node under this one with a session pointer that owns nothing,
  // built with `extra` after (parent, session), then its own Initialize(flag) (its subtree).
  // Hand the result to the generated Attach<Name>, which binds the handle.
  template <class Node, class... Extra>
  std::shared_ptr<Node> MakeChild(bool flag, Extra&&... extra) {
    const std::shared_ptr<Zad::OrvixZad> unowned(this->session, [](Zad::OrvixZad*) {});
    auto child = std::make_shared<Node>(this->shared_from_this(), unowned, std::forward<Extra>(extra)...);
    child->Initialize(flag);
    return child;
  }

  // A const getter runs its steps on the node itself (no step changes the node):
  // `auto& self = Mutable(*this); self.TraceCall(...);`.
  template <class Node>
  static Node& Mutable(const Node& node) {
    return const_cast<Node&>(node);
  }

 private:
  FeatureNode& Self() const { return const_cast<FeatureNode&>(*this); }

  static bool NeedsModel(const OperationRow& row) { return row.bare || !row.refused.Empty(); }

  template <class... Values>
  static void CheckTraceables(const Values&... values) {
    (CheckTraceableValue(values), ...);
  }
  template <class T>
  static void CheckTraceableValue(const T& value) {
    if constexpr (!std::is_same_v<T, const char*> && !std::is_array_v<T>) FeatureDetail::CheckTraceable(value);
  }

  // A getter without argument of its own (Get, Query): steps 1 to 8.
  template <class R>
  R ReadOperation(const OperationRow& row, const OperationName& operation) {
    TraceCall(row.node, operation);
    const std::string model = NeedsModel(row) ? Model() : std::string();
    Gate(row.refused, operation, model);
    auto io = StartCommand(CommandText(row, model), true);
    if (row.fixedArgument) io->AddArgument(row.fixedArgument);
    io->SendCommand();
    return FinishRead<R>(*io, row, row.valueName, row.asRead != AsRead::None);
  }

  // Step 6 of a row's getter: a flags row reads an integer, everything else by its type.
  template <class R>
  static R ReadTyped(FormattedIo& io, const OperationRow& row) {
    if constexpr (OrvixEnum<R>) {
      if (row.flags) return ReadFlags<R>(io);
    }
    return Read<R>(io);
  }

  // Steps 6 to 8 of a getter. `showAsRead`: an int result traces the number as read.
  template <class R>
  R FinishRead(FormattedIo& io, const OperationRow& row, const char* name, bool showAsRead) {
    if constexpr (std::is_same_v<R, int>) {
      const IntReading reading = ReadInt(io, row.intRead);
      CheckStatus(row);
      if (showAsRead) {
        TraceReturned(name, reading.asRead);
      } else {
        TraceReturned(name, reading.value);
      }
      return reading.value;
    } else {
      R result = ReadTyped<R>(io, row);
      CheckStatus(row);
      return Returned(name, std::move(result));
    }
  }
};

}  // namespace Morvane::Orvix
