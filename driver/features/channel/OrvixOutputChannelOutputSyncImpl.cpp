#include "driver/features/channel/OrvixOutputChannelOutputSyncImpl.h"

#include "driver/features/channel/OutputChannelOutputSyncRows.h"

namespace Morvane::Orvix {

using namespace OutputChannelOutputSyncRows;

OrvixOutputChannelOutputSyncImpl::~OrvixOutputChannelOutputSyncImpl() = default;

bool OrvixOutputChannelOutputSyncImpl::GetEnabled() const { return Get<bool>(kEnabled); }
void OrvixOutputChannelOutputSyncImpl::SetEnabled(bool value) { Set(kEnabled, value); }

SyncSource OrvixOutputChannelOutputSyncImpl::GetSource() { return Get<SyncSource>(kSource); }
void OrvixOutputChannelOutputSyncImpl::SetSource(SyncSource value) { Set(kSource, value); }

SyncMode OrvixOutputChannelOutputSyncImpl::GetMode() { return Get<SyncMode>(kMode); }
void OrvixOutputChannelOutputSyncImpl::SetMode(SyncMode value) { Set(kMode, value); }

SyncPolarity OrvixOutputChannelOutputSyncImpl::GetPolarity() { return Get<SyncPolarity>(kPolarity); }
void OrvixOutputChannelOutputSyncImpl::SetPolarity(SyncPolarity value) { Set(kPolarity, value); }

}  // namespace Morvane::Orvix
