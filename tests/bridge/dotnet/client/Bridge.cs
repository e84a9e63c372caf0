// What a managed wrapper over the driver's flat functions does, written from their conventions
// alone: [DllImport] declarations, the callbacks of its application domain registered under the
// id the library gives that domain (and removed when the domain unloads), the pending exception
// thrown after every call, arrays and records in pinned blocks, handles released through their
// classes' delete functions.

using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;

namespace OrvixClient {

// The driver's std::runtime_error, std::out_of_range and std::invalid_argument.
public class RuntimeErrorException : ApplicationException {
  public RuntimeErrorException(string message) : base(message) {}
}
public class OutOfRangeErrorException : ApplicationException {
  public OutOfRangeErrorException(string message) : base(message) {}
}
public class InvalidArgumentErrorException : ApplicationException {
  public InvalidArgumentErrorException(string message) : base(message) {}
}

[UnmanagedFunctionPointer(CallingConvention.Cdecl)]
public delegate void ExceptionCallback(string message);
[UnmanagedFunctionPointer(CallingConvention.Cdecl)]
public delegate void ArgumentCallback(string message, string paramName);
[UnmanagedFunctionPointer(CallingConvention.Cdecl)]
public delegate IntPtr StringCallback(string text);
[UnmanagedFunctionPointer(CallingConvention.Cdecl)]
public delegate IntPtr ReallocateCallback(IntPtr block, int count);

static class Native {
  const string Lib = "OrvixApi";
  const string P = "CSharp_MorvanefOrvixfBridge_";

  [DllImport(Lib)] public static extern int GetCurrentAppDomainID();
  [DllImport(Lib)] public static extern void SWIGRegisterExceptionCallbacks_OrvixApi(int domain,
      ExceptionCallback application, ExceptionCallback arithmetic, ExceptionCallback divideByZero,
      ExceptionCallback indexOutOfRange, ExceptionCallback invalidCast, ExceptionCallback invalidOperation,
      ExceptionCallback io, ExceptionCallback nullReference, ExceptionCallback outOfMemory,
      ExceptionCallback overflow, ExceptionCallback system);
  [DllImport(Lib)] public static extern void SWIGRegisterExceptionArgumentCallbacks_OrvixApi(int domain,
      ArgumentCallback argument, ArgumentCallback argumentNull, ArgumentCallback argumentOutOfRange);
  [DllImport(Lib)] public static extern void SWIGRegisterStringCallback_OrvixApi(int domain, StringCallback callback);
  [DllImport(Lib)] public static extern void runtime_errorRegisterCallback(int domain, ExceptionCallback callback);
  [DllImport(Lib)] public static extern void out_of_rangeRegisterCallback(int domain, ExceptionCallback callback);
  [DllImport(Lib)] public static extern void invalid_argumentRegisterCallback(int domain, ExceptionCallback callback);
  [DllImport(Lib)] public static extern void AllocationRegisterCallback(int domain, ReallocateCallback callback);
  [DllImport(Lib)] public static extern void SWIGUnRegisterExceptionCallbacks_OrvixApi(int domain);
  [DllImport(Lib)] public static extern void SWIGUnRegisterExceptionArgumentCallbacks_OrvixApi(int domain);
  [DllImport(Lib)] public static extern void SWIGUnRegisterStringCallback_OrvixApi(int domain);
  [DllImport(Lib)] public static extern void runtime_errorUnRegisterCallback(int domain);
  [DllImport(Lib)] public static extern void out_of_rangeUnRegisterCallback(int domain);
  [DllImport(Lib)] public static extern void invalid_argumentUnRegisterCallback(int domain);
  [DllImport(Lib)] public static extern void AllocationUnRegisterCallback(int domain);
  [DllImport(Lib)] public static extern int SWIGReportExceptionCallbacks_OrvixApi(out IntPtr text);

