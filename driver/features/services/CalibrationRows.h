#pragma once

// The rows of calibration: run a step, the count, the secure state and its code, the setup step,
// the message and the signal value. Every model has them all; integer answers keep their low
// 32 bits.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::CalibrationRows {

inline constexpr const char* kNode = "Calibration";

// Answered under the session's current time-out.
inline constexpr OperationRow kCalibrate{
    .node = kNode, .name = "Calibrate", .command = "CAL", .intRead = IntRead::Low32, .valueName = "ret"};
inline constexpr OperationRow kCount{.node = kNode, .name = "Count", .command = "CAL:COUN", .intRead = IntRead::Low32};
inline constexpr OperationRow kSecureStateEnabled{
    .node = kNode, .name = "SecureStateEnabled", .command = "CAL:SEC:STAT"};
inline constexpr OperationRow kState{.node = kNode, .name = "State", .command = "CAL:SET", .intRead = IntRead::Low32};
inline constexpr OperationRow kMessage{.node = kNode, .name = "Message", .command = "CAL:STR"};
inline constexpr OperationRow kSignalValue{.node = kNode, .name = "SignalValue", .command = "CAL:VAL"};
// Hand-written: the security code is caller text and a secret.
inline constexpr OperationRow kSecureState{.node = kNode, .name = "SetSecureState", .command = "CAL:SEC:STAT"};
inline constexpr OperationRow kSecureCode{.node = kNode, .name = "SetSecureCode", .command = "CAL:SEC:CODE"};

}  // namespace Morvane::Orvix::CalibrationRows
