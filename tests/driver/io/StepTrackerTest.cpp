// What a raw-socket session owes and how answers settle it: which messages owe an identity
// answer, which responses have the shape of one, and searches for the step on instruments that
// join the answers of a compound query, answer it line by line, answer late or never.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/io/StepTracker.h"

namespace Morvane::Test {
namespace {

using OstrelLibraries::ScpiIoSupport::StepTracker;

// What a message owes: the kind of its joined answer (-1: no identity shape) and how many
// identity lines it brings answered line by line.
TEST(StepTrackerTest, MessagesQueryingTheIdentityOweItsAnswer) {
  using Owes = StepTracker::IdentityQueries;
  const std::pair<const char*, Owes> cases[] = {
      {"*IDN?", {0, 1}},
      {"*idn?", {0, 1}},
      {"  *IdN? \t", {0, 1}},
      {"*CLS;*IDN?", {0, 1}},
      {"*RST; *IDN?", {0, 1}},
      {"SYST:ERR?;*IDN?", {1, 1}},
      {"*STB?;*STB?;*IDN?", {2, 1}},
      {"FREQ? MAX;VOLT 1;*IDN?", {1, 1}},
      {"DISP:TEXT \"a;b?\";*IDN?", {0, 1}},     // a string's ";" and "?" separate nothing
      {"DISP:TEXT 'it''s?';*IDN?", {0, 1}},
      {"DATA #15a;?b;;*IDN?", {0, 1}},            // nor do a block's
      {"*IDN?;*CLS", {0, 1}},                     // commands may follow it
      {"*STB?; *idn? ; *WAI;OUTP ON ", {1, 1}},
      {"*IDN?;DISP:TEXT \"why?\"", {0, 1}},
      {"*IDN?;*OPC?", {-1, 1}},                   // joined, no identity shape: "<identity>;1"
      {"*IDN?;*IDN?", {1, 2}},
      {"SYST:ERR?", {-1, 0}},
      {"*IDN", {-1, 0}},
      {"XYZ*IDN?", {-1, 0}},
      {"DISP:TEXT \"x;*IDN?", {-1, 0}},           // inside a string that never ends
      {"DATA #19ab;*IDN?", {-1, 0}},              // inside a block
      {"DATA #0ab;*IDN?", {-1, 0}},
  };
  for (const auto& [message, owes] : cases) {
    const Owes found = StepTracker::FindIdentityQueries(message);
    EXPECT_EQ(found, owes) << message << ": kind " << found.kind << ", count " << found.count;
  }
}

TEST(StepTrackerTest, AnswersOfAnIdentityShape) {
  StepTracker step;
  step.SetIdentity("Acme,71422B#250,SN1,1.0");
  const std::pair<const char*, int> cases[] = {
      {"Acme,71422B#250,SN1,1.0", 0},
      {"0;Acme,71422B#250,SN1,1.0", 1},
      {"+16;0;Acme,71422B#250,SN1,1.0", 2},
      {";Acme,71422B#250,SN1,1.0", 1},                          // an empty field
      {"+0,\"No error;really\";Acme,71422B#250,SN1,1.0", 1},  // a string's ";" is no separator
      {"#13a;b;Acme,71422B#250,SN1,1.0", 1},                    // nor is a block's
      {"x#13a;b;Acme,71422B#250,SN1,1.0", 2},                   // "#" inside an element is text
      {"#15a;Acme,71422B#250,SN1,1.0", -1},                     // the identity lies in the block
      {"\"x;Acme,71422B#250,SN1,1.0", -1},                      // or in a string
      {"0,Acme,71422B#250,SN1,1.0", -1},
      {"xAcme,71422B#250,SN1,1.0", -1},
      {"Acme,71422B#250,SN1,1.0 ", -1},
      {"1.5", -1},
  };
  for (const auto& [response, kind] : cases) EXPECT_EQ(step.AnswerKind(response), kind) << response;
  EXPECT_EQ(StepTracker().AnswerKind(""), -1);  // no identity known: nothing has its shape
}

// A session's life, step by step: "write" a caller's message, "search" (expecting the marker
// sent), "read" a response from a response boundary (or "read early" one that began before the
// running search's marker), "begin" a response that is later "drop"ped part-way,
// "found"/"not found" the running search's state, "fail" a search that ran out of time,
// "owes"/"owes nothing".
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
      step.Wrote(message.data(), message.size());
    } else if (verb == "search") {
      beforeMarker = step.Now();
      EXPECT_EQ(step.BeginSearch(), text + "\n");
      step.MarkerSent();
    } else if (verb == "read") {
      step.Answered(text, step.BeginResponse());
    } else if (verb == "begin") {
      begun = step.BeginResponse();
    } else if (verb == "drop") {
      step.Dropped(begun);
    } else if (verb == "read early") {
      step.Answered(text, beforeMarker);
    } else if (verb == "found") {
      EXPECT_TRUE(step.Found());
      step.EndSearch();
    } else if (verb == "not found") {
      EXPECT_FALSE(step.Found());
    } else if (verb == "fail") {
      EXPECT_FALSE(step.Found());
      step.EndSearch();
    } else if (verb == "owes") {
      EXPECT_TRUE(step.Owes());
    } else if (verb == "owes nothing") {
      EXPECT_FALSE(step.Owes());
    } else {
      FAIL() << "no such step";
    }
  }
}

