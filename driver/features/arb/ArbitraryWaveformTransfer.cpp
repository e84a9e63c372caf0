// The arbitrary waveform node's downloads, selection, storage and setters.

#include <stdexcept>

#include "driver/features/arb/OrvixOutputChannelOutputFunctionArbitraryWaveformImpl.h"

namespace Morvane::Orvix {

using ArbWaveform = OrvixOutputChannelOutputFunctionArbitraryWaveformImpl;
using Seconds = std::chrono::duration<double>;
using Bytes = std::vector<unsigned char>;
using ByteArray = Quenly::AnyVector<unsigned char>;

namespace {

[[noreturn]] void NotBuilt(const char* operation) {
  throw std::logic_error(std::string(operation) + " is not built yet");
}

}  // namespace

void ArbWaveform::OpenArbWaveform(const std::string&) { NotBuilt("OpenArbWaveform"); }
void ArbWaveform::SelectArbWaveform(const std::string&) { NotBuilt("SelectArbWaveform"); }
void ArbWaveform::StoreArbWaveform(const std::string&) { NotBuilt("StoreArbWaveform"); }
void ArbWaveform::LoadArbWaveformDAC(const std::string&, const Bytes&) { NotBuilt("LoadArbWaveformDAC"); }
void ArbWaveform::LoadArbWaveformDAC(const std::string&, const ByteArray&) { NotBuilt("LoadArbWaveformDAC"); }
void ArbWaveform::SetFrequency(double) { NotBuilt("SetFrequency"); }
void ArbWaveform::SetFrequency(MaxMinDef) { NotBuilt("SetFrequency"); }
void ArbWaveform::SetPeriod(const Seconds&) { NotBuilt("SetPeriod"); }
void ArbWaveform::SetPeriod(MaxMinDef) { NotBuilt("SetPeriod"); }
void ArbWaveform::SynchronizeArbs() { NotBuilt("SynchronizeArbs"); }
void ArbWaveform::LoadData(const std::vector<float>&) { NotBuilt("LoadData"); }
void ArbWaveform::LoadData(const Quenly::AnyVector<float>&) { NotBuilt("LoadData"); }
void ArbWaveform::LoadDataDAC(const Bytes&) { NotBuilt("LoadDataDAC"); }
void ArbWaveform::LoadDataDAC(const ByteArray&) { NotBuilt("LoadDataDAC"); }
void ArbWaveform::SetFunctionUser() { NotBuilt("SetFunctionUser"); }
void ArbWaveform::LoadArbWaveform(const std::string&, const Bytes&) { NotBuilt("LoadArbWaveform"); }
void ArbWaveform::LoadArbWaveform(const std::string&, const ByteArray&) { NotBuilt("LoadArbWaveform"); }
std::string ArbWaveform::QueryWaveform() { NotBuilt("QueryWaveform"); }
void ArbWaveform::SelectWaveform(const std::string&, MemoryType) { NotBuilt("SelectWaveform"); }
void ArbWaveform::SetPhase(double) { NotBuilt("SetPhase"); }
void ArbWaveform::SetPhase(MaxMinDef) { NotBuilt("SetPhase"); }
void ArbWaveform::LoadDualArbWaveform(DualArbFormat, const std::string&, const Bytes&) { NotBuilt("LoadDualArbWaveform"); }
void ArbWaveform::LoadDualArbWaveform(DualArbFormat, const std::string&, const ByteArray&) {
  NotBuilt("LoadDualArbWaveform");
}
void ArbWaveform::LoadDualArbWaveformDAC(DualArbFormat, const std::string&, const Bytes&) {
  NotBuilt("LoadDualArbWaveformDAC");
}
void ArbWaveform::LoadDualArbWaveformDAC(DualArbFormat, const std::string&, const ByteArray&) {
  NotBuilt("LoadDualArbWaveformDAC");
}
void ArbWaveform::SetAdvanceClockSource(ArbAdvanceClockSource) { NotBuilt("SetAdvanceClockSource"); }
void ArbWaveform::SetInterpolationEnabled(ArbWaveformInterpolation) { NotBuilt("SetInterpolationEnabled"); }
void ArbWaveform::SetSymmetricAmplitude(double) { NotBuilt("SetSymmetricAmplitude"); }
void ArbWaveform::SetPhaseUnit(AngleUnits) { NotBuilt("SetPhaseUnit"); }

}  // namespace Morvane::Orvix
