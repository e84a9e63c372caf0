// Drives random sequences of the flat variant functions over a small pool of handles: shares
// are taken, consumed and given back as the functions document, so ASan/LSan catch any crash,
// overrun or leaked object; every failure must come back as a record, never as an exception,
// and with the function's zero result.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "core/variant/ZVariantData.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/FakeExternalStorage.h"

using namespace Morvane::Lumo;
using namespace Morvane::Lumo::Internal;

namespace {

using Morvane::Fuzz::Input;

// The 25 codes with an element type, and a few without.
constexpr std::uint16_t kCodes[] = {0x0004, 0x4004, 0x0005, 0x4005, 0x0006, 0x4006, 0x0002, 0x0001, 0x8004,
                                    0xC004, 0x8005, 0xC005, 0x8006, 0xC006, 0x8007, 0xC007, 0xC003, 0x0010,
                                    0x8002, 0x8001, 0x0030, 0x0040, 0x0007, 0x4007, 0x4003, 0x0000, 0x0020,
                                    0x0050, 0x0003, 0x8000};
constexpr std::size_t kPool = 6;
constexpr std::size_t kMaxStrings = 8;

struct Session {
  Input in;
  std::array<IVariantData*, kPool> slots{};
  std::vector<std::unique_ptr<Morvane::Test::FakeExternalStorage<double>>> storages;
  std::vector<bool> detached;
  alignas(16) std::uint8_t bytes[64 * 16] = {};
  // Empty strings: this program uses no ZString member that the library has to provide.
  ZString strings[kMaxStrings];
  std::vector<std::uint64_t> extents;
  CApiErrorInfo info{};

  WellKnownType code() { return WellKnownType(kCodes[in.byte() % std::size(kCodes)]); }
  DataOrdering ordering() { return DataOrdering(in.byte() % 3); }
  ConversionMode mode() { return ConversionMode(in.byte() % 4); }
  std::size_t slot() { return in.byte() % kPool; }

  ArrayDimensionsView dims() {
    extents.assign(in.byte() % 4, 0);
    for (auto& e : extents) e = in.byte() % 5;
    return extents;
  }

  // Element bytes to copy from; bool parts are kept 0 or 1 and strings are real strings.
  const void* elementsFor(WellKnownType c) {
    if (c.code() == 0x0010) return strings;
    const bool boolParts = c.code() == 0x4003 || c.code() == 0xC003;
    for (auto& b : bytes) b = boolParts ? in.byte() & 1 : in.byte();
    return bytes;
  }

  // A failure is a named record with the zero result; success leaves the record clear.
  template <class R>
  bool succeeded(R result) {
    if (info.exceptionType == nullptr) return true;
    REQUIRE(std::strlen(info.message) <= kCApiMessageMax);
    REQUIRE(result == R{});
    return false;
  }
  bool succeeded() { return info.exceptionType == nullptr; }

  // A new share goes into an empty slot; without one it is given back at once.
  void keep(IVariantData* data) {
    for (auto& s : slots)
      if (s == nullptr) {
        s = data;
        return;
      }
    ZVariantData_C_API_destruct(&info, data);
  }

