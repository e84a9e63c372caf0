// VISA instrument I/O over the scripted instrument of the test VISA library: the read loop,
// writes, errors, opening and closing, and service requests.

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "tests/driver/io/visa/VisaTestSupport.h"

namespace Morvane::Test {
namespace {

using namespace Morvane::Visa;

class VisaInstrumentIoTest : public ::testing::Test {
 protected:
  void SetUp() override { FakeVisa::Reset(); }
  void TearDown() override { FakeVisa::Reset(); }

  std::shared_ptr<Io::VisaInstrumentIo> Open(const std::string& resource = "GPIB0::5::INSTR") {
    return OpenVisa(resource, log);
  }

  std::shared_ptr<RecordingLogger> log = std::make_shared<RecordingLogger>();
};

struct ReadCase {
  const char* name;
  std::vector<std::string> chunks;  // what each viRead delivers
  std::string response;
};

TEST_F(VisaInstrumentIoTest, ReadsOneWholeResponseWhateverTheChunks) {
  const std::string blockWithNewlines = "#210\n\n\n\n\n\n\n\n\n\n";
  const ReadCase cases[] = {
      {"one read", {"1.234\n"}, "1.234"},
      {"block with a newline, as a socket splits it", {"#15ab\n", "cd\n"}, "#15ab\ncd"},
      {"# inside a quoted string", {"\"x#15\"\n"}, "\"x#15\""},
      {"read without newline is followed by another", {"1,", "2,", "3\n"}, "1,2,3"},
      {"empty read is retried", {"", "7\n"}, "7"},
      {"two blocks in one response", {"#12\n", "\n", ";#11\n", "\n"}, "#12\n\n;#11\n"},
      {"block of newlines", {blockWithNewlines.substr(0, 5), blockWithNewlines.substr(5), "\n"}, blockWithNewlines},
      {"indefinite block is no block", {"#0ab\n"}, "#0ab"},
      {"header cut by the newline", {"#3\n"}, "#3"},
      // Blocks are found from the front: a "#" or a quote in a block's data means nothing.
      {"# in the data before its first newline", {"#15x#\n", "yz\n"}, "#15x#\nyz"},
      {"# just before a newline in the data", {"#14ab#\n", "\n"}, "#14ab#\n"},
      {"a whole header in the data", {"#211#13\n", "abcdef\n", "\n"}, "#211#13\nabcdef\n"},
      {"a quote in the data", {"#13\"\nx\n"}, "#13\"\nx"},
      {"# in text before a block", {"A#H1,#12\n", "x\n"}, "A#H1,#12\nx"},
  };
  auto io = Open();
  for (const auto& c : cases) {
    FakeVisa::QueueChunks(c.chunks);
    EXPECT_EQ(io->ReadString(), c.response) << c.name;
  }
}

TEST_F(VisaInstrumentIoTest, BlockReadAsksForExactlyTheRemainingBytes) {
  auto io = Open();
  FakeVisa::QueueChunks({"#15ab\n", "cd\n"});
  auto bytes = io->ReadBytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "#15ab\ncd");
  auto requests = FakeVisa::ReadRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0], 4096u);  // ReadBytes() is ReadBytes(4096)
  EXPECT_EQ(requests[1], 2u);     // blockEnd 8 less the 6 bytes read
}

TEST_F(VisaInstrumentIoTest, LargeBlockGrowsTheBufferAsDataArrives) {
  std::string data(300000, 'x');
  for (std::size_t i = 7; i < data.size(); i += 97) data[i] = '\n';
  const std::string block = "#6300000" + data;
  auto io = Open();
  FakeVisa::QueueChunks({block.substr(0, 16), block.substr(16), "\n"});
  EXPECT_EQ(io->ReadString(), block);
  for (ViUInt32 request : FakeVisa::ReadRequests()) EXPECT_LE(request, 1024u * 1024u);
}

TEST_F(VisaInstrumentIoTest, HugeBlockHeaderDoesNotAllocateWhatItClaims) {
  auto io = Open();
  FakeVisa::QueueChunks({"#9999999999\n", std::string(4096 - 12, 'z')});
  ExpectThrowWithText<std::runtime_error>([&] { io->ReadString(); }, Describe(VI_ERROR_TMO));
  auto requests = FakeVisa::ReadRequests();
  // 4096 - 12 bytes fill the first buffer; the next read asks for what one step of growth adds.
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(requests[1], 4096u - 12u);
  EXPECT_EQ(requests[2], 32u * 1024u);
}

