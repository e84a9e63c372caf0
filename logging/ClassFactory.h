#pragma once

#include <functional>

#include "logging/LoggingVariant.h"

namespace Morvane::Quenly {

// What a class factory of the configuration hands back: a variant holding the new object as
// std::shared_ptr<ILayout>, <IAppender> or <ILogger> (MakeFactoryResult); read back with
// ReadFactoryResult.
using FactoryResult = Lumo::ZVariant;

// A factory of the class dictionary: makes one new, unconfigured object.
using ClassFactory = std::function<FactoryResult()>;

}  // namespace Morvane::Quenly
