/*
 * Tests LogManager's process-wide registries of loggers, layouts, appenders, renderers and class
 * factories, and how the root logger comes to be. The root and the class dictionary are set up
 * once per process. Tests that need them empty therefore run in a child process through
 * InFreshProcess. The other tests use "registry-" names to stay clear of entries left by earlier
 * tests.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "LoggingTestSupport.h"
#include "logging/IRenderer.h"
#include "logging/LogManager.h"
#include "logging/Logger.h"

using namespace Morvane::Quenly;
using Morvane::Quenly::Test::PlainLayout;
using Morvane::Quenly::Test::ThrownText;

namespace {

// Runs `body` in a freshly started copy of this test program, so it sees empty registries.
void InFreshProcess(void (*body)()) {
  // The "threadsafe" style starts the test binary again for the child instead of only forking it,
  // so the registries begin empty. The child exits with 1 if any expectation failed, which
  // ExitedWithCode(0) then reports. The empty pattern accepts any output on stderr.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        body();
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(LogManagerRoot, FirstUnknownNameCreatesTheDefaultRoot) {
  InFreshProcess([] {
    // Registers the name "Logger" as a layout factory before anything else. The root made below is
    // still a CachingLogger, and a later "Class=Logger" entry yields this PlainLayout instead of a
    // built-in class.
    LogManager::RegisterClass("Logger", [] { return MakeFactoryResult<ILayout>(std::make_shared<PlainLayout>()); });
    // The first unknown name creates the root: a CachingLogger named "root" at level Off. Every
    // unknown name after it returns the same root. The default root also registers the layout
    // "root-appender-simplelayout" and the appender "root-appender".
    const auto root = LogManager::GetLogger("x");
    auto* caching = dynamic_cast<CachingLogger*>(root.get());
    EXPECT_NE(caching, nullptr);
    EXPECT_EQ(root->GetName(), "root");
    EXPECT_EQ(root->GetLevel(), LogLevel::Off);
    EXPECT_EQ(LogManager::GetLogger("y"), root);
    std::shared_ptr<ILayout> layout;
    std::shared_ptr<IAppender> appender;
    EXPECT_TRUE(LogManager::FindLayout("root-appender-simplelayout", layout));
    EXPECT_TRUE(LogManager::FindAppender("root-appender", appender));
    EXPECT_THROW(LogManager::AddLogger("root", root), std::logic_error);
    // The dictionary holds the built-in classes, except where a name was registered first.
    std::vector<std::string> fields{"Appender", "Name=fresh", "Class=UdpAppender", "Layout=root-appender-simplelayout"};
    LogManager::ParseAppenderEntry(fields);
    EXPECT_TRUE(LogManager::FindAppender("fresh", appender));
    fields = {"Layout", "Name=l", "Class=Logger"};
    LogManager::ParseLayoutEntry(fields);
    EXPECT_TRUE(LogManager::FindLayout("l", layout));
    EXPECT_NE(dynamic_cast<PlainLayout*>(layout.get()), nullptr);
  });
}

TEST(LogManagerRoot, ARegisteredRootIsUsedAndNeverReplaced) {
  InFreshProcess([] {
    // A root registered before any lookup is used for unknown names, and no default root-appender
    // is made. Replacing it throws, and the original stays.
    auto mine = std::make_shared<Logger>();
    LogManager::AddLogger("root", mine);
    EXPECT_EQ(LogManager::GetLogger("unregistered"), mine);
    std::shared_ptr<IAppender> appender;
    EXPECT_FALSE(LogManager::FindAppender("root-appender", appender));
    EXPECT_EQ(ThrownText<std::logic_error>([] { LogManager::AddLogger("root", std::make_shared<Logger>()); }),
              "ApplicationException: Can't replace the root logger.");
    EXPECT_EQ(LogManager::GetLogger("root"), mine);
  });
}

TEST(LogManager, NamedRegistriesReplaceAndFind) {
  auto first = std::make_shared<Logger>();
  auto second = std::make_shared<Logger>();
  LogManager::AddLogger("registry-MvLogger", first);
  // For ordinary names a second AddLogger replaces the first.
  LogManager::AddLogger("registry-MvLogger", second);
  EXPECT_EQ(LogManager::GetLogger("registry-MvLogger"), second);

  auto kept = std::make_shared<MemoryAppender>();
  std::shared_ptr<IAppender> out = kept;
  // A failed FindAppender leaves its output pointer as it was.
  EXPECT_FALSE(LogManager::FindAppender("registry-nobody", out));
  EXPECT_EQ(out, kept);
}

TEST(LogManager, RegisterClassKeepsTheFirstFactory) {
  int firstCalls = 0;
  LogManager::RegisterClass("registry-Class", [&] {
    ++firstCalls;
    return MakeFactoryResult<ILayout>(std::make_shared<PlainLayout>());
  });
  // A second factory under the same name is ignored. Parsing one layout entry then calls the first
  // factory exactly once.
  LogManager::RegisterClass("registry-Class", [] { return FactoryResult(); });
  std::vector<std::string> fields{"Layout", "Name=registry-made", "Class=registry-Class"};
  LogManager::ParseLayoutEntry(fields);
  EXPECT_EQ(firstCalls, 1);
}

class TypeRenderer final : public IRenderer {
 public:
  // Keeps a reference to the type_info, which refers to an object of static storage duration.
  explicit TypeRenderer(const std::type_info& type) : type_(type) {}
  std::string Render(const LogValueRef&, const LogValueRef&) override { return {}; }
  std::string Render(const LogValueRef&) override { return {}; }
  const std::type_info& GetRenderedType() const override { return type_; }
  void Configure(const Properties&) override {}

 private:
  const std::type_info& type_;
};

TEST(LogManager, RenderersOnePerType) {
  struct A {};
  struct B {};
  struct C {};
  auto a1 = std::make_shared<TypeRenderer>(typeid(A));
  auto b = std::make_shared<TypeRenderer>(typeid(B));
  auto a2 = std::make_shared<TypeRenderer>(typeid(A));
  LogManager::AddRenderer(a1);
  LogManager::AddRenderer(b);
  // A renderer added for a type that already has one replaces it. A failed FindRenderer sets its
  // output to nullptr, whereas FindAppender leaves its output unchanged.
  LogManager::AddRenderer(a2);
  std::shared_ptr<IRenderer> found = b;
  EXPECT_TRUE(LogManager::FindRenderer(typeid(A), found));
  EXPECT_EQ(found, a2);
  EXPECT_FALSE(LogManager::FindRenderer(typeid(C), found));
  EXPECT_EQ(found, nullptr);
}

TEST(LogManager, LogDirectoryIsTheTemporaryDirectory) {
  EXPECT_EQ(LogManager::GetLogDirectory(), std::filesystem::temp_directory_path().string());
}

}  // namespace
