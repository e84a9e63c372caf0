#pragma once

// The length of the blocks the conversion kernels run their plain loops in (KernelDrivers.h,
// and the complex pairs' block forms of ComplexBlocks.h): g++ vectorises a loop of known trip
// count at -O2 where it leaves an open loop scalar.

#include <cstddef>

namespace Morvane::Lumo::Internal::Detail {

inline constexpr std::size_t kBlock = 16;

}  // namespace Morvane::Lumo::Internal::Detail
