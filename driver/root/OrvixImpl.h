#pragma once

// The driver node: the top of the driver's own tree, under the root node. It builds the driver
// logger from the options, opens the session, creates the feature-area children, and on Close
// closes the I/O and writes the trace kept in memory to the trace file.

#include <memory>
#include <string>
#include <vector>

#include "driver/OrvixApiExport.h"
#include "driver/api/ImplSupers.h"
#include "driver/framework/DriverNode.h"
#include "driver/framework/OrvixZad.h"
#include "driver/framework/TraceFile.h"
#include "driver/root/IviInherentNodes.h"
#include "logging/ILogger.h"

namespace Morvane::Orvix {

// The driver logger "MvLogger": a memory appender always, the UDP appender too with
// "UdpLogEnabled"; level Debug with "Trace", otherwise Off.
ORVIX_API std::shared_ptr<Quenly::ILogger> ConfigureLogging(const std::string& options);

class ORVIX_API OrvixImplSuper : public DriverNode {
 public:
  explicit OrvixImplSuper(const std::shared_ptr<DriverNode>& parent);
  ~OrvixImplSuper() override;

  virtual void Close() = 0;
  virtual void GetDynamicRepCapNames(const std::string& repCapName, std::vector<std::string>& names) = 0;

  // Takes `session` as the owning reference; with `propagate`, writes the bare pointer into every
  // node below.
  void SetSession(const std::shared_ptr<OrvixZad>& session, bool propagate);
  [[nodiscard]] const std::shared_ptr<OrvixZad>& GetSessionPointer() const { return session; }

  // The twelve children, each a pair (node, handle) in declaration order: Get<Accessor>Node()
  // and Get<Accessor>Handle(), set by Initialize.
#define ORVIX_ROOT_CHILD(Accessor, Class)                                                                \
  [[nodiscard]] const std::shared_ptr<Class##ImplSuper>& Get##Accessor##Node() const { return m##Accessor##Node; } \
  [[nodiscard]] const std::shared_ptr<Class>& Get##Accessor##Handle() const { return m##Accessor##Handle; }
#include "driver/api/members.def"

 protected:
  // One step of Initialize: the child node with a non-owning session pointer, its own
  // Initialize, then its handle bound to it.
  template <class Node, class Handle, class NodeBase>
  void CreateChild(bool initialize, std::shared_ptr<NodeBase>& node, std::shared_ptr<Handle>& handle);

  std::shared_ptr<OrvixZad> session;
  std::shared_ptr<Quenly::ILogger> logger;
#define ORVIX_ROOT_CHILD(Accessor, Class)            \
  std::shared_ptr<Class##ImplSuper> m##Accessor##Node; \
  std::shared_ptr<Class> m##Accessor##Handle;
#include "driver/api/members.def"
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
