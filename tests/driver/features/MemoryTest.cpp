// The instrument's mass memory: the name commands (wire text, call line, refused models), the
// quoting of names, the catalogs and their parsing, and the transfers of whole files between a
// scratch directory on the host and the instrument.

#include "driver/features/services/ServiceNodes.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "driver/framework/FrameworkExceptions.h"
#include "tests/driver/features/FeatureTestSupport.h"
#include "tests/support/ScratchDirectory.h"

namespace Morvane::Orvix {
namespace {

using namespace FeatureTest;
namespace fs = std::filesystem;
using Memory = OrvixMemoryImpl;
using Refused = OstrelLibraries::OperationNotSupportedException;

std::string FileText(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& name, const std::string& content) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << content;
}

class MemoryTest : public NodeTest {
 protected:
  Morvane::Test::ScratchDirectory scratch{"orvix_memory"};
};

struct NameCase {
  const char* operation;
  std::function<void(Memory&)> call;
  const char* command;
  const char* callLine;
  bool refusedOnStu = false;
};

// A catalog call on the folder "A".
using CatalogMember = void (Memory::*)(const std::string&, double&, double&, std::string&);
std::function<void(Memory&)> CatalogOf(CatalogMember member) {
  return [member](Memory& m) {
    double used = -1, free = -1;
    std::string list = "x";
    (m.*member)("A", used, free, list);
  };
}

const NameCase kNameCases[] = {
    {"Copy", [](Memory& m) { m.Copy("A", "B"); }, "MMEM:COPY \"A\",\"B\"",
     "Memory.Copy(sourceFile=A, destinationFile=B)"},
    {"Move", [](Memory& m) { m.Move("A", "B"); }, "MMEM:MOVE \"A\",\"B\"",
     "Memory.Move(sourceFile=A, destinationFile=B)"},
    {"CopySequenceFile", [](Memory& m) { m.CopySequenceFile("A", "B"); }, "MMEM:COPY:SEQ \"A\",\"B\"",
     "Memory.CopySequenceFile(source=A, destination=B)", true},
    {"Create", [](Memory& m) { m.Create("A"); }, "MMEM:DOWN:FNAM \"A\"", "Memory.Create(fileName=A)"},
    {"CreateDir", [](Memory& m) { m.CreateDir("A"); }, "MMEM:MDIR \"A\"", "Memory.CreateDir(directoryName=A)"},
    {"RemoveDir", [](Memory& m) { m.RemoveDir("A"); }, "MMEM:RDIR \"A\"", "Memory.RemoveDir(directoryName=A)"},
    {"RemoveFile", [](Memory& m) { m.RemoveFile("A"); }, "MMEM:DEL \"A\"", "Memory.RemoveFile(fileName=A)"},
    {"SetCurrentDir", [](Memory& m) { m.SetCurrentDir("A"); }, "MMEM:CDIR \"A\"", "Memory.SetCurrentDir(value=A)"},
    {"Load", [](Memory& m) { m.Load("A"); }, "MMEM:LOAD:ALL \"A\"", "Memory.Load(fileName=A)"},
    {"LoadState", [](Memory& m) { m.LoadState("A"); }, "MMEM:LOAD:STAT \"A\"", "Memory.LoadState(fileName=A)"},
    {"LoadFrequencyListFile", [](Memory& m) { m.LoadFrequencyListFile("A"); }, "MMEM:LOAD:LIST \"A\"",
     "Memory.LoadFrequencyListFile(fileName=A)"},
    {"Store", [](Memory& m) { m.Store("A"); }, "MMEM:STOR:ALL \"A\"", "Memory.Store(fileName=A)"},
    {"StoreState", [](Memory& m) { m.StoreState("A"); }, "MMEM:STOR:STAT \"A\"", "Memory.StoreState(fileName=A)"},
    {"StoreFrequencyListFile", [](Memory& m) { m.StoreFrequencyListFile("A"); }, "MMEM:STOR:LIST \"A\"",
     "Memory.StoreFrequencyListFile(fileName=A)"},
    {"GetCatalog", CatalogOf(&Memory::GetCatalog), "MMEM:CAT? \"A\"", "Memory.GetCatalog(folderName=A)"},
    {"GetCatalogDataFiles", CatalogOf(&Memory::GetCatalogDataFiles), "MMEM:CAT:DATA:ARB? \"A\"",
     "Memory.GetCatalogDataFiles(folderName=A)"},
    {"GetCatalogStateFiles", CatalogOf(&Memory::GetCatalogStateFiles), "MMEM:CAT:STAT? \"A\"",
     "Memory.GetCatalogStateFiles(folderName=A)"},
    {"GetCurrentDir", [](Memory& m) { m.GetCurrentDir(); }, "MMEM:CDIR?", "Memory.GetCurrentDir()"},
};

TEST_F(MemoryTest, NameCommandsAndTheirRefusedModels) {
  for (const char* model : {"71422B", "71120A", "STU71311A"}) {
    Simulate(model);
    auto memory = Make<Memory>();
    const bool single = std::string(model) == "71120A";
    const bool stu = std::string(model) == "STU71311A";
    for (const auto& c : kNameCases) {
      Clear();
      if (single || (stu && c.refusedOnStu)) {
        EXPECT_EQ(ThrownText<Refused>([&] { c.call(*memory); }),
                  std::string("Operation is not supported for model ") + model + " in " + c.operation);
        EXPECT_TRUE(Commands().empty()) << c.operation;
      } else {
        c.call(*memory);
        EXPECT_EQ(Commands(), Texts{c.command}) << model;
      }
      ASSERT_FALSE(Calls().empty());
      EXPECT_EQ(Calls().front(), (Line{Info, c.callLine})) << model;
    }
    // The state catalog has no gate.
    Clear();
    EXPECT_EQ(memory->GetStateCatalog(), "0");
    EXPECT_EQ(Commands(), Texts{"MEM:STAT:CAT?"});
    EXPECT_EQ(Calls(), (Lines{{Info, "Memory.GetStateCatalog()"}, {Info, "  Returned: ret=0"}}));
    TearDown();
  }
}

// Names are single SCPI strings: embedded quotes doubled, line ends and NUL refused.
TEST_F(MemoryTest, NamesAreQuoted) {
  Simulate("71422B");
  auto memory = Make<Memory>();
  memory->Copy("a\"b", "");
  memory->SetCurrentDir("x;*RST");
  EXPECT_EQ(Commands(), (Texts{"MMEM:COPY \"a\"\"b\",\"\"", "MMEM:CDIR \"x;*RST\""}));
  for (const std::string& name : Texts{"a\nb", "a\rb", std::string("a\0b", 3)}) {
    Clear();
    EXPECT_EQ(ThrownText<std::invalid_argument>([&] { memory->Move("ok", name); }), "Invalid Argument");
    double used = 0, free = 0;
    std::string list;
    EXPECT_THROW(memory->GetCatalog(name, used, free, list), std::invalid_argument);
    EXPECT_EQ(ThrownText<std::invalid_argument>([&] { memory->UploadFile(name, "x.bin"); }), "Invalid Argument");
    EXPECT_FALSE(fs::exists("x.bin"));
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Calls().size(), 3u);
  }
}

