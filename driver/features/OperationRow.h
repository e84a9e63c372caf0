#pragma once

// One row per public operation group of a feature node: what the node's operations send, trace
// and refuse. A node's rows live in driver/features/<area>/<Node>Rows.h as `inline constexpr`
// constants (included by the node's .cpp and by its tests); FeatureNode (FeatureNode.h) turns
// a row into a whole operation.
//
// How to write a rows file:
//   #include "driver/features/OperationRow.h"
//   namespace Morvane::Orvix::OutputRows {
//   inline constexpr const char* kNode = "OutputChannelOutput";  // the trace class
//   inline constexpr OperationRow kFrequency{.node = kNode, .name = "Frequency",
//       .command = "SOUR{0}:FREQ", .bare = "FREQ", .limitName = "frequency",
//       .setDefault = RefuseDefaultOn(kSingleChannelModels)};
//   inline constexpr OperationRow kMode{.node = kNode, .name = "Mode", .command = "OUTP{0}:MODE",
//       .refused = kSingleChannelModels};
//   inline constexpr OperationRow kLoadInfinity{.node = kNode, .name = "SetLoadInfinity",
//       .command = "OUTP{0}:LOAD", .fixedArgument = "INF"};
//   }
// Fields are given with designated initializers, in declaration order; leave out what a row does
// not use. Conventions:
//   - `name`: a property's name ("Frequency" => SetFrequency / GetFrequency, also the gate's
//     operation name; read-only ones too, "FrequencyPointsMax"); for a method, an action (Act) or
//     a query (Query), the whole method name ("SetLoadInfinity", "ReadStatusByteRegister").
//   - `command`: "{0}" is the channel number (the node's channel index + 1); a text without it is
//     sent unchanged on every model. Queries append "?". `bare` is used instead on the
//     single-channel models 71110A and 71120A (exact text).
//   - `refused`: the models that lack every operation of the row (model gate), as a ModelSet.
//   - Default refusals of the MaxMinDef overloads: `setDefault` and `getDefault`.
//   - `defaultForm`: how a MaxMinDef getter reads Default (see DefaultForm).
//   - `accepts`: a per-model value rule of the int and keyword setters (false => the row's
//     `acceptsMessage` as std::invalid_argument, untraced, nothing sent).
//   - int getters: `intRead` picks the parse, `asRead` whether the Returned trace shows the double
//     as read instead of the truncated int.
//   - `flags`: the value is a bit-flag register (a flags enumeration): written as a blank and the
//     decimal number, read as an integer whose low 32 bits are the value, unmasked; traced by the
//     flag names.
//   - `checkStatus = false`: no instrument status check after the exchange.
// Caller text (names, file names) never goes into a row: hand-written operations quote it with
// QuoteScpiString or check it with CheckScpiName.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "driver/OrvixApiExport.h"

namespace Morvane::Orvix {

// The supported models, in the order the session lists them.
inline constexpr std::array<std::string_view, 22> kModelNames = {
    "71809A",    "71810A",    "71811A", "71812A", "71819A", "71820A", "71821A", "71822A",
    "STU71311A", "STU71312A", "71421A", "71422A", "71409B", "71410B", "71411B", "71412B",
    "71419B",    "71420B",    "71421B", "71422B", "71110A", "71120A"};

// A set of supported models. Built in constant expressions from model texts; a text that is no
// supported model does not compile there (and throws std::invalid_argument at run time).
class ModelSet {
 public:
  constexpr ModelSet() = default;
  constexpr ModelSet(std::initializer_list<std::string_view> models) {
    for (const auto model : models) bits |= Bit(model);
  }

  [[nodiscard]] constexpr bool Empty() const { return bits == 0; }
  // Exact, case-sensitive comparison with each member.
  [[nodiscard]] constexpr bool Contains(std::string_view model) const {
    for (std::size_t i = 0; i < kModelNames.size(); ++i)
      if (kModelNames[i] == model) return (bits >> i & 1u) != 0;
    return false;
  }
  // The members as texts, in the session's order (the list a model gate passes on).
  [[nodiscard]] std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < kModelNames.size(); ++i)
      if ((bits >> i & 1u) != 0) names.emplace_back(kModelNames[i]);
    return names;
  }
  [[nodiscard]] constexpr ModelSet operator|(ModelSet other) const { return FromBits(bits | other.bits); }
  // Every supported model that is not in this set.
  [[nodiscard]] constexpr ModelSet operator~() const { return FromBits(~bits & kAll); }
  constexpr bool operator==(const ModelSet&) const = default;

 private:
  static constexpr std::uint32_t kAll = (1u << kModelNames.size()) - 1;
  static constexpr ModelSet FromBits(std::uint32_t bits) {
    ModelSet set;
    set.bits = bits;
    return set;
  }
  static constexpr std::uint32_t Bit(std::string_view model) {
    for (std::size_t i = 0; i < kModelNames.size(); ++i)
      if (kModelNames[i] == model) return 1u << i;
    throw std::invalid_argument("not a supported model");
  }

  std::uint32_t bits = 0;
};

