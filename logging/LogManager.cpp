/*
 * Keeps process-wide registries of named layouts, appenders and loggers, a list of renderers keyed
 * by the type they render, and the dictionary of class factories that configuration uses to build
 * objects. Each registry is a function-local static with its own recursive mutex, taken by every
 * add and find. GetLogger falls back to a "root" logger. When none exists it builds a default
 * chain of SimpleLayout, MemoryAppender and CachingLogger. The layout and the appender are
 * registered by name before the logger is configured, because the logger's "Appender" entry names
 * root-appender.
 */
#include "logging/LogManager.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "logging/Appender.h"
#include "logging/Layout.h"
#include "logging/Logger.h"
#include "logging/UdpAppender.h"
#include "logging/detail/ClassDictionary.h"

namespace Morvane::Quenly {
namespace {

template <class T>
struct NamedRegistry {
  // Recursive because AddLogger holds this lock while Replace takes it again.
  std::recursive_mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<T>> entries;
};

// Function-local, so other libraries' load-time code may use the registries safely.
NamedRegistry<ILayout>& Layouts() {
  static NamedRegistry<ILayout> registry;
  return registry;
}
NamedRegistry<IAppender>& Appenders() {
  static NamedRegistry<IAppender> registry;
  return registry;
}
NamedRegistry<ILogger>& Loggers() {
  static NamedRegistry<ILogger> registry;
  return registry;
}

struct RendererList {
  std::recursive_mutex mutex;
  std::vector<std::shared_ptr<IRenderer>> renderers;
};
RendererList& Renderers() {
  static RendererList list;
  return list;
}

template <class T>
void Replace(NamedRegistry<T>& registry, const std::string& name, const std::shared_ptr<T>& object) {
  std::lock_guard lock(registry.mutex);
  // Erase first, because emplace alone keeps an existing entry; this way the last object added
  // under a name wins.
  registry.entries.erase(name);
  registry.entries.emplace(name, object);
}

template <class T>
bool Find(NamedRegistry<T>& registry, const std::string& name, std::shared_ptr<T>& object) {
  std::lock_guard lock(registry.mutex);
  auto found = registry.entries.find(name);
  if (found == registry.entries.end()) return false;
  // On a miss `object` is left as it was.
  object = found->second;
  return true;
}

// A factory that makes a Concrete and hands it out as the interface I.
template <class Concrete, class I>
FactoryResult Make() {
  return MakeFactoryResult<I>(std::make_shared<Concrete>());
}

Properties MakeProperties(std::initializer_list<std::pair<const std::string, std::string>> entries) {
  return std::make_shared<std::unordered_map<std::string, std::string>>(entries);
}

}  // namespace

namespace detail {

ClassDictionary& TheClassDictionary() {
  static ClassDictionary dictionary;
  return dictionary;
}

}  // namespace detail

IRenderer::~IRenderer() = default;

void LogManager::AddLayout(const std::string& name, const std::shared_ptr<ILayout>& layout) {
  Replace(Layouts(), name, layout);
}

void LogManager::AddAppender(const std::string& name, const std::shared_ptr<IAppender>& appender) {
  Replace(Appenders(), name, appender);
}

void LogManager::AddLogger(const std::string& name, const std::shared_ptr<ILogger>& logger) {
  auto& loggers = Loggers();
  std::lock_guard lock(loggers.mutex);
  // Only root is protected: once a root entry exists, adding another throws, while every other
  // name is replaced freely.
  if (name == "root" && loggers.entries.count(name)) {
    throw std::logic_error("ApplicationException: Can't replace the root logger.");
  }
  Replace(loggers, name, logger);
}

void LogManager::AddRenderer(const std::shared_ptr<IRenderer>& renderer) {
  auto& list = Renderers();
  std::lock_guard lock(list.mutex);
  // At most one renderer per rendered type: an older one for the same type is removed and the new
  // one goes to the end.
  const std::type_info& type = renderer->GetRenderedType();
  auto same = std::find_if(list.renderers.begin(), list.renderers.end(),
                           [&](const auto& held) { return held->GetRenderedType() == type; });
  if (same != list.renderers.end()) list.renderers.erase(same);
  list.renderers.push_back(renderer);
}

bool LogManager::FindLayout(const std::string& name, std::shared_ptr<ILayout>& layout) {
  return Find(Layouts(), name, layout);
}

bool LogManager::FindAppender(const std::string& name, std::shared_ptr<IAppender>& appender) {
  return Find(Appenders(), name, appender);
}

bool LogManager::FindRenderer(const std::type_info& type, std::shared_ptr<IRenderer>& renderer) {
  auto& list = Renderers();
  std::lock_guard lock(list.mutex);
  for (const auto& held : list.renderers) {
    if (held->GetRenderedType() == type) {
      renderer = held;
      return true;
    }
  }
  // Unlike Find, a miss clears the out parameter.
  renderer = nullptr;
  return false;
}

void LogManager::RegisterClass(std::string className, ClassFactory factory) {
  auto& dictionary = detail::TheClassDictionary();
  std::lock_guard lock(dictionary.mutex);
  dictionary.factories.emplace(std::move(className), std::move(factory));  // a present name keeps its factory
}

// Logs go to the system temporary directory.
std::string LogManager::GetLogDirectory() { return std::filesystem::temp_directory_path().string(); }

std::shared_ptr<ILogger> LogManager::GetLogger(const std::string& name) {
  auto& loggers = Loggers();
  std::lock_guard lock(loggers.mutex);
  if (auto found = loggers.entries.find(name); found != loggers.entries.end()) return found->second;
  // operator[] inserts an empty root entry when absent; because the lock is held, only one thread
  // builds the default logger.
  std::shared_ptr<ILogger>& root = loggers.entries["root"];
  if (!root) root = CreateDefaultRootLogger();  // on failure the entry stays empty; the next call tries again
  return root;
}

std::shared_ptr<ILogger> LogManager::CreateDefaultRootLogger() {
  auto layout = std::make_shared<SimpleLayout>();
  layout->Configure(MakeProperties({{"Name", "root-appender-simplelayout"}}));
  AddLayout("root-appender-simplelayout", layout);

  auto appender = std::make_shared<MemoryAppender>();
  appender->Configure(MakeProperties({{"Name", "root-appender"}, {"Layout", "root-appender-simplelayout"}}));
  AddAppender("root-appender", appender);

  auto logger = std::make_shared<CachingLogger>();
  // Level Off, so the default root logger records nothing until its level is raised.
  logger->Configure(MakeProperties({{"Name", "root"}, {"Level", "Off"}, {"Appender", "root-appender"}}));
  PopulateClassNameDictionary();
  return logger;
}

void LogManager::PopulateClassNameDictionary() {
  auto& dictionary = detail::TheClassDictionary();
  std::lock_guard lock(dictionary.mutex);
  // `populated` is set only after every built-in has registered, so after a failure a later call
  // retries, and names already registered keep their factories.
  if (dictionary.populated) return;
  try {
    // RegLayout is not among these; it is added through RegLayout::Register.
    const std::pair<const char*, ClassFactory> builtIn[] = {
        {"FileAppender", &Make<FileAppender, IAppender>},
        {"MemoryAppender", &Make<MemoryAppender, IAppender>},
        {"SystemDiagnosticsAppender", &Make<SystemDiagnosticsAppender, IAppender>},
        {"UdpAppender", &Make<UdpAppender, IAppender>},
        {"SimpleLayout", &Make<SimpleLayout, ILayout>},
        {"CachingLogger", &Make<CachingLogger, ILogger>},
        {"Logger", &Make<Logger, ILogger>},
    };
    for (const auto& [name, factory] : builtIn) RegisterClass(name, factory);
    dictionary.populated = true;
  } catch (const std::exception& e) {
    std::cerr << "Exception occurred while populating class name dictionary: " << e.what();
  }
}

}  // namespace Morvane::Quenly
