/*
 * Out-of-line helpers for FeatureNode: checked narrowing of read numbers to int, a check for
 * traces that are not built, and the texts of trace lines and queries.
 */
#include "driver/features/FeatureNode.h"

#include <climits>
#include <cmath>

namespace Morvane::Orvix::FeatureDetail {

namespace {

constexpr const char* kOutOfIntRange = "Instrument value out of int range: ";

}  // namespace

int TruncateToInt(double value) {
  // Checked after truncation, so -2147483648.7 becomes INT_MIN and passes.
  const double truncated = std::trunc(value);
  // Also false for NaN.
  if (!(truncated >= static_cast<double>(INT_MIN) && truncated <= static_cast<double>(INT_MAX)))
    throw std::out_of_range(kOutOfIntRange + FormatDouble(value));
  return static_cast<int>(truncated);
}

int NarrowToInt(long long value) {
  if (value < INT_MIN || value > INT_MAX) throw std::out_of_range(kOutOfIntRange + std::to_string(value));
  return static_cast<int>(value);
}

void CheckTraceable(double value) {
  // The result is discarded: only what FormatDouble throws for a non-finite value matters.
  if (!std::isfinite(value)) (void)FormatDouble(value);
}

std::string CallText(const char* node, const OperationName& operation, bool withArgument) {
  std::string text(node);
  text += '.';
  text += operation.prefix;
  text += operation.name;
  // The logger fills "%1%" with the joined name=value pairs.
  text += withArgument ? "(%1%)" : "()";
  return text;
}

std::string QueryText(const char* text) { return std::string(text) + '?'; }

}  // namespace Morvane::Orvix::FeatureDetail
