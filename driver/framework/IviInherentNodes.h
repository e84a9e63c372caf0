#pragma once

// The three inherent nodes every driver offers besides its instrument-specific ones: identity
// (what driver, what instrument), operation (how the session was opened, simulation, status
// checking, warnings) and utility (error query, self test, reset). Every operation traces its
// call, and its result when it has one, at Info through the driver logger.

#include <memory>
#include <string>
#include <vector>

#include "driver/OrvixApiExport.h"
#include "driver/framework/DriverNode.h"
#include "driver/framework/IviResults.h"
#include "driver/framework/MvEvent.h"
#include "driver/framework/OrvixZad.h"
#include "driver/framework/SessionNode.h"

namespace Morvane::Orvix {

using OstrelLibraries::DriverNode;
using Zad::OrvixZad;

class ORVIX_API IviDriverIdentityImplSuper : public OstrelLibraries::WithSession<> {
 public:
  IviDriverIdentityImplSuper(const std::shared_ptr<DriverNode>& parent, const std::shared_ptr<OrvixZad>& session)
      : WithSession(session, parent) {}
  virtual std::vector<std::string> GetSupportedInstrumentModels() = 0;
  virtual std::string GetInstrumentManufacturer() = 0;
  virtual std::string GetInstrumentFirmwareRevision() = 0;
  virtual std::string GetIdentifier() = 0;
  virtual std::string GetDescription() = 0;
  virtual std::string GetRevision() = 0;
  virtual std::string GetVendor() = 0;

};

class ORVIX_API IviDriverIdentityImpl final : public IviDriverIdentityImplSuper {
 public:
  using IviDriverIdentityImplSuper::IviDriverIdentityImplSuper;
  // Asks the session (traced), where every other node answers from the root's cached model.
  std::string GetInstrumentModel() override;
  std::vector<std::string> GetSupportedInstrumentModels() override;
  std::string GetInstrumentManufacturer() override;
  std::string GetInstrumentFirmwareRevision() override;
  std::string GetIdentifier() override;
  std::string GetDescription() override;
  std::string GetRevision() override;
  std::string GetVendor() override;
};

class ORVIX_API IviDriverOperationImplSuper : public OstrelLibraries::WithSession<> {
 public:
  IviDriverOperationImplSuper(const std::shared_ptr<DriverNode>& parent, const std::shared_ptr<OrvixZad>& session)
      : WithSession(session, parent) {}
  virtual std::string GetIOResourceDescriptor() = 0;
  virtual bool GetQueryInstrumentStatus() = 0;
  virtual void SetQueryInstrumentStatus(bool value) = 0;
  virtual bool GetSimulate() = 0;
  virtual void SetSimulate(bool value) = 0;
  virtual std::string GetDriverSetup() = 0;
  virtual OstrelLibraries::MvEventT<OstrelLibraries::IviWarningEventArgs>& GetWarning() = 0;

};

class ORVIX_API IviDriverOperationImpl final : public IviDriverOperationImplSuper {
 public:
  using IviDriverOperationImplSuper::IviDriverOperationImplSuper;
  ~IviDriverOperationImpl() override;
  std::string GetIOResourceDescriptor() override;
  bool GetQueryInstrumentStatus() override;
  void SetQueryInstrumentStatus(bool value) override;
  bool GetSimulate() override;
  // Simulation is chosen only by the constructor option: switching it off is refused, every
  // other call changes nothing.
  void SetSimulate(bool value) override;
  std::string GetDriverSetup() override;
  // The driver never raises it; it exists for subscribers of the public API.
  OstrelLibraries::MvEventT<OstrelLibraries::IviWarningEventArgs>& GetWarning() override;

 private:
  OstrelLibraries::MvEventT<OstrelLibraries::IviWarningEventArgs> warning;
};

class ORVIX_API IviDriverUtilityImplSuper : public OstrelLibraries::WithSession<> {
 public:
  IviDriverUtilityImplSuper(const std::shared_ptr<DriverNode>& parent, const std::shared_ptr<OrvixZad>& session)
      : WithSession(session, parent) {}
  virtual OstrelLibraries::IviErrorQueryResult ErrorQuery() = 0;
  virtual OstrelLibraries::IviSelfTestResult SelfTest() = 0;
  virtual void Disable() = 0;
  virtual void ResetWithDefaults() = 0;
  virtual void Reset() = 0;

};

class ORVIX_API IviDriverUtilityImpl final : public IviDriverUtilityImplSuper {
 public:
  using IviDriverUtilityImplSuper::IviDriverUtilityImplSuper;
  OstrelLibraries::IviErrorQueryResult ErrorQuery() override;
  OstrelLibraries::IviSelfTestResult SelfTest() override;
  // The three reset the instrument and then seed the simulated status registers; they differ
  // only in their trace line.
  void Disable() override;
  void ResetWithDefaults() override;
  void Reset() override;

 private:
  void ResetAndSeed(const char* callLine);
};

// In a simulated session, stores explicit zeros for "*ESE", "*ESR", "*SRE", "*STB" and "*OPC", so
// that their queries answer "0" after a reset. Tracing is off meanwhile and always restored.
ORVIX_API void SeedSimulatedStatusRegisters(OrvixZad* session, const std::shared_ptr<Quenly::ILogger>& logger);

}  // namespace Morvane::Orvix
