#pragma once

// The rows of a channel's burst. The single-channel models take the bare "BURS:" forms; the
// angle unit is the instrument-wide "UNIT:ANGL" on every model, shared with the phase lock.

#include <cstdint>
#include <string>

#include "driver/api/Enumerations.h"
#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::OutputChannelBurstRows {

inline constexpr const char* kNode = "OutputChannelBurst";

// Sample is no unit of a burst phase; the single-channel models know degrees and radians only.
inline bool AcceptsPhaseUnit(std::int64_t value, const std::string& model) {
  if (value == static_cast<std::int64_t>(AngleUnits::Sample)) return false;
  const bool singleChannel = kSingleChannelModels.Contains(model);
  return !(singleChannel && (value == static_cast<std::int64_t>(AngleUnits::Second) ||
                             value == static_cast<std::int64_t>(AngleUnits::Default)));
}

// An endless burst. No getter reports it as such: the count reads back as the text "INF".
inline constexpr OperationRow kSetNumberOfCyclesInfinity{.node = kNode,
                                                         .name = "SetNumberOfCyclesInfinity",
                                                         .command = "SOUR{0}:BURS:NCYC",
                                                         .bare = "BURS:NCYC",
                                                         .fixedArgument = "INF"};
// Default only on the STU models; the simulated default query sends "DEF" itself.
inline constexpr OperationRow kInternalPeriod{.node = kNode,
                                              .name = "InternalPeriod",
                                              .command = "SOUR{0}:BURS:INT:PER",
                                              .bare = "BURS:INT:PER",
                                              .limitName = "intPeriod",
                                              .setDefault = RefuseDefaultExceptOn(kStuModels),
                                              .getDefault = RefuseDefaultExceptOn(kStuModels),
                                              .defaultForm = DefaultForm::Keyword};
inline constexpr OperationRow kNumberOfCycles{.node = kNode,
                                              .name = "NumberOfCycles",
                                              .command = "SOUR{0}:BURS:NCYC",
                                              .bare = "BURS:NCYC",
                                              .limitName = "noOfCycles",
                                              .setDefault = RefuseDefaultAlways(kInvalidParameter),
                                              .getDefault = RefuseDefaultAlways(kInvalidParameter)};
inline constexpr OperationRow kPhase{.node = kNode,
                                     .name = "Phase",
                                     .command = "SOUR{0}:BURS:PHAS",
                                     .bare = "BURS:PHAS",
                                     .limitName = "phase",
                                     .setDefault = RefuseDefaultExceptOn(kStuModels),
                                     .getDefault = RefuseDefaultExceptOn(kStuModels),
                                     .defaultForm = DefaultForm::Keyword};
inline constexpr OperationRow kEnabled{
    .node = kNode, .name = "Enabled", .command = "SOUR{0}:BURS:STAT", .bare = "BURS:STAT"};
inline constexpr OperationRow kGatePolarity{
    .node = kNode, .name = "GatePolarity", .command = "SOUR{0}:BURS:GATE:POL", .bare = "BURS:GATE:POL"};
inline constexpr OperationRow kPhaseUnit{.node = kNode,
                                         .name = "PhaseUnit",
                                         .command = "UNIT:ANGL",
                                         .accepts = AcceptsPhaseUnit,
                                         .acceptsMessage = kInvalidParameter};
inline constexpr OperationRow kMode{
    .node = kNode, .name = "Mode", .command = "SOUR{0}:BURS:MODE", .bare = "BURS:MODE"};

}  // namespace Morvane::Orvix::OutputChannelBurstRows
