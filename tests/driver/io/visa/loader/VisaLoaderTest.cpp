// The VISA loader and the VISA end of the chain when no VISA library can be found, and when the
// library found lacks viFlush. Each group runs in its own process with its own library path.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <boost/function/function_base.hpp>
#include <boost/system/system_error.hpp>
#include <stdexcept>

#include "driver/io/VisaInstrumentIo.h"
#include "logging/Logger.h"
#include "tests/logging/LoggingTestSupport.h"

namespace Morvane::Test {
namespace {

using Morvane::Visa::VisaLoader;
namespace Io = Morvane::OstrelLibraries::ScpiIoSupport;

TEST(WithoutVisaLibrary, LoaderIsBuiltButNothingIsLoaded) {
  if (void* found = ::dlopen(ORVIX_TEST_VISA_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {
    ::dlclose(found);
    GTEST_SKIP() << "a VISA library is installed on this machine";
  }
  {
    VisaLoader loader;
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_THROW(loader.Load(), boost::system::system_error);
    Morvane::Visa::ViSession rm = 0;
    EXPECT_THROW(loader.viOpenDefaultRM(&rm), boost::bad_function_call);
  }  // destroying it releases nothing and does not fail

  auto logger = std::make_shared<Quenly::Logger>();
  auto lines = std::make_shared<Quenly::Test::RecordingAppender>();
  logger->SetLevel(Quenly::LogLevel::Error);
  logger->AddAppender(lines);
  const std::string text = "VISA is not detected. Please install VISA first.";
  for (const auto& log : {std::shared_ptr<Quenly::ILogger>(), std::shared_ptr<Quenly::ILogger>(logger)}) {
    try {
      Io::CreateVisaInstrumentIo("GPIB0::1::INSTR", log);
      ADD_FAILURE() << "opened without VISA";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), text);
    }
  }
  EXPECT_EQ(lines->seen, std::vector<std::string>{text});
}

TEST(VisaLibraryWithoutViFlush, CannotBeBound) {
  VisaLoader loader;
  ASSERT_TRUE(loader.IsLoaded());
  try {
    loader.Load();
    ADD_FAILURE() << "bound a library without viFlush";
  } catch (const boost::system::system_error& e) {
    EXPECT_NE(std::string(e.what()).find("viFlush"), std::string::npos) << e.what();
  }
  // Functions before viFlush were bound, those after it were not.
  Morvane::Visa::ViSession rm = 0;
  EXPECT_EQ(loader.viOpenDefaultRM(&rm), Morvane::Visa::VI_SUCCESS);
  EXPECT_THROW(loader.viClose(rm), boost::bad_function_call);
  EXPECT_THROW(Io::CreateVisaInstrumentIo("GPIB0::1::INSTR", nullptr), boost::system::system_error);
}

}  // namespace
}  // namespace Morvane::Test