TEST_F(VisaInstrumentIoTest, ReadOfNonPositiveSizeIsRefusedBeforeAnyRead) {
  auto io = Open();
  const std::string text = "'initialBufferSize' to hold the read bytes must be greater than 0.";
  ExpectThrowWithText<std::invalid_argument>([&] { io->ReadBytes(0); }, text);
  EXPECT_EQ(FakeVisa::CallCount("viRead"), 0);
  EXPECT_EQ(FailureLines(*log), std::vector<std::string>{text});
}

TEST_F(VisaInstrumentIoTest, WritesAddOneNewlineAndEmptyWritesNothing) {
  auto io = Open();
  io->WriteString("");
  io->WriteBytes({});
  EXPECT_EQ(FakeVisa::CallCount("viWrite"), 0);
  io->WriteString("*RST");
  io->WriteBytes({0x01, 0x0A, 0x02});
  EXPECT_EQ(FakeVisa::Written(), (std::vector<std::string>{"*RST\n", std::string("\x01\n\x02\n", 4)}));
}

// A handed-over text goes out with its newline in one viWrite, whether or not it has room for
// the newline; it is left as it was given, also after a failed write.
TEST_F(VisaInstrumentIoTest, HandedOverTextGoesOutInOneWrite) {
  auto io = Open();
  std::string roomy = "DATA #13abc";
  roomy.reserve(64);
  std::string tight = "DATA #216abcdefghijklmnop";
  ASSERT_EQ(tight.size(), tight.capacity());
  std::string empty;
  for (std::string* text : {&roomy, &tight, &empty}) {
    const std::string given = *text;
    io->WriteAndTakeString(*text);
    EXPECT_EQ(given, *text);
  }
  EXPECT_EQ((std::vector<std::string>{"DATA #13abc\n", "DATA #216abcdefghijklmnop\n"}), FakeVisa::Written());
  FakeVisa::FailNext("viWrite", VI_ERROR_IO);
  ExpectThrowWithText<std::runtime_error>([&] { io->WriteAndTakeString(roomy); }, Describe(VI_ERROR_IO));
  EXPECT_EQ("DATA #13abc", roomy);
}

TEST_F(VisaInstrumentIoTest, VisaFailureRaisesAndLogsVisasDescription) {
  auto io = Open();
  FakeVisa::FailNext("viWrite", VI_ERROR_IO);
  ExpectThrowWithText<std::runtime_error>([&] { io->WriteString("*CLS"); }, Describe(VI_ERROR_IO));
  ExpectThrowWithText<std::runtime_error>([&] { io->ReadString(); }, Describe(VI_ERROR_TMO));  // nothing queued
  EXPECT_EQ(FailureLines(*log), (std::vector<std::string>{Describe(VI_ERROR_IO), Describe(VI_ERROR_TMO)}));
  // A warning status is a success.
  FakeVisa::FailNext("viClear", VI_SUCCESS_MAX_CNT);
  EXPECT_NO_THROW(io->Clear());
}

