/*
 * Forward declarations of the variant data classes and storage structs, so that headers can name
 * them through pointers and references without including their definitions.
 */
#pragma once

namespace Morvane::Lumo::Internal {
class IVariantData;
class IVariantDataRefCounted;
class IVariantDataNonRefCounted;
template <class T, class Base>
class ScalarVariantData;
template <class T>
class ScalarVariantDataRefCounted;
template <class T>
class ScalarVariantDataNonCounted;
class NullVariantData;
template <class T>
class VectorVariantData;
template <class T>
class StdVectorVariantData;
struct ZVariantDirectStorage;
struct ZVariantDataSharable;
}  // namespace Morvane::Lumo::Internal
