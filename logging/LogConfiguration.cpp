// The configuration text: one layout, appender, logger or renderer per line,
//   "Layout; Name = root-appender-reglayout; Class = RegLayout"
//   "Appender; Name = MemoryAppender; Class = MemoryAppender; Layout = root-appender-reglayout"
//   "Logger; Name = MvLogger; Level = Info; Appender = MemoryAppender"
// A bad line never stops the reading: it is reported on std::cerr and the next line is read.

#include <functional>
#include <iostream>
#include <stdexcept>

#include "logging/LogManager.h"
#include "logging/Logger.h"
#include "logging/TextSplit.h"
#include "logging/detail/ClassDictionary.h"

namespace Morvane::Quenly {
namespace {

constexpr std::size_t kMaxLine = 1023;

// An empty std::function called; the text is the one callers of this library know.
struct EmptyFactoryCall : std::bad_function_call {
  const char* what() const noexcept override { return "bad function call"; }
};

// One line without its "\n", cut at 1023 characters (the rest of that line is dropped).
// False at the end of the input when nothing was read.
bool ReadLine(std::istream& input, std::string& line) {
  line.clear();
  std::streambuf* buffer = input.rdbuf();
  if (!buffer || !input.good()) return false;
  bool readAny = false;
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      input.setstate(std::ios_base::eofbit);
      return readAny;
    }
    readAny = true;
    if (c == '\n') return true;
    if (line.size() < kMaxLine) line.push_back(static_cast<char>(c));
  }
}

// The factory registered under `className`, called and its result read as I, all under the
// dictionary's mutex. Any failure becomes the "Unable to create an instance" error.
template <class I>
std::shared_ptr<I> CreateInstance(const std::string& className, const char* asKind) {
  try {
    auto& dictionary = detail::TheClassDictionary();
    std::lock_guard lock(dictionary.mutex);
    auto found = dictionary.factories.find(className);
    if (found == dictionary.factories.end()) throw std::out_of_range("invalid unordered_map<K, T> key");
    if (!found->second) throw EmptyFactoryCall();
    return ReadFactoryResult<I>(found->second());
  } catch (const std::exception& e) {
    throw std::logic_error("ApplicationException: Unable to create an instance " + className + asKind + "\n" + e.what());
  }
}

// "Name" and "Class" (and any further required keys) must all be present.
bool HasKeys(const Properties& properties, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (!FindProperty(properties, key)) return false;
  }
  return true;
}

void ParseLine(const std::string& line) {
  std::vector<std::string> fields;
  SplitString(fields, line, ";", KeepEmpty);
  Trim(fields.front(), kBlankCharacters);
  const std::string& kind = fields.front();
  if (kind == "Logger" || kind == "CachingLogger") {
    LogManager::ParseLoggerEntry(fields);
  } else if (kind == "Appender") {
    LogManager::ParseAppenderEntry(fields);
  } else if (kind == "Renderer") {
    LogManager::ParseRendererEntry(fields);
  } else if (kind == "Layout") {
    LogManager::ParseLayoutEntry(fields);
  } else {
    std::cerr << "Unknown log file configuration entry " << kind;
  }
}

}  // namespace

void LogManager::ParseConfiguration(std::istream& input) {
  PopulateClassNameDictionary();
  std::string line;
  while (ReadLine(input, line)) {
    TrimLeft(line, kBlankCharacters);
    if (line.empty() || line.front() == '#') continue;
    try {
      ParseLine(line);
    } catch (const std::exception& e) {
      std::cerr << "Unable to parse the input line : " << line << std::endl << e.what();
    }
  }
}

// "key = value" fields, trimmed; fields without "=" add nothing; the first occurrence of a key wins.
Properties LogManager::ParseProperties(const std::vector<std::string>& fields) {
  auto properties = std::make_shared<std::unordered_map<std::string, std::string>>();
  for (const std::string& field : fields) {
    const auto equals = field.find('=');
    if (equals == std::string::npos) continue;
    std::string key = field.substr(0, equals);
    std::string value = field.substr(equals + 1);
    Trim(key, kBlankCharacters);
    Trim(value, kBlankCharacters);
    properties->emplace(std::move(key), std::move(value));
  }
  return properties;
}

namespace {

// The first steps of a Layout, Appender or Renderer line: its properties, which must hold the
// `required` keys, and a new object of its "Class".
template <class I>
std::pair<Properties, std::shared_ptr<I>> CreateForEntry(const std::vector<std::string>& fields, const char* kind,
                                                         const char* asKind, std::initializer_list<const char*> required) {
  Properties properties = LogManager::ParseProperties(fields);
  if (!HasKeys(properties, required)) {
    throw std::logic_error(std::string("ApplicationException: Improper ") + kind + " definition in configuration");
  }
  auto object = CreateInstance<I>(properties->at("Class"), asKind);
  return {std::move(properties), std::move(object)};
}

}  // namespace

void LogManager::ParseLayoutEntry(const std::vector<std::string>& fields) {
  const auto [properties, layout] = CreateForEntry<ILayout>(fields, "Layout", " as an AbstractLayout", {"Name", "Class"});
  layout->Configure(properties);
  AddLayout(properties->at("Name"), layout);
}

// Configuring binds the layout named by "Layout".
void LogManager::ParseAppenderEntry(const std::vector<std::string>& fields) {
  const auto [properties, appender] =
      CreateForEntry<IAppender>(fields, "Appender", " as an AbstractAppender", {"Name", "Class"});
  appender->Configure(properties);
  AddAppender(properties->at("Name"), appender);
}

void LogManager::ParseRendererEntry(const std::vector<std::string>& fields) {
  const auto [properties, renderer] =
      CreateForEntry<IRenderer>(fields, "Renderer", " as an AbstractRender", {"Name", "Class", "Typeof"});
  try {
    renderer->Configure(properties);
    AddRenderer(renderer);
  } catch (const std::exception& e) {
    throw std::logic_error("ApplicationException: Unable to initialize  " + properties->at("Typeof") + "\n" + e.what());
  }
}

void LogManager::ParseLoggerEntry(const std::vector<std::string>& fields) {
  const Properties properties = ParseProperties(fields);
  std::shared_ptr<ILogger> logger;
  if (fields.front() == "CachingLogger") {
    logger = std::make_shared<CachingLogger>();
  } else {
    logger = std::make_shared<Logger>();
  }
  logger->Configure(properties);
  AddLogger(logger->GetName(), logger);
}

}  // namespace Morvane::Quenly
