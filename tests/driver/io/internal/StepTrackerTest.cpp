// What a raw-socket session owes and how answers settle it: which writes owe an identity answer,
// which responses have the shape of one, and searches for the step on instruments that join the
// answers of a compound query or answer it line by line, answer late, never, or cut short.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "driver/io/internal/StepTracker.h"

namespace Morvane::Test {
namespace {

using OstrelLibraries::ScpiIoSupport::MessageReadings;
using OstrelLibraries::ScpiIoSupport::StepTracker;
using Owes = StepTracker::IdentityQueries;
using Owing = StepTracker::Owing;

std::string Marker(int kind) {
  std::string text;
  for (int i = 0; i < kind; ++i) text += "*STB?;";
  return text + "*IDN?";
}

// A session's life, step by step: "write" a caller's message, "search" (expecting the marker
// sent, "" for none), "read" a whole response from a response boundary, or "read early" one that
// began before the last search's marker, "begin" a response that is later "drop"ped part-way
// after its head was read, "found"/"not found" whether the search has found the step,
// "owes nothing", "owes", "forget" (a device clear) and "give up" (the caller's clear of the I/O).
struct Step {
  const char* what;
  std::string text;
};

void Live(StepTracker& step, const std::vector<Step>& life) {
  StepTracker::Stamp beforeMarker = 0;
  StepTracker::Stamp begun = 0;
  int line = 0;
  for (const auto& [what, text] : life) {
    SCOPED_TRACE(testing::Message() << "step " << line++ << ": " << what << " " << text);
    const std::string verb = what;
    if (verb == "write") {
      const std::string message = text + "\n";
      step.Wrote(step.Read(message.data(), message.size()));
    } else if (verb == "search") {
      beforeMarker = step.BeginResponse();
      const std::string marker = step.BeginSearch();
      EXPECT_EQ(marker, text.empty() ? "" : text + "\n");
      if (!marker.empty()) step.MarkerSent();
    } else if (verb == "read") {
      step.Answered(text, step.BeginResponse());
    } else if (verb == "read early") {
      step.Answered(text, beforeMarker);
    } else if (verb == "begin") {
      begun = step.BeginResponse();
    } else if (verb == "drop") {
      step.Dropped(text, begun);
    } else if (verb == "found") {
      EXPECT_TRUE(step.Found());
    } else if (verb == "not found") {
      EXPECT_FALSE(step.Found());
    } else if (verb == "owes nothing") {
      EXPECT_FALSE(step.Owes());
    } else if (verb == "owes") {
      EXPECT_TRUE(step.Owes());
    } else if (verb == "forget") {
      step.Forget();
    } else if (verb == "give up") {
      step.GiveUp();
    } else {
      FAIL() << "no such step";
    }
  }
}

// What a write owes, message by message: the most units its joined answer may hold before the
// identity line, whether the identity line may come before another unit, and how many identity
// lines it brings answered line by line. Read as IEEE 488.2 instruments may read it, and owed
// whenever one of them may answer.
TEST(StepTrackerTest, WritesQueryingTheIdentityOweItsAnswer) {
  using namespace std::string_literals;
  const std::string farFromTheEnd = "*IDN?;:DISP:TEXT '" + std::string(300, 'x') + "'";
  const Owes plain{0, false, 1};
  const Owes open{0, true, 1};  // some reading's message goes on past the write
  const std::pair<std::string, Owing> cases[] = {
      {"*IDN?", {plain}},
      {"*idn?\n", {plain}},
      {"  *IdN? \t", {plain}},
      {"*CLS;*IDN?", {plain}},
      {"*RST; *IDN?", {plain}},
      {"SYST:ERR?;*IDN?", {{1, false, 1}}},  // "<identity>" or "+0,...;<identity>"
      {"*STB?;*STB?;*IDN?", {{2, false, 1}}},
      {"FREQ? MAX;VOLT 1;*IDN?", {{1, false, 1}}},
      {"FOO?;TXT:B?;*IDN?", {{2, false, 1}}},  // a query the instrument does not know is not answered
      {"DISP:TEXT 'it''s?';*IDN?", {plain}},    // a string's "?" asks nothing
      {"*IDN?;*CLS", {plain}},                  // commands may follow it
      {"*STB?; *idn? ; *WAI;OUTP ON ", {{1, false, 1}}},
      {"*IDN?;DISP:TEXT \"why?\"", {plain}},
      {farFromTheEnd, {plain}},
      {"*IDN?;*OPC?", {{0, true, 1}}},  // "<identity>;1"
      {"*IDN?;*IDN?", {{1, false, 2}}},
      // Every byte up to 0x20 but the newline is white space; a header run straight into
      // another byte may be answered before the fault is found.
      {"*IDN?\0"s, {plain}},
      {"\x01*IDN?", {plain}},
      {"*CLS;\0*IDN?"s, {plain}},
      {"*IDN?\x1F", {plain}},
      {"\r\v\f*IDN?\x7F", {plain}},
      {":*IDN?", {plain}},
      {"\x7F*IDN?", {}},  // not white space: no header
      {"XYZ*IDN?", {}},
      {"*IDN", {}},
      {"*IDN ?", {}},
      // A newline ends a message, outside strings and definite-length blocks, and ends an
      // indefinite-length block: a raw socket has no END.
      {"*CLS\n*IDN?", {plain}},
      {"TXT:B?\n*IDN?\n", {plain}},
      {"*IDN?\nSYST:ERR?;*IDN?\r\n*STB?", {plain, {1, false, 1}}},
      {"DATA #13\n\n\n;*IDN?", {plain}},
      {"DATA #0ab\n*IDN?", {plain}},
      {"SYST:ERR?", {}},
      {"\n\n", {}},
      // Any unit may be rejected and skipped to its ";" or newline, strings and blocks unread:
      // what lies after a ";" or newline inside them is read as units by such an instrument.
      {"X 1,\"a;*IDN?\"", {open}},  // its run-on quote may open a string that goes on
      {"DATA #,'a;*IDN?;'", {open}},  // "#," starts no block: the unit is in error at once
      {"1FOO 'x;*IDN?;'", {open}},    // so is one whose header is faulty
      {"DATA #15a;?b;;*IDN?", {{1, false, 1}}},
      {"DISP:TEXT \"a;b?\";*IDN?", {{1, true, 1}}},  // "b?" asks, and a stray quote may open
      {"*IDN?;DATA #0a;*IDN?\n*IDN?", {{1, false, 2}, plain}},
      {"DISP:TEXT \"x;*IDN?", {open}},
      {"DATA #19ab;*IDN?", {open}},
      // Where instruments differ, whatever one of them may answer is owed: a newline in a string
      // ends the message or is the string's; a quote or "#" where no data element starts is
      // text or opens a string or block.
      {"DISP:TEXT \"x\n*IDN?", {open}},
      {"DISP:TEXT \"a\nb?\";*IDN?", {{1, true, 1}}},  // "b?" may share a message with it
      {"DISP:TEXT Bob's;*IDN?", {open}},
      {"X a b, \"s;*IDN?\"", {open}},
      {"X a#0b;*IDN?", {plain}},
      // A learn query answers any number of units.
      {"*LRN?;*IDN?", {{MessageReadings::kAnyShape, false, 1}}},
      {":*lrn?\n*IDN?", {plain}},
      {"*IDN?;*LRN?", {{0, true, 1}}},
  };
  // Each as the I/O sends it, with a newline.
  for (const auto& [write, owing] : cases) EXPECT_EQ(StepTracker::FindIdentityQueries(write + "\n"), owing) << write;

  // The separators are found among long data wherever they lie.
  for (std::size_t length = 0; length < 100; ++length) {
    const std::string values = "VOLT 0" + std::string(length, '1');
    EXPECT_EQ(StepTracker::FindIdentityQueries(values + ";*IDN?\n"), (Owing{plain})) << length;
    EXPECT_EQ(StepTracker::FindIdentityQueries(values + "\n*IDN?\n"), (Owing{plain})) << length;
    EXPECT_EQ(StepTracker::FindIdentityQueries(values + ",'\t;*IDN?'\n"), (Owing{open})) << length;
    EXPECT_EQ(StepTracker::FindIdentityQueries(values + ",'\t;x'\n"), Owing{}) << length;
  }
  // A message the write leaves open owes what it holds so far, in any shape.
  EXPECT_EQ(StepTracker::FindIdentityQueries("*IDN?"), (Owing{{0, true, 1}}));
  EXPECT_EQ(StepTracker::FindIdentityQueries("*STB?;*IDN?;DATA #19"), (Owing{{1, true, 1}}));
}

// A reading that takes a newline as string data has messages that span several of the others':
// an identity query owes the shape of every query since every reading last stood at a message's
// start, however its unit was reached (here a strict instrument that rejects "FOO", skips to the
// ";" inside its string and reads "DISP:TEXT 'y\nz'" whole answers "B;<identity>").
TEST(StepTrackerTest, ShapesSpanTheMessagesOfEveryReading) {
  const std::vector<std::pair<std::vector<std::string>, Owing>> cases = {
      {{"TXT:B?;FOO 'x;DISP:TEXT 'y\n", "z';*IDN?\n"}, {{1, true, 1}}},
      {{"TXT:B?;DISP:TEXT 'y\n", "z';*STB?;*IDN?\n"}, {{2, true, 1}}},
      {{"TXT:B?;DISP:TEXT 'y'\n", "*IDN?\n"}, {{0, false, 1}}},  // every reading ends the first
  };
  for (const auto& [writes, owing] : cases) {
    StepTracker step;
    step.SetIdentity("ID");
    Owing all;
    for (const std::string& write : writes) {
      const StepTracker::Reading reading = step.Read(write.data(), write.size());
      all.insert(all.end(), reading.owing.begin(), reading.owing.end());
      step.Wrote(reading);
    }
    EXPECT_EQ(all, owing) << writes.front();
  }
}

// Every identity query that an instrument which rejects units may meet is owed: one identity line
// for each unit, between any two ";" or newline bytes, whose header begins "*IDN?" (after white
// space and at most one ":"), wherever it lies: in strings, in blocks, in a waveform's data that
// only the reading that rejected its unit reads as program messages.
TEST(StepTrackerTest, EveryUnitBetweenSeparatorsIsRead) {
  // The identity units, and the messages that hold one, of the reading that splits at every ";"
  // and newline.
  const auto split = [](std::string_view write) {
    std::pair<int, int> found{0, 0};
    bool messageOwes = false;
    for (std::size_t start = 0; start < write.size();) {
      const std::size_t end = std::min(write.find_first_of(";\n", start), write.size());
      std::string_view unit = write.substr(start, end - start);
      while (!unit.empty() && static_cast<unsigned char>(unit.front()) <= 0x20) unit.remove_prefix(1);
      if (!unit.empty() && unit.front() == ':') unit.remove_prefix(1);
      std::string head(unit.substr(0, 5));
      for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (head == "*IDN?") {
        ++found.first;
        messageOwes = true;
      }
      if (end < write.size() && write[end] == '\n') {
        found.second += messageOwes ? 1 : 0;
        messageOwes = false;
      }
      start = end + 1;
    }
    return found;
  };
  const char* const pieces[] = {"*IDN?", ":*idn?", " *IDN?", "\t*IDN?x?", "*IDN?*IDN?", "AB?CD?", " FOO ?",
                                ";", "\n", "'", "\"", "#3", "#0", "#9", ",", "?", "*LRN?", "A "};
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    std::string data;
    const std::size_t size = round % 2 == 0 ? 200 : 20'000;  // beside short blocks, and in long ones
    while (data.size() < size) {
      if (random() % 4 == 0) {
        data += pieces[random() % std::size(pieces)];
      } else {
        data += static_cast<char>(random());
      }
    }
    const std::string length = std::to_string(data.size());
    const std::string write = "DATA:ARB w,#" + std::to_string(length.size()) + length + data + ";*IDN?\n*IDN?\n";
    const Owing owing = StepTracker::FindIdentityQueries(write);
    int lines = 0;
    for (const Owes& message : owing) lines += message.count;
    EXPECT_EQ(std::make_pair(lines, static_cast<int>(owing.size())), split(write)) << "round " << round;
  }
}

// A raw socket is one stream: a string or block that one write leaves open goes on in the next,
// and in the step markers the driver writes between them.
TEST(StepTrackerTest, WritesAreReadAsOneStream) {
  struct Case {
    const char* name;
    std::vector<std::string> writes;  // as they go out: the I/O ends each with a newline
    std::vector<int> owed;            // identity lines owed after each
  };
  const Case cases[] = {
      {"a string closed in the next write", {"DISP:TEXT \"abc\n", "\";*IDN?\n"}, {0, 1}},
      {"a string whose close in the next write starts another", {"X \"a\n", "Y \";*IDN?\n"}, {0, 1}},
      {"a block that swallows the start of the next write", {"DATA #15AB\n", "X;;*IDN?\n"}, {0, 1}},
      {"whose rest runs into the identity query", {"DATA #15AB\n", "X;*IDN?\n"}, {0, 1}},
      {"a header split between writes", {"*CLS;*ID", "N?\n"}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepTracker step;
    step.SetIdentity("ID");
    int lines = 0;
    for (std::size_t i = 0; i < c.writes.size(); ++i) {
      const StepTracker::Reading reading = step.Read(c.writes[i].data(), c.writes[i].size());
      for (const Owes& message : reading.owing) lines += message.count;
      step.Wrote(reading);
      EXPECT_EQ(lines, c.owed[i]) << "after write " << i;
    }
  }

  // A marker the driver writes while a block is open: the block takes its first bytes, and the
  // caller's identity query after it is read from a message's start.
  StepTracker step;
  step.SetIdentity("ID");
  Live(step, {{"write", "DATA #17AB"}, {"search", "*IDN?"}, {"forget", ""}, {"write", "*IDN?"},
              {"search", "*STB?;*IDN?"}});
}

// While every reading stands at a message's start, a write with no "?", quote or "#" that ends
// with a newline changes nothing and is only looked at; any of those bytes, wherever it lies, has
// it read.
TEST(StepTrackerTest, OnlyWritesThatMayChangeSomethingAreRead) {
  StepTracker step;
  step.SetIdentity("ID");
  for (std::size_t length = 0; length < 100; ++length) {
    const std::string values = "VOLT 0" + std::string(length, '1');
    const auto changes = [&](const std::string& write) { return step.Read(write.data(), write.size()).changes; };
    EXPECT_FALSE(changes(values + "\n")) << length;
    EXPECT_TRUE(changes(values)) << length;  // no newline: the message goes on
    for (const char special : {'?', '"', '\'', '#'}) EXPECT_TRUE(changes(values + special + "\n")) << length << special;
  }
}

TEST(StepTrackerTest, AnswersOfAnIdentityShape) {
  StepTracker step;
  step.SetIdentity("Acme,71422B#250,SN1,1.0");
  constexpr int kAmong = StepTracker::kIdentityAmong;
  constexpr int kNone = StepTracker::kNoIdentity;
  const std::pair<const char*, int> cases[] = {
      {"Acme,71422B#250,SN1,1.0", 0},
      {"0;Acme,71422B#250,SN1,1.0", 1},
      {"+16;0;Acme,71422B#250,SN1,1.0", 2},
      {";Acme,71422B#250,SN1,1.0", 1},                          // an empty field
      {"+0,\"No error;really\";Acme,71422B#250,SN1,1.0", 1},  // a string's ";" is no separator
      {"#13a;b;Acme,71422B#250,SN1,1.0", 1},                    // nor is a block's
      {"x#13a;b;Acme,71422B#250,SN1,1.0", 2},                   // "#" inside an element is text
      {"Acme,71422B#250,SN1,1.0;0", kAmong},                    // "*IDN?;*STB?" joined
      {"1;Acme,71422B#250,SN1,1.0;Acme", kAmong},
      {"#15a;Acme,71422B#250,SN1,1.0", kNone},  // the identity lies in the block
      {"\"x;Acme,71422B#250,SN1,1.0", kNone},   // or in a string
      {"\"Acme,71422B#250,SN1,1.0\";0", kNone},
      {"0,Acme,71422B#250,SN1,1.0", kNone},
      {"xAcme,71422B#250,SN1,1.0", kNone},
      {"Acme,71422B#250,SN1,1.0 ", kNone},
      {"1.5", kNone},
  };
  for (const auto& [response, kind] : cases) EXPECT_EQ(step.AnswerKind(response), kind) << response;
  EXPECT_EQ(StepTracker().AnswerKind(""), kNone);  // no identity known: nothing has its shape

  // An identity that holds a ";" is told only alone: "<identity>;<identity>" and "0;0;<identity>"
  // would read alike.
  step.SetIdentity("Acme;Inc,1");
  for (const auto& [response, kind] : std::vector<std::pair<const char*, int>>{
           {"Acme;Inc,1", 0}, {"0;Acme;Inc,1", kNone}, {"Acme;Inc,1;Acme;Inc,1", kNone}, {"Acme;Inc,1;0", kNone}})
    EXPECT_EQ(step.AnswerKind(response), kind) << response;
}

struct LifeCase {
  const char* name;
  std::vector<Step> life;
};

// Each case's life on a tracker of its own, knowing the identity "ID".
template <std::size_t N>
void LiveEach(const LifeCase (&cases)[N]) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StepTracker step;
    step.SetIdentity("ID");
    Live(step, c.life);
  }
}

