// Arbitrary waveform downloads: the commands and blocks they write, their traces, the array
// format they leave, the status check of LoadData only, the refused names and sizes, and the
// bytes on a real socket session.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/features/arb/ArbNodes.h"
#include "driver/framework/FrameworkExceptions.h"
#include "tests/driver/features/FeatureTestSupport.h"
#include "tests/support/emulator/ScpiEmulator.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
using namespace std::string_literals;
using ArbWaveform = OrvixOutputChannelOutputFunctionArbitraryWaveformImpl;
using Bytes = std::vector<unsigned char>;
using ByteArray = Quenly::AnyVector<unsigned char>;
using OstrelLibraries::OperationNotSupportedException;

// Fixture for the arbitrary-waveform node tests; it adds helpers for making the node on a given
// channel, reading the session's array format, and connecting to a socket emulator.
class ArbitraryDownloadTest : public NodeCaseTest<ArbWaveform> {
 protected:
  // Hands the base fixture the node that Made returns for channel n, which the table-driven Run
  // uses to act on each case.
  ArbWaveform& NodeOf(int n) override { return Made<ArbWaveform>(n); }
  std::shared_ptr<ArbWaveform> Arb(int n) { return Make<ArbWaveform>(n); }
  // Reads the session's array-format field directly. The tests expect 1 after each block download
  // and 0 after LoadData.
  int ArrayFormat() { return session->GetFormattedIo()->mArrayFormat; }
  // A session over a real socket to `emulator` (no channel collection: nodes come from Make).
  void Connect(const Morvane::Test::ScpiEmulator& emulator) {
    // The session opens the emulator's socket resource, so the emulator sees "*IDN?" first; the
    // root then takes the model the session reports, so nodes from Make follow the emulator's
    // identity string.
    session = std::make_unique<Zad::OrvixZad>(emulator.SocketResource(), true, false, "", log);
    root = std::make_shared<StandInRoot>();
    root->logger = log;
    root->model = session->GetDriverSupport()->GetInstrumentModel();
  }
};

// Prefixes the node's trace name, giving the text of an Info call line exactly as the node logs
// it.
std::string Call(const std::string& text) { return "OutputChannelOutputFunctionArbitraryWaveform." + text; }

// A download with the session's array format set to the other value first; it leaves `arrayFormat`.
std::function<void(ArbWaveform&)> Leaving(int arrayFormat, std::function<void(ArbWaveform&)> load) {
  // Captures by value because the returned function runs after Leaving has returned.
  return [arrayFormat, load](ArbWaveform& a) {
    // Sets the opposite value first (1 - 1 = 0, 1 - 0 = 1), so the check after the call proves the
    // download wrote the format rather than finding it already there.
    a.GetSession()->GetFormattedIo()->mArrayFormat = 1 - arrayFormat;
    load(a);
    EXPECT_EQ(a.GetSession()->GetFormattedIo()->mArrayFormat, arrayFormat);
  };
}

