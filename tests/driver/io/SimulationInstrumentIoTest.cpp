#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "driver/io/SimulationInstrumentIo.h"
#include "tests/driver/io/ScpiTestHelpers.h"

using namespace Morvane::OstrelLibraries::ScpiIoSupport;

namespace {

// The two ways a message is written: as given (WriteString), or handed over
// (WriteAndTakeString, which takes a message of one command over); both store the same.
enum class Write { Given, HandedOver };
constexpr Write kWrites[] = {Write::Given, Write::HandedOver};

// Returns what is left of a handed-over message.
std::string WriteMessage(SimulationInstrumentIo& io, const std::string& message, Write write) {
  std::string text = message;
  if (write == Write::Given) {
    io.WriteString(text);
  } else {
    io.WriteAndTakeString(text);
  }
  return text;
}

// Writes each message in turn, then returns what ReadString answers.
std::string Answer(SimulationInstrumentIo& io, std::initializer_list<std::string> messages,
                   Write write = Write::Given) {
  for (const auto& message : messages) WriteMessage(io, message, write);
  return io.ReadString();
}

TEST(SimulationIo, AnswersQueriesFromSettings) {
  const struct { std::vector<std::string> messages; std::string answer; } cases[] = {
      {{"SOUR1:FREQ 1000", "SOUR1:FREQ?"}, "1000"},
      {{"VOLT 2;VOLT:OFFS 0.5", "VOLT?;VOLT:OFFS?;OUTP?"}, "2;0.5;"},
      {{"FREQ 5", "SOUR:FREQ?"}, ""},
      {{"FREQ 5", "freq?"}, ""},
      {{"FREQ?"}, ""},
      {{"FREQ 1;FREQ 2", "FREQ?"}, "2"},
      {{"*CLS", "*CLS?"}, ""},
      {{"APPL:SIN 1000, 2, 0", "APPL:SIN?"}, "1000, 2, 0"},
      {{"FREQ  5 ", "FREQ?"}, " 5"},
      {{"\t FREQ 5", "FREQ?"}, "5"},
      {{"FREQ 5", "FREQ? MAX"}, "5"},
      {{"FREQ 5", "FREQ?", "FREQ?"}, "5;5"},
      {{"NAME \"a b\"", "NAME?"}, "\"a b\""},
      {{"  A  1  ;;\t B 2", "A?;B?"}, " 1;2"},
      {{"\"X 1\"", "X?"}, "1"},
      {{""}, ""},
      {{"A 1;;  ;", "A?"}, "1"},
  };
  for (Write write : kWrites) {
    for (const auto& c : cases) {
      SimulationInstrumentIo io;
      for (const auto& message : c.messages) WriteMessage(io, message, write);
      EXPECT_EQ(c.answer, io.ReadString()) << c.messages.back();
      EXPECT_EQ("", io.ReadString()) << "the queue is emptied";
    }
  }
}

TEST(SimulationIo, ClearAndCloseForgetEverything) {
  SimulationInstrumentIo io;
  io.WriteString("FREQ 5;FREQ?");
  io.Clear();
  EXPECT_EQ("", Answer(io, {"FREQ?"}));
  io.WriteString("FREQ 5");
  io.Close();
  EXPECT_EQ("", Answer(io, {"FREQ?"}));
}

TEST(SimulationIo, BlockDataIsStoredByteForByte) {
  // ";", quotes, blanks and line ends inside the data neither split nor get trimmed.
  const std::string block = Bytes("#19;\"x\"; \n  ", 12);
  const std::string trailingBlanks = Bytes("#13;  ", 6);
  const struct { std::string message; std::string query; std::string answer; } cases[] = {
      {"DATA:ARB w," + block + ";FREQ 5", "DATA:ARB?;FREQ?", "w," + block + ";5"},
      {"DATA " + trailingBlanks, "DATA?", trailingBlanks},
      {"\"DATA " + block + "\"", "DATA?", block},
      {"D #3", "D?", "#3"},           // no block: an incomplete header is plain text
      {"D #19ab;E 1", "D?;E?", "#19ab;E 1;"},  // data running past the end is taken whole
  };
  for (Write write : kWrites) {
    for (const auto& c : cases) {
      SimulationInstrumentIo io;
      EXPECT_EQ(c.answer, Answer(io, {c.message, c.query}, write)) << c.message;
    }
  }
  // A waveform's command is taken over, not copied.
  SimulationInstrumentIo io;
  EXPECT_EQ("", WriteMessage(io, "DATA:ARB w," + block, Write::HandedOver));
  EXPECT_EQ("w," + block, Answer(io, {"DATA:ARB?"}));
}

TEST(SimulationIo, ReadBytesAndFixedAnswers) {
  SimulationInstrumentIo io;
  EXPECT_EQ(std::vector<uint8_t>(3, 0x30), io.ReadBytes(3));
  EXPECT_TRUE(io.ReadBytes(0).empty());
  EXPECT_EQ(io.ReadBytes(4096), io.ReadBytes());
  EXPECT_THROW(io.ReadBytes(-1), std::length_error);
  EXPECT_EQ(0, io.GetTimeout());
  io.SetTimeout(2000);
  EXPECT_EQ(2000, io.GetTimeout());
  const ResourceInfo info = io.GetResourceInfo();
  EXPECT_EQ("", info.resourceName + info.resourceClass + info.interfaceType);
  EXPECT_TRUE(io.IsIeee4882Protocol());
  EXPECT_FALSE(io.IsOpen());
  EXPECT_FALSE(io.IsSrqEventEnabled());
  EXPECT_EQ(0, io.ReadStatusByte());
  EXPECT_EQ(0u, io.GetSessionHandle());
}

}  // namespace
