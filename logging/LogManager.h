#pragma once

#include <istream>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "driver/OrvixApiExport.h"
#include "logging/ClassFactory.h"
#include "logging/IAppender.h"
#include "logging/ILayout.h"
#include "logging/ILogger.h"
#include "logging/IRenderer.h"
#include "logging/Properties.h"

namespace Morvane::Quenly {

// The process-wide state of the logging library: named layouts, appenders and loggers, the
// renderers, and the class dictionary that the configuration text names classes from. Each
// registry has its own recursive mutex; the logger registry's is taken before any other.
class ORVIX_API LogManager {
 public:
  LogManager() = delete;

  // Registries. A second registration of a name replaces the first, except for the logger
  // "root", which cannot be replaced once it exists (std::logic_error).
  static void AddLayout(const std::string& name, const std::shared_ptr<ILayout>& layout);
  static void AddAppender(const std::string& name, const std::shared_ptr<IAppender>& appender);
  static void AddLogger(const std::string& name, const std::shared_ptr<ILogger>& logger);
  // Replaces the renderer of the same rendered type, which moves to the end of the list.
  static void AddRenderer(const std::shared_ptr<IRenderer>& renderer);
  // True and the entry when registered; false and `layout` / `appender` unchanged otherwise.
  static bool FindLayout(const std::string& name, std::shared_ptr<ILayout>& layout);
  static bool FindAppender(const std::string& name, std::shared_ptr<IAppender>& appender);
  // The first renderer of `type`; false and a null `renderer` when there is none.
  static bool FindRenderer(const std::type_info& type, std::shared_ptr<IRenderer>& renderer);
  // Stores the factory unless the class name is registered already (the first one stays).
  static void RegisterClass(std::string className, ClassFactory factory);
  // The system temporary directory, as the operating system reports it.
  static std::string GetLogDirectory();

  // The logger registered under `name`, else the root logger (created on first demand as a
  // CachingLogger "root" at level Off with a memory appender and a simple layout).
  static std::shared_ptr<ILogger> GetLogger(const std::string& name);
  // Fills the class dictionary with the library's classes, once.
  static void PopulateClassNameDictionary();

  // Reads a configuration text to its end, one entry per line; a bad line is reported on
  // std::cerr and reading goes on. Lines longer than 1023 characters are cut there.
  static void ParseConfiguration(std::istream& input);
  static Properties ParseProperties(const std::vector<std::string>& fields);
  static void ParseLayoutEntry(const std::vector<std::string>& fields);
  static void ParseAppenderEntry(const std::vector<std::string>& fields);
  static void ParseRendererEntry(const std::vector<std::string>& fields);
  static void ParseLoggerEntry(const std::vector<std::string>& fields);

 private:
  static std::shared_ptr<ILogger> CreateDefaultRootLogger();
};

}  // namespace Morvane::Quenly
