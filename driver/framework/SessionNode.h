#pragma once

// The session pointer that every feature node keeps right after its node base. It does not own
// the session: the driver node does, and rewrites the pointer in the whole tree when the
// session changes.

#include <memory>

#include "driver/framework/DriverNode.h"

namespace Morvane::Zad {
class OrvixZad;
}

namespace Morvane::OstrelLibraries {

template <class Base = DriverNode>
class WithSession : public Base {
 public:
  template <class... BaseArgs>
  explicit WithSession(const std::shared_ptr<Zad::OrvixZad>& session, BaseArgs&&... baseArgs)
      : Base(std::forward<BaseArgs>(baseArgs)...), session(session.get()) {}

  void SetSession(const std::shared_ptr<Zad::OrvixZad>& newSession) { session = newSession.get(); }
  [[nodiscard]] Zad::OrvixZad* GetSession() const { return session; }

 protected:
  Zad::OrvixZad* session;
};

}  // namespace Morvane::OstrelLibraries
