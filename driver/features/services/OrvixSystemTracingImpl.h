#pragma once

// The tracing switch: moves the driver logger's threshold between a chosen level and Off, names
// the trace file, appends the kept trace to it on request and adds the caller's own lines.
// Tracing is on exactly when the threshold is not Off; no flag is kept.

#include <string>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"
#include "driver/framework/OrvixImpl.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixSystemTracingImpl final : public FeatureNode<OrvixSystemTracingImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixSystemTracingImpl() override;

  // Appends a line end, the header line and the kept trace (then the flush-request entry) to
  // the file, opened for appending, created with mode 0600, never through a symbolic link.
  // std::runtime_error "Unable to open trace file '<name>'" keeps the entries in memory;
  // "Unable to write trace file '<name>'" when writing or closing failed (the entries are gone).
  void Flush() override;
  // While on: one entry at the current threshold, "SystemTracing.Write(message)\n<text>".
  void Write(const std::string& text) override;
  bool GetEnabled() const override;
  // Off: a flush first when on (a failed flush passes on and leaves tracing on). On: the stored
  // level becomes the threshold.
  void SetEnabled(bool value) override;
  std::string GetFileName() override;
  // Stored as given, neither checked nor opened.
  void SetFileName(const std::string& value) override;
  // The stored level (also while off), traced only while on.
  TracingLevel GetLevel() override;
  // Stored; the threshold moves only while tracing is on.
  void SetLevel(TracingLevel value) override;

 private:
  bool IsOn() const;

  TracingLevel level = TracingLevel::Info;
  std::string fileName = kDefaultTraceFileName;
};

}  // namespace Morvane::Orvix