TEST(StepTrackerTest, SearchesEndOnceEverythingOwedIsAnswered) {
  const LifeCase cases[] = {
      {"in step, the caller's identity query is settled by its answer",
       {{"write", "*CLS;*IDN?"}, {"read", "1.5"}, {"not found", ""}, {"read", "ID"}, {"owes nothing", ""}}},
      {"nothing owed: plain *IDN?",
       {{"search", "*IDN?"}, {"read", "1.5"}, {"not found", ""}, {"read", "ID"}, {"found", ""}}},
      {"the caller's unread identity query is answered before the marker, whose kind is another",
       {{"write", "*idn? "}, {"search", "*STB?;*IDN?"}, {"read", "ID"}, {"not found", ""}, {"read", "0;ID"},
        {"found", ""}}},
      {"the caller's compound identity query, answered after it was cut short",
       {{"write", "SYST:ERR?;*IDN?"}, {"search", "*STB?;*STB?;*IDN?"}, {"read early", "+0,\"No error\";ID"},
        {"not found", ""}, {"read", "+0;+0;ID"}, {"found", ""}}},
      {"a response that began before the marker never answers it",
       {{"search", "*IDN?"}, {"read early", "ID"}, {"not found", ""}, {"read", "ID"}, {"found", ""}}},
      {"searches that ran out of time: their late answers in order",
       {{"search", "*IDN?"}, {"search", "*STB?;*IDN?"}, {"read", "ID"}, {"not found", ""}, {"read", "0;ID"},
        {"found", ""}, {"search", "*IDN?"}, {"read", "ID"}, {"found", ""}}},
      {"a joined answer shows the markers before it answered",
       {{"search", "*IDN?"}, {"search", "*STB?;*IDN?"}, {"read", "0;ID"}, {"found", ""}}},
      {"line by line, each identity line is counted: a late answer is never taken for a later one",
       {{"search", "*IDN?"}, {"search", "*STB?;*IDN?"}, {"search", "*STB?;*STB?;*IDN?"}, {"read", "ID"},
        {"read", "0"}, {"read", "ID"}, {"not found", ""}, {"read", "0"}, {"read", "0"}, {"read", "ID"},
        {"found", ""}}},
      {"line by line, a message of two identity queries owes two lines",
       {{"write", "*IDN?;*IDN?"}, {"search", "*STB?;*STB?;*IDN?"}, {"read", "ID"}, {"read", "ID"}, {"not found", ""},
        {"read", "0"}, {"read", "0"}, {"read", "ID"}, {"found", ""}}},
      {"line by line, the caller's compound identity query",
       {{"write", "SYST:ERR?;*IDN?"}, {"search", "*STB?;*STB?;*IDN?"}, {"read", "+0,\"No error\""},
        {"read", "ID"}, {"not found", ""}, {"read", "0"}, {"read", "0"}, {"read", "ID"}, {"found", ""}}},
      {"an answer with the identity line not last, read in step, settles its query",
       {{"write", "*IDN?;*STB?"}, {"read", "ID;0"}, {"owes nothing", ""}}},
      {"and everything owed before it",
       {{"write", "*IDN?"}, {"write", "*IDN?;*STB?"}, {"search", "*STB?;*IDN?"}, {"read", "ID;0"}, {"not found", ""},
        {"read", "0;ID"}, {"found", ""}}},
      // Nothing is learnt of how the instrument answers: a response cut short and joined to the
      // next ("5;" and an identity line) takes a joined shape on an instrument that answers line
      // by line, and its identity lines still count one by one afterwards.
      {"a joined shape once seen changes nothing for later identity lines",
       {{"search", "*IDN?"}, {"read", "5;ID"}, {"not found", ""}, {"forget", ""}, {"search", "*IDN?"},
        {"read", "ID"}, {"found", ""}, {"write", "*STB?;*IDN?"}, {"write", "*IDN?"}, {"read", "0"}, {"read", "ID"},
        {"search", "*STB?;*IDN?"}, {"read", "ID"}, {"not found", ""}, {"read", "0"}, {"read", "ID"}, {"found", ""}}},
      {"one write, two messages",
       {{"write", "*CLS\n*IDN?"}, {"write", "TXT:B?\n*STB?;*IDN?"}, {"search", "*STB?;*STB?;*IDN?"}, {"read", "ID"},
        {"read", "B"}, {"read", "0;ID"}, {"not found", ""}, {"read", "0;0;ID"}, {"found", ""}}},
      // Dropped part-way: the head of an identity line is that line, and the rest, whatever its
      // shape, answers nothing written after the dropped response began.
      {"line by line, the caller's identity line dropped part-way counts as that line",
       {{"write", "*IDN?"}, {"begin", ""}, {"search", "*STB?;*IDN?"}, {"drop", "I"}, {"search", "*STB?;*STB?;*IDN?"},
        {"read", "D"}, {"read", "0"}, {"read", "ID"}, {"not found", ""}, {"read", "0"}, {"read", "0"}, {"read", "ID"},
        {"found", ""}}},
      {"the rest of an owed answer dropped part-way counts as one identity line of its own",
       {{"write", "*STB?;*STB?;*IDN?"}, {"begin", ""}, {"search", Marker(3)}, {"drop", "0;"}, {"search", Marker(4)},
        {"read", "0;ID"}, {"not found", ""}, {"read", "0;0;0;ID"}, {"not found", ""}, {"read", "0;0;0;0;ID"},
        {"found", ""}}},
      // Any query may go unanswered: a joined answer with fewer fields than the message asked
      // for is its own, and the marker's kind is above every shape it may take.
      {"a joined answer that lacks the answer of a query the instrument does not know",
       {{"write", "FOO?;TXT:B?;*IDN?"}, {"search", Marker(3)}, {"read", "B;ID"}, {"not found", ""},
        {"read", "0;0;0;ID"}, {"found", ""}}},
      {"nor does the rest of a joined pair of identity lines",
       {{"write", "*IDN?;*IDN?"}, {"begin", ""}, {"search", "*STB?;*STB?;*IDN?"}, {"drop", "I"},
        {"search", "*STB?;*STB?;*STB?;*IDN?"}, {"read", "D;ID"}, {"not found", ""}, {"read", "0;0;ID"},
        {"not found", ""}, {"read", "0;0;0;ID"}, {"found", ""}}},
      // A learn query answers any number of units: no marker kind is told from the caller's
      // message, so the marker's is one no owed marker has, and the caller's answer, coming
      // first, settles the caller's message.
      {"the caller's learn query and identity query, answered joined",
       {{"write", "*LRN?;*IDN?"}, {"search", "*STB?;*IDN?"}, {"read early", "A 1;B 2;C 3;D 4;ID"}, {"not found", ""},
        {"read", "0;ID"}, {"found", ""}}},
      {"answered after a first search ran out of time",
       {{"write", "*LRN?;*IDN?"}, {"search", "*STB?;*IDN?"}, {"search", "*STB?;*STB?;*IDN?"},
        {"read", "A 1;B 2;C 3;D 4;ID"}, {"not found", ""}, {"read", "0;ID"}, {"not found", ""}, {"read", "0;0;ID"},
        {"found", ""}}},
      // A marker that a caller's block left one byte short takes in: the instrument answers the
      // caller's units and the marker's rest as one message.
      {"a marker read into the caller's short block",
       {{"write", "TXT:A?;*IDN?;DATA #13a"}, {"search", Marker(2)}, {"read", "A;ID;0;ID"}, {"found", ""}}},
      {"or stood alone",
       {{"write", "TXT:A?;*IDN?;DATA #13a"}, {"search", Marker(2)}, {"read", "A;ID"}, {"not found", ""},
        {"read", "0;0;ID"}, {"found", ""}}},
      {"a dropped response that nothing owed was written before holds nothing up",
       {{"begin", ""}, {"search", "*IDN?"}, {"drop", "#9999999999ab"}, {"search", "*STB?;*IDN?"}, {"read", "0;ID"},
        {"found", ""}}},
      // An identity line the instrument never sends, line by line: the count stays one behind,
      // so no search finds the step, until the caller's clear gives up what is owed.
      {"line by line, an identity answer never sent",
       {{"write", "*IDN?"}, {"search", "*STB?;*IDN?"}, {"read", "0"}, {"read", "ID"}, {"not found", ""},
        {"search", "*STB?;*STB?;*IDN?"}, {"read", "0"}, {"read", "0"}, {"read", "ID"}, {"not found", ""},
        {"forget", ""}, {"search", "*IDN?"}, {"read", "ID"}, {"found", ""}}},
  };
  LiveEach(cases);
}

