/*
 * Exercises ScpiFormattedIo, which builds a command from a header and arguments, writes it on
 * SendCommand, and after ReadResponse hands out typed values read in turn from the front of the
 * stored reply. The fixture connects it to a RecordingScpiIo that keeps every written text and
 * serves queued responses, so tests compare exact sent strings. The cases cover "{n}" placeholders
 * in the header, arrays sent as comma lists or definite-length blocks depending on mArrayFormat,
 * failures that must leave the command and the caller's buffers as they were, handing the text to
 * the I/O, a simulated instrument, and masking of secret arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <limits>
#include <memory>
#if defined(__GNUC__) && !defined(__clang__)
// libstdc++'s <regex> trips this false positive under the sanitizer build.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/io/LoggingInstrumentIo.h"
#include "driver/io/ScpiFormattedIo.h"
#include "driver/io/SimulationInstrumentIo.h"
#include "tests/driver/io/ScpiTestHelpers.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/RecordingScpiIo.h"

using namespace Morvane::OstrelLibraries::ScpiIoSupport;
using Morvane::Quenly::AnyVector;
using Morvane::Test::RecordingScpiIo;

namespace {

class FormattedIoTest : public ::testing::Test {
 protected:
  std::shared_ptr<RecordingScpiIo> io = std::make_shared<RecordingScpiIo>();
  // The first setting is false, so the command object treats its I/O as a real instrument, and
  // 2000 is the time-out that ScpiIoSupportTest reads back.
  ScpiFormattedIo command{io, ScpiIoSettings(false, 2000, nullptr, 100)};

  // The text one SendCommand wrote.
  std::string Sent(const std::function<void(ScpiFormattedIo&)>& build) {
    // Clearing first lets the single-write check catch a build that writes early or a send that
    // writes twice.
    io->written.clear();
    build(command);
    command.SendCommand();
    EXPECT_EQ(1u, io->written.size());
    // Returning an empty string when nothing was written keeps back() off an empty vector after
    // the failed expectation.
    return io->written.empty() ? std::string() : io->written.back();
  }

  // The response is queued before ReadResponse pulls it, so the next typed read sees exactly this
  // reply.
  void Respond(const std::string& response) {
    io->responses.push_back(response);
    command.ReadResponse();
  }
};

// Only leading spaces are trimmed, not tabs. The first argument after the header follows a space,
// and later ones follow commas. Integers fill single-digit placeholders from the lowest number
// present, replacing every occurrence of that number ("X{1}Y{1}" gives "X7Y7"). Each number
// between the lowest and the highest takes one integer even if absent: in "A{0}B{2}" 1 fills {0},
// 2 is used up on the missing {1}, 3 fills {2} and 4 is appended. A placeholder takes only the low
// 32 bits, so (1<<32)+5 gives "X5", and doubles and "{10}" are never placeholders.
TEST_F(FormattedIoTest, BuildsCommandText) {
  using C = ScpiFormattedIo&;
  const struct { std::function<void(C)> build; std::string text; } cases[] = {
      {[](C c) { c.SetCommand("   *CLS"); }, "*CLS"},
      {[](C c) { c.SetCommand("\t*CLS"); }, "\t*CLS"},
      {[](C c) { c.SetCommand("VOLT"); c.AddArgument(1.5); c.AddArgument(2LL); c.AddArgument("DEF"); }, "VOLT 1.5,2,DEF"},
      {[](C c) { c.SetCommand("FREQ"); c.AddArgument(1000.0); c.AddArgument(2LL); }, "FREQ 1000,2"},
      {[](C c) { c.SetCommand("X"); c.AddArgument(1000000.0); c.AddArgument(0.0); }, "X 1e+06,0e+00"},
      {[](C c) { c.AddArgument("X"); }, "X"},
      {[](C c) { c.SetCommand("SOUR{0}:VOLT"); c.AddArgument(2LL); c.AddArgument(1.5); }, "SOUR2:VOLT 1.5"},
      {[](C c) { c.SetCommand("X{1}Y{1}"); c.AddArgument(7LL); }, "X7Y7"},
      {[](C c) { c.SetCommand("A{0}B{2}"); for (long long v : {1, 2, 3, 4}) c.AddArgument(v); }, "A1B3 4"},
      {[](C c) { c.SetCommand("X{0}"); c.AddArgument(2.5); }, "X{0} 2.5"},
      {[](C c) { c.SetCommand("X{0}"); c.AddArgument((1LL << 32) + 5); }, "X5"},
      {[](C c) { c.SetCommand("X{0}"); c.AddArgument(-1LL); }, "X-1"},
      {[](C c) { c.SetCommand("X"); c.AddArgument((1LL << 32) + 5); }, "X 4294967301"},
      {[](C c) { c.SetCommand("X{10}"); c.AddArgument(3LL); }, "X{10} 3"},
      {[](C c) { c.SetCommand("{{0}}"); c.AddArgument(1LL); }, "{1}"},
      {[](C c) { c.SetCommand("C{3}:D{4}"); c.AddArgument(8LL); c.AddArgument(9LL); c.AddArgument(1LL); }, "C8:D9 1"},
      {[](C c) { c.SetCommand("N"); c.AddArgument(std::string("a b")); c.AddArgument(std::string()); }, "N a b,"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, Sent(c.build));
}

// The placeholder rules written with the regular expressions "\{\d\}" and "\{N\}".
std::string RegexReferenceCommand(const std::string& templ, int integerArguments) {
  const std::regex anyPlaceholder("\\{\\d\\}");
  int low = INT_MAX, high = 0;
  for (auto it = std::sregex_iterator(templ.begin(), templ.end(), anyPlaceholder); it != std::sregex_iterator(); ++it) {
    low = std::min(low, it->str()[1] - '0');
    high = std::max(high, it->str()[1] - '0');
  }
  // low still INT_MAX means the template has no placeholder at all.
  int count = low == INT_MAX ? 0 : high - low + 1;
  int next = low == INT_MAX ? 0 : low;
  // An all-space template makes find_first_not_of return npos; clamping it to the size gives ""
  // instead of a substr exception.
  std::string command = templ.substr(std::min(templ.find_first_not_of(' '), templ.size()));
  std::string separator = " ";
  for (int i = 0; i < integerArguments; ++i) {
    // The values 10, 11, ... have two digits, so a substituted value never forms a new one-digit
    // placeholder.
    const std::string value = std::to_string(10 + i);
    if (count > 0) {
      command = std::regex_replace(command, std::regex("\\{" + std::to_string(next) + "\\}"), value);
      --count;
      ++next;
    } else {
      command += separator + value;
      separator = ",";
    }
  }
  return command;
}

// Builds every template of length 0 to 5 over "{}013 " (1+6+36+216+1296+7776 = 9331) and checks
// each against the regular expression model. The digits cover adjacent and gapped numbering, and
// the space covers trimming.
TEST_F(FormattedIoTest, PlaceholdersMatchTheRegularExpressionRules) {
  const std::string alphabet = "{}013 ";
  std::vector<std::string> templates{""};
  // Each pass extends only the templates added in the previous pass, marked by begin and end, so
  // every length is produced once.
  for (std::size_t begin = 0, length = 0; length < 5; ++length) {
    const std::size_t end = templates.size();
    for (std::size_t i = begin; i < end; ++i)
      for (char c : alphabet) templates.push_back(templates[i] + c);
    begin = end;
  }
  for (const std::string& templ : templates) {
    const std::string sent = Sent([&](ScpiFormattedIo& io) {
      io.SetCommand(templ);
      for (int i = 0; i < 4; ++i) io.AddArgument(static_cast<long long>(10 + i));
    });
    // ASSERT stops at the first mismatch so one failing template is reported, not thousands.
    ASSERT_EQ(RegexReferenceCommand(templ, 4), sent) << "template \"" << templ << "\"";
  }
}

// With the fixture's default array format a vector is sent as a definite-length block: "#216" has
// one length digit, 2, announcing 16 bytes, two 8-byte doubles. With mArrayFormat 0 it becomes a
// comma list that later arguments continue. An empty list still leaves the separating space ("L
// "), and an empty block is "#10".
TEST_F(FormattedIoTest, ArraysAsListOrBlock) {
  using C = ScpiFormattedIo&;
  const struct { std::function<void(C)> build; std::string text; } cases[] = {
      {[](C c) { c.SetCommand("D"); c.AddArgument(std::vector<double>{1.0, -2.5}); },
       Bytes("D #216\x3F\xF0\0\0\0\0\0\0\xC0\x04\0\0\0\0\0\0", 22)},
      {[](C c) { c.mArrayFormat = 0; c.SetCommand("L"); c.AddArgument(std::vector<double>{1000.0, 0.5}); }, "L 1000,0.5"},
      {[](C c) { c.mArrayFormat = 0; c.SetCommand("L"); c.AddArgument(std::vector<double>{}); }, "L "},
      {[](C c) { c.mArrayFormat = 1; c.SetCommand("L"); c.AddArgument(std::vector<double>{}); }, "L #10"},
      {[](C c) { c.mArrayFormat = 0; c.SetCommand("F"); c.AddArgument(std::vector<float>{0.1f, 2.0f}); c.AddArgument(1LL); }, "F 0.1,2,1"},
      {[](C c) {
         std::vector<unsigned char> bytes{'A', 'B', 'C'};
         c.mArrayFormat = 1; c.SetCommand("W"); c.AddArgument("name"); c.AddArgument(AnyVector<unsigned char>(bytes));
       }, "W name,#13ABC"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, Sent(c.build));
}

// Every refused argument leaves the command as it was, which the final "X 1" proves. 125,000,000
// doubles take 10^9 bytes, a ten-digit length that the single header digit cannot announce. An
// array format with no codec (7) is a logic_error.
TEST_F(FormattedIoTest, FailedArgumentsAppendNothing) {
  command.SetCommand("X");
  ExpectThrowWithText<std::out_of_range>([&] { command.AddArgument(std::numeric_limits<double>::infinity()); },
                                         "invalid string position");
  // 10^9 bytes cannot be framed by a one-digit header: refused before anything is written.
  double one = 1.0;
  EXPECT_THROW(command.AddArgument(AnyVector<double>(&one, 125'000'000, {})), std::length_error);
  command.mArrayFormat = 7;
  EXPECT_THROW(command.AddArgument(std::vector<double>{1.0}), std::logic_error);
  command.mArrayFormat = 1;
  command.AddArgument(1LL);
  command.SendCommand();
  EXPECT_EQ("X 1", io->written.back());
}

// A failed write throws but keeps the header, so an argument added afterwards still goes out as "A
// 1".
TEST_F(FormattedIoTest, FailedWriteKeepsTheCommand) {
  io->failWrites = true;
  command.SetCommand("A");
  EXPECT_THROW(command.SendCommand(), std::runtime_error);
  io->failWrites = false;
  command.AddArgument(1LL);
  command.SendCommand();
  EXPECT_EQ("A 1", io->written.back());
}

// Each read takes the next value and skips separators (',', ';') and leading spaces, so one reply
// serves mixed types. Once it is used up, the next read throws. ReadInt64 accepts "#HFF" as 255, a
// quoted string may contain ';', and ReadBool parses an integer where only 1 counts as true ("2"
// is false), so "ON" fails in std::stoll.
TEST_F(FormattedIoTest, TypedReadsWalkThroughTheResponse) {
  Respond("+1.5E+03,+2");
  double value = 0;
  command.ReadDouble(value);
  EXPECT_EQ(1500.0, value);
  EXPECT_EQ(2, command.ReadInt64());
  ExpectThrowWithText<std::runtime_error>([&] { command.ReadInt64(); }, "No response read from instrument.");

  Respond(", 5;#HFF; 'A;B',NEXT");
  EXPECT_EQ(5, command.ReadInt64());
  EXPECT_EQ(255, command.ReadInt64());
  std::string text;
  command.ReadString(text);
  EXPECT_EQ("A;B", text);
  command.ReadString(text);
  EXPECT_EQ("NEXT", text);

  const struct { const char* response; bool value; } bools[] = {{"1", true}, {"0", false}, {"2", false}, {"+1", true}};
  for (const auto& b : bools) {
    Respond(b.response);
    EXPECT_EQ(b.value, command.ReadBool()) << b.response;
  }
  Respond("ON");
  ExpectThrowWithText<std::invalid_argument>([&] { command.ReadBool(); }, "invalid stoll argument");
  Respond("INF");
  ExpectThrowWithText<std::invalid_argument>([&] { command.ReadDouble(value); }, "invalid stod argument");
}

// A reply that does not parse, or is not there, most likely answers another query: the I/O is
// told so, and the failure passes on unchanged. A reply that parses is taken as it is.
TEST_F(FormattedIoTest, UnusableRepliesAreReported) {
  std::vector<unsigned char> bytes;
  std::vector<double> doubles;
  const auto readDouble = [&] {
    double value = 0;
    command.ReadDouble(value);
  };
  const auto readList = [&] {
    command.mArrayFormat = 0;
    command.ReadDoubleArray(doubles);
  };
  const auto readString = [&] {
    std::string text;
    command.ReadString(text);
  };
  const struct {
    const char* reply;
    std::function<void()> read;
    bool usable;
  } cases[] = {
      {"+1.5E+03", readDouble, true},
      {"#HFF", [&] { command.ReadInt64(); }, true},
      {"1", [&] { command.ReadBool(); }, true},
      {"'x'", readString, true},
      {"#13abc", [&] { command.ReadByteBlock(bytes); }, true},
      {"1,2", readList, true},
      {"ABC", readDouble, false},
      {"", readDouble, false},
      {"", readString, false},
      {"ON", [&] { command.ReadBool(); }, false},
      {"+1.0E+03", [&] { command.ReadByteBlock(bytes); }, false},
      {"1,x", readList, false},
  };
  for (const auto& c : cases) {
    // The counter is reset for every case so each reply is judged alone.
    io->unusableReplies = 0;
    Respond(c.reply);
    if (c.usable) {
      c.read();
    } else {
      EXPECT_ANY_THROW(c.read()) << c.reply;
    }
    // An unusable reply is reported to the I/O exactly once, and a usable one never.
    EXPECT_EQ(io->unusableReplies, c.usable ? 0 : 1) << c.reply;
  }
}

// The new ReadResponse replaces the stored reply, dropping the unread "2,3".
TEST_F(FormattedIoTest, ReadResponseDiscardsTheUnreadRest) {
  Respond("1,2,3");
  EXPECT_EQ(1, command.ReadInt64());
  Respond("9");
  EXPECT_EQ(9, command.ReadInt64());
}

// "#15HELLO" has one length digit announcing 5 bytes.
TEST_F(FormattedIoTest, ArrayReads) {
  Respond("X,#15HELLO");
  std::vector<unsigned char> bytes;
  command.ReadByteArray(bytes);
  EXPECT_EQ("HELLO", std::string(bytes.begin(), bytes.end()));

  Respond(Bytes("#216\x3F\xF0\0\0\0\0\0\0\xC0\x04\0\0\0\0\0\0", 20));
  std::vector<double> doubles;
  command.ReadDoubleArray(doubles);
  EXPECT_EQ((std::vector<double>{1.0, -2.5}), doubles);

  command.mArrayFormat = 0;
  Respond("+1.0E+03,+2.5E+03");
  command.ReadDoubleArray(doubles);
  EXPECT_EQ((std::vector<double>{1000.0, 2500.0}), doubles);
  // The comma list read consumed the whole reply, so nothing remains for another read.
  ExpectThrowWithText<std::runtime_error>([&] { command.ReadInt64(); }, "No response read from instrument.");
}

// AnyVector writes into the caller's memory. A larger target is filled from its start and keeps
// its size and tail. A smaller one calls its resize callback once with the needed element count,
// and a target with no callback throws.
TEST_F(FormattedIoTest, ArrayReadsIntoCallerMemory) {
  // A larger target keeps its size and its tail.
  std::vector<unsigned char> storage(20, 'z');
  AnyVector<unsigned char> large(storage);
  Respond("#15HELLO");
  command.ReadByteArray(large);
  EXPECT_EQ(20, large.Size());
  EXPECT_EQ("HELLOzzzzzzzzzzzzzzz", std::string(storage.begin(), storage.end()));

  // A smaller one grows through its callback, once.
  std::vector<double> block(1);
  int calls = 0;
  // The callback gets the new element count and must return the memory to fill; returning
  // block.data() after the resize keeps the vector and the AnyVector on the same buffer.
  AnyVector<double> growing(block.data(), 1, [&](void*, int count) {
    ++calls;
    block.resize(static_cast<std::size_t>(count));
    return static_cast<void*>(block.data());
  });
  Respond(Bytes("#216\x3F\xF0\0\0\0\0\0\0\xC0\x04\0\0\0\0\0\0", 20));
  command.ReadDoubleArray(growing);
  EXPECT_EQ(1, calls);
  EXPECT_EQ((std::vector<double>{1.0, -2.5}), block);

  // One that cannot grow fails as its Resize does.
  double one = 0;
  AnyVector<double> fixed(&one, 1, {});
  Respond(Bytes("#216\x3F\xF0\0\0\0\0\0\0\xC0\x04\0\0\0\0\0\0", 20));
  ExpectThrowWithText<std::runtime_error>([&] { command.ReadDoubleArray(fixed); }, "vector/memory is not resizable");
}

// Where a reply must be a block, anything else is an error, never an empty array: an error
// text, a bare number, a cut or unparsable header, data shorter than announced.
TEST_F(FormattedIoTest, ByteBlockReadsRefuseWhatIsNoBlock) {
  std::vector<unsigned char> bytes;
  command.mArrayFormat = 0;  // a block read whatever the array format says
  Respond("#15HELLO,rest");
  command.ReadByteBlock(bytes);
  EXPECT_EQ("HELLO", std::string(bytes.begin(), bytes.end()));
  Respond("#10");
  command.ReadByteBlock(bytes);
  EXPECT_TRUE(bytes.empty());

  std::vector<unsigned char> storage(3, 'z');
  AnyVector<unsigned char> callers(storage);
  for (const std::string reply : {"ERR", "-113,\"Undefined header\"", "0", "#", "#0", "#5", "#2x1abc", "#15ABC",
                                  "#3-10abcdefghij", " X#13abc"}) {
    bytes.assign(2, 'y');
    Respond(reply);
    ExpectThrowWithText<std::runtime_error>([&] { command.ReadByteBlock(bytes); },
                                            "Reply from instrument is not a definite-length block.");
    EXPECT_EQ("yy", std::string(bytes.begin(), bytes.end())) << reply;
    Respond(reply);
    EXPECT_THROW(command.ReadByteBlock(callers), std::runtime_error) << reply;
    EXPECT_EQ("zzz", std::string(storage.begin(), storage.end())) << reply;
  }
  // An empty reply is reported as a missing response rather than as a bad block.
  Respond("");
  ExpectThrowWithText<std::runtime_error>([&] { command.ReadByteBlock(bytes); }, "No response read from instrument.");
}

// The factory's arguments are the array format and then the byte order: format 0 gives a comma
// list, and format 1 gives a block whose data bytes appear in reverse order between order 0 and 1.
// An unknown format returns nullptr instead of throwing.
TEST(FormattedIoCodecs, FactoryChoosesByFormatAndOrder) {
  auto list = ScpiFormattedIo::CreateArrayParserFormatter<double>(0, 1);
  auto little = ScpiFormattedIo::CreateArrayParserFormatter<double>(1, 0);
  auto big = ScpiFormattedIo::CreateArrayParserFormatter<double>(1, 1);
  EXPECT_EQ("1,2", list->Format({1.0, 2.0}));
  EXPECT_EQ(Bytes("#18\0\0\0\0\0\0\xF0\x3F", 11), little->Format({1.0}));
  EXPECT_EQ(Bytes("#18\x3F\xF0\0\0\0\0\0\0", 11), big->Format({1.0}));
  EXPECT_EQ(nullptr, (ScpiFormattedIo::CreateArrayParserFormatter<double>(2, 1)));
}

// The command object hands its text over (the I/O may take it): a block's text comes with room
// for one byte more, where the VISA write puts the newline without moving the text, and the
// next message starts afresh.
TEST(FormattedIoHandover, BlockTextsComeWithRoomForTheTerminator) {
  class RoomIo final : public RecordingScpiIo {
   public:
    std::vector<bool> roomAfter;
    // Records whether the string has room for one more byte at the moment it is handed over.
    void WriteAndTakeString(std::string& text) override {
      roomAfter.push_back(text.capacity() > text.size());
      RecordingScpiIo::WriteAndTakeString(text);
    }
  };
  auto io = std::make_shared<RoomIo>();
  ScpiFormattedIo command(io, ScpiIoSettings(false, 2000, nullptr, 100));
  const std::vector<unsigned char> bytes(100, 'x');
  const std::vector<unsigned char> many(100000, 'y');
  const std::vector<double> doubles(30, 1.0);
  command.SetCommand("DATA");
  command.AddArgument(bytes);
  command.SendCommand();
  command.SetCommand("DATA");
  command.AddArgument("w");
  command.AddArgument(many);
  command.SendCommand();
  command.SetCommand("DATA");
  command.AddArgument(doubles);  // big-endian: the swapped copy
  command.SendCommand();
  command.SetCommand("FREQ");
  command.AddArgument(1LL);
  command.SendCommand();
  std::string swapped;
  for (int i = 0; i < 30; ++i) swapped += Bytes("\x3F\xF0\0\0\0\0\0\0", 8);
  // 100000 bytes need six length digits ("#6100000"), and 30 doubles of 8 bytes give 240
  // ("#3240").
  EXPECT_EQ((std::vector<std::string>{"DATA #3100" + std::string(100, 'x'), "DATA w,#6100000" + std::string(100000, 'y'),
                                      "DATA #3240" + swapped, "FREQ 1"}),
            io->written);
  EXPECT_EQ((std::vector<bool>{true, true, true, true}), io->roomAfter);
  // taken counts handovers: one per SendCommand.
  EXPECT_EQ(4, io->taken);
}

// The simulation answers a query with the value last set for that header. An unset header, or a
// read past the end of an answer, gives zero in every type: 0.0, 0, false, the string "0", and ten
// zeros for arrays, rather than an error.
TEST(FormattedIoSimulated, SettingsAreAnsweredAndMissingValuesReadAsDefaults) {
  auto simulation = std::make_shared<SimulationInstrumentIo>();
  ScpiFormattedIo command(simulation, ScpiIoSettings(true, 2000, nullptr, 100));
  auto query = [&](const char* header) {
    command.SetCommand(header);
    command.SendCommand();
    command.ReadResponse();
  };
  command.SetCommand("VOLT");
  command.AddArgument(2.0);
  command.SendCommand();
  double value = -1;
  query("VOLT?");
  command.ReadDouble(value);
  EXPECT_EQ(2.0, value);
  query("FREQ?");
  command.ReadDouble(value);
  EXPECT_EQ(0.0, value);
  query("COUN?");
  EXPECT_EQ(0, command.ReadInt64());
  query("OUTP?");
  EXPECT_FALSE(command.ReadBool());
  std::string name;
  query("NAME?");
  command.ReadString(name);
  EXPECT_EQ("0", name);
  std::vector<double> data;
  query("DATA?");
  command.ReadDoubleArray(data);
  EXPECT_EQ(std::vector<double>(10, 0.0), data);
  std::vector<unsigned char> bytes;
  query("DATA?");
  command.ReadByteArray(bytes);
  EXPECT_EQ(std::vector<unsigned char>(10, 0), bytes);
  // Past the end of an answer, too.
  query("VOLT?");
  command.ReadDouble(value);
  EXPECT_EQ(0, command.ReadInt64());
}

// The block holds ';', quotes, a space, a NUL and a newline, and it must come back byte for byte,
// so the simulation keeps it as one block instead of splitting it as text.
TEST(FormattedIoSimulated, BlocksTravelWhole) {
  auto simulation = std::make_shared<SimulationInstrumentIo>();
  ScpiFormattedIo command(simulation, ScpiIoSettings(true, 2000, nullptr, 100));
  const std::string waveform = Bytes("a;b \"c\"; ;\0\n ", 13);
  command.SetCommand("DATA:ARB");
  command.AddArgument("wave");
  command.AddArgument(std::vector<unsigned char>(waveform.begin(), waveform.end()));
  command.SendCommand();
  command.SetCommand("DATA:ARB?;FREQ?");
  command.SendCommand();
  command.ReadResponse();
  std::string name;
  command.ReadString(name);
  EXPECT_EQ("wave", name);
  std::vector<unsigned char> bytes;
  command.ReadByteArray(bytes);
  EXPECT_EQ(waveform, std::string(bytes.begin(), bytes.end()));
}

// A bool argument is sent as the digit 1 or 0.
TEST(SendCommandWithArgument, BooleanAsDigit) {
  auto io = std::make_shared<RecordingScpiIo>();
  ScpiFormattedIo command(io, ScpiIoSettings(false, 2000, nullptr, 100));
  SendCommandWithArgument(command, "OUTP", true);
  SendCommandWithArgument(command, "OUTP", false);
  EXPECT_EQ((std::vector<std::string>{"OUTP 1", "OUTP 0"}), io->written);
}

}  // namespace

namespace {

// A secret argument reaches the instrument; the trace and the simulation's answers see the mask.
TEST(FormattedIoSecret, OnlyTheInstrumentGetsTheSecret) {
  auto logger = std::make_shared<Morvane::Test::RecordingLogger>();
  auto inner = std::make_shared<RecordingScpiIo>();
  ScpiFormattedIo command(std::make_shared<LoggingInstrumentIo>(inner, logger, 100),
                          ScpiIoSettings(false, 2000, logger, 100));
  command.SetCommand("CAL:SEC:STAT");
  command.AddArgument("0");
  command.AddSecretArgument("AB12");
  command.SendCommand();
  command.SetCommand("CAL:SEC:CODE");
  // An empty secret is still logged as "****", so the mask does not reveal the secret's length.
  command.AddSecretArgument("");
  command.SendCommand();
  command.SetCommand("*CLS");  // an unsent secret does not carry over
  command.AddSecretArgument("X");
  // A new SetCommand drops the pending secret argument, so only "*CLS" is sent.
  command.SetCommand("*CLS");
  command.SendCommand();
  EXPECT_EQ((std::vector<std::string>{"CAL:SEC:STAT 0,AB12", "CAL:SEC:CODE ", "*CLS"}), inner->written);
  EXPECT_EQ((std::vector<std::string>{"  Command: CAL:SEC:STAT 0,****", "  Command: CAL:SEC:CODE ****",
                                      "  Command: *CLS"}),
            logger->Texts());

  auto simulation = std::make_shared<SimulationInstrumentIo>();
  ScpiFormattedIo simulated(simulation, ScpiIoSettings(true, 2000, nullptr, 100));
  simulated.SetCommand("CAL:SEC:STAT");
  simulated.AddArgument("0");
  simulated.AddSecretArgument("AB12");
  simulated.SendCommand();
  simulated.SetCommand("CAL:SEC:STAT?");
  simulated.SendCommand();
  // The simulation stores the masked argument, so querying the setting returns "0,****" and not
  // the secret.
  EXPECT_EQ("0,****", simulation->ReadString());
}

}  // namespace