// Each row gives the model, the channel, the action, the commands written and the trace lines. The
// data are static because the rows' lambdas capture nothing and can only name variables with
// static storage. A block is '#', the count's digit count, the count, then the bytes: two bytes
// give "#12AB" and none give "#10". The channel picks SOUR1 or SOUR2. Only the dual DAC load
// quotes its name, doubling inner quotes (d"1 becomes "d""1"). LoadData sends plain
// comma-separated numbers and leaves format 0.
TEST_F(ArbitraryDownloadTest, DownloadsWriteTheirCommandsAndBlocks) {
  static Bytes ab{'A', 'B'};
  static ByteArray abArray(ab);
  static std::vector<float> values{0.5f, -1.0f};
  static Quenly::AnyVector<float> valueArray(values);
  static Bytes none;
  Run({
      {"71422B", 2, Leaving(1, [](ArbWaveform& a) { a.LoadArbWaveform("wave1", abArray); }),
       {"FORM:BORD NORM", "SOUR2:DATA:ARB wave1,#12AB"},
       {{Info, Call("LoadArbWaveform(name=wave1, data=AnyVector(2){ A B })")}}},
      {"71422B", 1, Leaving(1, [](ArbWaveform& a) { a.LoadArbWaveform("wave1", ab); }),
       {"FORM:BORD NORM", "SOUR1:DATA:ARB wave1,#12AB"},
       {{Info, Call("LoadArbWaveform(name=wave1, data=vector(2){ A B })")}}},
      {"71809A", 1, Leaving(1, [](ArbWaveform& a) { a.LoadArbWaveformDAC("w", ab); }),
       {"FORM:BORD NORM", "SOUR1:DATA:ARB:DAC w,#12AB"},
       {{Info, Call("LoadArbWaveformDAC(name=w, data=vector(2){ A B })")}}},
      {"STU71311A", 2, Leaving(1, [](ArbWaveform& a) { a.LoadArbWaveformDAC("w", abArray); }),
       {"FORM:BORD NORM", "SOUR2:DATA:ARB:DAC w,#12AB"},
       {{Info, Call("LoadArbWaveformDAC(name=w, data=AnyVector(2){ A B })")}}},
      {"71809A", 1, Leaving(1, [](ArbWaveform& a) { a.LoadDualArbWaveform(DualArbFormat::Interleaved, "d1", ab); }),
       {"FORM:BORD NORM", "SOUR1:DATA:ARB2:FORM ABAB", "SOUR1:DATA:ARB2 d1,#12AB"},
       {{Info, Call("LoadDualArbWaveform(format=Interleaved, name=d1, data=vector(2){ A B })")}}},
      {"71809A", 2, Leaving(1, [](ArbWaveform& a) { a.LoadDualArbWaveform(DualArbFormat::Sequential, "d1", abArray); }),
       {"FORM:BORD NORM", "SOUR2:DATA:ARB2:FORM AABB", "SOUR2:DATA:ARB2 d1,#12AB"},
       {{Info, Call("LoadDualArbWaveform(format=Sequential, name=d1, data=AnyVector(2){ A B })")}}},
      {"71809A", 1, Leaving(1, [](ArbWaveform& a) { a.LoadDualArbWaveformDAC(DualArbFormat::Sequential, "d1", ab); }),
       {"FORM:BORD NORM", "SOUR1:DATA:ARB2:FORM AABB", "SOUR1:DATA:ARB2:DAC \"d1\",#12AB"},
       {{Info, Call("LoadDualArbWaveformDAC(format=Sequential, name=d1, data=vector(2){ A B })")}}},
      {"71422A", 2,
       Leaving(1, [](ArbWaveform& a) { a.LoadDualArbWaveformDAC(DualArbFormat::Interleaved, "d\"1", abArray); }),
       {"FORM:BORD NORM", "SOUR2:DATA:ARB2:FORM ABAB", "SOUR2:DATA:ARB2:DAC \"d\"\"1\",#12AB"},
       {{Info, Call("LoadDualArbWaveformDAC(format=Interleaved, name=d\"1, data=AnyVector(2){ A B })")}}},
      {"71120A", 1, Leaving(0, [](ArbWaveform& a) { a.LoadData(values); }),
       {"DATA VOLATILE,0.5,-1"},
       {{Info, Call("LoadData(data=vector(2){ 0.5 -1 })")}}},
      {"71110A", 2, Leaving(0, [](ArbWaveform& a) { a.LoadData(valueArray); }),
       {"DATA VOLATILE,0.5,-1"},
       {{Info, Call("LoadData(data=AnyVector(2){ 0.5 -1 })")}}},
      {"71110A", 1, Leaving(0, [](ArbWaveform& a) { a.LoadData(std::vector<float>{}); }),
       {"DATA VOLATILE,"},
       {{Info, Call("LoadData(data=vector(0){ })")}}},
      {"71110A", 1, Leaving(1, [](ArbWaveform& a) { a.LoadDataDAC(ab); }),
       {"DATA:DAC VOLATILE,#12AB"},
       {{Info, Call("LoadDataDAC(data=vector(2){ A B })")}}},
      {"71120A", 2, Leaving(1, [](ArbWaveform& a) { a.LoadDataDAC(abArray); }),
       {"DATA:DAC VOLATILE,#12AB"},
       {{Info, Call("LoadDataDAC(data=AnyVector(2){ A B })")}}},
      // Empty data and names.
      {"71422B", 1, Leaving(1, [](ArbWaveform& a) { a.LoadArbWaveform("wave1", none); }),
       {"FORM:BORD NORM", "SOUR1:DATA:ARB wave1,#10"},
       {{Info, Call("LoadArbWaveform(name=wave1, data=vector(0){ })")}}},
      {"71422B", 1, Leaving(1, [](ArbWaveform& a) { a.LoadArbWaveform("", none); }),
       {"FORM:BORD NORM", "SOUR1:DATA:ARB ,#10"},
       {{Info, Call("LoadArbWaveform(name=, data=vector(0){ })")}}},
  });
}

