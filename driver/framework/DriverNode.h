#pragma once

// The base of every implementation node of the driver tree. It answers, for every node, the way
// up to the parent and the root, the driver logger, the driver-wide recursive mutex, the
// repeated capability a node lies in, and the connected model with its model gate.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "driver/OrvixApiExport.h"
#include "logging/ILogger.h"

namespace Morvane::OstrelLibraries {

class ORVIX_API DriverNode : public std::enable_shared_from_this<DriverNode> {
 public:
  // An empty parent makes a root. Nodes are created with std::make_shared so that
  // shared_from_this works on them.
  explicit DriverNode(const std::shared_ptr<DriverNode>& parent);
  DriverNode(const DriverNode&) = delete;
  DriverNode& operator=(const DriverNode&) = delete;
  virtual ~DriverNode();

  // The root's logger; the topmost node of a tree answers it itself.
  virtual std::shared_ptr<Quenly::ILogger> GetLogger();
  // Called once after the node is bound to its handle; nodes with children create them here.
  virtual void Initialize(bool initialize);
  // The root's mutex; every node of a tree answers with the same one.
  virtual std::recursive_mutex& GetDriverMutex();
  // The repeated capability `level` steps up (level 0: the nearest at or above this node);
  // -1 / "" when there is none at that level.
  virtual int GetRCIndex(int level);
  virtual std::string GetRCName(int level);
  virtual std::string GetInstrumentModel();
  // Exact comparison: same length, same bytes.
  virtual bool IsInstrumentModel(const std::string& model);
  // The model gate: throws OperationNotSupportedException (after an Error line when `log`) when
  // the connected model is in `unsupportedModels`.
  virtual void CheckModelSupported(const std::vector<std::string>& unsupportedModels,
                                   const std::string& operation, bool log);

  // Throws NullPointerException when the parent link is empty or the parent has gone.
  std::shared_ptr<DriverNode> GetParent();
  // The topmost node reached through the parent links (this node when it has none).
  std::shared_ptr<DriverNode> GetRoot();

 private:
  std::weak_ptr<DriverNode> mpParent;
};

// One call into the tree from a public handle, for as long as this object lives: the tree is held
// from before the driver mutex is taken until after it is released. A call that has begun thus
// finishes on a live tree even when another thread drops the last reference to the driver
// meanwhile (the tree then goes with this object, on this thread); a node whose tree has gone
// fails as GetDriverMutex does. Between calls a handle holds nothing above its node.
class DriverCall {
 public:
  explicit DriverCall(DriverNode& node) : tree(node.GetRoot()), lock(node.GetDriverMutex()) {}
  DriverCall(const DriverCall&) = delete;
  DriverCall& operator=(const DriverCall&) = delete;

 private:
  std::shared_ptr<DriverNode> tree;  // declared first: released last
  std::lock_guard<std::recursive_mutex> lock;
};

// One instance of a repeated capability (one output channel).
class ORVIX_API RepCap : public DriverNode {
 public:
  RepCap(const std::shared_ptr<DriverNode>& parent, const std::string& name, std::int32_t index);
  ~RepCap() override;

  int GetRCIndex(int level) override;
  std::string GetRCName(int level) override;

 private:
  std::string name;
  std::int32_t index;
};

// Base of implementation objects that are not tree nodes.
class ORVIX_API ImplClassBase {
 public:
  // Out of line, so that the vtable and type information live in the library and the check of
  // the exported interface sees every virtual function (scripts/abi.sh).
  virtual ~ImplClassBase();
  // The object's class name without namespaces and without a final "Impl", then "{...}".
  [[nodiscard]] virtual std::string ToString() const = 0;

 protected:
  // "Ns::ServiceRequestEventArgsImpl" => "ServiceRequestEventArgs{...}". Derived classes pass
  // their own name: the text never depends on the compiler's type names.
  static std::string DescribeClass(std::string_view qualifiedName);
};

}  // namespace Morvane::OstrelLibraries
