// The handle members and the node bases' own operations, generated from driver/api/members.def.

#include "driver/api/Handles.h"

#include <mutex>

#include "driver/api/ImplSupers.h"

namespace Morvane::Orvix {

// ---- Handles ----

#define ORVIX_HANDLE(Class, NodeBase)                                                       \
  Class::Class() = default;                                                                 \
  Class::~Class() = default;                                                                \
  void Class::Bind(const std::shared_ptr<Class##ImplSuper>& boundNode) { node = boundNode; }
// The collection's inherited operations reach the same node through the base's pointer.
#define ORVIX_COLLECTION(Class, Item)                                      \
  Class::Class() = default;                                                \
  Class::~Class() = default;                                               \
  void Class::Bind(const std::shared_ptr<Class##ImplSuper>& boundNode) {   \
    node = boundNode;                                                      \
    implementation = boundNode;                                            \
  }

// Locked: the mutex is asked of the node (it walks up to the root), held for the whole
// operation and released on every way out; the tree is held around it (DriverCall).
#define ORVIX_HANDLE_DEF_lock(Class, Ret, Name, Params, Args, Q) \
  Ret Class::Name Params ORVIX_Q_##Q {                           \
    const OstrelLibraries::DriverCall driverCall(*node);         \
    return node->Name Args;                                      \
  }
#define ORVIX_HANDLE_DEF_inherited ORVIX_HANDLE_DEF_lock
#define ORVIX_HANDLE_DEF_nolock(Class, Ret, Name, Params, Args, Q) \
  Ret Class::Name Params ORVIX_Q_##Q { return node->Name Args; }
#define ORVIX_HANDLE_DEF_node(Class, Ret, Name, Params, Args, Q)
#define ORVIX_MEMBER(Class, Ret, Name, Params, Args, Q, Lock) \
  ORVIX_HANDLE_DEF_##Lock(Class, Ret, Name, Params, Args, Q)

#define ORVIX_SUB(Class, Name) \
  const std::shared_ptr<Class##Name>& Class::Name() const { return node->Get##Name##Handle(); }

#include "driver/api/detail/MemberRows.h"

// ---- Node bases ----

namespace {

template <class Handle, class Node>
std::shared_ptr<Handle> MakeBoundHandle(const std::shared_ptr<Node>& node) {
  auto handle = std::make_shared<Handle>();
  handle->Bind(node);
  return handle;
}

}  // namespace

#define ORVIX_HANDLE(Class, NodeBase) Class##ImplSuper::~Class##ImplSuper() = default;
#define ORVIX_COLLECTION(Class, Item) ORVIX_HANDLE(Class, Item)
#define ORVIX_SUB(Class, Name)                                                         \
  void Class##ImplSuper::Attach##Name(const std::shared_ptr<Class##Name##ImplSuper>& node) { \
    m##Name##Node = node;                                                              \
    m##Name##Handle = MakeBoundHandle<Class##Name>(node);                              \
  }
#include "driver/api/detail/MemberRows.h"

// SetSessionTree: this node, then its children in the order they are stored.
#define ORVIX_HANDLE(Class, NodeBase)                                                         \
  void Class##ImplSuper::SetSessionTree(const std::shared_ptr<Zad::OrvixZad>& newSession) {   \
    SetSession(newSession);
#define ORVIX_COLLECTION(Class, Item)                                                       \
  ORVIX_HANDLE(Class, Item)                                                                 \
  for (auto& entry : itemNodes)                                                             \
    if (entry.second) entry.second->SetSessionTree(newSession);
#define ORVIX_SUB(Class, Name) \
  if (m##Name##Node) m##Name##Node->SetSessionTree(newSession);
#define ORVIX_END(Class) }
#include "driver/api/detail/MemberRows.h"

}  // namespace Morvane::Orvix
