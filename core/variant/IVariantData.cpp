/*
 * Defines the defaulted destructors of the variant data interface and its two lifetime bases.
 */
#include "core/variant/IVariantData.h"

namespace Morvane::Lumo::Internal {

IVariantData::~IVariantData() = default;

IVariantDataRefCounted::~IVariantDataRefCounted() = default;

IVariantDataNonRefCounted::~IVariantDataNonRefCounted() = default;

}  // namespace Morvane::Lumo::Internal
