#pragma once

// The abstract node bases <Class>ImplSuper, generated from driver/api/members.def: after the
// driver-node operations, each declares its handle's operations as pure virtual operations in
// the table's order, and keeps each sub-interface as a pair (child node, child handle). The
// concrete node of an area derives from its base, implements the operations and, in its
// Initialize, creates its children and hands them to the base's Attach<Name>.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "driver/api/Handles.h"
#include "driver/framework/DriverNode.h"
#include "driver/framework/SessionNode.h"

namespace Morvane::Orvix {

using OstrelLibraries::DriverNode;

// What every base has: construction from (parent, session[, further base arguments]) and the
// session update of its whole subtree.
#define ORVIX_NODE_COMMON_(Class, Base)                                                               \
 public:                                                                                             \
  template <class... More>                                                                           \
  Class##ImplSuper(const std::shared_ptr<DriverNode>& parent, const std::shared_ptr<Zad::OrvixZad>& session, \
                   More&&... more)                                                                   \
      : OstrelLibraries::WithSession<Base>(session, parent, std::forward<More>(more)...) {}         \
  ~Class##ImplSuper() override;                                                                      \
  /* Writes the session pointer (not owned) into this node and every node below it. */              \
  void SetSessionTree(const std::shared_ptr<Zad::OrvixZad>& session);

#define ORVIX_HANDLE(Class, NodeBase)                                                    \
  class ORVIX_API Class##ImplSuper : public OstrelLibraries::WithSession<OstrelLibraries::NodeBase> { \
    ORVIX_NODE_COMMON_(Class, OstrelLibraries::NodeBase)

// The collection keeps its item nodes by name as well, so that the session update reaches them.
#define ORVIX_COLLECTION(Class, Item)                                                                  \
  class ORVIX_API Class##ImplSuper                                                                    \
      : public OstrelLibraries::WithSession<OstrelLibraries::RepCapCollectionImplT<std::shared_ptr<Item>>> { \
    ORVIX_NODE_COMMON_(Class, OstrelLibraries::RepCapCollectionImplT<std::shared_ptr<Item>>)          \
   protected:                                                                                         \
    std::map<std::string, std::shared_ptr<Item##ImplSuper>> itemNodes;

#define ORVIX_NODE_DECL_lock(Ret, Name, Params, Q) \
 public:                                           \
  virtual Ret Name Params ORVIX_Q_##Q = 0;
#define ORVIX_NODE_DECL_nolock ORVIX_NODE_DECL_lock
#define ORVIX_NODE_DECL_node ORVIX_NODE_DECL_lock
#define ORVIX_NODE_DECL_inherited(Ret, Name, Params, Q)
#define ORVIX_MEMBER(Class, Ret, Name, Params, Args, Q, Lock) ORVIX_NODE_DECL_##Lock(Ret, Name, Params, Q)

#define ORVIX_SUB(Class, Name)                                                                    \
 public:                                                                                          \
  const std::shared_ptr<Class##Name##ImplSuper>& Get##Name##Node() const { return m##Name##Node; } \
  const std::shared_ptr<Class##Name>& Get##Name##Handle() const { return m##Name##Handle; }        \
                                                                                                  \
 protected:                                                                                       \
  /* Keeps the child node and makes its handle, bound to it. Called once, while the tree is built. */ \
  void Attach##Name(const std::shared_ptr<Class##Name##ImplSuper>& node);                         \
                                                                                                  \
 private:                                                                                         \
  std::shared_ptr<Class##Name##ImplSuper> m##Name##Node;                                          \
  std::shared_ptr<Class##Name> m##Name##Handle;

#define ORVIX_END(Class) \
  };

#include "driver/api/detail/MemberRows.h"

#undef ORVIX_NODE_COMMON_
#undef ORVIX_NODE_DECL_lock
#undef ORVIX_NODE_DECL_nolock
#undef ORVIX_NODE_DECL_node
#undef ORVIX_NODE_DECL_inherited

}  // namespace Morvane::Orvix