struct LifeCase {
  const char* name;
  std::vector<Step> life;
};

TEST(StepTrackerTest, SearchesEndAtTheirOwnAnswer) {
  const LifeCase cases[] = {
      {"in step, the caller's identity query is settled by its answer",
       {{"write", "*CLS;*IDN?"}, {"owes", ""}, {"read", "1.5"}, {"owes", ""}, {"read", "ID"}, {"owes nothing", ""}}},
      {"nothing owed: plain *IDN?",
       {{"search", "*IDN?"}, {"read", "1.5"}, {"not found", ""}, {"read", "ID"}, {"found", ""}, {"owes nothing", ""}}},
      {"the caller's unread identity query is answered before the marker, whose kind is above it",
       {{"write", "*idn? "}, {"search", "*STB?;*IDN?"}, {"read", "ID"}, {"not found", ""}, {"read", "0;ID"},
        {"found", ""}}},
      {"the caller's compound identity query, answered after it was cut short",
       {{"write", "SYST:ERR?;*IDN?"}, {"search", "*STB?;*STB?;*IDN?"}, {"read early", "+0,\"No error\";ID"},
        {"not found", ""}, {"read", "+0;+0;ID"}, {"found", ""}}},
      {"a response that began before the marker never answers it",
       {{"search", "*IDN?"}, {"read early", "ID"}, {"not found", ""}, {"read", "ID"}, {"found", ""}}},
      {"a search that ran out of time: its late answer, then the next one's",
       {{"search", "*IDN?"}, {"fail", ""}, {"search", "*STB?;*IDN?"}, {"read", "ID"}, {"not found", ""},
        {"read", "0;ID"}, {"found", ""}, {"search", "*IDN?"}, {"read", "ID"}, {"found", ""}}},
      {"a joined answer shows the markers before it answered or lost",
       {{"search", "*IDN?"}, {"fail", ""}, {"search", "*STB?;*IDN?"}, {"read", "0;ID"}, {"found", ""},
        {"owes nothing", ""}}},
      {"line by line, each identity line is counted: a late answer is never taken for a later one",
       {{"search", "*IDN?"}, {"fail", ""}, {"search", "*STB?;*IDN?"}, {"fail", ""},
        {"search", "*STB?;*STB?;*IDN?"}, {"read", "ID"}, {"read", "0"}, {"read", "ID"}, {"not found", ""},
        {"read", "0"}, {"read", "0"}, {"read", "ID"}, {"found", ""}, {"owes nothing", ""}}},
      {"the rest of an owed answer dropped part-way, whatever its shape, never answers a later marker",
       {{"write", "SYST:ERR?;*IDN?"}, {"begin", ""}, {"search", "*STB?;*STB?;*IDN?"}, {"drop", ""},
        {"read", "x;y\";ID"}, {"not found", ""}, {"read", "0;0;ID"}, {"found", ""}}},
      {"the rest of a response no caller's identity answer is owed before is not waited for",
       {{"search", "*IDN?"}, {"begin", ""}, {"fail", ""}, {"search", "*STB?;*IDN?"}, {"drop", ""},
        {"read", "0;ID"}, {"found", ""}}},
      {"line by line, a message of two identity queries owes two lines",
       {{"write", "*IDN?;*IDN?"}, {"search", "*STB?;*STB?;*IDN?"}, {"read", "ID"}, {"read", "ID"}, {"not found", ""},
        {"read", "0"}, {"read", "0"}, {"read", "ID"}, {"found", ""}}},
      {"a line a joining instrument never sends costs one search, whose successor learns that it joins",
       {{"write", "*IDN?;*STB?"}, {"read", "ID;0"}, {"owes", ""}, {"search", "*IDN?"}, {"read", "ID"}, {"fail", ""},
        {"search", "*STB?;*IDN?"}, {"read", "0;ID"}, {"found", ""}, {"owes nothing", ""}}},
      {"line by line, the caller's compound identity query",
       {{"write", "SYST:ERR?;*IDN?"}, {"search", "*STB?;*STB?;*IDN?"}, {"read", "+0,\"No error\""},
        {"read", "ID"}, {"not found", ""}, {"read", "0"}, {"read", "0"}, {"read", "ID"}, {"found", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StepTracker step;
    step.SetIdentity("ID");
    Live(step, c.life);
  }
}

// Searches that keep running out of time send markers of ever higher kinds. Past the last kind,
// an instrument that joins its answers has the kinds come round, and an answer still settles
// every marker before it; one that may answer line by line has every answer still owed taken as
// lost, and the next search ends at the first identity line.
TEST(StepTrackerTest, PastTheLastKind) {
  const auto marker = [](int kind) {
    std::string text;
    for (int i = 0; i < kind; ++i) text += "*STB?;";
    return text + "*IDN?";
  };
  for (const bool joined : {false, true}) {
    SCOPED_TRACE(joined ? "joined" : "line by line");
    StepTracker step;
    step.SetIdentity("ID");
    std::vector<Step> life;
    if (joined) life = {{"search", marker(0)}, {"read", "0;ID"}, {"fail", ""}};  // a caller's: joined
    for (int kind = joined ? 1 : 0; kind < StepTracker::kMarkerKinds; ++kind) {
      life.push_back({"search", marker(kind)});
      life.push_back({"fail", ""});
    }
    if (joined) {
      life.insert(life.end(),
                  {{"search", marker(0)}, {"read", "ID"}, {"not found", ""}, {"read", "ID"}, {"found", ""}, {"owes nothing", ""}});
    } else {
      life.insert(life.end(), {{"search", marker(0)}, {"read", "ID"}, {"found", ""}, {"owes nothing", ""}});
    }
    Live(step, life);
  }
}

TEST(StepTrackerTest, NothingIsOwedWithoutAnIdentityOrAfterADeviceClear) {
  StepTracker step;
  const std::string query = "*IDN?\n";
  step.Wrote(query.data(), query.size());
  EXPECT_FALSE(step.Owes());
  step.SetIdentity("ID");
  step.Wrote(query.data(), query.size());
  EXPECT_TRUE(step.Owes());
  step.Forget();
  EXPECT_FALSE(step.Owes());
}

}  // namespace
}  // namespace Morvane::Test
