// A C# client of the driver on a managed runtime: a simulated driver used through the flat
// functions alone, then a second application domain beside the first, each with its own
// callbacks, and the first going on after the second is unloaded.

using System;
using System.Collections.Generic;

namespace OrvixClient {

static class Expect {
  public static void Equal<T>(T expected, T actual, string what) {
    if (!Equals(expected, actual)) throw new Exception(what + ": expected <" + expected + ">, got <" + actual + ">");
  }

  public static void Elements<T>(T[] expected, T[] actual, string what) {
    Equal(string.Join(", ", expected), string.Join(", ", actual), what);
  }

  // The call leaves exactly one pending exception, of type E; it is returned.
  public static E Throws<E>(Action call, string what) where E : Exception {
    try {
      call();
      Bridge.Check();
    } catch (E e) {
      if (e.InnerException != null) throw new Exception(what + ": more than one pending exception", e);
      return e;
    }
    throw new Exception(what + ": no " + typeof(E).Name);
  }
}

// A simulated driver with the handles taken from it, released in reverse order, then the root.
sealed class Driver : IDisposable {
  public readonly Handle Root;
  readonly List<Handle> kept = new List<Handle>();

  public Driver(string options) { Root = new Handle(Native.NewOrvix("", 0, 0, options), Native.DeleteOrvix); }

  public IntPtr Keep(IntPtr pointer, Action<IntPtr> delete) {
    var handle = new Handle(pointer, delete);
    kept.Add(handle);
    return handle.Pointer;
  }

  public IntPtr Channel(string name) {
    using (var channels = new Handle(Native.OutputChannels(Root.Pointer), Native.DeleteChannels))
    using (var collection = new Handle(Native.UpcastChannels(channels.Pointer), Native.DeleteCollection))
      return Keep(Native.GetChannel(collection.Pointer, name), Native.DeleteChannel);
  }

  public void Dispose() {
    for (int i = kept.Count - 1; i >= 0; --i) kept[i].Dispose();
    Native.Close(Root.Pointer);
    Bridge.Check();
    Root.Dispose();
  }
}

static class SingleDomain {
  const string Options = "Simulate=true, Model=71422B";

  public static void Run() {
    Bridge.Register();
    Expect.Equal(0, Bridge.Domain, "the root domain's id");
    int domains;
    var report = Bridge.Report(out domains);
    Expect.Equal(1, domains, "domains in the report");
    Expect.Equal("SWIG_csharp_exceptions ( 1 [ 0] )", report.Split('\n')[0], "first line of the report");

    using (var driver = new Driver(Options)) {
      Identity(driver);
      Channel(driver);
      Arrays(driver);
      Failures(driver);
    }
    StringList();
    Expect.Equal(0, Handle.Outstanding, "handles not released");
    Expect.Equal(0, Blocks.Outstanding, "blocks still pinned");
    Expect.Equal(0, Bridge.StringsOutstanding, "managed strings not taken");
  }

  static void Identity(Driver driver) {
    var identity = driver.Keep(Native.Identity(driver.Root.Pointer), Native.DeleteIdentity);
    Expect.Equal("71422B", Bridge.TakeString(Native.GetInstrumentModel(identity)), "model");
    Expect.Equal("Morvane Technologies", Bridge.TakeString(Native.GetVendor(identity)), "vendor");
    Bridge.Check();

    var models = new Handle(Native.GetSupportedInstrumentModels(identity), Native.DeleteStringVector);
    using (models) {
      Expect.Equal(22u, Native.StringVectorSize(models.Pointer), "supported models");
      Expect.Equal("71809A", Bridge.TakeString(Native.StringVectorGetItem(models.Pointer, 0)), "first model");
      var e = Expect.Throws<ArgumentOutOfRangeException>(
          () => Native.StringVectorGetItem(models.Pointer, 22), "model past the end");
      Expect.Equal("index", e.ParamName, "its parameter");
    }

    using (var utility = new Handle(Native.Utility(driver.Root.Pointer), Native.DeleteUtility))
    using (var record = new RecordBlock()) {
      Native.ErrorQuery(utility.Pointer, record.Address);
      Bridge.Check();
      Expect.Equal(0, record.Code, "error code");
      Expect.Equal("No error", record.TakeMessage(), "error message");
    }
  }

  static void Channel(Driver driver) {
    var channel = driver.Channel("OutputChannel1");
    var output = driver.Keep(Native.Output(channel), Native.DeleteOutput);
    Native.SetFrequency(output, 1234.5);
    Native.SetEnabled(output, 1);
    Native.SetPolarity(output, 1);  // inverted
    Bridge.Check();
    Expect.Equal(1234.5, Native.GetFrequency(output), "frequency");
    Expect.Equal(1u, Native.GetEnabled(output), "output enabled");
    Expect.Equal(1, Native.GetPolarity(output), "polarity");

    var function = driver.Keep(Native.OutputFunction(channel), Native.DeleteOutputFunction);
    Native.SetFunction(function, 1);  // square
    Bridge.Check();
    Expect.Equal(1, Native.GetFunction(function), "function");
    Bridge.Check();
  }