  [DllImport(Lib, EntryPoint = P + "new_Orvix__SWIG_1___")]
  public static extern IntPtr NewOrvix(string resource, uint idQuery, uint reset, string options);
  [DllImport(Lib, EntryPoint = P + "delete_Orvix___")] public static extern void DeleteOrvix(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "Orvix_Close___")] public static extern void Close(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "Orvix_Identity___")] public static extern IntPtr Identity(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "Orvix_DriverOperation___")] public static extern IntPtr DriverOperation(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "Orvix_Utility___")] public static extern IntPtr Utility(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "Orvix_OutputChannels___")] public static extern IntPtr OutputChannels(IntPtr self);

  [DllImport(Lib, EntryPoint = P + "IviDriverIdentity_GetVendor___")] public static extern IntPtr GetVendor(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "IviDriverIdentity_GetInstrumentModel___")]
  public static extern IntPtr GetInstrumentModel(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "IviDriverIdentity_GetSupportedInstrumentModels___")]
  public static extern IntPtr GetSupportedInstrumentModels(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "delete_IviDriverIdentity___")] public static extern void DeleteIdentity(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "IviDriverOperation_SetSimulate___")]
  public static extern void SetSimulate(IntPtr self, uint value);
  [DllImport(Lib, EntryPoint = P + "delete_IviDriverOperation___")] public static extern void DeleteOperation(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "IviDriverUtility_ErrorQuery___")]
  public static extern void ErrorQuery(IntPtr self, IntPtr record);
  [DllImport(Lib, EntryPoint = P + "delete_IviDriverUtility___")] public static extern void DeleteUtility(IntPtr self);

  [DllImport(Lib, EntryPoint = P + "OrvixOutputChannelCollection_SWIGSmartPtrUpcast___")]
  public static extern IntPtr UpcastChannels(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "delete_OrvixOutputChannelCollection___")]
  public static extern void DeleteChannels(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "RepCapCollectionTOrvixOutputChannel_getitem___")]
  public static extern IntPtr GetChannel(IntPtr self, string name);
  [DllImport(Lib, EntryPoint = P + "delete_RepCapCollectionTOrvixOutputChannel___")]
  public static extern void DeleteCollection(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "delete_OrvixOutputChannel___")] public static extern void DeleteChannel(IntPtr self);

  [DllImport(Lib, EntryPoint = P + "OrvixOutputChannel_Output___")] public static extern IntPtr Output(IntPtr channel);
  [DllImport(Lib, EntryPoint = P + "OrvixOutputChannelOutput_SetFrequency__SWIG_1___")]
  public static extern void SetFrequency(IntPtr self, double value);
  [DllImport(Lib, EntryPoint = P + "OrvixOutputChannelOutput_GetFrequency__SWIG_1___")]
  public static extern double GetFrequency(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "OrvixOutputChannelOutput_SetEnabled___")]
  public static extern void SetEnabled(IntPtr self, uint value);
  [DllImport(Lib, EntryPoint = P + "OrvixOutputChannelOutput_GetEnabled___")]
  public static extern uint GetEnabled(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "OrvixOutputChannelOutput_SetPolarity___")]
  public static extern void SetPolarity(IntPtr self, int value);
  [DllImport(Lib, EntryPoint = P + "OrvixOutputChannelOutput_GetPolarity___")]
  public static extern int GetPolarity(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "delete_OrvixOutputChannelOutput___")] public static extern void DeleteOutput(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "OrvixOutputChannelOutput_List___")] public static extern IntPtr List(IntPtr output);
  [DllImport(Lib, EntryPoint = P + "OrvixOutputChannelOutputList_SetFrequencyList___")]
  public static extern void SetFrequencyList(IntPtr self, IntPtr array);
  [DllImport(Lib, EntryPoint = P + "OrvixOutputChannelOutputList_GetFrequencyList___")]
  public static extern void GetFrequencyList(IntPtr self, IntPtr array);
  [DllImport(Lib, EntryPoint = P + "delete_OrvixOutputChannelOutputList___")] public static extern void DeleteList(IntPtr self);

  [DllImport(Lib, EntryPoint = P + "OrvixOutputChannel_OutputFunction___")]
  public static extern IntPtr OutputFunction(IntPtr channel);
  [DllImport(Lib, EntryPoint = P + "OrvixOutputChannelOutputFunction_SetFunction___")]
  public static extern void SetFunction(IntPtr self, int value);
  [DllImport(Lib, EntryPoint = P + "OrvixOutputChannelOutputFunction_GetFunction___")]
  public static extern int GetFunction(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "delete_OrvixOutputChannelOutputFunction___")]
  public static extern void DeleteOutputFunction(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "OrvixOutputChannelOutputFunction_ArbitraryWaveform___")]
  public static extern IntPtr ArbitraryWaveform(IntPtr function);
  [DllImport(Lib, EntryPoint = P + "OrvixOutputChannelOutputFunctionArbitraryWaveform_LoadArbWaveform___")]
  public static extern void LoadArbWaveform(IntPtr self, string name, IntPtr data);
  [DllImport(Lib, EntryPoint = P + "OrvixOutputChannelOutputFunctionArbitraryWaveform_CreateArbSequence__SWIG_0___")]
  public static extern void CreateArbSequence(IntPtr self, string sequenceName, string arbName, IntPtr repeatCount,
                                              IntPtr playControl, IntPtr markerMode, IntPtr markerPoint);
  [DllImport(Lib, EntryPoint = P + "delete_OrvixOutputChannelOutputFunctionArbitraryWaveform___")]
  public static extern void DeleteArbitraryWaveform(IntPtr self);

  [DllImport(Lib, EntryPoint = P + "new_StringVector__SWIG_0___")] public static extern IntPtr NewStringVector();
  [DllImport(Lib, EntryPoint = P + "StringVector_Add___")] public static extern void StringVectorAdd(IntPtr self, string value);
  [DllImport(Lib, EntryPoint = P + "StringVector_size___")] public static extern uint StringVectorSize(IntPtr self);
  [DllImport(Lib, EntryPoint = P + "StringVector_getitem___")]
  public static extern IntPtr StringVectorGetItem(IntPtr self, int index);
  [DllImport(Lib, EntryPoint = P + "delete_StringVector___")] public static extern void DeleteStringVector(IntPtr self);
}