TEST_F(MemoryTest, SimulatedDefaults) {
  Simulate("71422B");
  auto memory = Make<Memory>();
  double used = -1, free = -1;
  std::string list = "x";
  memory->GetCatalog("x", used, free, list);
  EXPECT_EQ(used, 0.0);
  EXPECT_EQ(free, 0.0);
  EXPECT_EQ(list, "");
  EXPECT_EQ(Calls().back(), (Line{Info, "  Returned: memoryUsed=0e+00, memoryFree=0e+00, listOfFiles="}));
  EXPECT_EQ(memory->GetCurrentDir(), "0");
  memory->SetCurrentDir("WAVES");
  EXPECT_EQ(memory->GetCurrentDir(), "WAVES");
}

TEST(CatalogReplyTest, SplitsAtTheFirstTwoCommas) {
  const struct {
    const char* line;
    double used;
    double free;
    const char* list;
  } cases[] = {
      {"1.5E+3,20480,\"a.arb,ARB,100\",\"b.sta,STAT,200\"", 1, 20480, "\"a.arb,ARB,100\",\"b.sta,STAT,200\""},
      {"512,1024", 512, 1024, ""},
      {"512,1024,", 512, 1024, ""},
      {"77", 77, 0, ""},
      {"", 0, 0, ""},
      {" \t-12,+5 ,x", -12, 5, "x"},
      {"abc,12abc,\"f\"", 0, 12, "\"f\""},
      {"99999999999999999999,-99999999999999999999,y", 9223372036854775807.0, -9223372036854775807.0 - 1, "y"},
  };
  for (const auto& c : cases) {
    const CatalogReply reply = ParseCatalogReply(c.line);
    EXPECT_EQ(reply.memoryUsed, c.used) << c.line;
    EXPECT_EQ(reply.memoryFree, c.free) << c.line;
    EXPECT_EQ(reply.listOfFiles, c.list) << c.line;
  }
}

