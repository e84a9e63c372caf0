#pragma once

// The three inherent nodes every driver offers besides its instrument-specific ones: identity
// (what driver, what instrument), operation (how the session was opened, simulation, status
// checking, warnings) and utility (error query, self test, reset). Every operation traces its
// call, and its result when it has one, at Info through the driver logger.

#include <memory>
#include <string>
#include <vector>

#include "driver/OrvixApiExport.h"
#include "driver/api/ImplSupers.h"
#include "driver/api/NodeDeclarations.h"
#include "driver/framework/DriverNode.h"
#include "driver/framework/IviResults.h"
#include "driver/framework/MvEvent.h"
#include "driver/framework/OrvixZad.h"
#include "driver/framework/SessionNode.h"

namespace Morvane::Orvix {

using OstrelLibraries::DriverNode;
using Zad::OrvixZad;

class ORVIX_API IviDriverIdentityImpl final : public IviDriverIdentityImplSuper {
 public:
  using IviDriverIdentityImplSuper::IviDriverIdentityImplSuper;
  // Asks the session (traced), where every other node answers from the root's cached model.
  std::string GetInstrumentModel() override;
  ORVIX_NODE_OVERRIDES(IviDriverIdentity)
};

class ORVIX_API IviDriverOperationImpl final : public IviDriverOperationImplSuper {
 public:
  using IviDriverOperationImplSuper::IviDriverOperationImplSuper;
  ~IviDriverOperationImpl() override;
  ORVIX_NODE_OVERRIDES(IviDriverOperation)

 private:
  OstrelLibraries::MvEventT<OstrelLibraries::IviWarningEventArgs> warning;
};

class ORVIX_API IviDriverUtilityImpl final : public IviDriverUtilityImplSuper {
 public:
  using IviDriverUtilityImplSuper::IviDriverUtilityImplSuper;
  ORVIX_NODE_OVERRIDES(IviDriverUtility)

 private:
  void ResetAndSeed(const char* callLine);
};

// In a simulated session, stores explicit zeros for "*ESE", "*ESR", "*SRE", "*STB" and "*OPC", so
// that their queries answer "0" after a reset. Tracing is off meanwhile and always restored.
ORVIX_API void SeedSimulatedStatusRegisters(OrvixZad* session, const std::shared_ptr<Quenly::ILogger>& logger);

}  // namespace Morvane::Orvix