// Bytes 0x00 and 0xFF must pass through unchanged, even with status queries enabled by the option
// string.
TEST_F(ArbitraryDownloadTest, BytesGoOutUnchangedAndTraceAsCharacters) {
  Instrument("71422B", ", QueryInstrStatus=true");
  Bytes bytes{0x00, 0x01, 0x7F, 0xFF};
  Arb(2)->LoadArbWaveform("wave1", ByteArray(bytes));
  EXPECT_EQ(Commands(), (Texts{"FORM:BORD NORM", "SOUR2:DATA:ARB wave1,#14\x00\x01\x7f\xff"s}));
  EXPECT_EQ(Calls(), (Lines{{Info, Call("LoadArbWaveform(name=wave1, data=AnyVector(4){ \x00 \x01 \x7f \xff })"s)}}));
  // Written shows what reached the transport, including the newline terminator. Its last entry
  // being the block proves no "*ESR?" followed.
  const auto written = FakeVisa::Written();
  ASSERT_GE(written.size(), 2u);
  EXPECT_EQ(written.back(), "SOUR2:DATA:ARB wave1,#14\x00\x01\x7f\xff\n"s);  // no "*ESR?" after it

  // 1000 bytes: a four-digit count, 64 elements traced.
  Clear();
  // 1000 bytes need four count digits, giving "#41000". The trace shows only the first 64
  // elements, then " ...".
  Bytes thousand(1000, 'x');
  Arb(1)->LoadArbWaveformDAC("w", thousand);
  EXPECT_EQ(Commands().back(), "SOUR1:DATA:ARB:DAC w,#41000" + std::string(1000, 'x'));
  std::string shown;
  for (int i = 0; i < 64; ++i) shown += " x";
  EXPECT_EQ(Calls().at(0).second, Call("LoadArbWaveformDAC(name=w, data=vector(1000){" + shown + " ... })"));
}

// Of the downloads only LoadData checks the instrument status.
TEST_F(ArbitraryDownloadTest, OnlyLoadDataChecksTheStatus) {
  Instrument("71120A", ", QueryInstrStatus=true");
  // Queues the reply to the one "*ESR?" that LoadData sends. LoadDataDAC sends none, so no second
  // answer is needed.
  Answer("0");
  Arb(1)->LoadData(std::vector<float>{0.5f, -1.0f});
  Arb(1)->LoadDataDAC(Bytes{'A'});
  EXPECT_EQ(Commands(), (Texts{"DATA VOLATILE,0.5,-1", "*ESR?", "DATA:DAC VOLATILE,#11A"}));
  // Tearing down mid-test lets the same test simulate a second model.
  TearDown();
  // This model is used because 71120A refuses the dual loads. Here the dual loads and
  // LoadArbWaveformDAC each write only byte order, sample order if any, and the block.
  Instrument("71809A", ", QueryInstrStatus=true");
  Arb(1)->LoadDualArbWaveform(DualArbFormat::Interleaved, "d", Bytes{'A'});
  Arb(1)->LoadDualArbWaveformDAC(DualArbFormat::Interleaved, "d", Bytes{'A'});
  Arb(1)->LoadArbWaveformDAC("d", Bytes{'A'});
  EXPECT_EQ(Commands(), (Texts{"FORM:BORD NORM", "SOUR1:DATA:ARB2:FORM ABAB", "SOUR1:DATA:ARB2 d,#11A",
                              "FORM:BORD NORM", "SOUR1:DATA:ARB2:FORM ABAB", "SOUR1:DATA:ARB2:DAC \"d\",#11A",
                              "FORM:BORD NORM", "SOUR1:DATA:ARB:DAC d,#11A"}));
}

