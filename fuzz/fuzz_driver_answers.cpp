// The input is what the instrument answers: a driver opened on the test VISA library's scripted
// instrument calls readers of instrument answers (every property getter and argument-free query
// of the public handles, and the readers that take arguments: configuration, catalogs, upload,
// screen dump, waveform attributes, raw reads, the status check), chosen by input bytes. Driver
// exceptions are the expected outcome of junk; crashes, sanitizer reports and hangs are findings,
// and so is a block read that reports success where the instrument sent no block.
// A read finds the script empty at once (VISA's time-out without waiting), so every input is fast.
//
// Input: a setup byte (bits 0-4: the model, bit 5: the instrument status check after each
// operation, bit 6: the identity answer comes from the input instead of a fixed one, bit 7: a
// connection without IEEE 488.2), a plan byte (bits 0-3: the number of calls less one, bit 4:
// tracing, from the I/O up, bit 5: reset at open), three bytes per call (reader number,
// big-endian, and an argument: bit 0 picks the channel, the rest the value), then the answers:
// each line, with its newline, is what one read returns.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "driver/api/Orvix.h"
#include "driver/features/OperationRow.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/fakevisa/FakeVisa.h"

namespace Morvane::Orvix {
namespace {

// ---- The handles of one driver, by class ----

#define ORVIX_HANDLE(Class, NodeBase) std::vector<Class*>,
#define ORVIX_COLLECTION(Class, Item) ORVIX_HANDLE(Class, Item)
using HandleLists = std::tuple<
#include "driver/api/members.def"
    std::nullptr_t>;

#define ORVIX_HANDLE(Class, NodeBase) void Collect(HandleLists& lists, Class& handle);
#define ORVIX_COLLECTION(Class, Item) ORVIX_HANDLE(Class, Item)
#include "driver/api/members.def"

// Each handle, then its children; the collection's channels after the collection.
#define ORVIX_HANDLE(Class, NodeBase)                         \
  void Collect(HandleLists& lists, Class& handle) {           \
    std::get<std::vector<Class*>>(lists).push_back(&handle);
#define ORVIX_COLLECTION(Class, Item) \
  ORVIX_HANDLE(Class, Item)           \
  for (int i = 0; i < handle.GetCount(); ++i) Collect(lists, *handle[i]);
#define ORVIX_SUB(Class, Name) \
  if (const auto& child = handle.Name()) Collect(lists, *child);
#define ORVIX_END(Class) }
#include "driver/api/members.def"

// One call: the channel (bit 0 of the argument byte picks among a class's handles) and a value.
struct Argument {
  std::uint8_t byte;
  [[nodiscard]] int Value() const { return byte >> 1; }
  [[nodiscard]] MaxMinDef Limit() const { return static_cast<MaxMinDef>(Value() % 3); }
};

// The open driver's handles, by class.
class Tree {
 public:
  explicit Tree(const Orvix& driver) {
#define ORVIX_ROOT_CHILD(Accessor, Class) \
  if (const auto& child = driver.Accessor()) Collect(lists, *child);
#include "driver/api/members.def"
  }

  template <class Handle>
  Handle* Pick(Argument argument) {
    const auto& all = std::get<std::vector<Handle*>>(lists);
    return all.empty() ? nullptr : all[(argument.byte & 1u) % all.size()];
  }

 private:
  HandleLists lists;
};

// ---- Readers ----

using Read = void (*)(Tree&, Argument);

// A table entry; a plain read converts, so that the table lists most readers bare.
struct Reader {
  Reader(Read read, bool readsBlock = false) : read(read), readsBlock(readsBlock) {}
  Read read;
  // A definite-length block: success means the instrument sent one, so its answers hold a "#".
  bool readsBlock;
};

// A reader with arguments of its own: call(handle, argument) on a handle of the class.
template <class Handle, class Call>
Read On(Call) {
  return [](Tree& tree, Argument argument) {
    if (Handle* handle = tree.Pick<Handle>(argument)) Call{}(*handle, argument);
  };
}

// What a member of the table reads: nothing (setters, actions, members with other arguments),
// a value without argument, or a value for Maximum, Minimum or Default.
enum class Shape { None, Plain, Limit };
template <class Signature>
inline constexpr Shape kShape = Shape::None;
template <class R>
inline constexpr Shape kShape<R()> = std::is_void_v<R> ? Shape::None : Shape::Plain;
template <class R>
inline constexpr Shape kShape<R(MaxMinDef)> = std::is_void_v<R> ? Shape::None : Shape::Limit;

// A table member as a reader (null when it reads nothing); `call` calls the member by name.
template <class Handle, class Signature, class Call>
Read MemberReader(Call) {
  if constexpr (kShape<Signature> == Shape::Plain) {
    return On<Handle>([](Handle& handle, Argument) { Call{}(handle); });
  } else if constexpr (kShape<Signature> == Shape::Limit) {
    return On<Handle>([](Handle& handle, Argument argument) { Call{}(handle, argument.Limit()); });
  } else {
    return nullptr;
  }
}

// An array the caller owns, in one of the forms callers pass: a vector, a fixed block of a few
// elements, or a block the caller's callback reallocates.
template <class T, class Use>
void WithArray(Argument argument, Use use) {
  switch (argument.Value() % 3) {
    case 0: {
      std::vector<T> vector;
      Quenly::AnyVector<T> array(vector);
      use(array);
      break;
    }
    case 1: {
      T block[8] = {};
      Quenly::AnyVector<T> array(block, argument.Value() % 9, nullptr);
      use(array);
      break;
    }
    default: {
      struct Block {
        void* data = nullptr;
        ~Block() { std::free(data); }
      } block;
      Quenly::AnyVector<T> array(nullptr, 0, [&block](void* old, int count) {
        block.data = std::realloc(old, static_cast<std::size_t>(count) * sizeof(T) + 1);
        return block.data;
      });
      use(array);
      break;
    }
  }
}

// The host file an upload writes, in a directory of this process's own, removed at exit.
class UploadTarget {
 public:
  UploadTarget() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_driver_answers.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    directory = pattern;
  }
  ~UploadTarget() {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }
  UploadTarget(const UploadTarget&) = delete;
  UploadTarget& operator=(const UploadTarget&) = delete;

  [[nodiscard]] std::string File() const { return (directory / "upload.bin").string(); }

 private:
  std::filesystem::path directory;
};

const std::string& UploadDestination() {
  static const UploadTarget target;
  static const std::string file = target.File();
  return file;
}

// A catalog of the instrument's memory: used and free bytes, then the files.
template <void (OrvixMemory::*member)(const std::string&, double&, double&, std::string&)>
Read CatalogReader() {
  return On<OrvixMemory>([](OrvixMemory& memory, Argument) {
    double used = 0;
    double free = 0;
    std::string files;
    (memory.*member)("INT:\\", used, free, files);
  });
}

// An attribute of a stored waveform.
template <auto member>
Read WaveformAttributeReader() {
  return On<OrvixOutputChannelOutputFunctionArbitraryWaveform>(
      [](OrvixOutputChannelOutputFunctionArbitraryWaveform& waveform, Argument) { (waveform.*member)("ARB_1"); });
}

// The readers with arguments first, then every reader of the table.
std::vector<Reader> MakeReaders() {
  using ArbWaveform = OrvixOutputChannelOutputFunctionArbitraryWaveform;
  std::vector<Reader> readers = {
      On<OrvixOutputChannelApply>([](OrvixOutputChannelApply& apply, Argument) {
        FunctionShape function{};
        double frequency = 0;
        double amplitude = 0;
        double offset = 0;
        apply.QueryOutputConfiguration(function, frequency, amplitude, offset);
      }),
      CatalogReader<&OrvixMemory::GetCatalog>(),
      CatalogReader<&OrvixMemory::GetCatalogDataFiles>(),
      CatalogReader<&OrvixMemory::GetCatalogStateFiles>(),
      {On<OrvixMemory>([](OrvixMemory& memory, Argument) { memory.UploadFile("INT:\\UP.DAT", UploadDestination()); }),
       true},
      {On<OrvixDisplay>([](OrvixDisplay& display, Argument a) {
         display.GetScreenDump(static_cast<HCopyDataFormat>(a.Value() & 1));
       }),
       true},
      {On<OrvixDisplay>([](OrvixDisplay& display, Argument a) {
         WithArray<unsigned char>(
             a, [&](auto& data) { display.GetScreenDump(static_cast<HCopyDataFormat>(a.Value() & 1), data); });
       }),
       true},
      On<OrvixStateStorage>([](OrvixStateStorage& states, Argument a) { states.IsValidState(a.Value()); }),
      On<OrvixStateStorage>([](OrvixStateStorage& states, Argument a) { states.GetStateName(a.Value()); }),
      WaveformAttributeReader<&ArbWaveform::GetAverage>(),
      WaveformAttributeReader<&ArbWaveform::GetCrestFactor>(),
      WaveformAttributeReader<&ArbWaveform::GetDataPoints>(),
      WaveformAttributeReader<&ArbWaveform::GetPeakToPeak>(),
      On<OrvixOutputChannelOutputList>([](OrvixOutputChannelOutputList& list, Argument a) {
        WithArray<double>(a, [&](auto& frequencies) { list.GetFrequencyList(frequencies); });
      }),
      On<OrvixSystem>([](OrvixSystem& system, Argument a) {
        WithArray<unsigned char>(a, [&](auto& buffer) { system.ReadBytes(buffer); });
      }),
      On<OrvixChannel>([](OrvixChannel& channel, Argument a) { channel.GetName(a.Value()); }),
      // Actions whose only answer is the status check, and the reset's completion answer.
      On<OrvixStatus>([](OrvixStatus& status, Argument) { status.Clear(); }),
      On<IviDriverUtility>([](IviDriverUtility& utility, Argument) { utility.Reset(); }),
  };
#define ORVIX_MEMBER(Class, Ret, Name, Params, Args, Q, Lock) \
  MemberReader<Class, Ret Params>(                            \
      [](auto& handle, auto... arguments) -> decltype(handle.Name(arguments...)) { return handle.Name(arguments...); }),
  const Read table[] = {
#include "driver/api/detail/MemberRows.h"
  };
  for (const Read read : table)
    if (read) readers.emplace_back(read);
  return readers;
}

const std::vector<Reader>& Readers() {
  static const std::vector<Reader> readers = MakeReaders();
  return readers;
}

// Each line with its newline is one read; a last line without newline is one more.
std::vector<std::string> Reads(std::string_view answers) {
  std::vector<std::string> reads;
  while (!answers.empty()) {
    const std::size_t end = std::min(answers.find('\n'), answers.size() - 1) + 1;
    reads.emplace_back(answers.substr(0, end));
    answers.remove_prefix(end);
  }
  return reads;
}

}  // namespace
}  // namespace Morvane::Orvix

