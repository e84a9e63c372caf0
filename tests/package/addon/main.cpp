// Opens a simulated driver and prints the instrument model.

#include <exception>
#include <iostream>

#include "driver/api/Orvix.h"

int main() {
  try {
    Morvane::Orvix::Orvix driver("", false, false, "Simulate=true, Model=71422B");
    std::cout << driver.Identity()->GetInstrumentModel() << '\n';
    driver.Close();
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
