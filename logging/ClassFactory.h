#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>

#include "logging/IAppender.h"
#include "logging/ILayout.h"
#include "logging/ILogger.h"
#include "logging/IRenderer.h"

namespace Morvane::Quenly {

// What a class factory of the configuration hands back: the new object under one of the
// logging interfaces, or nothing.
using FactoryResult =
    std::variant<std::monostate, std::shared_ptr<ILayout>, std::shared_ptr<IAppender>, std::shared_ptr<ILogger>>;

// A factory of the class dictionary: makes one new, unconfigured object.
using ClassFactory = std::function<FactoryResult()>;

// Wraps a new object as the interface I.
template <class I>
FactoryResult MakeFactoryResult(std::shared_ptr<I> object) {
  return FactoryResult(std::in_place_type<std::shared_ptr<I>>, std::move(object));
}

// The factory result as std::shared_ptr<I>; a result of another kind, or none, throws
// std::runtime_error "unknown type" (there is no type name for it to report).
template <class I>
std::shared_ptr<I> ReadFactoryResult(const FactoryResult& result) {
  if constexpr (std::is_same_v<I, IRenderer>) {
    throw std::runtime_error("unknown type");  // no factory makes renderers
  } else {
    if (const auto* held = std::get_if<std::shared_ptr<I>>(&result)) return *held;
    throw std::runtime_error("unknown type");
  }
}

}  // namespace Morvane::Quenly