// The caller's clear of the I/O gives up what is owed, but for the identity queries of a message
// that some reading still holds open (a string the newline does not end): the instrument answers
// them once a later write ends the string, so they are owed again from that write on, and the
// marker's own answer is never taken for theirs.
TEST(StepTrackerTest, GivingUpKeepsWhatAMessageStillOpenOwes) {
  const LifeCase cases[] = {
      {"joined: the closing quote in the caller's next write",
       {{"write", "*IDN?;DISP:TEXT 'Hello"}, {"give up", ""}, {"owes nothing", ""}, {"write", "'"}, {"owes", ""},
        {"search", "*STB?;*IDN?"}, {"read", "ID"}, {"not found", ""}, {"read", "0;ID"}, {"found", ""}}},
      {"line by line, a string run into the identity query",
       {{"write", "*IDN? 'Hello"}, {"give up", ""}, {"write", "'"}, {"search", "*STB?;*IDN?"}, {"read", "ID"},
        {"not found", ""}, {"read", "0"}, {"read", "ID"}, {"found", ""}}},
      {"held while the string stays open, the markers it takes in included",
       {{"write", "*IDN?;DISP:TEXT 'Hello"}, {"give up", ""}, {"write", "more"}, {"search", "*IDN?"},
        {"give up", ""}, {"write", "'"}, {"owes", ""}}},
      {"a string open in a message without an identity query holds nothing",
       {{"write", "DISP:TEXT 'Hello"}, {"give up", ""}, {"write", "'"}, {"owes nothing", ""}, {"search", "*IDN?"},
        {"read", "ID"}, {"found", ""}}},
      {"a message ended before the clear is given up",
       {{"write", "*IDN?"}, {"write", "DISP:TEXT 'Hello"}, {"give up", ""}, {"write", "'"}, {"owes nothing", ""}}},
      {"a device clear forgets it all",
       {{"write", "*IDN?;DISP:TEXT 'Hello"}, {"forget", ""}, {"write", "'"}, {"owes nothing", ""}}},
  };
  LiveEach(cases);
}

