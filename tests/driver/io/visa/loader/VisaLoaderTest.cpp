// The VISA loader and the VISA end of the chain when no VISA library can be found, and when the
// library found lacks viFlush. Each group runs in its own process with its own library path.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <boost/function/function_base.hpp>
#include <boost/system/system_error.hpp>
#include <stdexcept>

#include "driver/io/ScpiIoSupport.h"
#include "driver/io/VisaInstrumentIo.h"
#include "tests/driver/io/ScpiTestHelpers.h"
#include "tests/support/RecordingLogger.h"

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

  auto logger = std::make_shared<RecordingLogger>();
  const std::string text = "VISA is not detected. Please install VISA first.";
  for (const auto& log : {std::shared_ptr<Quenly::ILogger>(), std::shared_ptr<Quenly::ILogger>(logger)}) {
    ExpectThrowWithText<std::runtime_error>(
        [&] { Io::ScpiIoSupport("GPIB0::1::INSTR", Io::ScpiIoSettings(false, 2000, log, 100)); }, text);
  }
  ASSERT_EQ(logger->lines.size(), 1u);
  EXPECT_EQ(logger->lines[0], std::make_pair(Quenly::LogLevel::Error, text));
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
  EXPECT_THROW(Io::ScpiIoSupport("GPIB0::1::INSTR", Io::ScpiIoSettings(false, 2000, nullptr, 100)),
               boost::system::system_error);
}

}  // namespace
}  // namespace Morvane::Test