namespace FakeVisa = Morvane::Test::FakeVisa;
using namespace Morvane::Orvix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  Morvane::Fuzz::Input input{bytes, size};
  const std::uint8_t setup = input.byte();
  const std::uint8_t plan = input.byte();
  struct Call {
    unsigned reader;
    Argument argument;
  };
  std::vector<Call> calls((plan & 0x0Fu) + 1);
  for (Call& call : calls) {
    call.reader = static_cast<unsigned>(input.byte()) << 8;
    call.reader |= input.byte();
    call.argument.byte = input.byte();
  }
  const std::string model(kModelNames[(setup & 0x1Fu) % kModelNames.size()]);
  const std::string options = setup & 0x20u ? "Simulate=false, QueryInstrStatus=true" : "Simulate=false";

  FakeVisa::Reset();
  if (setup & 0x80u) FakeVisa::SetScriptedResource("SOCKET", Morvane::Visa::VI_INTF_TCPIP);
  if (!(setup & 0x40u)) FakeVisa::QueueResponse("Morvane Technologies," + model + ",MY0001,1.0.0\n");
  const std::string_view answers(reinterpret_cast<const char*>(input.p), input.n);
  FakeVisa::QueueChunks(Reads(answers));
  try {
    Orvix driver("GPIB0::1::INSTR", true, (plan & 0x20u) != 0, options);
    // Tracing from the open on would write a failed open's trace to the working directory.
    const auto& tracing = driver.System()->Tracing();
    tracing->SetFileName("/dev/null");
    if (plan & 0x10u) {
      tracing->SetLevel(TracingLevel::Debug);
      tracing->SetEnabled(true);
    }
    Tree tree(driver);
    const auto& readers = Readers();
    for (const Call& call : calls) {
      const Reader& reader = readers[call.reader % readers.size()];
      try {
        reader.read(tree, call.argument);
      } catch (const std::exception&) {
        continue;  // the instrument's junk, refused: what a reader must do with it
      }
      REQUIRE(!reader.readsBlock || answers.find('#') != std::string_view::npos);
    }
    driver.Close();  // writes the trace kept in memory, and so drops it
  } catch (const std::exception&) {
    // An identity or reset answer that does not open the driver.
  }
  FakeVisa::Reset();
  return 0;
}
