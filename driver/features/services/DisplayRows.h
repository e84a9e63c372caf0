#pragma once

// The rows of the display: the switch, the text, focus, view and the five unit settings, and
// the commands of the screen dump.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::DisplayRows {

inline constexpr const char* kNode = "Display";
// Focus, view and the units exist on the 71400 and 71800 series only.
inline constexpr ModelSet kFrontPanelRefused = kStuModels | kSingleChannelModels;

inline constexpr OperationRow kClearText{
    .node = kNode, .name = "ClearText", .command = "DISP:TEXT:CLE", .refused = kStuModels};
inline constexpr OperationRow kEnabled{.node = kNode, .name = "Enabled", .command = "DISP"};
// Hand-written setter: the text is caller text.
inline constexpr OperationRow kText{.node = kNode, .name = "Text", .command = "DISP:TEXT", .refused = kStuModels};
inline constexpr OperationRow kFocus{
    .node = kNode, .name = "Focus", .command = "DISP:FOC", .refused = kFrontPanelRefused};
inline constexpr OperationRow kView{
    .node = kNode, .name = "View", .command = "DISP:VIEW", .refused = kFrontPanelRefused};
inline constexpr OperationRow kARBRateUnit{
    .node = kNode, .name = "ARBRateUnit", .command = "DISP:UNIT:ARBR", .refused = kFrontPanelRefused};
inline constexpr OperationRow kPulseUnit{
    .node = kNode, .name = "PulseUnit", .command = "DISP:UNIT:PULS", .refused = kFrontPanelRefused};
inline constexpr OperationRow kRateUnit{
    .node = kNode, .name = "RateUnit", .command = "DISP:UNIT:RATE", .refused = kFrontPanelRefused};
inline constexpr OperationRow kSweepRangeMode{
    .node = kNode, .name = "SweepRangeMode", .command = "DISP:UNIT:SWE", .refused = kFrontPanelRefused};
inline constexpr OperationRow kVoltageRangeMode{
    .node = kNode, .name = "VoltageRangeMode", .command = "DISP:UNIT:VOLT", .refused = kFrontPanelRefused};

// Screen dump: the format, then the image as one block, read under kScreenDumpTimeoutMs.
inline constexpr const char* kScreenDump = "GetScreenDump";
inline constexpr const char* kScreenDumpFormat = "HCOP:SDUM:DATA:FORM";
inline constexpr const char* kScreenDumpData = "HCOP:SDUM:DATA";
inline constexpr int kScreenDumpTimeoutMs = 20000;

}  // namespace Morvane::Orvix::DisplayRows
