#pragma once

// The nodes of the instrument services. Each class is its generated declarations
// (ORVIX_NODE_OVERRIDES), Initialize where it has children, and what else is particular to it; what
// the node does is said in its .cpp, what it sends in its rows file.

#include <string>
#include <vector>

#include "driver/features/FeatureNode.h"
#include "driver/framework/TraceFile.h"

namespace Morvane::Orvix {

// Calibration.
class ORVIX_API OrvixCalibrationImpl final : public FeatureNode<OrvixCalibrationImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixCalibration)
};

// The driver-wide channel interface.
class ORVIX_API OrvixChannelImpl final : public FeatureNode<OrvixChannelImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixChannel)
};

// The reference oscillator.
class ORVIX_API OrvixReferenceOscillatorImpl final : public FeatureNode<OrvixReferenceOscillatorImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixReferenceOscillator)
};

// The standard event register.
class ORVIX_API OrvixStatusStandardEventImpl final : public FeatureNode<OrvixStatusStandardEventImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixStatusStandardEvent)
};

// The classic register container.
class ORVIX_API OrvixStatusClassicImpl final : public FeatureNode<OrvixStatusClassicImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  void Initialize(bool flag) override;
  ORVIX_NODE_OVERRIDES(OrvixStatusClassic)
};

// The classic operation register.
class ORVIX_API OrvixStatusClassicOperationImpl final : public FeatureNode<OrvixStatusClassicOperationImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixStatusClassicOperation)
};

// The classic questionable register.
class ORVIX_API OrvixStatusClassicQuestionableImpl final
    : public FeatureNode<OrvixStatusClassicQuestionableImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixStatusClassicQuestionable)
};

// The STU operation register.
class ORVIX_API OrvixStatusOperationImpl final : public FeatureNode<OrvixStatusOperationImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixStatusOperation)
};

// The STU questionable register.
class ORVIX_API OrvixStatusQuestionableImpl final : public FeatureNode<OrvixStatusQuestionableImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixStatusQuestionable)
};

// System operations.
class ORVIX_API OrvixSystemImpl final : public FeatureNode<OrvixSystemImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  void Initialize(bool flag) override;
  ORVIX_NODE_OVERRIDES(OrvixSystem)
};

// The front-panel display.
class ORVIX_API OrvixDisplayImpl final : public FeatureNode<OrvixDisplayImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixDisplay)

 private:
  // The steps of both screen dump forms up to the status check; `read` parses the reply.
  template <class ReadInto>
  void ReadScreenDump(HCopyDataFormat dataFormat, ReadInto&& read);
};

namespace MemoryRows {
struct NameOperation;
}

// A catalog reply "used,free,entries...": the text before the first comma, the text up to the
// second, and the rest (quotes and inner commas kept); the numbers by atoll rules, saturated at
// the int64 limits: "1.5E+3,20480,\"a\",\"b\"" => 1, 20480, "\"a\",\"b\"".
struct CatalogReply {
  double memoryUsed;
  double memoryFree;
  std::string listOfFiles;
};

ORVIX_API CatalogReply ParseCatalogReply(const std::string& line);

// The instrument's mass memory.
class ORVIX_API OrvixMemoryImpl final : public FeatureNode<OrvixMemoryImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixMemory)

 private:
  using NameOperation = MemoryRows::NameOperation;

  // Steps 1 and 2: the call line with the one or two names, then the model gate.
  void TraceAndGate(const NameOperation& operation, const std::string& first, const std::string* second);
  // The command started with the names as quoted SCPI strings (CR, LF or NUL: "Invalid Argument",
  // nothing sent); the caller sends it.
  std::shared_ptr<FormattedIo> StartQuoted(const char* command, bool query, const std::string& first,
                                           const std::string* second = nullptr);
  // A whole command without reply.
  void SendNames(const NameOperation& operation, const std::string& first, const std::string* second = nullptr);
  void ReadCatalog(const NameOperation& operation, const std::string& folderName, double& memoryUsed,
                   double& memoryFree, std::string& listOfFiles);
};

// The instrument's stored states.
class ORVIX_API OrvixStateStorageImpl final : public FeatureNode<OrvixStateStorageImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixStateStorage)

 private:
  // A query with the location number as argument, traced under the row's valueName; the result
  // traced as "ret".
  template <class R>
  R QueryLocation(const OperationRow& row, const OperationName& operation, int state);
};

// The status node.
class ORVIX_API OrvixStatusImpl final : public FeatureNode<OrvixStatusImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  // Standard event, classic, STU operation, STU questionable.
  void Initialize(bool flag) override;

  ORVIX_NODE_OVERRIDES(OrvixStatus)

 private:
  // Service requests and the serial poll need an IEEE 488.2 connection: on a raw socket (or a
  // serial line) traces "  <reason>" at level 70 and throws OperationNotSupportedException
  // "<method>() - <reason>".
  void RefuseNon4882(const char* method, const char* reason);
};

// The tracing switch.
class ORVIX_API OrvixSystemTracingImpl final : public FeatureNode<OrvixSystemTracingImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ORVIX_NODE_OVERRIDES(OrvixSystemTracing)

 private:
  bool IsOn() const;

  TracingLevel level = TracingLevel::Info;
  std::string fileName = kDefaultTraceFileName;
};

}  // namespace Morvane::Orvix
