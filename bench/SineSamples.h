#pragma once

// A waveform as a caller packs it for a block download: float32 samples of a sine wave of
// amplitude 1, most significant byte first (as sent after "FORM:BORD NORM"). Every sample in
// [0.5, 1] starts with the byte 0x3F ("?"), a third of the samples, so about one byte in 12 is a
// "?", in runs of every fourth byte over a third of each period; the other bytes take most values,
// newlines and ";" among them.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace Morvane::Bench {

// `bytes` of samples (a whole number of them; any remainder stays zero), `periods` periods.
template <class Bytes>
Bytes BigEndianSine(std::size_t bytes, int periods = 16) {
  Bytes data(bytes, 0);
  const std::size_t samples = bytes / 4;
  for (std::size_t i = 0; i < samples; ++i) {
    const double phase = 2 * std::numbers::pi * periods * static_cast<double>(i) / static_cast<double>(samples);
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(std::sin(phase)));
    for (int b = 0; b < 4; ++b) data[4 * i + b] = static_cast<typename Bytes::value_type>(bits >> (24 - 8 * b));
  }
  return data;
}

}  // namespace Morvane::Bench
