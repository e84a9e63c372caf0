#pragma once

// The arbitrary waveform node of a channel's output function: the waveform memory (catalogs,
// free points, copy, delete, clear), the attributes of stored waveforms, the settings of the
// arbitrary function, waveform downloads and sequences. Parent of the sample-rate node and the
// dual arbitrary waveform corrections.
//
// Its operations live in three files: this node's settings, memory, attributes and sequences in
// OrvixOutputChannelOutputFunctionArbitraryWaveformImpl.cpp, the downloads, selection and
// storage in ArbitraryWaveformTransfer.cpp. Array arguments trace through ArbTraceText.h.

#include <chrono>
#include <string>
#include <vector>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"
#include "driver/features/arb/ArbTraceText.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixOutputChannelOutputFunctionArbitraryWaveformImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionArbitraryWaveformImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixOutputChannelOutputFunctionArbitraryWaveformImpl() override;

  // The sample-rate node first, then the corrections node.
  void Initialize(bool flag) override;

  void Clear() override;
  void OpenArbWaveform(const std::string& filename) override;
  void SelectArbWaveform(const std::string& fileName) override;
  void StoreArbWaveform(const std::string& fileName) override;
  void LoadArbWaveformDAC(const std::string& name, const std::vector<unsigned char>& data) override;
  void LoadArbWaveformDAC(const std::string& name, const Quenly::AnyVector<unsigned char>& data) override;
  void SetFrequency(double value) override;
  void SetFrequency(MaxMinDef value) override;
  double GetFrequency() const override;
  // Default: outside simulation the default is set first, so it stays set on the instrument.
  double GetFrequency(MaxMinDef value) override;
  void SetPeriod(const std::chrono::duration<double>& value) override;
  void SetPeriod(MaxMinDef value) override;
  std::chrono::duration<double> GetPeriod() override;
  // Default as GetFrequency.
  std::chrono::duration<double> GetPeriod(MaxMinDef value) override;
  // The first name of the catalog only (not split into a list); "0" in simulation until stored.
  std::string GetCatalog() override;
  void SynchronizeArbs() override;
  void LoadData(const std::vector<float>& data) override;
  void LoadData(const Quenly::AnyVector<float>& data) override;
  void CopyData(const std::string& destination) override;
  void LoadDataDAC(const std::vector<unsigned char>& data) override;
  void LoadDataDAC(const Quenly::AnyVector<unsigned char>& data) override;
  void DeleteArbWaveform(const std::string& arbName) override;
  void DeleteAllArbs() override;
  std::string GetCatalogNonVolatile() override;
  std::string GetCatalogAll() override;
  void SetFunctionUser() override;
  void LoadArbWaveform(const std::string& name, const std::vector<unsigned char>& data) override;
  void LoadArbWaveform(const std::string& name, const Quenly::AnyVector<unsigned char>& data) override;
  std::string QueryWaveform() override;
  void SelectWaveform(const std::string& name, MemoryType memory) override;
  void SetPhase(double value) override;
  void SetPhase(MaxMinDef value) override;
  double GetPhase() const override;
  // Default is refused ("Invalid Argument"): there is no default emulation for the phase.
  double GetPhase(MaxMinDef value) override;
  // The attributes of a stored waveform, on every model: bare with the name unquoted on the
  // single-channel models, else in the channel form with the name quoted.
  double GetAverage(const std::string& arbName) override;
  double GetCrestFactor(const std::string& arbName) override;
  int GetDataPoints(const std::string& arbName) override;
  double GetPeakToPeak(const std::string& arbName) override;
  // A descriptor the caller built, sent as one block; the status check follows.
  void CreateArbSequence(const std::vector<unsigned char>& blockDescriptor) override;
  void CreateArbSequence(const Quenly::AnyVector<unsigned char>& blockDescriptor) override;
  // Builds the descriptor: "<sequenceName>", then per step (markerPoint's count)
  // "<name>",<repeat count>,"<play control>","<marker mode>",<marker point>. The step names are
  // arbName split at commas, used again from the first when there are fewer names than steps.
  // Sent as one block without a status check, whatever the session's setting.
  void CreateArbSequence(const std::string& sequenceName, const std::string& arbName,
                         const std::vector<double>& repeatCount, const std::vector<ArbitraryPlayControl>& playControl,
                         const std::vector<ArbitraryMarkerMode>& markerMode,
                         const std::vector<int>& markerPoint) override;
  void CreateArbSequence(const std::string& sequenceName, const std::string& arbName,
                         const Quenly::AnyVector<double>& repeatCount,
                         const Quenly::AnyVector<ArbitraryPlayControl>& playControl,
                         const Quenly::AnyVector<ArbitraryMarkerMode>& markerMode,
                         const Quenly::AnyVector<int>& markerPoint) override;
  void LoadDualArbWaveform(DualArbFormat format, const std::string& name,
                           const std::vector<unsigned char>& data) override;
  void LoadDualArbWaveform(DualArbFormat format, const std::string& name,
                           const Quenly::AnyVector<unsigned char>& data) override;
  void LoadDualArbWaveformDAC(DualArbFormat format, const std::string& name,
                              const std::vector<unsigned char>& data) override;
  void LoadDualArbWaveformDAC(DualArbFormat format, const std::string& name,
                              const Quenly::AnyVector<unsigned char>& data) override;
  ArbAdvanceClockSource GetAdvanceClockSource() override;
  void SetAdvanceClockSource(ArbAdvanceClockSource value) override;
  ArbWaveformInterpolation GetInterpolationEnabled() override;
  void SetInterpolationEnabled(ArbWaveformInterpolation value) override;
  int GetAvailablePoints() const override;
  double GetNumberOfPoints() const override;
  // The first token of the answer; "0" in simulation until set.
  std::string GetSelectedWaveform() override;
  double GetSymmetricAmplitude() const override;
  void SetSymmetricAmplitude(double value) override;
  int GetAvailablePointsNonVolatile() const override;
  AngleUnits GetPhaseUnit() override;
  void SetPhaseUnit(AngleUnits value) override;

 private:
  // A named download (LoadArbWaveform, LoadArbWaveformDAC): "FORM:BORD NORM", then `command`
  // with the name and the block.
  template <class Bytes>
  void LoadNamed(const char* operation, const char* command, const std::string& name, const Bytes& data);
  // A dual-channel download: "FORM:BORD NORM", the sample order, then `command` with the name
  // (quoted when `quoteName`) and the block.
  template <class Bytes>
  void LoadDual(const char* operation, const char* command, bool quoteName, DualArbFormat format,
                const std::string& name, const Bytes& data);
  // The volatile waveform of the single-channel models, as values or as DAC codes.
  template <class Floats>
  void LoadValues(const Floats& data);
  template <class Bytes>
  void LoadCodes(const Bytes& data);
  // A file or waveform name in double quotes as the one argument of `command`.
  void SendQuotedName(const char* operation, const char* traceName, const char* command, const std::string& name);
  // One attribute query of a stored waveform (see GetAverage).
  template <class R>
  R Attribute(const char* operation, const char* bare, const char* channelForm, const std::string& arbName);
  // A caller's descriptor bytes, sent as one block.
  template <class Bytes>
  void SendSequence(const Bytes& blockDescriptor);
  // A descriptor built from the steps, after the call line (traced from the same views).
  void BuildSequence(const std::string& sequenceName, const std::string& arbName,
                     const ArbTrace::ArrayView<double>& repeatCount,
                     const ArbTrace::ArrayView<ArbitraryPlayControl>& playControl,
                     const ArbTrace::ArrayView<ArbitraryMarkerMode>& markerMode,
                     const ArbTrace::ArrayView<int>& markerPoint);
};

}  // namespace Morvane::Orvix