// One refused call. In the name table, message is only the method name printed when an expectation
// fails.
struct Refusal {
  const char* model;
  std::function<void(ArbWaveform&)> call;
  const char* message;
};

TEST_F(ArbitraryDownloadTest, RefusalsWriteNothing) {
  const Refusal byModel[] = {
      {"71110A", [](ArbWaveform& a) { a.LoadArbWaveform("w", Bytes{'A'}); },
       "Operation is not supported for model 71110A in LoadArbWaveform"},
      {"71120A", [](ArbWaveform& a) { a.LoadDualArbWaveformDAC(DualArbFormat::Interleaved, "w", Bytes{'A'}); },
       "Operation is not supported for model 71120A in LoadDualArbWaveformDAC"},
      {"STU71312A", [](ArbWaveform& a) { a.LoadData(std::vector<float>{0.5f}); },
       "Operation is not supported for model STU71312A in LoadData"},
      {"71422B", [](ArbWaveform& a) { a.LoadDataDAC(Bytes{'A'}); },
       "Operation is not supported for model 71422B in LoadDataDAC"},
  };
  // For each model, the unsupported call must throw with the model and method in its text and
  // write no command. It leaves two trace lines, and the array format reads 1.
  for (const auto& r : byModel) {
    Simulate(r.model);
    EXPECT_EQ(ThrownText<OperationNotSupportedException>([&] { r.call(*Arb(1)); }), r.message);
    EXPECT_TRUE(Commands().empty()) << r.message;
    EXPECT_EQ(Calls().size(), 2u);
    EXPECT_EQ(ArrayFormat(), 1);
    TearDown();
  }
  // Names containing ';', LF or CR would end or split the command, so each is refused with
  // std::invalid_argument.
  const Refusal byName[] = {
      {"71422B", [](ArbWaveform& a) { a.LoadArbWaveform("w;*RST", Bytes{'A'}); }, "LoadArbWaveform"},
      {"71422B", [](ArbWaveform& a) { a.LoadArbWaveformDAC("w\n", Bytes{'A'}); }, "LoadArbWaveformDAC"},
      {"71809A", [](ArbWaveform& a) { a.LoadDualArbWaveform(DualArbFormat::Sequential, "a;b", Bytes{'A'}); },
       "LoadDualArbWaveform"},
      {"71809A", [](ArbWaveform& a) { a.LoadDualArbWaveformDAC(DualArbFormat::Sequential, "a\rb", Bytes{'A'}); },
       "LoadDualArbWaveformDAC"},
  };
  for (const auto& r : byName) {
    Simulate(r.model);
    // Format 0 beforehand shows at the end that the refusal came before the download switched the
    // format to 1. The one trace line is the call line.
    session->GetFormattedIo()->mArrayFormat = 0;
    EXPECT_EQ(ThrownText<std::invalid_argument>([&] { r.call(*Arb(1)); }), "Invalid Argument") << r.message;
    EXPECT_TRUE(Commands().empty()) << r.message;
    EXPECT_EQ(Calls().size(), 1u) << r.message;
    EXPECT_EQ(ArrayFormat(), 0) << r.message;
    TearDown();
  }
}

