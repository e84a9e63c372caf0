#include "driver/api/Orvix.h"

#include <mutex>
#include <stdexcept>
#include <unordered_set>

#include "driver/root/OrvixRootImpl.h"

namespace Morvane::Orvix {

// ---- Root node ----

OrvixRootImpl::OrvixRootImpl() : DriverNode(nullptr) {}

OrvixRootImpl::~OrvixRootImpl() {
  if (initialized && driverNode) {
    session.reset();
    driverNode->SetSession(nullptr, true);
  }
}

void OrvixRootImpl::Initialize(bool) { initialized = true; }

void OrvixRootImpl::SetSession(const std::shared_ptr<OrvixZad>& newSession, bool propagate) {
  session = newSession;
  if (propagate && driverNode) driverNode->SetSession(newSession, true);
}

void OrvixRootImpl::CacheInstrumentModel() {
  instrumentModel = GetImpl()->GetIdentityHandle()->GetInstrumentModel();
}

// ---- Live objects ----

namespace {

// Every Orvix object that is alive, so that Orvix(void*) refuses a stale or foreign address
// instead of reading freed memory.
struct LiveObjects {
  std::mutex mutex;
  std::unordered_set<const Orvix*> objects;
};

LiveObjects& Live() {
  static LiveObjects live;
  return live;
}

void Register(const Orvix* object) {
  auto& live = Live();
  const std::lock_guard<std::mutex> guard(live.mutex);
  live.objects.insert(object);
}

// The construction steps after the driver node exists: the tree, then the session, logger and
// driver node attached to the root, then the model cached (the one step that takes the mutex).
void BuildRoot(const std::shared_ptr<OrvixImpl>& driverNode, const std::shared_ptr<OrvixRootImpl>& root) {
  driverNode->Initialize(false);
  root->SetSession(driverNode->GetSessionPointer(), false);
  root->SetLogger(driverNode->GetLogger());
  root->SetImpl(driverNode);
  root->Initialize(false);
  root->CacheInstrumentModel();
}

}  // namespace

// ---- Orvix ----

Orvix::Orvix(const std::string& resourceName, bool idQuery, bool reset, const std::string& options)
    : root(std::make_shared<OrvixRootImpl>()) {
  BuildRoot(std::make_shared<OrvixImpl>(root, resourceName, idQuery, reset, options), root);
  Register(this);
}

Orvix::Orvix(const std::string& resourceName, bool idQuery, bool reset) : root(std::make_shared<OrvixRootImpl>()) {
  BuildRoot(std::make_shared<OrvixImpl>(root, resourceName, idQuery, reset), root);
  Register(this);
}

Orvix::Orvix(void* instance) {
  auto& live = Live();
  const std::lock_guard<std::mutex> guard(live.mutex);
  // The lookup and the copy happen under the registry's lock, so the object cannot be
  // destroyed in between (its destructor unregisters under the same lock first).
  if (instance == nullptr || live.objects.count(static_cast<const Orvix*>(instance)) == 0)
    throw std::invalid_argument("Invalid Argument");
  root = static_cast<const Orvix*>(instance)->root;
  live.objects.insert(this);
}

Orvix::~Orvix() {
  auto& live = Live();
  const std::lock_guard<std::mutex> guard(live.mutex);
  live.objects.erase(this);
}

void* Orvix::GetInstance() { return this; }

void Orvix::Close() {
  const std::lock_guard<std::recursive_mutex> driverLock(root->GetImpl()->GetDriverMutex());
  root->GetImpl()->Close();
}

void Orvix::GetDynamicRepCapNames(const std::string& repCapName, std::vector<std::string>& names) {
  const std::lock_guard<std::recursive_mutex> driverLock(root->GetImpl()->GetDriverMutex());
  root->GetImpl()->GetDynamicRepCapNames(repCapName, names);
}

#define ORVIX_ROOT_CHILD(Accessor, Class) \
  const std::shared_ptr<Class>& Orvix::Accessor() const { return root->GetImpl()->Get##Accessor##Handle(); }
#include "driver/api/members.def"

}  // namespace Morvane::Orvix