// A failed read gave up on an answer that may still arrive. Before the next command the device
// is cleared and what still arrives is dropped (here: a clear that leaves the queued bytes, as
// bytes still on their way are), with the time-out put back, so that the next query reads its own
// answer. An instrument that keeps sending longer than the time-out fails the write, and the
// next write tries again. A session in step makes no VISA call but the transfers.
TEST_F(VisaInstrumentIoTest, WriteAfterAFailedReadDropsTheLateAnswerFirst) {
  auto io = Open();
  io->SetTimeout(1234);
  const auto calls = [] {
    return std::vector<int>{FakeVisa::CallCount("viClear"), FakeVisa::CallCount("viGetAttribute"),
                            FakeVisa::CallCount("viSetAttribute")};
  };
  const auto settled = calls();
  io->WriteString("A?");
  FakeVisa::QueueResponse("1\n");
  EXPECT_EQ(io->ReadString(), "1");
  EXPECT_EQ(calls(), settled);

  io->WriteString("B?");
  ExpectThrowWithText<std::runtime_error>([&] { io->ReadString(); }, Describe(VI_ERROR_TMO));
  FakeVisa::QueueChunks({"2\n", "#13a\nb\n"});
  FakeVisa::FailNext("viClear", VI_SUCCESS);
  io->WriteString("C?");
  FakeVisa::QueueResponse("3\n");
  EXPECT_EQ(io->ReadString(), "3");
  EXPECT_EQ(FakeVisa::CallCount("viClear"), settled[0] + 1);
  EXPECT_EQ(io->GetTimeout(), 1234);

  io->SetTimeout(0);
  ExpectThrowWithText<std::runtime_error>([&] { io->ReadString(); }, Describe(VI_ERROR_TMO));
  FakeVisa::QueueChunks({"4\n", "5\n"});
  FakeVisa::FailNext("viClear", VI_SUCCESS);
  ExpectThrowWithText<std::runtime_error>([&] { io->WriteString("D?"); }, Describe(VI_ERROR_TMO));
  io->WriteString("E?");
  EXPECT_EQ(io->GetTimeout(), 0);

  // A text handed over, as the formatted I/O writes its commands, is held back the same way.
  io->SetTimeout(1234);
  ExpectThrowWithText<std::runtime_error>([&] { io->ReadString(); }, Describe(VI_ERROR_TMO));
  FakeVisa::QueueChunks({"6\n"});
  FakeVisa::FailNext("viClear", VI_SUCCESS);
  std::string handed = "F?";
  handed.reserve(16);
  io->WriteAndTakeString(handed);
  FakeVisa::QueueResponse("7\n");
  EXPECT_EQ(io->ReadString(), "7");
  EXPECT_EQ(FakeVisa::Written(), (std::vector<std::string>{"A?\n", "B?\n", "C?\n", "E?\n", "F?\n"}));
  EXPECT_EQ(FailureLines(*log), std::vector<std::string>(4, Describe(VI_ERROR_TMO)));
}

// A read that failed part-way keeps what it got: the next read goes on with that response, a
// block's data included, instead of returning its tail as a response of its own.
TEST_F(VisaInstrumentIoTest, AReadAfterOneThatFailedPartWayContinuesItsResponse) {
  FakeVisa::SetScriptedResource("SOCKET", VI_INTF_TCPIP);
  auto io = Open();
  const struct {
    std::vector<std::string> before;  // what arrives before the time-out
    std::vector<std::string> after;
    const char* response;
  } cases[] = {
      {{"1.2"}, {"34\n"}, "1.234"},
      {{"#15ab\n"}, {"cd\n"}, "#15ab\ncd"},
      {{"#15a", "b\n"}, {"c", "d\n"}, "#15ab\ncd"},
  };
  for (const auto& c : cases) {
    FakeVisa::QueueChunks(c.before);
    ExpectThrowWithText<std::runtime_error>([&] { io->ReadString(); }, Describe(VI_ERROR_TMO));
    FakeVisa::QueueChunks(c.after);
    EXPECT_EQ(io->ReadString(), c.response);
  }
}

