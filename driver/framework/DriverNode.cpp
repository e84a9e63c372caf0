/*
 * Each upward question is passed from a node to its parent until some node answers it. The parent
 * is held only weakly, so every step has to lock the link and may fail. A root that does not
 * override the mutex or model queries throws. Repeated-capability nodes answer level 0 themselves
 * and pass higher levels up one level lower, so a level counts repeated capabilities, not nodes.
 */
#include "driver/framework/DriverNode.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "driver/framework/FrameworkExceptions.h"

namespace Morvane::OstrelLibraries {

namespace {

// Refuses a negative level with the caller's message before any walk up the tree.
void CheckLevel(int level, const char* message) {
  if (level < 0) throw std::invalid_argument(message);
}

constexpr const char* kIndexLevelMessage = "Parameter \"level\" in GetRCIndex should >= 0";
constexpr const char* kNameLevelMessage = "Parameter \"level\" in GetRCName should >= 0";

}  // namespace

// The link is only weak: a child does not keep its parent alive, which is why every upward step
// locks it and can fail.
DriverNode::DriverNode(const std::shared_ptr<DriverNode>& parent) : mpParent(parent) {}

DriverNode::~DriverNode() = default;

std::shared_ptr<DriverNode> DriverNode::GetParent() {
  auto parent = mpParent.lock();
  if (!parent) throw NullPointerException("mpParent expired in DriverNode::GetParent");
  return parent;
}

// Each step holds the node it stands on, so a walk that another thread's release of the driver
// overtakes still ends on a live node (and then keeps it alive itself).
std::shared_ptr<DriverNode> DriverNode::GetRoot() {
  std::shared_ptr<DriverNode> top = mpParent.lock();
  if (!top) return shared_from_this();
  while (auto parent = top->mpParent.lock()) top = std::move(parent);
  return top;
}

// A parentless node that does not override these would ask itself forever; it answers from
// what it has instead: no logger, and a refusal for the model.
std::shared_ptr<Quenly::ILogger> DriverNode::GetLogger() {
  auto root = GetRoot();
  if (root.get() == this) return nullptr;
  return root->GetLogger();
}

void DriverNode::Initialize(bool) {}

// Passed up link by link; the root has to override it, since at a root the empty link makes this
// throw.
std::recursive_mutex& DriverNode::GetDriverMutex() {
  auto parent = mpParent.lock();
  if (!parent) throw NullPointerException("mpParent expired in DriverNode::GetDriverMutex");
  return parent->GetDriverMutex();
}

// A NullPointerException from this link or from any call further up ends in -1. Example: a node
// under channel RepCap index 2, itself under a root, gets 2 for level 0 and -1 for level 1, where
// the root's empty link throws.
int DriverNode::GetRCIndex(int level) {
  CheckLevel(level, kIndexLevelMessage);
  try {
    return GetParent()->GetRCIndex(level);
  } catch (const NullPointerException&) {
    return -1;
  }
}

std::string DriverNode::GetRCName(int level) {
  CheckLevel(level, kNameLevelMessage);
  try {
    return GetParent()->GetRCName(level);
  } catch (const NullPointerException&) {
    return {};
  }
}

std::string DriverNode::GetInstrumentModel() {
  auto root = GetRoot();
  if (root.get() == this) throw std::logic_error("The top node of the driver tree does not know the instrument model");
  return root->GetInstrumentModel();
}

bool DriverNode::IsInstrumentModel(const std::string& model) { return GetInstrumentModel() == model; }

// The model is asked once per check; the Error line is written only when a logger exists, and the
// exception is thrown either way.
void DriverNode::CheckModelSupported(const std::vector<std::string>& unsupportedModels,
                                     const std::string& operation, bool log) {
  const std::string model = GetInstrumentModel();
  if (std::find(unsupportedModels.begin(), unsupportedModels.end(), model) == unsupportedModels.end()) return;
  std::string message = "Operation is not supported for model " + model;
  if (!operation.empty()) message += " in " + operation;
  if (log) {
    if (auto logger = GetLogger()) logger->Log(Quenly::LogLevel::Error, "  " + message);
  }
  throw OperationNotSupportedException(message);
}

RepCap::RepCap(const std::shared_ptr<DriverNode>& parent, const std::string& name, std::int32_t index)
    : DriverNode(parent), name(name), index(index) {}

RepCap::~RepCap() = default;

int RepCap::GetRCIndex(int level) {
  CheckLevel(level, kIndexLevelMessage);
  // Each repeated capability on the way up uses up one level.
  if (level == 0) return index;
  return GetParent()->GetRCIndex(level - 1);
}

std::string RepCap::GetRCName(int level) {
  CheckLevel(level, kNameLevelMessage);
  if (level == 0) return name;
  return GetParent()->GetRCName(level - 1);
}

ImplClassBase::~ImplClassBase() = default;

std::string ImplClassBase::DescribeClass(std::string_view qualifiedName) {
  // Only the part after the last colon is kept, and only one trailing "Impl" is dropped:
  // "A::B::ChannelImpl" gives "Channel{...}", and a bare "Impl" gives "{...}".
  if (auto colon = qualifiedName.rfind(':'); colon != std::string_view::npos) qualifiedName.remove_prefix(colon + 1);
  constexpr std::string_view kSuffix = "Impl";
  if (qualifiedName.ends_with(kSuffix)) qualifiedName.remove_suffix(kSuffix.size());
  return std::string(qualifiedName) + "{...}";
}

}  // namespace Morvane::OstrelLibraries
