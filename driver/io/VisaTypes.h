#pragma once

// The VISA types, status codes, attributes and events that the driver uses, with the values the
// VISA standard publishes for 64-bit platforms. The driver never includes a vendor's header: the
// library is loaded at run time and only these published names and values are relied on.

#include <cstdint>

namespace Morvane::Visa {

using ViUInt32 = std::uint32_t;
using ViInt32 = std::int32_t;
using ViUInt16 = std::uint16_t;
using ViUInt64 = std::uint64_t;
using ViBoolean = ViUInt16;
using ViChar = char;
using ViByte = unsigned char;
using ViStatus = ViInt32;  // negative: error; 0: success; positive: success with a completion code
using ViObject = ViUInt32;
using ViSession = ViObject;
using ViEvent = ViObject;
using ViAttr = ViUInt32;
using ViAttrState = ViUInt64;  // 64 bits wide on 64-bit platforms
using ViAccessMode = ViUInt32;
using ViEventType = ViUInt32;
using ViEventFilter = ViUInt32;
using ViAddr = void*;
using ViPSession = ViSession*;
using ViPUInt32 = ViUInt32*;
using ViPUInt16 = ViUInt16*;
using ViBuf = ViByte*;
using ViConstBuf = const ViByte*;
using ViConstRsrc = const ViChar*;
using ViHndlr = ViStatus (*)(ViSession session, ViEventType eventType, ViEvent event, ViAddr userHandle);

inline constexpr ViBoolean VI_TRUE = 1;
inline constexpr ViBoolean VI_FALSE = 0;
inline constexpr ViAccessMode VI_NO_LOCK = 0;
inline constexpr ViUInt32 VI_TMO_IMMEDIATE = 0;
inline constexpr ViUInt32 VI_TMO_INFINITE = 0xFFFFFFFFu;

// Status codes. Errors have the sign bit set; the constants are the published bit patterns.
inline constexpr ViStatus VI_SUCCESS = 0;
inline constexpr ViStatus VI_SUCCESS_TERM_CHAR = 0x3FFF0005;
inline constexpr ViStatus VI_SUCCESS_MAX_CNT = 0x3FFF0006;
inline constexpr ViStatus viError(std::uint32_t pattern) { return static_cast<ViStatus>(pattern); }
inline constexpr ViStatus VI_ERROR_SYSTEM_ERROR = viError(0xBFFF0000u);
inline constexpr ViStatus VI_ERROR_INV_OBJECT = viError(0xBFFF000Eu);
inline constexpr ViStatus VI_ERROR_RSRC_NFOUND = viError(0xBFFF0011u);
inline constexpr ViStatus VI_ERROR_INV_RSRC_NAME = viError(0xBFFF0012u);
inline constexpr ViStatus VI_ERROR_TMO = viError(0xBFFF0015u);
inline constexpr ViStatus VI_ERROR_NSUP_ATTR = viError(0xBFFF001Du);
inline constexpr ViStatus VI_ERROR_NSUP_ATTR_STATE = viError(0xBFFF001Eu);
inline constexpr ViStatus VI_ERROR_INV_EVENT = viError(0xBFFF0026u);
inline constexpr ViStatus VI_ERROR_INV_MECH = viError(0xBFFF0027u);
inline constexpr ViStatus VI_ERROR_HNDLR_NINSTALLED = viError(0xBFFF0028u);
inline constexpr ViStatus VI_ERROR_INV_HNDLR_REF = viError(0xBFFF0029u);
inline constexpr ViStatus VI_ERROR_IO = viError(0xBFFF003Eu);
inline constexpr ViStatus VI_ERROR_NSUP_OPER = viError(0xBFFF0067u);
inline constexpr ViStatus VI_ERROR_CONN_LOST = viError(0xBFFF00A6u);

// Attributes.
inline constexpr ViAttr VI_ATTR_RSRC_CLASS = 0xBFFF0001u;  // text, read into a caller's buffer
inline constexpr ViAttr VI_ATTR_TERMCHAR = 0x3FFF0018u;
inline constexpr ViAttr VI_ATTR_TMO_VALUE = 0x3FFF001Au;
inline constexpr ViAttr VI_ATTR_TERMCHAR_EN = 0x3FFF0038u;
inline constexpr ViAttr VI_ATTR_INTF_TYPE = 0x3FFF0171u;  // ViUInt16

// Events and the mechanisms that deliver them.
inline constexpr ViEventType VI_EVENT_SERVICE_REQ = 0x3FFF200Bu;
inline constexpr ViUInt16 VI_QUEUE = 1;
inline constexpr ViUInt16 VI_HNDLR = 2;

// Interface types (VI_ATTR_INTF_TYPE).
inline constexpr ViUInt16 VI_INTF_GPIB = 1;
inline constexpr ViUInt16 VI_INTF_VXI = 2;
inline constexpr ViUInt16 VI_INTF_GPIB_VXI = 3;
inline constexpr ViUInt16 VI_INTF_ASRL = 4;
inline constexpr ViUInt16 VI_INTF_PXI = 5;
inline constexpr ViUInt16 VI_INTF_TCPIP = 6;
inline constexpr ViUInt16 VI_INTF_USB = 7;

// viFlush masks.
inline constexpr ViUInt16 VI_READ_BUF = 1;
inline constexpr ViUInt16 VI_WRITE_BUF = 2;

// The fifteen functions the driver binds, in binding order: X(use, name, parameters, arguments).
// `use` says what the driver does with one: Call it and check its status, Describe (viStatusDesc,
// whose status is ignored), or BindOnly (viFlush: bound so that a library without it is refused,
// never called).
#define ORVIX_VISA_FUNCTIONS(X)                                                                           \
  X(Call, viOpen, (ViSession rm, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout, ViPSession vi),    \
    (rm, name, mode, timeout, vi))                                                                        \
  X(Call, viOpenDefaultRM, (ViPSession rm), (rm))                                                         \
  X(Call, viSetAttribute, (ViObject vi, ViAttr attribute, ViAttrState value), (vi, attribute, value))     \
  X(Call, viGetAttribute, (ViObject vi, ViAttr attribute, void* value), (vi, attribute, value))           \
  X(Describe, viStatusDesc, (ViObject vi, ViStatus status, ViChar* description),                          \
    (vi, status, description))                                                                            \
  X(Call, viRead, (ViSession vi, ViBuf buffer, ViUInt32 count, ViPUInt32 returnCount),                    \
    (vi, buffer, count, returnCount))                                                                     \
  X(Call, viWrite, (ViSession vi, ViConstBuf buffer, ViUInt32 count, ViPUInt32 returnCount),              \
    (vi, buffer, count, returnCount))                                                                     \
  X(BindOnly, viFlush, (ViSession vi, ViUInt16 mask), (vi, mask))                                         \
  X(Call, viClear, (ViSession vi), (vi))                                                                  \
  X(Call, viClose, (ViObject vi), (vi))                                                                   \
  X(Call, viReadSTB, (ViSession vi, ViPUInt16 status), (vi, status))                                      \
  X(Call, viInstallHandler, (ViSession vi, ViEventType event, ViHndlr handler, ViAddr userHandle),        \
    (vi, event, handler, userHandle))                                                                     \
  X(Call, viUninstallHandler, (ViSession vi, ViEventType event, ViHndlr handler, ViAddr userHandle),      \
    (vi, event, handler, userHandle))                                                                     \
  X(Call, viDisableEvent, (ViSession vi, ViEventType event, ViUInt16 mechanism), (vi, event, mechanism))  \
  X(Call, viEnableEvent, (ViSession vi, ViEventType event, ViUInt16 mechanism, ViEventFilter context),    \
    (vi, event, mechanism, context))

}  // namespace Morvane::Visa