// On a raw socket that knows the instrument's identity, the step is found by asking "*IDN?" and
// dropping whole responses until its answer comes: the rest of a block whose read failed, stale
// answers, blocks whose data hold newlines. A caller's "*IDN?" is owed its answer until read, so
// the search asks with a marker of another kind ("*STB?;*IDN?"), as does the search after one
// that ran out of time. A reply the caller could not use leads to the same search, and so does a
// clear after a failure, which keeps what is owed; the caller's clear when nothing more is to
// come gives it up and drops what has arrived before the search. A device clear, which cannot
// reach the instrument, is never sent.
TEST_F(VisaInstrumentIoTest, OnARawSocketTheIdentityAnswerMarksWhereStaleAnswersEnd) {
  FakeVisa::SetScriptedResource("SOCKET", VI_INTF_TCPIP);
  auto io = Open();
  io->SetIdentityResponse("ID");
  io->SetTimeout(1234);
  const std::size_t written = FakeVisa::Written().size();
  const auto writtenSince = [&] {
    auto all = FakeVisa::Written();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(written), all.end());
  };

  io->WriteString("A?");
  FakeVisa::QueueChunks({"#15x#\n"});
  ExpectThrowWithText<std::runtime_error>([&] { io->ReadString(); }, Describe(VI_ERROR_TMO));
  FakeVisa::QueueChunks({"yz\n", "1.5\n", "#13\nID\n", "ID\n"});
  io->WriteString("B?");
  FakeVisa::QueueResponse("2\n");
  EXPECT_EQ(io->ReadString(), "2");

  io->WriteString("*IDN?");
  ExpectThrowWithText<std::runtime_error>([&] { io->ReadString(); }, Describe(VI_ERROR_TMO));
  ExpectThrowWithText<std::runtime_error>([&] { io->WriteString("C?"); }, Describe(VI_ERROR_TMO));
  FakeVisa::QueueChunks({"ID\n", "0;ID\n", "0;0;ID\n"});  // the caller's, the first search's, the second's
  io->WriteString("D?");
  FakeVisa::QueueResponse("4\n");
  EXPECT_EQ(io->ReadString(), "4");

  FakeVisa::QueueResponse("5\n");
  EXPECT_EQ(io->ReadString(), "5");
  io->MarkOutOfStep();
  FakeVisa::QueueChunks({"6\n", "ID\n"});
  io->WriteString("E?");
  io->WriteString("*IDN?");
  io->Clear();
  FakeVisa::QueueChunks({"ID\n", "0;ID\n"});  // the caller's, the search's
  io->WriteString("F?");
  io->WriteString("*IDN?");
  io->ClearIdle();
  FakeVisa::QueueChunks({"ID\n", "ID\n"});  // the caller's, arrived before the clear; the search's
  FakeVisa::FailNext("viRead", VI_ERROR_TMO, 1);  // then nothing more arrives for a while
  io->WriteString("G?");

  EXPECT_EQ(writtenSince(), (std::vector<std::string>{"A?\n", "*IDN?\n", "B?\n", "*IDN?\n", "*STB?;*IDN?\n",
                                                      "*STB?;*STB?;*IDN?\n", "D?\n", "*IDN?\n", "E?\n", "*IDN?\n",
                                                      "*STB?;*IDN?\n", "F?\n", "*IDN?\n", "*IDN?\n", "G?\n"}));
  EXPECT_EQ(FakeVisa::CallCount("viClear"), 0);
  EXPECT_EQ(io->GetTimeout(), 1234);
  FakeVisa::QueueResponse("7\n");
  EXPECT_EQ(io->ReadString(), "7");
}

// A response whose rest never comes (a block claiming more than it holds) holds up one search
// at most: the search that goes on with it and runs out of time drops it, and the next reads on
// from a response boundary. A clear drops it at once, and the caller's clear when nothing more
// is to come what has arrived as well. Until the search, the caller's reads go on with it,
// however often they run out of time.
TEST_F(VisaInstrumentIoTest, OnARawSocketAResponseWhoseRestNeverComesIsDropped) {
  FakeVisa::SetScriptedResource("SOCKET", VI_INTF_TCPIP);
  auto io = Open();
  io->SetIdentityResponse("ID");
  io->SetTimeout(50);
  enum class Then { kSearch, kClear, kClearIdle };
  for (const Then then : {Then::kSearch, Then::kClear, Then::kClearIdle}) {
    SCOPED_TRACE(static_cast<int>(then));
    const bool clear = then != Then::kSearch;
    io->WriteString("DATA?");
    FakeVisa::QueueChunks({"#9999999999ab\ncd"});
    ExpectThrowWithText<std::runtime_error>([&] { io->ReadString(); }, Describe(VI_ERROR_TMO));
    FakeVisa::QueueChunks({"ef\n"});
    ExpectThrowWithText<std::runtime_error>([&] { io->ReadString(); }, Describe(VI_ERROR_TMO));
    if (then == Then::kClear) {
      io->Clear();
    } else if (then == Then::kClearIdle) {
      io->ClearIdle();
      FakeVisa::FailNext("viRead", VI_ERROR_TMO);  // nothing more has arrived
    } else {
      FakeVisa::QueueChunks({"ID\n"});  // block data to the search that goes on with the block
      ExpectThrowWithText<std::runtime_error>([&] { io->WriteString("A?"); }, Describe(VI_ERROR_TMO));
    }
    FakeVisa::QueueChunks({clear ? "ID\n" : "0;ID\n"});
    io->WriteString("B?");
    FakeVisa::QueueResponse("2\n");
    EXPECT_EQ(io->ReadString(), "2");
  }
  EXPECT_EQ(FakeVisa::CallCount("viClear"), 0);
}