// Identity queries that one instrument answers and another never does (inside a string that a
// lenient instrument reads whole) may take any shape once the readings stand apart for good, so a
// marker's joined answer may be taken for one of theirs. On an instrument that answers every
// marker and none of them, each search settles at least one, and every search sends a marker:
// markers whose answers have been heard do not count towards those that may be unanswered.
TEST(StepTrackerTest, EntriesNeverAnsweredCostOneSearchEach) {
  for (const int writes : {15, 16, 17, 40}) {
    SCOPED_TRACE(writes);
    StepTracker step;
    step.SetIdentity("ID");
    const std::string write = "MACRO:DEF 'm','*CLS;*IDN?'\n";
    for (int i = 0; i < writes; ++i) step.Wrote(step.Read(write.data(), write.size()));
    int searches = 0;
    while (!step.Found() && searches < 3 * writes) {
      ++searches;
      const std::string marker = step.BeginSearch();
      ASSERT_FALSE(marker.empty()) << "search " << searches << " sent no marker";
      step.MarkerSent();
      std::string answer;
      for (std::size_t at = 0; (at = marker.find("*STB?", at)) != std::string::npos; at += 5) answer += "0;";
      step.Answered(answer + "ID", step.BeginResponse());
    }
    EXPECT_TRUE(step.Found());
    EXPECT_LE(searches, writes + 2);
    EXPECT_EQ(step.Room(), StepTracker::kMostOwedByCaller);  // what the searches settled counts no more
  }
}

