#pragma once

// The driver node: the top of the driver's own tree, under the root node. It builds the driver
// logger from the options, opens the session, creates the feature-area children, and on Close
// closes the I/O and writes the trace kept in memory to the trace file.

#include <memory>
#include <string>
#include <vector>

#include "driver/OrvixApiExport.h"
#include "driver/framework/DriverNode.h"
#include "driver/framework/IviInherentNodes.h"
#include "driver/framework/OrvixZad.h"
#include "logging/ILogger.h"

namespace Morvane::Orvix {

// The driver logger "MvLogger": a memory appender always, the UDP appender too with
// "UdpLogEnabled"; level Debug with "Trace", otherwise Off.
ORVIX_API std::shared_ptr<Quenly::ILogger> ConfigureLogging(const std::string& options);

// The trace file that Close appends to until the tracing switch names another.
inline constexpr const char* kDefaultTraceFileName = "Orvix_LogOutput.txt";

class ORVIX_API OrvixImplSuper : public DriverNode {
 public:
  explicit OrvixImplSuper(const std::shared_ptr<DriverNode>& parent);
  ~OrvixImplSuper() override;

  virtual void Close() = 0;
  virtual void GetDynamicRepCapNames(const std::string& repCapName, std::vector<std::string>& names) = 0;

  // Takes `session` as the owning reference; with `propagate`, writes the bare pointer into every
  // node below, in creation order.
  void SetSession(const std::shared_ptr<OrvixZad>& session, bool propagate);
  [[nodiscard]] const std::shared_ptr<OrvixZad>& GetSessionPointer() const { return session; }

  // The children, in declaration order. The public handles that pair with them are bound by the
  // public API layer; areas whose nodes do not exist yet have no field here.
  [[nodiscard]] const std::shared_ptr<IviDriverIdentityImpl>& GetIdentityNode() const { return identity; }
  [[nodiscard]] const std::shared_ptr<IviDriverOperationImpl>& GetOperationNode() const { return operation; }
  [[nodiscard]] const std::shared_ptr<IviDriverUtilityImpl>& GetUtilityNode() const { return utility; }

 protected:
  // Steps of child creation: the node under this one with a non-owning session pointer, then
  // its own Initialize.
  template <class Node>
  std::shared_ptr<Node> CreateChild(bool initialize);

  std::shared_ptr<OrvixZad> session;
  std::shared_ptr<Quenly::ILogger> logger;
  std::shared_ptr<IviDriverIdentityImpl> identity;
  std::shared_ptr<IviDriverOperationImpl> operation;
  std::shared_ptr<IviDriverUtilityImpl> utility;
};

class ORVIX_API OrvixImpl final : public OrvixImplSuper {
 public:
  OrvixImpl(const std::shared_ptr<DriverNode>& parent, const std::string& resourceName, bool idQuery, bool reset,
            const std::string& options);
  OrvixImpl(const std::shared_ptr<DriverNode>& parent, const std::string& resourceName, bool idQuery, bool reset);
  ~OrvixImpl() override;

  std::shared_ptr<Quenly::ILogger> GetLogger() override { return logger; }
  // Creates the children in their fixed order and passes `initialize` on to each.
  void Initialize(bool initialize) override;
  // Closes the session's I/O and, with tracing on, appends the kept trace to the trace file;
  // then closes the appenders.
  void Close() override;
  // Leaves `names` as it is.
  void GetDynamicRepCapNames(const std::string& repCapName, std::vector<std::string>& names) override;

 private:
  std::string TraceFileName();
};

}  // namespace Morvane::Orvix