TEST_F(MemoryTest, CatalogReadsOneRawLine) {
  Instrument("71422B");
  auto memory = Make<Memory>();
  Answer("1.5E+3,20480,\"a.arb,ARB,100\",\"b.sta,STAT,200\"");
  double used = 0, free = 0;
  std::string list;
  memory->GetCatalogDataFiles("WAVES", used, free, list);
  EXPECT_EQ(list, "\"a.arb,ARB,100\",\"b.sta,STAT,200\"");
  EXPECT_EQ(Calls(), (Lines{{Info, "Memory.GetCatalogDataFiles(folderName=WAVES)"},
                            {Info, "  Returned: memoryUsed=1, memoryFree=20480, listOfFiles=\"a.arb,ARB,100\","
                                   "\"b.sta,STAT,200\""}}));
}

TEST_F(MemoryTest, DownloadSendsTheWholeHostFile) {
  Instrument("71422B");
  auto memory = Make<Memory>();
  std::string content;
  for (int i = 0; i < 123; ++i) content += static_cast<char>(i % 2 == 0 ? '\n' : 'a' + i % 26);
  WriteFile("f.bin", content);
  memory->DownloadFile("f.bin", "f.arb");
  const auto written = FakeVisa::Written();
  ASSERT_GE(written.size(), 2u);
  EXPECT_EQ(written[written.size() - 2], "MMEM:DOWN:FNAM \"f.arb\"\n");
  EXPECT_EQ(written.back(), "MMEMory:DOWNload:DATA #3123" + content + "\n");
  const Lines& lines = AllLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], (Line{Info, "Memory.DownloadFile(source=f.bin, destination=f.arb)"}));
  EXPECT_EQ(lines[1], (Line{Info, "Memory.Create(fileName=f.arb)"}));
  EXPECT_EQ(lines[2].second, "  Command: MMEM:DOWN:FNAM \"f.arb\"");
  EXPECT_EQ(lines[3].second, "  Command: MMEMory:DOWNload:DATA #3123" + content);

  Clear();
  WriteFile("empty.bin", "");
  memory->DownloadFile("empty.bin", "e.arb");
  EXPECT_EQ(Commands(), (Texts{"MMEM:DOWN:FNAM \"e.arb\"", "MMEMory:DOWNload:DATA #10"}));
}

