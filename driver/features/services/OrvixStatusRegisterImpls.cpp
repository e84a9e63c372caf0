#include "driver/features/services/ServiceNodes.h"

#include "driver/features/services/StatusRows.h"

// The status register nodes under the status node: the standard event register, the classic
// container with its operation and questionable registers, and the STU operation and
// questionable registers. Each register operation is one row of StatusRows.h.

namespace Morvane::Orvix {

using namespace StatusRows;

// ---- Standard event register ----

// With the status check on, the check sends "*ESR?" once more; the result is this query's own.
ORVIX_BIND(OrvixStatusStandardEvent, ReadEventRegister, kStandardEventRegister)
ORVIX_BIND(OrvixStatusStandardEvent, EnableRegister, kStandardEventEnable)

// ---- Classic registers ----

// A container without operations of its own: its two registers.
void OrvixStatusClassicImpl::Initialize(bool flag) {
  AttachOperation(MakeChild<OrvixStatusClassicOperationImpl>(flag));
  AttachQuestionable(MakeChild<OrvixStatusClassicQuestionableImpl>(flag));
}

ORVIX_BIND(OrvixStatusClassicOperation, ReadConditionRegister, kClassicOperation.condition)
ORVIX_BIND(OrvixStatusClassicOperation, ReadEventRegister, kClassicOperation.event)
ORVIX_BIND(OrvixStatusClassicOperation, EnableRegister, kClassicOperation.enable)

ORVIX_BIND(OrvixStatusClassicQuestionable, ReadConditionRegister, kClassicQuestionable.condition)
ORVIX_BIND(OrvixStatusClassicQuestionable, ReadEventRegister, kClassicQuestionable.event)
ORVIX_BIND(OrvixStatusClassicQuestionable, EnableRegister, kClassicQuestionable.enable)

// ---- STU registers ----

ORVIX_BIND(OrvixStatusOperation, ReadConditionRegister, kOperation.condition)
ORVIX_BIND(OrvixStatusOperation, ReadEventRegister, kOperation.event)
ORVIX_BIND(OrvixStatusOperation, EnableRegister, kOperation.enable)

ORVIX_BIND(OrvixStatusQuestionable, ReadConditionRegister, kQuestionable.condition)
// Without the instrument status check.
ORVIX_BIND(OrvixStatusQuestionable, ReadEventRegister, kQuestionable.event)
ORVIX_BIND(OrvixStatusQuestionable, EnableRegister, kQuestionable.enable)

}  // namespace Morvane::Orvix