  void step();
  void touch(IVariantData* data);
  ~Session();
};

std::size_t elementSize(WellKnownType c) {
  static constexpr std::size_t kReal[] = {0, 8, 4, 1, 1, 2, 4, 8};  // by the low bits
  if (c.code() == 0x0010) return sizeof(ZString);
  if (c.code() == 0x0030 || c.code() == 0x0040) return 16;
  const std::size_t real = kReal[c.code() & 0x7];
  return (c.code() & 0x8000) != 0 ? 2 * real : real;
}

// Reads every element the shape addresses, byte by byte, so ASan sees any overrun.
void Session::touch(IVariantData* data) {
  const WellKnownType c = ZVariantData_C_API_wellKnownDataType(&info, data);
  const ArrayDimensionsView d = ZVariantData_C_API_dimensions(&info, data);
  const std::size_t allocated = ZVariantData_C_API_numberAllocatedElements(&info, data);
  const auto* first = static_cast<const volatile std::uint8_t*>(ZVariantData_C_API_constStoredData(&info, data));
  REQUIRE(succeeded());
  std::uint64_t n = d.count == 0 ? 0 : 1;
  for (std::uint64_t e : d) n *= e;
  REQUIRE(n <= allocated);
  const std::size_t size = elementSize(c);
  for (std::uint64_t i = 0; i < n * size && first != nullptr; ++i) (void)first[i];
}

void Session::step() {
  const std::size_t a = slot(), b = slot();
  IVariantData*& x = slots[a];
  IVariantData*& y = slots[b];
  switch (in.byte() % 20) {
    case 0:
      keep(ZVariantData_C_API_constructNull());
      break;
    case 1: {
      const WellKnownType c = code();
      IVariantData* r = ZVariantData_C_API_constructScalar(&info, elementsFor(c), c);
      if (succeeded(r)) keep(r);
      break;
    }
    case 2: {
      const WellKnownType c = code();
      const std::size_t limit = c.code() == 0x0010 ? kMaxStrings : 64;
      const std::size_t count = in.byte() % (limit + 1);
      const ArrayDimensionsView d = dims();
      IVariantData* r = ZVariantData_C_API_constructArray(&info, elementsFor(c), c, count, d, ordering());
      if (succeeded(r)) keep(r);
      break;
    }
    case 3: {
      const WellKnownType c = code();
      const ArrayDimensionsView d = dims();
      IVariantData* r = ZVariantData_C_API_createWithAllocatedArray(&info, c, d, ordering());
      if (succeeded(r)) keep(r);
      break;
    }
    case 4: {
      const ArrayDimensionsView d = dims();
      auto storage = std::make_unique<Morvane::Test::FakeExternalStorage<double>>(
          std::vector<double>(64, 1.5), std::vector<std::uint64_t>(d.begin(), d.end()));
      storage->ordering = DataOrdering(in.byte() % 2);
      IVariantData* r = ZVariantData_C_API_createWithExternalStorage(&info, storage.get());
      REQUIRE(succeeded(r));
      storages.push_back(std::move(storage));
      detached.push_back(false);
      keep(r);
      break;
    }
    case 5:
    case 6:
      if (x != nullptr) {
        IVariantData* r = in.byte() % 2 ? ZVariantData_C_API_constructTransmuteComplexToRealVariant(&info, x)
                                        : ZVariantData_C_API_constructTransmuteRealToComplexVariant(&info, x);
        if (succeeded(r)) x = r;  // the view took over the share
      }
      break;
    case 7:
      if (x != nullptr) {
        IVariantData* r = ZVariantData_C_API_copy(&info, x);
        REQUIRE(succeeded(r) && r == x);
        keep(r);
      }
      break;
    case 8:
      ZVariantData_C_API_destruct(&info, x);
      REQUIRE(succeeded());
      x = nullptr;
      break;
    case 9:
      if (x != nullptr) touch(x);
      break;
    case 10:
      if (x != nullptr) {
        void* elements = nullptr;
        IVariantData* r = ZVariantData_C_API_mutableStoredData(&info, x, &elements);
        if (!succeeded(r)) break;
        x = r;
        const WellKnownType c = ZVariantData_C_API_wellKnownDataType(&info, x);
        if (elements != nullptr && c.code() != 0x0010 && ZVariantData_C_API_numberAllocatedElements(&info, x) > 0)
          *static_cast<std::uint8_t*>(elements) = 0;  // a valid first byte for every plain type
      }
      break;
    case 11:
      if (x != nullptr) {
        IVariantData* r = ZVariantData_C_API_convertDataTo(&info, x, code(), mode());
        if (succeeded(r) && r != nullptr) keep(r);
      }
      break;
    case 12:
      if (x != nullptr) {
        IVariantData* r = ZVariantData_C_API_reorderData(&info, x, ordering());
        if (succeeded(r)) x = r;
      }
      break;
    case 13:
      if (x != nullptr) {
        const ArrayDimensionsView d = dims();
        ZVariantData_C_API_reshapeNoRealloc(&info, x, d);
      }
      break;
    case 14:
      if (x != nullptr && y != nullptr) {
        const ArrayDimensionsView d = dims();
        IVariantData* r = ZVariantData_C_API_reshapeToZVariant(&info, x, y, d, ordering());
        if (succeeded(r)) y = r;  // y's share was consumed
      }
      break;
    case 15:
      if (x != nullptr && y != nullptr) (void)succeeded(ZVariantData_C_API_isIdenticalTo(&info, x, y));
      break;
    case 16:
      if (x != nullptr && y != nullptr) {
        const bool equivalent = ZVariantData_C_API_isEquivalentTo(&info, x, y, mode());
        REQUIRE(succeeded(equivalent));  // conversion and comparison failures answer false
      }
      break;
    case 17:
      // Detach an adaptor that is still attached (its callback is cleared when it goes).
      for (std::size_t i = 0; i < storages.size(); ++i)
        if (!detached[i] && storages[i]->detachCallback) {
          storages[i]->detachCallback();
          detached[i] = true;
          break;
        }
      break;
    default:
      if (x != nullptr) {
        (void)ZVariantData_C_API_isScalarStorage(&info, x);
        (void)ZVariantData_C_API_dataOrdering(&info, x);
        REQUIRE(succeeded());
      }
      break;
  }
}

Session::~Session() {
  for (IVariantData* s : slots) ZVariantData_C_API_destruct(&info, s);
  for (const auto& storage : storages) REQUIRE(storage->releases <= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Session session{Input{data, size}};
  for (int steps = 0; steps < 64 && session.in.n > 0; ++steps) session.step();
  return 0;
}