// Host files that cannot be sent fail untraced, before anything goes to the instrument. What is
// no regular file is refused without being opened: opening a FIFO for reading would release a
// writer waiting on it and lose its bytes. The kernel reports every open of the watched FIFO and
// folder, so an empty event queue afterwards shows that neither was opened.
TEST_F(MemoryTest, DownloadRefusals) {
  Simulate("71422B");
  auto memory = Make<Memory>();
  fs::create_directory("folder");
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  {
    std::ofstream big("big.bin");
  }
  ASSERT_EQ(::truncate("big.bin", 1'000'000'000), 0);
  const int opens = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(opens, 0);
  ASSERT_GE(::inotify_add_watch(opens, "fifo", IN_OPEN), 0);
  ASSERT_GE(::inotify_add_watch(opens, "folder", IN_OPEN), 0);
  const struct {
    const char* source;
    const char* message;
  } cases[] = {
      {"missing.bin", "File Not Found"},
      {"folder", "File Not Found"},
      {"fifo", "File Not Found"},
      {"/dev/null", "File Not Found"},
      {"/dev/zero", "File Not Found"},
      {"big.bin", "definite-length block data must be shorter than 1000000000 bytes"},
  };
  for (const auto& c : cases) {
    Clear();
    try {
      memory->DownloadFile(c.source, "x.arb");
      ADD_FAILURE() << c.source;
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_TRUE(Commands().empty()) << c.source;
    EXPECT_EQ(Calls().size(), 1u) << c.source;
  }
  alignas(inotify_event) char events[sizeof(inotify_event) + NAME_MAX + 1];
  const ssize_t got = ::read(opens, events, sizeof events);
  EXPECT_TRUE(got == -1 && errno == EAGAIN) << got << " bytes of events: the FIFO or the folder was opened";
  ::close(opens);
  // Nor is a reader left on the FIFO: a writer that does not wait finds none.
  EXPECT_EQ(::open("fifo", O_WRONLY | O_NONBLOCK | O_CLOEXEC), -1);
  EXPECT_EQ(errno, ENXIO);
  EXPECT_THROW(memory->DownloadFile("big.bin", "x.arb"), std::length_error);
  EXPECT_THROW(memory->DownloadFile("missing.bin", "x.arb"), std::runtime_error);
  TearDown();
  Simulate("71110A");
  memory = Make<Memory>();
  EXPECT_THROW(memory->DownloadFile("missing.bin", "x.arb"), Refused);
  EXPECT_THROW(memory->UploadFile("x.arb", "up.bin"), Refused);
  EXPECT_FALSE(fs::exists("up.bin"));
}

TEST_F(MemoryTest, UploadWritesTheHostFile) {
  Simulate("71422B");
  auto memory = Make<Memory>();
  const std::string tenZeros(10, '\0');
  memory->UploadFile("f.arb", "new.bin");
  EXPECT_EQ(FileText("new.bin"), tenZeros);
  EXPECT_EQ(Commands(), Texts{"MMEM:UPL? \"f.arb\""});
  EXPECT_EQ(Calls(), (Lines{{Info, "Memory.UploadFile(source=f.arb, destination=new.bin)"}}));
  // An existing longer file is truncated and keeps its mode; a link is written through.
  WriteFile("old.bin", std::string(50, 'x'));
  ::chmod("old.bin", 0640);
  memory->UploadFile("f.arb", "old.bin");
  EXPECT_EQ(FileText("old.bin"), tenZeros);
  EXPECT_EQ(fs::status("old.bin").permissions(), fs::perms(0640));
  WriteFile("target.bin", "abc");
  fs::create_symlink("target.bin", "link.bin");
  memory->UploadFile("f.arb", "link.bin");
  EXPECT_TRUE(fs::is_symlink("link.bin"));
  EXPECT_EQ(FileText("target.bin"), tenZeros);
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { memory->UploadFile("f.arb", "nodir/x.bin"); }),
            "Unable to write file 'nodir/x.bin'");
  EXPECT_FALSE(fs::exists("nodir"));
}

// The instrument status is checked before the host file is touched.
TEST_F(MemoryTest, UploadLeavesTheHostFileAloneOnAnInstrumentError) {
  Instrument("71422B", ", QueryInstrStatus=true");
  auto memory = Make<Memory>();
  WriteFile("keep.bin", "keep");
  Answer("#15abcde");
  Answer("16");  // "*ESR?": an execution error
  EXPECT_EQ(ThrownText<std::runtime_error>([&] { memory->UploadFile("f.arb", "keep.bin"); }),
            "Instrument error detected.  Use ErrorQuery() to determine the error(s).");
  EXPECT_EQ(FileText("keep.bin"), "keep");
  Answer("#15abcde");
  Answer("0");
  memory->UploadFile("f.arb", "keep.bin");
  EXPECT_EQ(FileText("keep.bin"), "abcde");
}

// A reply that is no block is an error, not an empty file: the host file stays as it was.
TEST_F(MemoryTest, UploadOfAReplyThatIsNoBlockLeavesTheHostFileAlone) {
  Instrument("71422B");
  auto memory = Make<Memory>();
  WriteFile("keep.bin", "keep");
  for (const char* reply : {"ERR", "-256,\"File name not found\"", "#2x1abc"}) {
    Settle();
    Answer(reply);
    EXPECT_EQ(ThrownText<std::runtime_error>([&] { memory->UploadFile("f.arb", "keep.bin"); }),
              "Reply from instrument is not a definite-length block.")
        << reply;
    EXPECT_EQ(FileText("keep.bin"), "keep") << reply;
    Settle();
    Answer(reply);
    EXPECT_THROW(memory->UploadFile("f.arb", "new.bin"), std::runtime_error) << reply;
    EXPECT_FALSE(fs::exists("new.bin")) << reply;
  }
  EXPECT_EQ(Calls().at(1), (Line{Error, "Reply from instrument is not a definite-length block."}));
}

// Only a regular file or a new name is written. A FIFO nobody reads is refused at once rather
// than waited for (the call would hold the driver mutex meanwhile): the call runs on a thread,
// and a call that has not returned within a generous bound fails the test, after the FIFO gets
// a reader so that the thread can end.
TEST_F(MemoryTest, UploadRefusesWhatIsNoRegularFile) {
  Simulate("71422B");
  auto memory = Make<Memory>();
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  std::promise<std::string> outcome;
  std::thread call([&] {
    try {
      memory->UploadFile("f.arb", "fifo");
      outcome.set_value("written");
    } catch (const std::exception& e) {
      outcome.set_value(e.what());
    }
  });
  auto result = outcome.get_future();
  if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "UploadFile blocked on a FIFO nobody reads";
    const int reader = ::open("fifo", O_RDONLY | O_NONBLOCK);
    call.join();
    ::close(reader);
  } else {
    call.join();
    EXPECT_EQ(result.get(), "Unable to write file 'fifo'");
  }
  // With a reader the FIFO is refused as well; so are a device and a directory.
  const int reader = ::open("fifo", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  fs::create_directory("folder");
  for (const std::string name : {"fifo", "/dev/null", "folder"}) {
    EXPECT_EQ(ThrownText<std::runtime_error>([&] { memory->UploadFile("f.arb", name); }),
              "Unable to write file '" + name + "'");
  }
  char byte = 0;
  EXPECT_LE(::read(reader, &byte, 1), 0);  // nothing reached the FIFO
  ::close(reader);
  EXPECT_TRUE(fs::is_directory("folder"));
  EXPECT_TRUE(fs::is_fifo("fifo"));
}

// The size the system reports is no limit: a file under /proc says 0 and is read to its end.
TEST_F(MemoryTest, DownloadReadsToTheEndOfTheFile) {
  Simulate("71422B");
  auto memory = Make<Memory>();
  for (const char* source : {"/proc/self/status", "/proc/self/smaps"}) {
    ASSERT_EQ(fs::file_size(source), 0u);
    Clear();
    memory->DownloadFile(source, "s.txt");
    const std::string sent = Commands().back();
    const std::string prefix = "MMEMory:DOWNload:DATA #";
    ASSERT_EQ(sent.compare(0, prefix.size(), prefix), 0) << sent.substr(0, 40);
    const std::size_t digits = static_cast<std::size_t>(sent[prefix.size()] - '0');
    const std::size_t count = std::stoul(sent.substr(prefix.size() + 1, digits));
    const std::string data = sent.substr(prefix.size() + 1 + digits);
    EXPECT_EQ(data.size(), count) << source;
    EXPECT_GT(count, 0u) << source;
    if (std::string(source) == "/proc/self/status") EXPECT_EQ(data.compare(0, 5, "Name:"), 0);
    else EXPECT_GT(count, 8192u);  // past the first guesses of the read
  }
}

}  // namespace
}  // namespace Morvane::Orvix