// An instrument that stays busy is sent one marker of each kind at most: later searches only read.
// Nothing owed is forgotten however many searches run out of time, and late answers are matched
// to their markers in order, joined or line by line. An answer an instrument that joins never
// gives is made up for by the answer to a later marker, which shows everything before it answered.
TEST_F(VisaInstrumentIoTest, OnARawSocketMarkersInFlightAreBoundedAndNothingOwedIsForgotten) {
  FakeVisa::SetScriptedResource("SOCKET", VI_INTF_TCPIP);
  auto io = Open();
  io->SetIdentityResponse("ID");
  std::vector<std::string> expected;
  const auto marker = [](int kind) {
    std::string text;
    for (int i = 0; i < kind; ++i) text += "*STB?;";
    return text + "*IDN?\n";
  };
  const auto failSearches = [&](int count, int markers) {
    for (int search = 0; search < count; ++search) {
      ExpectThrowWithText<std::runtime_error>([&] { io->WriteString("B?"); }, Describe(VI_ERROR_TMO));
      if (search < markers) expected.push_back(marker(search));
    }
  };
  const auto query = [&](const std::string& command) {
    io->WriteString(command);
    expected.push_back(command + "\n");
    FakeVisa::QueueResponse("4\n");
    EXPECT_EQ(io->ReadString(), "4");
  };
  io->WriteString("A?");
  expected.push_back("A?\n");
  ExpectThrowWithText<std::runtime_error>([&] { io->ReadString(); }, Describe(VI_ERROR_TMO));
  failSearches(40, 16);
  for (int kind = 0; kind < 16; ++kind) {  // line by line
    for (int i = 0; i < kind; ++i) FakeVisa::QueueResponse("0\n");
    FakeVisa::QueueResponse("ID\n");
  }
  query("C?");

  io->MarkOutOfStep();
  failSearches(3, 3);
  FakeVisa::QueueResponse("0;0;0;ID\n");  // joined, the only answer: to the next search's marker
  expected.push_back(marker(3));
  query("D?");
  EXPECT_EQ(FakeVisa::Written(), expected);
}

// The caller's identity queries left unread are counted, one per message even within one write,
// up to a bound: then a write that queries the identity is refused unsent, any other goes out,
// and reading an answer makes room again.
TEST_F(VisaInstrumentIoTest, OnARawSocketIdentityQueriesLeftUnreadAreBounded) {
  FakeVisa::SetScriptedResource("SOCKET", VI_INTF_TCPIP);
  auto io = Open();
  io->SetIdentityResponse("ID");
  std::string many;
  for (int i = 0; i < 65536; ++i) many += "*IDN?\n";
  many.pop_back();
  io->WriteString(many);
  ExpectThrowWithText<std::runtime_error>(
      [&] { io->WriteString("*CLS;*IDN?"); },
      "Too many identity queries whose answers have not been read. Read them, or clear the I/O, first.");
  io->WriteString("*CLS");
  FakeVisa::QueueResponse("ID\n");
  EXPECT_EQ(io->ReadString(), "ID");
  io->WriteString("*IDN?");
  const auto written = FakeVisa::Written();
  EXPECT_EQ(std::vector<std::string>(written.end() - 3, written.end()),
            (std::vector<std::string>{many + "\n", "*CLS\n", "*IDN?\n"}));
}

TEST_F(VisaInstrumentIoTest, TimeoutAndIdentityOfTheConnection) {
  auto io = Open();
  io->SetTimeout(1234);
  EXPECT_EQ(FakeVisa::Attribute(FakeVisa::LastInstrumentSession(), VI_ATTR_TMO_VALUE), 1234u);
  EXPECT_EQ(io->GetTimeout(), 1234);
  auto info = io->GetResourceInfo();
  EXPECT_EQ(info.resourceName, "GPIB0::5::INSTR");
  EXPECT_EQ(info.resourceClass, "INSTR");
  EXPECT_EQ(info.interfaceType, "GPIB");
  EXPECT_TRUE(io->IsIeee4882Protocol());
  EXPECT_TRUE(io->IsOpen());
  EXPECT_EQ(io->GetSessionHandle(), FakeVisa::LastInstrumentSession());
  // Instruments without a termination character: reads end at the end of the message.
  EXPECT_EQ(FakeVisa::Attribute(io->GetSessionHandle(), VI_ATTR_TERMCHAR_EN), VI_FALSE);
}

