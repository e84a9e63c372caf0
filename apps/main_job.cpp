// The main job: opens the driver, by default on a simulated instrument, or on the VISA resource
// given on the command line, prints what it learns, runs a short session on channel 1 (a
// sinusoid applied, the output on, the configuration read back) and prints the call trace.
// Usage: orvix_main_job [resource [options]]
//   no resource       a simulated instrument ("Simulate=true, Trace=true")
//   resource          that VISA resource, with the identity query ("Trace=true" plus options)

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "driver/api/Orvix.h"
#include "logging/LogManager.h"

namespace {

using Morvane::Orvix::Orvix;

void PrintIdentity(Orvix& driver) {
  const auto& identity = driver.Identity();
  std::cout << "Identity\n"
            << "  manufacturer:  " << identity->GetInstrumentManufacturer() << '\n'
            << "  model:         " << identity->GetInstrumentModel() << '\n'
            << "  firmware:      " << identity->GetInstrumentFirmwareRevision() << '\n'
            << "  driver:        " << identity->GetIdentifier() << ", " << identity->GetDescription() << ", "
            << identity->GetRevision() << ", " << identity->GetVendor() << '\n';
  std::cout << "Supported models:";
  for (const auto& model : identity->GetSupportedInstrumentModels()) std::cout << ' ' << model;
  std::cout << '\n';
}

void PrintChecks(Orvix& driver) {
  const auto& utility = driver.Utility();
  const auto error = utility->ErrorQuery();
  std::cout << "Error query:   " << error.Code << ", " << error.Message << '\n';
  const auto selfTest = utility->SelfTest();
  std::cout << "Self test:     " << selfTest.Code << ", " << selfTest.Message << '\n';
}

// Channel 1: 1 kHz sinusoid of 1 V without offset, output on, then what the channel reports.
void RunChannelSession(Orvix& driver) {
  const auto& channel = (*driver.OutputChannels())[0];
  channel->Apply()->SetSinusoid(1000.0, 1.0, 0.0);
  channel->Output()->SetEnabled(true);
  Morvane::Orvix::FunctionShape function{};
  double frequency = 0, amplitude = 0, offset = 0;
  channel->Apply()->QueryOutputConfiguration(function, frequency, amplitude, offset);
  std::cout << "Channel 1:     " << function << ", " << frequency << ", " << amplitude << ", " << offset << '\n';
}

// The trace the driver kept in memory; printed here instead of being written to the trace file.
void PrintTrace() {
  auto logger = Morvane::Quenly::LogManager::GetLogger("MvLogger");
  std::cout << "Call trace\n";
  logger->FlushTo(std::cout);
  logger->SetLevel(Morvane::Quenly::LogLevel::Off);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const bool simulate = argc < 2;
    const std::string resource = simulate ? "" : argv[1];
    std::string options = simulate ? "Simulate=true, Trace=true" : "Trace=true";
    if (argc > 2) options += std::string(", ") + argv[2];

    Orvix driver(resource, !simulate, false, options);
    PrintIdentity(driver);
    PrintChecks(driver);
    RunChannelSession(driver);
    PrintTrace();
    driver.Close();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "main job failed: %s\n", e.what());
    return 1;
  }
}