// The model groups that the rows name.
inline constexpr ModelSet kSingleChannelModels{"71110A", "71120A"};
inline constexpr ModelSet kStuModels{"STU71311A", "STU71312A"};
inline constexpr ModelSet k71400Models{"71409B", "71410B", "71411B", "71412B", "71419B",
                                       "71420B", "71421A", "71421B", "71422A", "71422B"};
inline constexpr ModelSet k71800Models{"71809A", "71810A", "71811A", "71812A",
                                       "71819A", "71820A", "71821A", "71822A"};

inline constexpr const char* kInvalidArgument = "Invalid Argument";
inline constexpr const char* kInvalidParameter = "Invalid Parameter";

// When a MaxMinDef overload refuses Default (std::invalid_argument with `message`, untraced,
// before anything is sent).
enum class DefaultRefusal { Never, OnListed, OnAllButListed, Always };

struct DefaultCheck {
  DefaultRefusal refusal = DefaultRefusal::Never;
  ModelSet models{};
  const char* message = kInvalidArgument;

  [[nodiscard]] constexpr bool Refuses(std::string_view model) const {
    switch (refusal) {
      case DefaultRefusal::Never: return false;
      case DefaultRefusal::OnListed: return models.Contains(model);
      case DefaultRefusal::OnAllButListed: return !models.Contains(model);
      case DefaultRefusal::Always: return true;
    }
    return false;
  }
  [[nodiscard]] constexpr bool NeedsModel() const {
    return refusal == DefaultRefusal::OnListed || refusal == DefaultRefusal::OnAllButListed;
  }
};

constexpr DefaultCheck RefuseDefaultOn(ModelSet models, const char* message = kInvalidArgument) {
  return {DefaultRefusal::OnListed, models, message};
}
constexpr DefaultCheck RefuseDefaultExceptOn(ModelSet models, const char* message = kInvalidArgument) {
  return {DefaultRefusal::OnAllButListed, models, message};
}
constexpr DefaultCheck RefuseDefaultAlways(const char* message = kInvalidArgument) {
  return {DefaultRefusal::Always, {}, message};
}

// How a MaxMinDef getter reads Default.
//   Skip:    outside simulation the node's own MaxMinDef setter sets Default first; then the query
//            without argument, in the channel form, also in simulation.
//   Keyword: outside simulation as Skip; in simulation the query with "DEF", like Maximum.
enum class DefaultForm { Skip, Keyword };

// How an int getter parses its answer: a double truncated toward zero, or a 64-bit integer.
// Either way a value outside the int range throws std::out_of_range. Low32: a 64-bit integer
// of which the low 32 bits are the value (two's complement), with no range check.
enum class IntRead { FromDouble, FromInt64, Low32 };

// Whether an int getter's Returned trace shows the double as read (3.7) instead of the int (3):
// never, in the plain getter only, or in the plain and the MaxMinDef getter.
enum class AsRead { None, Plain, Both };

struct OperationRow {
  const char* node;                    // trace class, "OutputChannelOutput"
  const char* name;                    // "Frequency"; Act and Query: the whole method name
  const char* command;                 // "SOUR{0}:FREQ"; without "{0}": fixed text everywhere
  const char* bare = nullptr;          // the form on 71110A and 71120A; null: `command` there too
  ModelSet refused{};                  // model gate of every operation of the row
  const char* limitName = nullptr;     // trace name of the MaxMinDef argument ("frequency")
  DefaultCheck setDefault{};           // Default refused by the MaxMinDef setter
  DefaultCheck getDefault{};           // Default refused by the MaxMinDef getter
  DefaultForm defaultForm = DefaultForm::Skip;
  bool (*accepts)(std::int64_t value, const std::string& model) = nullptr;
  const char* acceptsMessage = kInvalidArgument;
  IntRead intRead = IntRead::FromDouble;
  AsRead asRead = AsRead::None;
  const char* fixedArgument = nullptr;  // the argument of an action or a query ("INF", "MAX")
  const char* valueName = "value";      // trace name of the plain value and of a plain result,
                                        // and of the argument of an Act with one int
  const char* limitReturnedName = "ret";  // trace name of a MaxMinDef getter's result
  bool flags = false;                   // a bit-flag register value: decimal on the wire
  bool checkStatus = true;              // false: no status check after the exchange
};

// An operation's name as its trace line and model gate show it: a prefix ("Set", "Get" or
// none) and the row's name, joined only when the text is needed.
struct OperationName {
  constexpr OperationName(const char* whole) : name(whole) {}  // NOLINT: a method name as such
  constexpr OperationName(const char* prefix, const char* name) : prefix(prefix), name(name) {}
  [[nodiscard]] std::string Text() const { return std::string(prefix) + name; }

  const char* prefix = "";
  const char* name;
};

}  // namespace Morvane::Orvix
