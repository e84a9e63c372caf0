// The handle members, generated from driver/api/members.def.

#include "driver/api/Handles.h"

#include <mutex>

#include "driver/api/ImplSupers.h"

namespace Morvane::Orvix {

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

}  // namespace Morvane::Orvix
