"""Calls the flat functions for .NET callers through ctypes, as a managed wrapper would.

Usage: smoke_ctypes.py <path of libOrvixApi.so>
"""
import ctypes
import sys

lib = ctypes.CDLL(sys.argv[1])

EXCEPTION = ctypes.CFUNCTYPE(None, ctypes.c_char_p)
ARGUMENT = ctypes.CFUNCTYPE(None, ctypes.c_char_p, ctypes.c_char_p)
STRING = ctypes.CFUNCTYPE(ctypes.c_void_p, ctypes.c_char_p)
ALLOCATE = ctypes.CFUNCTYPE(ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int)

pending = []
strings = {}


def exception(kind):
    return EXCEPTION(lambda message: pending.append((kind, message)))


def argument(kind):
    return ARGUMENT(lambda message, name: pending.append((kind, message, name)))


def make_string(text):
    buffer = ctypes.create_string_buffer(text)
    strings[ctypes.addressof(buffer)] = buffer
    return ctypes.addressof(buffer)


def text_of(handle):
    return strings[handle].value


def check(condition, what):
    if not condition:
        print("FAILED:", what, pending)
        sys.exit(1)


vp = ctypes.c_void_p
lib.GetCurrentAppDomainID.restype = ctypes.c_int
for name in ("new_StringVector__SWIG_0___", "StringVector_getitem___", "new_MvEventHandler___"):
    getattr(lib, "CSharp_MorvanefOrvixfBridge_" + name).restype = vp
lib.CSharp_MorvanefOrvixfBridge_StringVector_getitem___.argtypes = [vp, ctypes.c_int]
lib.CSharp_MorvanefOrvixfBridge_StringVector_Add___.argtypes = [vp, ctypes.c_char_p]
lib.CSharp_MorvanefOrvixfBridge_StringVector_size___.restype = ctypes.c_uint32
lib.CSharp_MorvanefOrvixfBridge_StringVector_size___.argtypes = [vp]
for name in ("delete_StringVector___", "MvEventHandler_OnEvent___", "delete_MvEventHandler___"):
    getattr(lib, "CSharp_MorvanefOrvixfBridge_" + name).argtypes = [vp]

domain = lib.GetCurrentAppDomainID()
check(domain == 0, "no .NET runtime: domain 0")

# A failure while nothing is registered: the default result, and the process lives.
words = lib.CSharp_MorvanefOrvixfBridge_new_StringVector__SWIG_0___()
check(lib.CSharp_MorvanefOrvixfBridge_StringVector_getitem___(words, 0) is None, "getitem out of range")

keep = [exception(k) for k in range(11)] + [argument(k) for k in range(3)]
keep += [STRING(make_string), exception("runtime_error"), exception("out_of_range"), exception("invalid_argument")]
blocks = []
keep.append(ALLOCATE(lambda block, count: blocks.append(ctypes.create_string_buffer(count)) or ctypes.addressof(blocks[-1])))
lib.SWIGRegisterExceptionCallbacks_OrvixApi(domain, *keep[0:11])
lib.SWIGRegisterExceptionArgumentCallbacks_OrvixApi(domain, *keep[11:14])
lib.SWIGRegisterStringCallback_OrvixApi(domain, keep[14])
lib.runtime_errorRegisterCallback(domain, keep[15])
lib.out_of_rangeRegisterCallback(domain, keep[16])
lib.invalid_argumentRegisterCallback(domain, keep[17])
lib.AllocationRegisterCallback(domain, keep[18])

report = vp()
check(lib.SWIGReportExceptionCallbacks_OrvixApi(ctypes.byref(report)) == 1, "report count")
check(text_of(report.value).startswith(b"SWIG_csharp_exceptions ( 1 [ 0] )\n"), "report text")
check(text_of(report.value).endswith(b"AllocationCallback ( 1 [ 0] )\n\n"), "report end")

lib.CSharp_MorvanefOrvixfBridge_StringVector_Add___(words, b"alpha")
check(lib.CSharp_MorvanefOrvixfBridge_StringVector_size___(words) == 1, "size")
check(text_of(lib.CSharp_MorvanefOrvixfBridge_StringVector_getitem___(words, 0)) == b"alpha", "getitem")
check(lib.CSharp_MorvanefOrvixfBridge_StringVector_getitem___(words, 1) is None, "getitem past the end")
check(pending == [(2, None, b"index")], "index failure")
lib.CSharp_MorvanefOrvixfBridge_delete_StringVector___(words)

pending.clear()
handler = lib.CSharp_MorvanefOrvixfBridge_new_MvEventHandler___()
lib.CSharp_MorvanefOrvixfBridge_MvEventHandler_OnEvent___(handler)
check(pending == [(0, b"<Swig::DirectorPureVirtualException> : Attempt to invoke pure virtual method "
                      b"Morvane::OstrelLibraries::MvEventHandler::OnEvent")], "pure virtual")
lib.CSharp_MorvanefOrvixfBridge_delete_MvEventHandler___(handler)

# The driver itself: no VISA library on the loader's path, then a simulated driver.
for name, args, result in (("new_Orvix__SWIG_0___", [ctypes.c_char_p, ctypes.c_uint, ctypes.c_uint], vp),
                           ("new_Orvix__SWIG_1___", [ctypes.c_char_p, ctypes.c_uint, ctypes.c_uint, ctypes.c_char_p], vp),
                           ("Orvix_Identity___", [vp], vp), ("Orvix_DriverOperation___", [vp], vp),
                           ("IviDriverIdentity_GetInstrumentModel___", [vp], vp),
                           ("IviDriverOperation_SetSimulate___", [vp, ctypes.c_uint], None),
                           ("delete_Orvix___", [vp], None), ("delete_IviDriverIdentity___", [vp], None),
                           ("delete_IviDriverOperation___", [vp], None)):
    function = getattr(lib, "CSharp_MorvanefOrvixfBridge_" + name)
    function.argtypes, function.restype = args, result

pending.clear()
check(lib.CSharp_MorvanefOrvixfBridge_new_Orvix__SWIG_0___(b"TCPIP0::127.0.0.1::5025::SOCKET", 0, 0) is None, "no VISA")
check(pending == [("runtime_error", b"VISA is not detected. Please install VISA first.")], "no VISA text")

pending.clear()
driver = lib.CSharp_MorvanefOrvixfBridge_new_Orvix__SWIG_1___(b"", 0, 0, b"Simulate=true")
check(driver is not None, "simulated driver")
identity = lib.CSharp_MorvanefOrvixfBridge_Orvix_Identity___(driver)
check(text_of(lib.CSharp_MorvanefOrvixfBridge_IviDriverIdentity_GetInstrumentModel___(identity)) == b"STU71312A", "model")
operation = lib.CSharp_MorvanefOrvixfBridge_Orvix_DriverOperation___(driver)
lib.CSharp_MorvanefOrvixfBridge_IviDriverOperation_SetSimulate___(operation, 1)
lib.CSharp_MorvanefOrvixfBridge_IviDriverOperation_SetSimulate___(operation, 2)
check(pending == [], "simulate on")
lib.CSharp_MorvanefOrvixfBridge_IviDriverOperation_SetSimulate___(operation, 0)
check(pending == [("runtime_error", b"Operation not supported: SetSimulate(false).  "
                                    b"Use constructor option to disable simulation.")], "simulate off")
lib.CSharp_MorvanefOrvixfBridge_delete_IviDriverOperation___(operation)
lib.CSharp_MorvanefOrvixfBridge_delete_IviDriverIdentity___(identity)
lib.CSharp_MorvanefOrvixfBridge_delete_Orvix___(driver)
print("ok")