TEST_F(VisaInstrumentIoTest, InterfaceTypeNames) {
  const std::pair<ViUInt16, const char*> names[] = {{0, ""},      {1, "GPIB"},  {2, "VXI"},   {3, "GPIB_VXI"},
                                                    {5, "PXI"},   {6, "TCPIP"}, {7, "USB"},   {8, ""}};
  for (auto [code, name] : names) {
    FakeVisa::SetScriptedResource("INSTR", code);
    EXPECT_EQ(Open()->GetResourceInfo().interfaceType, name) << code;
  }
}

TEST_F(VisaInstrumentIoTest, SerialResourceIsClosedAgainAndRefused) {
  ExpectThrowWithText<std::runtime_error>([&] { Open("ASRL1::INSTR"); }, "VISA ASRL connection is not supported.");
  EXPECT_EQ(FailureLines(*log), std::vector<std::string>{"VISA ASRL connection is not supported."});
  EXPECT_EQ(FakeVisa::OpenSessionCount(), 0);
  EXPECT_EQ(FakeVisa::CloseCalls().size(), 2u);  // instrument, then resource manager, once each
}

TEST_F(VisaInstrumentIoTest, FailedOpeningClosesWhatItOpened) {
  const std::pair<const char*, std::string> failures[] = {
      {"viOpenDefaultRM", "Failed to open Resource manager"},
      {"viOpen", Describe(VI_ERROR_RSRC_NFOUND)},
      {"viGetAttribute", Describe(VI_ERROR_RSRC_NFOUND)},
  };
  for (const auto& [function, text] : failures) {
    FakeVisa::Reset();
    FakeVisa::FailNext(function, VI_ERROR_RSRC_NFOUND);
    ExpectThrowWithText<std::runtime_error>([&] { Open(); }, text);
    EXPECT_EQ(FakeVisa::OpenSessionCount(), 0) << function;
  }
}

TEST_F(VisaInstrumentIoTest, CloseReleasesBothHandlesOnceAndNeverUsesThemAgain) {
  auto io = Open();
  ViSession instrument = io->GetSessionHandle();
  io->Close();
  EXPECT_EQ(FakeVisa::OpenSessionCount(), 0);
  EXPECT_TRUE(io->IsOpen());  // Close does not clear it
  ASSERT_EQ(FakeVisa::CloseCalls().size(), 2u);
  EXPECT_EQ(FakeVisa::CloseCalls()[0], instrument);
  // VISA may hand the same values to new sessions: they are not touched again.
  ExpectThrowWithText<std::runtime_error>([&] { io->Close(); }, Describe(VI_ERROR_INV_OBJECT));
  ExpectThrowWithText<std::runtime_error>([&] { io->WriteString("*RST"); }, Describe(VI_ERROR_INV_OBJECT));
  io.reset();
  EXPECT_EQ(FakeVisa::CloseCalls().size(), 2u);
  EXPECT_EQ(FakeVisa::CallCount("viWrite"), 0);
}

TEST_F(VisaInstrumentIoTest, DestructionClosesSessionsLeftOpen) {
  Open().reset();
  EXPECT_EQ(FakeVisa::OpenSessionCount(), 0);
  EXPECT_EQ(FakeVisa::CloseCalls().size(), 2u);
}

TEST_F(VisaInstrumentIoTest, FailedCloseOfTheResourceManager) {
  auto io = Open();
  FakeVisa::FailNext("viClose", VI_ERROR_INV_OBJECT, 1);
  ExpectThrowWithText<std::runtime_error>([&] { io->Close(); }, "Failed to close Resource manager.");
}

// --- Service requests ------------------------------------------------------------------------

struct Delivery {
  void* instance;
  int statusByte;
  int handler;
  std::thread::id thread;
};
std::vector<Delivery> deliveries;

void FirstHandler(void* instance, int statusByte) {
  deliveries.push_back({instance, statusByte, 1, std::this_thread::get_id()});
}
void SecondHandler(void* instance, int statusByte) {
  deliveries.push_back({instance, statusByte, 2, std::this_thread::get_id()});
}
void ThrowingHandler(void*, int) { throw std::runtime_error("subscriber failed"); }

