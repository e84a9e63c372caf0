#pragma once

// One share of a counted data object held for the length of a scope: given back with destruct
// when the scope ends, also by an exception, unless release() hands it on first.

#include <memory>

#include "core/variant/IVariantData.h"

namespace Morvane::Lumo::Internal {

struct DestructShare {
  void operator()(IVariantData* data) const noexcept { data->destruct(); }
};

using DataShare = std::unique_ptr<IVariantData, DestructShare>;

}  // namespace Morvane::Lumo::Internal
