#pragma once

// The rows of the stored states: save, recall, delete, name and check a numbered state location,
// the catalog, automatic recall and the number of locations. Every model has them all.

#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::StateStorageRows {

inline constexpr const char* kNode = "StateStorage";

inline constexpr OperationRow kDelete{.node = kNode, .name = "Delete", .command = "MEM:STAT:DEL", .valueName = "state"};
inline constexpr OperationRow kRecall{.node = kNode, .name = "Recall", .command = "*RCL", .valueName = "state"};
inline constexpr OperationRow kSave{.node = kNode, .name = "Save", .command = "*SAV", .valueName = "state"};
// The first token of the answer only.
inline constexpr OperationRow kCatalog{
    .node = kNode, .name = "GetCatalog", .command = "MEM:STAT:CAT", .valueName = "ret"};
inline constexpr OperationRow kAutoRecallEnabled{
    .node = kNode, .name = "AutoRecallEnabled", .command = "MEM:STAT:REC:AUTO"};
inline constexpr OperationRow kNumberOfStates{
    .node = kNode, .name = "NumberOfStates", .command = "MEM:NST", .intRead = IntRead::Low32};
// Hand-written: the location is traced as "location", the result as "ret".
inline constexpr OperationRow kIsValidState{
    .node = kNode, .name = "IsValidState", .command = "MEM:STAT:VAL", .valueName = "location"};
// Hand-written: the name is caller text.
inline constexpr OperationRow kStateName{
    .node = kNode, .name = "StateName", .command = "MEM:STAT:NAME", .valueName = "state"};

}  // namespace Morvane::Orvix::StateStorageRows
