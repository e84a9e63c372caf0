// What a raw-socket session owes and how answers settle it: which writes owe an identity answer,
// which responses have the shape of one, and searches for the step on instruments that join the
// answers of a compound query or answer it line by line, answer late, never, or cut short.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/io/StepTracker.h"

namespace Morvane::Test {
namespace {

using OstrelLibraries::ScpiIoSupport::StepTracker;
using Owes = StepTracker::IdentityQueries;
using Owing = StepTracker::Owing;

std::string Marker(int kind) {
  std::string text;
  for (int i = 0; i < kind; ++i) text += "*STB?;";
  return text + "*IDN?";
}

// What a write owes, message by message: the kind of its joined answer (-1: no identity shape)
// and how many identity lines it brings answered line by line.
TEST(StepTrackerTest, WritesQueryingTheIdentityOweItsAnswer) {
  const std::string farFromTheEnd = "*IDN?;:DISP:TEXT '" + std::string(300, 'x') + "'";
  const std::pair<std::string, Owing> cases[] = {
      {"*IDN?", {{0, 1}}},
      {"*idn?\n", {{0, 1}}},
      {"  *IdN? \t", {{0, 1}}},
      {"*CLS;*IDN?", {{0, 1}}},
      {"*RST; *IDN?", {{0, 1}}},
      {"SYST:ERR?;*IDN?", {{1, 1}}},
      {"*STB?;*STB?;*IDN?", {{2, 1}}},
      {"FREQ? MAX;VOLT 1;*IDN?", {{1, 1}}},
      {"DISP:TEXT \"a;b?\";*IDN?", {{0, 1}}},  // a string's ";" and "?" separate nothing
      {"DISP:TEXT 'it''s?';*IDN?", {{0, 1}}},
      {"DATA #15a;?b;;*IDN?", {{0, 1}}},  // nor do a block's
      {"*IDN?;*CLS", {{0, 1}}},           // commands may follow it
      {"*STB?; *idn? ; *WAI;OUTP ON ", {{1, 1}}},
      {"*IDN?;DISP:TEXT \"why?\"", {{0, 1}}},
      {farFromTheEnd, {{0, 1}}},
      {"*IDN?;*OPC?", {{-1, 1}}},  // joined, no identity shape: "<identity>;1"
      {"*IDN?;*IDN?", {{1, 2}}},
      // A newline ends a message, outside strings and blocks.
      {"*CLS\n*IDN?", {{0, 1}}},
      {"TXT:B?\n*IDN?\n", {{0, 1}}},
      {"*IDN?\nSYST:ERR?;*IDN?\r\n*STB?", {{0, 1}, {1, 1}}},
      {"DISP:TEXT \"a\nb?\";*IDN?", {{0, 1}}},
      {"DATA #13\n\n\n;*IDN?", {{0, 1}}},
      {"SYST:ERR?", {}},
      {"*IDN", {}},
      {"XYZ*IDN?", {}},
      {"\n\n", {}},
      {"DISP:TEXT \"x;*IDN?", {}},  // inside a string that never ends
      {"DATA #19ab;*IDN?", {}},     // inside a block
      {"DATA #0ab\n*IDN?", {}},     // an indefinite-length block runs to the end of the write
  };
  for (const auto& [write, owing] : cases) EXPECT_EQ(StepTracker::FindIdentityQueries(write), owing) << write;

  // The separators are found among long data wherever they lie.
  for (std::size_t length = 0; length < 48; ++length) {
    const std::string values = "VOLT " + std::string(length, '1');
    EXPECT_EQ(StepTracker::FindIdentityQueries(values + ";*IDN?"), (Owing{{0, 1}})) << length;
    EXPECT_EQ(StepTracker::FindIdentityQueries(values + "\n*IDN?"), (Owing{{0, 1}})) << length;
    EXPECT_EQ(StepTracker::FindIdentityQueries(values + "'\n;*IDN?'"), Owing{}) << length;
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

// A session's life, step by step: "write" a caller's message, "search" (expecting the marker
// sent, "" for none), "read" a whole response from a response boundary, or "read early" one that
// began before the last search's marker, "begin" a response that is later "drop"ped part-way
// after its head was read, "found"/"not found" whether the search has found the step,
// "owes nothing", and "forget".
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
      step.Owe(step.OwedBy(message.data(), message.size()));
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
    } else if (verb == "forget") {
      step.Forget();
    } else {
      FAIL() << "no such step";
    }
  }
}

struct LifeCase {
  const char* name;
  std::vector<Step> life;
};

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
      {"the rest of an owed answer dropped part-way never answers a later marker of its shape",
       {{"write", "*STB?;*STB?;*IDN?"}, {"begin", ""}, {"search", "*STB?;*IDN?"}, {"drop", "0;"},
        {"search", "*STB?;*STB?;*STB?;*IDN?"}, {"read", "0;ID"}, {"not found", ""}, {"read", "0;ID"},
        {"not found", ""}, {"read", "0;0;0;ID"}, {"found", ""}}},
      {"nor does the rest of a joined pair of identity lines",
       {{"write", "*IDN?;*IDN?"}, {"begin", ""}, {"search", "*STB?;*STB?;*IDN?"}, {"drop", "I"},
        {"search", "*STB?;*STB?;*STB?;*IDN?"}, {"read", "D;ID"}, {"not found", ""}, {"read", "0;0;ID"},
        {"not found", ""}, {"read", "0;0;0;ID"}, {"found", ""}}},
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StepTracker step;
    step.SetIdentity("ID");
    Live(step, c.life);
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
  EXPECT_TRUE(step.OwedBy(query.data(), query.size()).empty());
  step.SetIdentity("ID");
  step.Owe(step.OwedBy(query.data(), query.size()));
  EXPECT_TRUE(step.Owes());
  step.Forget();
  EXPECT_FALSE(step.Owes());
}

// The caller's unread identity queries are counted without loss up to a bound, where further
// writes that query the identity are refused.
TEST(StepTrackerTest, TheCallersUnreadIdentityQueriesAreBounded) {
  StepTracker step;
  step.SetIdentity("ID");
  for (std::size_t i = 0; i < StepTracker::kMostOwedByCaller; ++i) {
    EXPECT_FALSE(step.Full());
    step.Owe({{0, 1}});
  }
  EXPECT_TRUE(step.Full());
  step.Answered("ID", step.BeginResponse());
  EXPECT_FALSE(step.Full());
}

}  // namespace
}  // namespace Morvane::Test