// The callbacks of this application domain; each domain has its own copy of these statics.
public static class Bridge {
  // The id this domain registered under.
  public static readonly int Domain;

  [ThreadStatic] static Exception pending;
  // Kept here for as long as they are registered: the library holds only their addresses.
  static readonly ExceptionCallback[] exceptions;
  static readonly ArgumentCallback[] arguments;
  static readonly ExceptionCallback[] standard;
  static readonly StringCallback makeString = MakeString;
  static readonly ReallocateCallback allocate = Blocks.Reallocate<byte>;

  static Bridge() {
    Func<string, Exception>[] kinds = {
        m => new ApplicationException(m), m => new ArithmeticException(m), m => new DivideByZeroException(m),
        m => new IndexOutOfRangeException(m), m => new InvalidCastException(m), m => new InvalidOperationException(m),
        m => new System.IO.IOException(m), m => new NullReferenceException(m), m => new OutOfMemoryException(m),
        m => new OverflowException(m), m => new SystemException(m)};
    exceptions = new ExceptionCallback[kinds.Length];
    for (int k = 0; k < kinds.Length; ++k) exceptions[k] = Pend(kinds[k]);
    arguments = new ArgumentCallback[] {
        (m, p) => Set(new ArgumentException(m, p)), (m, p) => Set(new ArgumentNullException(p, m)),
        (m, p) => Set(new ArgumentOutOfRangeException(p, m))};
    standard = new ExceptionCallback[] {
        Pend(m => new RuntimeErrorException(m)), Pend(m => new OutOfRangeErrorException(m)),
        Pend(m => new InvalidArgumentErrorException(m))};

    Domain = Native.GetCurrentAppDomainID();
    Native.SWIGRegisterExceptionCallbacks_OrvixApi(Domain, exceptions[0], exceptions[1], exceptions[2], exceptions[3],
        exceptions[4], exceptions[5], exceptions[6], exceptions[7], exceptions[8], exceptions[9], exceptions[10]);
    Native.SWIGRegisterExceptionArgumentCallbacks_OrvixApi(Domain, arguments[0], arguments[1], arguments[2]);
    Native.SWIGRegisterStringCallback_OrvixApi(Domain, makeString);
    Native.runtime_errorRegisterCallback(Domain, standard[0]);
    Native.out_of_rangeRegisterCallback(Domain, standard[1]);
    Native.invalid_argumentRegisterCallback(Domain, standard[2]);
    Native.AllocationRegisterCallback(Domain, allocate);
    AppDomain.CurrentDomain.DomainUnload += (sender, e) => Unregister();
  }

  // Runs the registration once in this domain.
  public static void Register() {}

  public static void Unregister() {
    Native.SWIGUnRegisterExceptionCallbacks_OrvixApi(Domain);
    Native.SWIGUnRegisterExceptionArgumentCallbacks_OrvixApi(Domain);
    Native.SWIGUnRegisterStringCallback_OrvixApi(Domain);
    Native.runtime_errorUnRegisterCallback(Domain);
    Native.out_of_rangeUnRegisterCallback(Domain);
    Native.invalid_argumentUnRegisterCallback(Domain);
    Native.AllocationUnRegisterCallback(Domain);
  }

  static ExceptionCallback Pend(Func<string, Exception> make) { return m => Set(make(m)); }

  // A second failure before the first was thrown keeps the first as its inner exception.
  static void Set(Exception e) {
    if (pending != null) {
      var message = e.Message;
      e = new ApplicationException(message, pending);
    }
    pending = e;
  }

  // Throws what the last call left pending.
  public static void Check() {
    var e = pending;
    pending = null;
    if (e != null) throw e;
  }

  // Managed strings cross as handles of the strings themselves.
  public static int StringsOutstanding;
  static IntPtr MakeString(string text) {
    ++StringsOutstanding;
    return GCHandle.ToIntPtr(GCHandle.Alloc(text));
  }
  public static string TakeString(IntPtr handle) {
    if (handle == IntPtr.Zero) return null;
    var h = GCHandle.FromIntPtr(handle);
    var text = (string) h.Target;
    h.Free();
    --StringsOutstanding;
    return text;
  }