// Many block headers inside a long block's data, each claiming more than is left: the readings
// keep a few blocks that may end anywhere between them, however many the data holds, and the
// next write, read through their span, keeps as few.
TEST(StepTrackerTest, BlocksBegunInALongBlockAreKeptFew) {
  StepTracker step;
  step.SetIdentity("ID");
  std::string write = "DATA #9100000000;";
  while (write.size() < (256u << 10)) write += "#9100000000";
  write += "\n";
  for (int i = 0; i < 2; ++i) {
    const StepTracker::Reading reading = step.Read(write.data(), write.size());
    EXPECT_TRUE(reading.owing.empty());
    EXPECT_LE(reading.after.opens.size(), 24u) << "write " << i;
    step.Wrote(reading);
  }
}

// An identity that holds a ";": every marker is plain "*IDN?" and every answer one identity line.
TEST(StepTrackerTest, AnIdentityHoldingASemicolonIsCountedLineByLine) {
  StepTracker step;
  step.SetIdentity("A;B");
  Live(step, {{"write", "*IDN?"}, {"search", "*IDN?"}, {"search", "*IDN?"}, {"read", "A;B"}, {"read", "A;B"},
              {"not found", ""}, {"read", "A;B;A;B"}, {"not found", ""}, {"read", "A;B"}, {"found", ""}});
}

