#pragma once

// The front-panel display: on or off, a text message, the channel in front, the layout, the
// units the panel shows, and the screen dump (a PNG or BMP image read as one block).

#include <string>
#include <vector>

#include "driver/api/ImplSupers.h"
#include "driver/features/FeatureNode.h"

namespace Morvane::Orvix {

class ORVIX_API OrvixDisplayImpl final : public FeatureNode<OrvixDisplayImplSuper> {
 public:
  using FeatureNode::FeatureNode;
  ~OrvixDisplayImpl() override;

  void ClearText() override;
  // The image into the caller's array (grown when shorter, never shrunk, its tail kept). The
  // I/O time-out is 20000 ms for the transfer and restored afterwards; when the query or its
  // reply fails, the I/O is cleared first and the failure passes on; a reply that is no
  // definite-length block fails too, with the array unchanged. PNG on the STU models:
  // std::invalid_argument "Invalid Argument", nothing sent.
  void GetScreenDump(HCopyDataFormat dataFormat, Quenly::AnyVector<unsigned char>& data) override;
  std::vector<unsigned char> GetScreenDump(HCopyDataFormat dataFormat) override;
  bool GetEnabled() const override;
  void SetEnabled(bool value) override;
  std::string GetText() override;
  // The text as one quoted SCPI string.
  void SetText(const std::string& value) override;
  DisplayFocus GetFocus() override;
  void SetFocus(DisplayFocus value) override;
  DisplayView GetView() override;
  void SetView(DisplayView value) override;
  DisplayARBRateUnits GetARBRateUnit() override;
  void SetARBRateUnit(DisplayARBRateUnits value) override;
  DisplayPulseUnits GetPulseUnit() override;
  void SetPulseUnit(DisplayPulseUnits value) override;
  DisplayRateUnits GetRateUnit() override;
  void SetRateUnit(DisplayRateUnits value) override;
  DisplaySweepRange GetSweepRangeMode() override;
  void SetSweepRangeMode(DisplaySweepRange value) override;
  DisplayVoltageRange GetVoltageRangeMode() override;
  void SetVoltageRangeMode(DisplayVoltageRange value) override;

 private:
  // The steps of both screen dump forms up to the status check; `read` parses the reply.
  template <class ReadInto>
  void ReadScreenDump(HCopyDataFormat dataFormat, ReadInto&& read);
};

}  // namespace Morvane::Orvix
