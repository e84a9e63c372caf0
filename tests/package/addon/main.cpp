// Opens a simulated driver and prints the instrument model, then whether it simulates, asked
// through the installed declarations of the flat functions for .NET callers.

#include <exception>
#include <iostream>
#include <memory>

#include "bridge/dotnet/FlatExports.h"
#include "driver/api/Orvix.h"

int main() {
  try {
    Morvane::Orvix::Orvix driver("", false, false, "Simulate=true, Model=71422B");
    std::cout << driver.Identity()->GetInstrumentModel() << '\n';
    auto operation = driver.DriverOperation();
    std::cout << CSharp_MorvanefOrvixfBridge_IviDriverOperation_GetSimulate___(&operation) << '\n';
    driver.Close();
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