// A registration of a test's own object, which the registry shares but never frees.
std::shared_ptr<void> Unowned(int* instance) { return {instance, [](int*) {}}; }

class VisaServiceRequestTest : public VisaInstrumentIoTest {
 protected:
  void SetUp() override {
    VisaInstrumentIoTest::SetUp();
    deliveries.clear();
  }
  int a = 0, b = 0;
};

TEST_F(VisaServiceRequestTest, OneVisaHandlerServesEveryRegistration) {
  auto io = Open();
  io->InstallSrqHandler(Unowned(&a), FirstHandler);
  io->InstallSrqHandler(Unowned(&b), SecondHandler);
  io->InstallSrqHandler(Unowned(&a), SecondHandler);
  EXPECT_EQ(FakeVisa::CallCount("viInstallHandler"), 1);
  io->EnableSrqEvent();
  EXPECT_TRUE(io->IsSrqEventEnabled());

  EXPECT_EQ(FakeVisa::RaiseServiceRequest(io->GetSessionHandle(), 0x51), 1);
  EXPECT_EQ(FakeVisa::CallCount("viReadSTB"), 1);  // one serial poll per request
  ASSERT_EQ(deliveries.size(), 3u);
  void* low = std::min<void*>(&a, &b);
  EXPECT_EQ(deliveries[0].instance, low);  // instances in address order, handlers in registration order
  EXPECT_EQ(deliveries[2].instance, low == &a ? &b : &a);
  for (const auto& d : deliveries) {
    EXPECT_EQ(d.statusByte, 0x51);
    EXPECT_NE(d.thread, std::this_thread::get_id());
  }

  io->UninstallSrqHandler(&a, FirstHandler);
  io->UninstallSrqHandler(&a, SecondHandler);
  EXPECT_EQ(FakeVisa::CallCount("viUninstallHandler"), 0);
  io->UninstallSrqHandler(&b, SecondHandler);
  EXPECT_EQ(FakeVisa::CallCount("viUninstallHandler"), 1);
  io->UninstallSrqHandler(&b, SecondHandler);  // nothing left: nothing given back to VISA
  EXPECT_EQ(FakeVisa::CallCount("viUninstallHandler"), 1);

  io->DisableSrqEvent();
  EXPECT_FALSE(io->IsSrqEventEnabled());
}

TEST_F(VisaServiceRequestTest, CallbackNeverUnwindsIntoVisa) {
  auto io = Open();
  io->InstallSrqHandler(Unowned(&a), ThrowingHandler);
  io->InstallSrqHandler(Unowned(&b), FirstHandler);
  io->EnableSrqEvent();
  FakeVisa::RaiseServiceRequest(io->GetSessionHandle(), 0x40);
  FakeVisa::FailNext("viReadSTB", VI_ERROR_IO);
  FakeVisa::RaiseServiceRequest(io->GetSessionHandle(), 0x40);
  // The failed serial poll logs VISA's description, then the callback its own line.
  EXPECT_EQ(FailureLines(*log), (std::vector<std::string>{"Service request handling failed: subscriber failed",
                                                          Describe(VI_ERROR_IO),
                                                          "Service request handling failed: " + Describe(VI_ERROR_IO)}));
}

TEST_F(VisaServiceRequestTest, NullRegistrationsAreRefused) {
  auto io = Open();
  ExpectThrowWithText<std::runtime_error>([&] { io->InstallSrqHandler(std::shared_ptr<void>(), FirstHandler); },
                                      "'instance' for registering SRQ event is null.");
  ExpectThrowWithText<std::runtime_error>([&] { io->InstallSrqHandler(Unowned(&a), nullptr); },
                                      "'handler' for registering SRQ event is null.");
  EXPECT_EQ(FakeVisa::CallCount("viInstallHandler"), 0);
}

TEST_F(VisaServiceRequestTest, StatusBytePolls) {
  auto io = Open();
  FakeVisa::RaiseServiceRequest(io->GetSessionHandle(), 0x50);
  EXPECT_EQ(io->SafeReadStatusByte(), 0x50);
  EXPECT_EQ(io->ReadStatusByte(), 0x10);  // the poll cleared the request bit
}

}  // namespace
}  // namespace Morvane::Test