// An instrument that stays busy is sent at most one marker of each kind: further searches only
// read. Nothing owed is forgotten, however many searches ran out of time; once the instrument
// answers, joined or line by line, the step is found.
TEST(StepTrackerTest, MarkersInFlightAreBounded) {
  for (const bool joined : {false, true}) {
    SCOPED_TRACE(joined ? "joined" : "line by line");
    StepTracker step;
    step.SetIdentity("ID");
    std::vector<Step> life;
    for (int kind = 0; kind < StepTracker::kMarkerKinds; ++kind) life.push_back({"search", Marker(kind)});
    for (int search = 0; search < 100; ++search) life.push_back({"search", ""});
    for (int kind = 0; kind < StepTracker::kMarkerKinds; ++kind) {
      life.push_back({"not found", ""});
      if (joined) {
        std::string answer;
        for (int i = 0; i < kind; ++i) answer += "0;";
        life.push_back({"read", answer + "ID"});
      } else {
        for (int i = 0; i < kind; ++i) life.push_back({"read", "0"});
        life.push_back({"read", "ID"});
      }
    }
    life.push_back({"found", ""});
    Live(step, life);
  }
}

TEST(StepTrackerTest, NothingIsOwedWithoutAnIdentityOrAfterForget) {
  StepTracker step;
  const std::string query = "*IDN?\n";
  EXPECT_TRUE(step.Read(query.data(), query.size()).owing.empty());
  step.SetIdentity("ID");
  step.Wrote(step.Read(query.data(), query.size()));
  EXPECT_TRUE(step.Owes());
  step.Forget();
  EXPECT_FALSE(step.Owes());
}