  static void Arrays(Driver driver) {
    var channel = driver.Channel("OutputChannel1");
    var output = driver.Keep(Native.Output(channel), Native.DeleteOutput);
    var list = driver.Keep(Native.List(output), Native.DeleteList);
    using (var frequencies = new ArrayBlock<double>(new[] {100.0, 200.5, 3000.0})) {
      Native.SetFrequencyList(list, frequencies.Address);
      Bridge.Check();
    }
    // The caller passes no room: the driver grows the array through the reallocate function.
    using (var read = new ArrayBlock<double>(new double[0], growable: true)) {
      Native.GetFrequencyList(list, read.Address);
      Bridge.Check();
      Expect.Elements(new[] {100.0, 200.5, 3000.0}, read.Result(), "frequency list");
    }

    var function = driver.Keep(Native.OutputFunction(channel), Native.DeleteOutputFunction);
    var arb = driver.Keep(Native.ArbitraryWaveform(function), Native.DeleteArbitraryWaveform);
    using (var samples = new ArrayBlock<byte>(new byte[] {0x00, 0x00, 0x7F, 0xFF, 0x00, 0x00, 0x80, 0x01})) {
      Native.LoadArbWaveform(arb, "RAMP1", samples.Address);
      Bridge.Check();
    }

    // Every step array as long as the marker points, then one point more than steps.
    using (var repeat = new ArrayBlock<double>(new[] {1.0, 2.0}))
    using (var play = new ArrayBlock<int>(new[] {0, 2}))         // once, repeat
    using (var mode = new ArrayBlock<int>(new[] {1, 2}))         // lowAtStart, highAtStart
    using (var points = new ArrayBlock<int>(new[] {10, 20}))
    using (var morePoints = new ArrayBlock<int>(new[] {10, 20, 30})) {
      Native.CreateArbSequence(arb, "SEQ1", "RAMP1,RAMP1", repeat.Address, play.Address, mode.Address, points.Address);
      Bridge.Check();
      var e = Expect.Throws<InvalidArgumentErrorException>(
          () => Native.CreateArbSequence(arb, "SEQ1", "RAMP1", repeat.Address, play.Address, mode.Address,
                                         morePoints.Address),
          "more marker points than steps");
      Expect.Equal("Invalid Argument", e.Message, "its text");
    }
  }

  static void Failures(Driver driver) {
    var operation = driver.Keep(Native.DriverOperation(driver.Root.Pointer), Native.DeleteOperation);
    var e = Expect.Throws<RuntimeErrorException>(() => Native.SetSimulate(operation, 0), "simulation off");
    Expect.Equal("Operation not supported: SetSimulate(false).  Use constructor option to disable simulation.",
                 e.Message, "its text");
    var n = Expect.Throws<ArgumentNullException>(() => Native.NewOrvix(null, 0, 0, Options), "no resource name");
    Expect.Equal("null string", n.Message, "its text");
  }

  static void StringList() {
    using (var words = new Handle(Native.NewStringVector(), Native.DeleteStringVector)) {
      Native.StringVectorAdd(words.Pointer, "alpha");
      Native.StringVectorAdd(words.Pointer, "beta");
      Bridge.Check();
      Expect.Equal(2u, Native.StringVectorSize(words.Pointer), "words");
      Expect.Equal("beta", Bridge.TakeString(Native.StringVectorGetItem(words.Pointer, 1)), "second word");
      Bridge.Check();
    }
  }
}

// Raises a driver failure in the calling domain: it must reach this domain's own callbacks, so
// that the call here throws it.
static class DomainFailure {
  public static void Raise() {
    using (var driver = new Driver("Simulate=true"))
    using (var operation = new Handle(Native.DriverOperation(driver.Root.Pointer), Native.DeleteOperation)) {
      var e = Expect.Throws<RuntimeErrorException>(() => Native.SetSimulate(operation.Pointer, 0),
                                                   "a failure in domain " + AppDomain.CurrentDomain.Id);
      Expect.Equal(0, e.Message.IndexOf("Operation not supported: SetSimulate(false)."), "its text");
    }
  }
}

// The client's side in a created domain; every call on it runs there.
public sealed class DomainClient : MarshalByRefObject {
  public int Register() {
    Bridge.Register();
    Expect.Equal(AppDomain.CurrentDomain.Id, Native.GetCurrentAppDomainID(), "the id the library gives this domain");
    return Bridge.Domain;
  }

  public void RaiseFailure() { DomainFailure.Raise(); }

  public int Outstanding() { return Handle.Outstanding + Blocks.Outstanding + Bridge.StringsOutstanding; }
}

static class TwoDomains {
  public static void Run() {
    var second = AppDomain.CreateDomain("second");
    var client = (DomainClient) second.CreateInstanceAndUnwrap(typeof(DomainClient).Assembly.FullName,
                                                               typeof(DomainClient).FullName);
    Expect.Equal(1, client.Register(), "the second domain's id");
    int domains;
    var report = Bridge.Report(out domains);
    Expect.Equal(2, domains, "domains in the report");
    Expect.Equal("SWIG_csharp_exceptions ( 2 [ 0 1] )", report.Split('\n')[0], "first line of the report");

    for (int round = 0; round < 2; ++round) {
      DomainFailure.Raise();
      client.RaiseFailure();
    }
    Expect.Equal(0, client.Outstanding(), "left over in the second domain");

    // Unloading removes the second domain's callbacks; the first's still receive its failures.
    AppDomain.Unload(second);
    Bridge.Report(out domains);
    Expect.Equal(1, domains, "domains after the unload");
    DomainFailure.Raise();
    DomainFailure.Raise();
    Expect.Equal(0, Handle.Outstanding + Blocks.Outstanding + Bridge.StringsOutstanding, "left over in the first domain");
  }
}

static class Program {
  static int Main() {
    try {
      SingleDomain.Run();
      TwoDomains.Run();
      Bridge.Unregister();
    } catch (Exception e) {
      Console.Error.WriteLine("FAILED: " + e);
      return 1;
    }
    Console.WriteLine("ok");
    return 0;
  }
}

}  // namespace OrvixClient
