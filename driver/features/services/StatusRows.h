#pragma once

// The rows of the status registers: the status byte and its service-request enable register, the
// standard event register, the classic operation and questionable registers and the STU
// operation and questionable registers. Every register value is a bit-flag value, sent and read
// as a decimal integer; no row has a channel form.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::StatusRows {

// The models whose own operation and questionable registers the STU nodes serve refuse the
// classic ones; every other model refuses the STU ones.
inline constexpr ModelSet kClassicOperationRefused = kSingleChannelModels | kStuModels;
inline constexpr ModelSet kClassicQuestionableRefused = kStuModels;
inline constexpr ModelSet kStuRegistersRefused = ~kStuModels;

inline constexpr const char* kStatus = "Status";
inline constexpr OperationRow kClear{.node = kStatus, .name = "Clear", .command = "*CLS"};
inline constexpr OperationRow kPreset{.node = kStatus, .name = "Preset", .command = "STAT:PRES"};
inline constexpr OperationRow kStatusByte{
    .node = kStatus, .name = "ReadStatusByteRegister", .command = "*STB", .valueName = "ret", .flags = true};
inline constexpr OperationRow kServiceRequestEnable{
    .node = kStatus, .name = "ServiceRequestEnableRegister", .command = "*SRE", .flags = true};

inline constexpr const char* kStandardEvent = "StatusStandardEvent";
inline constexpr OperationRow kStandardEventRegister{
    .node = kStandardEvent, .name = "ReadEventRegister", .command = "*ESR", .valueName = "ret", .flags = true};
inline constexpr OperationRow kStandardEventEnable{
    .node = kStandardEvent, .name = "EnableRegister", .command = "*ESE", .flags = true};

// The three rows of one operation or questionable register: condition, event and enable, all
// behind the same model gate.
struct RegisterRows {
  OperationRow condition;
  OperationRow event;
  OperationRow enable;
};

constexpr RegisterRows MakeRegisterRows(const char* node, const char* condition, const char* event,
                                        const char* enable, ModelSet refused, bool eventChecksStatus = true) {
  return {
      .condition = {.node = node, .name = "ReadConditionRegister", .command = condition, .refused = refused,
                    .valueName = "ret", .flags = true},
      .event = {.node = node, .name = "ReadEventRegister", .command = event, .refused = refused, .valueName = "ret",
                .flags = true, .checkStatus = eventChecksStatus},
      .enable = {.node = node, .name = "EnableRegister", .command = enable, .refused = refused, .flags = true},
  };
}

inline constexpr RegisterRows kClassicOperation =
    MakeRegisterRows("StatusClassicOperation", "STAT:OPER:COND", "STAT:OPER:EVEN", "STAT:OPER:ENAB",
                     kClassicOperationRefused);
inline constexpr RegisterRows kClassicQuestionable =
    MakeRegisterRows("StatusClassicQuestionable", "STAT:QUES:COND", "STAT:QUES:EVEN", "STAT:QUES:ENAB",
                     kClassicQuestionableRefused);
inline constexpr RegisterRows kOperation = MakeRegisterRows("StatusOperation", "STAT:OPER:COND", "STAT:OPER:EVEN",
                                                            "STAT:OPER:ENAB", kStuRegistersRefused);
// Its event register is read without the instrument status check.
inline constexpr RegisterRows kQuestionable =
    MakeRegisterRows("StatusQuestionable", "STAT:QUES:COND", "STAT:QUES:EVEN", "STAT:QUES:ENAB",
                     kStuRegistersRefused, false);

}  // namespace Morvane::Orvix::StatusRows