// The caller's unread identity queries are counted, line by line, up to a bound: a write whose
// identity queries would take the count past it is read no further than the room left, and
// refused.
TEST(StepTrackerTest, TheCallersUnreadIdentityQueriesAreBounded) {
  StepTracker step;
  step.SetIdentity("ID");
  std::string many;
  for (int i = 0; i < 70'000; ++i) many += "*IDN?;";
  many += "\n";
  EXPECT_TRUE(step.MayPassRoom(many.data(), many.size()));
  const StepTracker::Reading refused = step.Read(many.data(), many.size(), step.Room());
  EXPECT_TRUE(refused.over);
  // Long writes with fewer "?" than the room go out before they are read.
  const std::string values = "VOLT:LIST " + std::string(1 << 20, '1') + ";*OPC?\n";
  EXPECT_FALSE(step.MayPassRoom(values.data(), values.size()));
  EXPECT_EQ(step.Room(), StepTracker::kMostOwedByCaller);

  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += "*IDN?\n*IDN?;*IDN?\n";
  step.Wrote(step.Read(lines.data(), lines.size(), step.Room()));
  EXPECT_EQ(step.Room(), StepTracker::kMostOwedByCaller - 3000);
  step.Answered("ID", step.BeginResponse());  // one line
  step.Answered("ID;ID", step.BeginResponse());  // a joined pair: the message of two
  EXPECT_EQ(step.Room(), StepTracker::kMostOwedByCaller - 2997);
  const std::string query = "*IDN?\n";
  while (step.Room() > 0) step.Wrote(step.Read(query.data(), query.size(), step.Room()));
  EXPECT_TRUE(step.MayPassRoom(query.data(), query.size()));
  EXPECT_TRUE(step.Read(query.data(), query.size(), step.Room()).over);
  EXPECT_FALSE(step.MayPassRoom(lines.data(), 4));  // no identity query: no count
  EXPECT_FALSE(step.Read(lines.data(), 4, step.Room()).over);
  step.Forget();
  EXPECT_EQ(step.Room(), StepTracker::kMostOwedByCaller);
}

}  // namespace
}  // namespace Morvane::Test
