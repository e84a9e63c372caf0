#pragma once

// The value rules of the modulation nodes' keyword setters, shared by their rows (`accepts`):
// true lets the value through to its keyword conversion, false refuses it with
// "Invalid Argument". A value outside its enumeration passes a rule that only refuses named
// values (and then fails in the keyword conversion); a rule that accepts only named values
// refuses it.

#include <cstdint>
#include <string>

#include "driver/api/Enumerations.h"
#include "driver/features/OperationRow.h"

namespace Morvane::Orvix::ModulationRules {

template <class E>
constexpr bool Is(std::int64_t value, E member) {
  return value == static_cast<std::int64_t>(member);
}
inline bool IsSingleChannel(const std::string& model) { return kSingleChannelModels.Contains(model); }
inline bool IsStu(const std::string& model) { return kStuModels.Contains(model); }

// Default refused by both MaxMinDef operations on the single-channel models.
inline constexpr DefaultCheck kNoDefaultOnSingleChannel = RefuseDefaultOn(kSingleChannelModels);

// ---- ModulationSource ----

// External refused on the STU models.
inline bool NoExternalOnStu(std::int64_t value, const std::string& model) {
  return !(Is(value, ModulationSource::External) && IsStu(model));
}
// Besides: the channel sources refused on the single-channel models.
inline bool NoExternalOnStuNoChannelOnSingle(std::int64_t value, const std::string& model) {
  return NoExternalOnStu(value, model) &&
         !(IsSingleChannel(model) && (Is(value, ModulationSource::Channel1) || Is(value, ModulationSource::Channel2)));
}
// Besides: only Internal and External on the single-channel models.
inline bool NoExternalOnStuOnlyInternalOrExternalOnSingle(std::int64_t value, const std::string& model) {
  return NoExternalOnStu(value, model) &&
         (!IsSingleChannel(model) || Is(value, ModulationSource::Internal) || Is(value, ModulationSource::External));
}
// Keying: only Internal and External, and External not on the STU models.
inline bool OnlyInternalOrExternalNoExternalOnStu(std::int64_t value, const std::string& model) {
  return NoExternalOnStu(value, model) && (Is(value, ModulationSource::Internal) || Is(value, ModulationSource::External));
}

// ---- Waveform ----

inline bool NoUser(std::int64_t value, const std::string& /*model*/) { return !Is(value, Waveform::User); }
// User only on the single-channel models, which refuse PRBS and ARB.
inline bool UserOnlyOnSingleNoPrbsOrArbThere(std::int64_t value, const std::string& model) {
  if (!IsSingleChannel(model)) return !Is(value, Waveform::User);
  return !Is(value, Waveform::PRBS) && !Is(value, Waveform::ARB);
}
// User only on the single-channel models, which refuse the ramps, PRBS and ARB.
inline bool UserOnlyOnSingleNoRampPrbsOrArbThere(std::int64_t value, const std::string& model) {
  return UserOnlyOnSingleNoPrbsOrArbThere(value, model) &&
         !(IsSingleChannel(model) && (Is(value, Waveform::Ramp) || Is(value, Waveform::NRamp)));
}
// User only on the single-channel models, which accept nothing but Sinusoid to Noise and User.
inline bool UserOnlyOnSingleOnlySinusoidToNoiseThere(std::int64_t value, const std::string& model) {
  if (!IsSingleChannel(model)) return !Is(value, Waveform::User);
  return (value >= static_cast<std::int64_t>(Waveform::Sinusoid) && value <= static_cast<std::int64_t>(Waveform::Noise)) ||
         Is(value, Waveform::User);
}

// ---- AngleUnits ----

// Sample refused everywhere; only Degree and Radian on the single-channel models.
inline bool PhaseUnit(std::int64_t value, const std::string& model) {
  if (Is(value, AngleUnits::Sample)) return false;
  return !IsSingleChannel(model) || Is(value, AngleUnits::Degree) || Is(value, AngleUnits::Radian);
}

}  // namespace Morvane::Orvix::ModulationRules