  // The callbacks' report of the domains registered, as the library gives it.
  public static string Report(out int count) {
    IntPtr text;
    count = Native.SWIGReportExceptionCallbacks_OrvixApi(out text);
    Check();
    return TakeString(text);
  }
}

// Managed memory handed to the library: pinned arrays known by their address until taken back.
public static class Blocks {
  static readonly Dictionary<IntPtr, GCHandle> pinned = new Dictionary<IntPtr, GCHandle>();

  public static int Outstanding { get { return pinned.Count; } }

  public static IntPtr Pin(Array array) {
    var handle = GCHandle.Alloc(array, GCHandleType.Pinned);
    var address = handle.AddrOfPinnedObject();
    pinned.Add(address, handle);
    return address;
  }

  // A new pinned array of `count` elements holding the old block's leading elements; the old
  // block stays pinned until taken back.
  public static IntPtr Reallocate<T>(IntPtr block, int count) {
    var grown = new T[count];
    GCHandle old;
    if (block != IntPtr.Zero && pinned.TryGetValue(block, out old)) {
      var previous = (T[]) old.Target;
      Array.Copy(previous, grown, Math.Min(previous.Length, count));
    }
    return Pin(grown);
  }

  // The array pinned at `address`, unpinned; null for an address not handed out.
  public static T[] Take<T>(IntPtr address) {
    GCHandle handle;
    if (!pinned.TryGetValue(address, out handle)) return null;
    pinned.Remove(address);
    var array = (T[]) handle.Target;
    handle.Free();
    return array;
  }
}

// An array block: size, element block address, element count, reallocate function.
public sealed class ArrayBlock<T> : IDisposable {
  const int Size = 28;
  static readonly ReallocateCallback reallocate = Blocks.Reallocate<T>;
  readonly T[] elements;
  readonly IntPtr elementAddress;
  public readonly IntPtr Address;

  // The caller's elements; `growable` passes the reallocate function, so that the driver can
  // hand back a longer array.
  public ArrayBlock(T[] elements, bool growable = false) {
    this.elements = elements;
    elementAddress = Blocks.Pin(elements);
    Address = Blocks.Pin(new byte[Size]);
    Marshal.WriteInt32(Address, 0, Size);
    Marshal.WriteInt64(Address, 4, elementAddress.ToInt64());
    Marshal.WriteInt64(Address, 12, elements.Length);
    Marshal.WriteInt64(Address, 20, growable ? Marshal.GetFunctionPointerForDelegate(reallocate).ToInt64() : 0);
  }

  // The elements as the driver left them: the caller's array, or the one it grew into.
  public T[] Result() {
    var address = new IntPtr(Marshal.ReadInt64(Address, 4));
    var count = (int) Marshal.ReadInt64(Address, 12);
    var result = address == elementAddress ? elements : Blocks.Take<T>(address);
    var copy = new T[count];
    Array.Copy(result, copy, count);
    return copy;
  }

  public void Dispose() {
    Blocks.Take<T>(elementAddress);
    Blocks.Take<byte>(Address);
  }
}

// A record block: size, code, then the message as an array of bytes in memory from the
// allocation callback.
public sealed class RecordBlock : IDisposable {
  const int Size = 32;
  public readonly IntPtr Address = Blocks.Pin(new byte[Size]);

  public RecordBlock() { Marshal.WriteInt32(Address, 0, Size); }

  public int Code { get { return Marshal.ReadInt32(Address, 4); } }

  public string TakeMessage() {
    var count = (int) Marshal.ReadInt64(Address, 16);
    if (count == 0) return "";
    var bytes = Blocks.Take<byte>(new IntPtr(Marshal.ReadInt64(Address, 8)));
    return Encoding.UTF8.GetString(bytes, 0, count);
  }

  public void Dispose() { Blocks.Take<byte>(Address); }
}

// A handle from the library, freed once through its class's delete function.
public sealed class Handle : IDisposable {
  public static int Outstanding;
  readonly Action<IntPtr> delete;
  public IntPtr Pointer { get; private set; }

  public Handle(IntPtr pointer, Action<IntPtr> delete) {
    Bridge.Check();
    if (pointer == IntPtr.Zero) throw new InvalidOperationException("no object");
    Pointer = pointer;
    this.delete = delete;
    ++Outstanding;
  }

  public void Dispose() {
    if (Pointer == IntPtr.Zero) return;
    delete(Pointer);
    Pointer = IntPtr.Zero;
    --Outstanding;
  }
}

}  // namespace OrvixClient
