#pragma once

// The class an application constructs to open a driver instance. It builds the whole node tree
// with the session to the instrument and hands out the first level of handles. Several Orvix
// objects may share one root (an add-on working on the main driver's session): GetInstance gives
// the opaque address of a live object, and Orvix(void*) shares that object's root.

#include <memory>
#include <string>
#include <vector>

#include "driver/OrvixApiExport.h"
#include "driver/api/Handles.h"

namespace Morvane::Orvix {

class OrvixRootImpl;

class ORVIX_API Orvix {
 public:
  // Opens the instrument at `resourceName`; `options` is the driver option string
  // ("Simulate=true, Model=71422B, Trace=true", ...). Start-up failures reach the caller as
  // std::runtime_error with the session's text, and leave nothing behind.
  Orvix(const std::string& resourceName, bool idQuery, bool reset, const std::string& options);
  Orvix(const std::string& resourceName, bool idQuery, bool reset);
  // Shares the root of the Orvix object at `instance`, which must be what GetInstance returned
  // for an object that is still alive; any other address throws std::invalid_argument
  // "Invalid Argument". No node is built, nothing is traced or sent.
  explicit Orvix(void* instance);
  // The root lives until the last Orvix object sharing it is gone; destroying it does not Close.
  // Releasing the last one waits for a service-request subscriber running on the VISA library's
  // thread (not when a subscriber itself releases it there): never release it while holding
  // anything such a subscriber waits for, the driver mutex included.
  ~Orvix();
  Orvix(const Orvix&) = delete;
  Orvix& operator=(const Orvix&) = delete;

  // This object's address, for Orvix(void*). No lock.
  void* GetInstance();
  // Closes the session's I/O and writes the kept trace (under the driver mutex).
  void Close();
  // Leaves `names` unchanged (under the driver mutex).
  void GetDynamicRepCapNames(const std::string& repCapName, std::vector<std::string>& names);

  // The first-level handles, in the order the driver node stores them; no lock. A reference
  // stays valid while the root lives.
#define ORVIX_ROOT_CHILD(Accessor, Class) const std::shared_ptr<Class>& Accessor() const;
#include "driver/api/members.def"

 private:
  std::shared_ptr<OrvixRootImpl> root;
};

}  // namespace Morvane::Orvix
