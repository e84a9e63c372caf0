// Opens a simulated driver and prints the instrument model, then whether it simulates, asked
// through the installed declarations of the flat functions for .NET callers, then the code of a
// warning that its own handler receives.

#include <exception>
#include <iostream>
#include <memory>

#include "bridge/dotnet/FlatExports.h"
#include "driver/api/Orvix.h"
#include "driver/framework/IviResults.h"
#include "driver/framework/MvEvent.h"

namespace {

using Morvane::OstrelLibraries::IviWarningEventArgs;

// An application's handler: its base's vtable, type information and destructor are the library's.
class WarningPrinter final : public Morvane::OstrelLibraries::MvEventHandlerT<IviWarningEventArgs> {
 public:
  void OnEvent(const IviWarningEventArgs& args) override { std::cout << args.GetCode() << '\n'; }
  [[nodiscard]] bool IsSame(const MvEventHandler& other) const override { return &other == this; }
};

}  // namespace

int main() {
  try {
    Morvane::Orvix::Orvix driver("", false, false, "Simulate=true, Model=71422B");
    std::cout << driver.Identity()->GetInstrumentModel() << '\n';
    auto operation = driver.DriverOperation();
    std::cout << CSharp_MorvanefOrvixfBridge_IviDriverOperation_GetSimulate___(&operation) << '\n';
    auto& warning = operation->GetWarning();
    warning += std::make_shared<WarningPrinter>();
    warning.Raise(IviWarningEventArgs("W1"));
    driver.Close();
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
