#pragma once

// The rows of a channel's arbitrary waveform node. Its commands carry the channel number on
// every model that passes their gate (the single-channel models are refused wherever a channel
// form exists); the memory commands of the single-channel models are bare; the phase unit
// carries no channel number.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::ArbitraryWaveformRows {

inline constexpr const char* kNode = "OutputChannelOutputFunctionArbitraryWaveform";

// The models without the multi-channel memory, and those without the arbitrary phase.
inline constexpr ModelSet kMultiChannelModels = ~kSingleChannelModels;
inline constexpr ModelSet kAllBut71800Models = ~k71800Models;
// Sequences and the dual-channel corrections.
inline constexpr ModelSet kSequenceRefused = kSingleChannelModels | kStuModels;

// Settings of the arbitrary function. The MaxMinDef getters read Default by setting it first
// (outside simulation), so reading a default also sets it on the instrument.
inline constexpr OperationRow kFrequency{.node = kNode,
                                         .name = "Frequency",
                                         .command = "SOUR{0}:FUNC:ARB:FREQ",
                                         .refused = kSingleChannelModels,
                                         .limitName = "frequency"};
inline constexpr OperationRow kPeriod{.node = kNode,
                                      .name = "Period",
                                      .command = "SOUR{0}:FUNC:ARB:PER",
                                      .refused = kSingleChannelModels,
                                      .limitName = "period"};
// Default is refused on both sides, on every model that passes the gate.
inline constexpr OperationRow kPhase{.node = kNode,
                                     .name = "Phase",
                                     .command = "SOUR{0}:PHAS:ARB",
                                     .refused = kAllBut71800Models,
                                     .limitName = "phase",
                                     .setDefault = RefuseDefaultAlways(),
                                     .getDefault = RefuseDefaultAlways()};
inline constexpr OperationRow kAdvanceClockSource{
    .node = kNode, .name = "AdvanceClockSource", .command = "SOUR{0}:FUNC:ARB:ADV", .refused = kSingleChannelModels};
inline constexpr OperationRow kInterpolationEnabled{
    .node = kNode, .name = "InterpolationEnabled", .command = "SOUR{0}:FUNC:ARB:FILT", .refused = kSingleChannelModels};
inline constexpr OperationRow kSymmetricAmplitude{
    .node = kNode, .name = "SymmetricAmplitude", .command = "SOUR{0}:FUNC:ARB:PTP", .refused = kSingleChannelModels};
inline constexpr OperationRow kPhaseUnit{
    .node = kNode, .name = "PhaseUnit", .command = "UNIT:ARB:ANGL", .refused = kAllBut71800Models};
inline constexpr OperationRow kNumberOfPoints{
    .node = kNode, .name = "NumberOfPoints", .command = "SOUR{0}:FUNC:ARB:POIN", .refused = kSingleChannelModels};
// Text getters return the first token of the answer only (quotes removed); a catalog is not
// split into a list.
inline constexpr OperationRow kSelectedWaveform{
    .node = kNode, .name = "SelectedWaveform", .command = "SOUR{0}:FUNC:ARB", .refused = kSingleChannelModels};

inline constexpr OperationRow kSynchronizeArbs{
    .node = kNode, .name = "SynchronizeArbs", .command = "SOUR{0}:FUNC:ARB:SYNC", .refused = kSingleChannelModels};

// The user waveform of the single-channel models.
inline constexpr OperationRow kFunctionUser{
    .node = kNode, .name = "SetFunctionUser", .command = "FUNC USER", .refused = kMultiChannelModels};
inline constexpr OperationRow kQueryWaveform{
    .node = kNode, .name = "QueryWaveform", .command = "FUNC:USER", .refused = kMultiChannelModels, .valueName = "ret"};

// Waveform memory of the multi-channel models.
inline constexpr OperationRow kClear{
    .node = kNode, .name = "Clear", .command = "SOUR{0}:DATA:VOL:CLE", .refused = kSingleChannelModels};
inline constexpr OperationRow kCatalog{.node = kNode,
                                       .name = "GetCatalog",
                                       .command = "SOUR{0}:DATA:VOL:CAT",
                                       .refused = kSingleChannelModels,
                                       .valueName = "ret"};
inline constexpr OperationRow kAvailablePoints{.node = kNode,
                                               .name = "AvailablePoints",
                                               .command = "SOUR{0}:DATA:VOL:FREE",
                                               .refused = kSingleChannelModels,
                                               .intRead = IntRead::FromInt64};

// Waveform memory of the single-channel models.
inline constexpr OperationRow kDeleteAllArbs{
    .node = kNode, .name = "DeleteAllArbs", .command = "DATA:DEL:ALL", .refused = kMultiChannelModels};
inline constexpr OperationRow kCatalogNonVolatile{.node = kNode,
                                                  .name = "GetCatalogNonVolatile",
                                                  .command = "DATA:NVOL:CAT",
                                                  .refused = kMultiChannelModels,
                                                  .valueName = "ret"};
inline constexpr OperationRow kCatalogAll{
    .node = kNode, .name = "GetCatalogAll", .command = "DATA:CAT", .refused = kMultiChannelModels, .valueName = "ret"};
inline constexpr OperationRow kAvailablePointsNonVolatile{.node = kNode,
                                                          .name = "AvailablePointsNonVolatile",
                                                          .command = "DATA:NVOL:FREE",
                                                          .refused = kMultiChannelModels,
                                                          .intRead = IntRead::FromInt64};

}  // namespace Morvane::Orvix::ArbitraryWaveformRows
