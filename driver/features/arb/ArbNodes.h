#pragma once

// The nodes of a channel's arbitrary waveform, its sample rate and coupling and its dual arbitrary
// waveform corrections. Each class is its generated declarations (ORVIX_NODE_OVERRIDES), Initialize
// where it has children, and what else is particular to it; what the node does is said in its .cpp,
// what it sends in its rows file.

#include <chrono>
#include <string>
#include <vector>

#include "driver/features/FeatureNode.h"
#include "driver/features/arb/ArbTraceText.h"

namespace Morvane::Orvix {

// The dual arbitrary waveform corrections of a channel.
class ORVIX_API OrvixOutputChannelOutputFunctionArbitraryWaveformDualArbCorrectionsImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionArbitraryWaveformDualArbCorrectionsImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutputFunctionArbitraryWaveformDualArbCorrections)
};

// The sample-rate coupling between the channels.
class ORVIX_API OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCouplingImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCouplingImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutputFunctionArbitraryWaveformSRateCoupling)
};

// The sample rate of a channel's arbitrary waveform.
class ORVIX_API OrvixOutputChannelOutputFunctionArbitraryWaveformSRateImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionArbitraryWaveformSRateImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  void Initialize(bool flag) override;
  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutputFunctionArbitraryWaveformSRate)
};

// The arbitrary waveform node of a channel's output function.
class ORVIX_API OrvixOutputChannelOutputFunctionArbitraryWaveformImpl final
    : public FeatureNode<OrvixOutputChannelOutputFunctionArbitraryWaveformImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  // The sample-rate node first, then the corrections node.
  void Initialize(bool flag) override;

  ORVIX_NODE_OVERRIDES(OrvixOutputChannelOutputFunctionArbitraryWaveform)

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