// 10^9 bytes or more cannot be framed: refused before even "FORM:BORD NORM" is written.
TEST_F(ArbitraryDownloadTest, OversizedDataIsRefusedBeforeAnythingIsWritten) {
  Simulate("71422B");
  unsigned char buffer[64] = {};
  // Claims 10^9 elements over a 64-byte buffer, so the refusal is expected to come from the count
  // alone. A definite-length header's digit count is a single digit, so at most nine count digits
  // and fewer than 10^9 bytes.
  const ByteArray claimed(buffer, 1'000'000'000, nullptr);
  const std::function<void(ArbWaveform&)> calls[] = {
      [&](ArbWaveform& a) { a.LoadArbWaveform("w", claimed); },
      [&](ArbWaveform& a) { a.LoadArbWaveformDAC("w", claimed); },
      [&](ArbWaveform& a) { a.LoadDualArbWaveform(DualArbFormat::Interleaved, "w", claimed); },
      [&](ArbWaveform& a) { a.LoadDualArbWaveformDAC(DualArbFormat::Interleaved, "w", claimed); },
  };
  for (const auto& call : calls) {
    EXPECT_EQ(ThrownText<std::length_error>([&] { call(*Arb(1)); }),
              "definite-length block data must be shorter than 1000000000 bytes");
  }
  // No command at all: the size check precedes even the byte-order command.
  EXPECT_TRUE(Commands().empty());
  TearDown();
  // 71110A is used here because 71422B refuses LoadDataDAC.
  Simulate("71110A");
  EXPECT_EQ(ThrownText<std::length_error>([&] { Arb(1)->LoadDataDAC(claimed); }),
            "definite-length block data must be shorter than 1000000000 bytes");
  EXPECT_TRUE(Commands().empty());
}

TEST_F(ArbitraryDownloadTest, KeywordsOutsideTheirTables) {
  Simulate("71809A");
  // The sample order fails after the byte order went out, before any data.
  EXPECT_EQ(ThrownText<std::runtime_error>(
                [&] { Arb(1)->LoadDualArbWaveform(static_cast<DualArbFormat>(2), "d", Bytes{'A'}); }),
            "Failed to get string value for enumeration 'enum Morvane::Orvix::DualArbFormat', value = 2");
  // The byte order is already written when the sample-order lookup fails, so one command remains.
  EXPECT_EQ(Commands(), Texts{"FORM:BORD NORM"});
  TearDown();
  Simulate("71120A");
  // The out-of-table memory type fails before anything is written.
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { Arb(1)->SelectWaveform("w", static_cast<MemoryType>(2)); }),
            "Failed to get string value for enumeration 'enum Morvane::Orvix::MemoryType', value = 2");
  EXPECT_TRUE(Commands().empty());
}

// Over a real socket the block reaches the instrument as one message, byte for byte.
TEST_F(ArbitraryDownloadTest, BlockBytesReachASocketInstrumentUnchanged) {
  // The identity string makes the session report model 71422B.
  Morvane::Test::ScpiEmulator emulator("Morvane Technologies,71422B,SN42,2.0");
  Connect(emulator);
  // The bytes include LF, CR, ';', '"' and '#'. These could end or split a message if they went
  // out other than inside the block.
  const Bytes bytes{0x00, 0x0A, 0x0D, 0x3B, 0x22, 0x23, 0xFF};
  // Presets the value the later frequency query reads back.
  emulator.SetValue("SOUR1:FUNC:ARB:FREQ", "1000");
  Arb(1)->LoadArbWaveform("w", bytes);
  EXPECT_EQ(Arb(1)->GetFrequency(), 1000.0);  // a query answered after the block: the block was taken whole
  EXPECT_EQ(emulator.Commands(), (Texts{"*IDN?", "FORM:BORD NORM", "SOUR1:DATA:ARB w,#17\x00\x0A\x0D\x3B\x22\x23\xFF"s,
                                        "SOUR1:FUNC:ARB:FREQ?"}));
}

// A name that opens a string would make the block's bytes a command of their own: refused, so
// the waveform bytes cannot change a setting.
TEST_F(ArbitraryDownloadTest, ANameCannotTurnWaveformBytesIntoACommand) {
  Morvane::Test::ScpiEmulator emulator("Morvane Technologies,71422B,SN42,2.0");
  Connect(emulator);
  emulator.SetValue("SOUR1:FUNC:ARB:FREQ", "1000");
  // If the data followed an unterminated quoted name, these bytes could close the string and set
  // the frequency to 999.
  const std::string injected = "\";SOUR1:FUNC:ARB:FREQ 999";
  const Bytes bytes(injected.begin(), injected.end());
  // The name holds a quote, so the call throws before writing, and the emulator logs nothing
  // between "*IDN?" and the query.
  EXPECT_EQ(ThrownText<std::invalid_argument>([&] { Arb(1)->LoadArbWaveform("Q\"", bytes); }), "Invalid Argument");
  EXPECT_EQ(Arb(1)->GetFrequency(), 1000.0);  // answered after anything written before it
  EXPECT_EQ(emulator.Commands(), (Texts{"*IDN?", "SOUR1:FUNC:ARB:FREQ?"}));
}

}  // namespace
}  // namespace Morvane::Orvix
