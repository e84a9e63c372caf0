#pragma once

// The public handle classes: thin exported front objects, one per node class of the driver
// tree, generated from driver/api/members.def. A handle's only state is its node; each member
// takes the driver mutex (unless the table says otherwise), calls the node's operation of the
// same name and signature, and releases the mutex. Callers hold handles through the
// std::shared_ptr an accessor returns; only the parent node creates and binds them.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "driver/OrvixApiExport.h"
#include "driver/api/Enumerations.h"
#include "driver/api/ServiceRequestEventArgs.h"
#include "driver/framework/AnyVector.h"
#include "driver/framework/IviResults.h"
#include "driver/framework/MvEvent.h"
#include "driver/framework/RepCapCollection.h"

namespace Morvane::Orvix {

#define ORVIX_HANDLE(Class, NodeBase) \
  class Class;                        \
  class Class##ImplSuper;
#define ORVIX_COLLECTION(Class, Item) ORVIX_HANDLE(Class, Item)
#include "driver/api/members.def"

// Members of every handle. Construction and binding belong to the parent node, so they stay
// inside the library; a handle is never copied.
#define ORVIX_HANDLE_COMMON_(Class)                                    \
 public:                                                               \
  ORVIX_LOCAL Class();                                                 \
  ~Class();                                                            \
  Class(const Class&) = delete;                                        \
  Class& operator=(const Class&) = delete;                             \
  ORVIX_LOCAL void Bind(const std::shared_ptr<Class##ImplSuper>& node);

#define ORVIX_HANDLE(Class, NodeBase) \
  class ORVIX_API Class {             \
    ORVIX_HANDLE_COMMON_(Class)
// The collection's inherited operations (channel by name or index, names, iteration) go to the
// collection node directly, without the driver mutex.
#define ORVIX_COLLECTION(Class, Item)                                                    \
  class ORVIX_API Class : public OstrelLibraries::RepCapCollectionT<std::shared_ptr<Item>> { \
    ORVIX_HANDLE_COMMON_(Class)

#define ORVIX_HANDLE_DECL_lock(Ret, Name, Params, Q) Ret Name Params ORVIX_Q_##Q;
#define ORVIX_HANDLE_DECL_inherited ORVIX_HANDLE_DECL_lock
#define ORVIX_HANDLE_DECL_nolock ORVIX_HANDLE_DECL_lock
#define ORVIX_HANDLE_DECL_node(Ret, Name, Params, Q)
#define ORVIX_MEMBER(Class, Ret, Name, Params, Args, Q, Lock) ORVIX_HANDLE_DECL_##Lock(Ret, Name, Params, Q)

// No lock: the child handles are written only while the tree is built.
#define ORVIX_SUB(Class, Name) const std::shared_ptr<Class##Name>& Name() const;

#define ORVIX_END(Class)                   \
 private:                                  \
  std::shared_ptr<Class##ImplSuper> node;  \
  };

// The collection's locked `GetCount() const` hides the interface's unlocked count on purpose:
// a caller of the handle gets the locked one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
#include "driver/api/detail/MemberRows.h"
#pragma GCC diagnostic pop

#undef ORVIX_HANDLE_COMMON_
#undef ORVIX_HANDLE_DECL_lock
#undef ORVIX_HANDLE_DECL_inherited
#undef ORVIX_HANDLE_DECL_nolock
#undef ORVIX_HANDLE_DECL_node

}  // namespace Morvane::Orvix
