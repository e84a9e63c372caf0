#pragma once

#include <cstdint>
#include <memory>

#include "driver/OrvixApiExport.h"
#include "logging/Appender.h"

namespace Morvane::Quenly {

namespace detail {
class UdpClient;
}

// Sends every event at once as one UDP datagram: the layout's text of the event, fields
// separated by 0x08, line end included, cut to 65504 bytes and "..." when longer than 65507.
// Nothing is acknowledged; send errors are ignored.
class ORVIX_API UdpAppender final : public AbstractAppender {
 public:
  static constexpr std::uint32_t kDefaultPort = 51515;
  static constexpr std::size_t kMaxDatagram = 65507;

  UdpAppender();
  ~UdpAppender() override;

  bool AllowsDeferredAppend() const override { return false; }
  char GetSeparator() const override { return '\x08'; }
  // Nothing happens until a Configure opened a socket.
  void Append(const std::shared_ptr<AbstractLoggingEvent>& event) override;
  void SetProperty(const std::string&, const std::string&) override {}
  // Base keys, then "Port" (49152 to 65535, anything else gives 51515) and "Address" (default
  // "127.0.0.1"). A destination that cannot be opened is reported on standard error and leaves
  // the appender silent.
  void Configure(const Properties& properties) override;
  void OnClose() override;

  std::uint32_t GetPort() const { return port_; }
  bool IsOpened() const { return opened_; }

 private:
  std::shared_ptr<detail::UdpClient> client_;
  std::uint32_t port_ = kDefaultPort;
  bool opened_ = false;
};

// "49152" to "65535" => that port; anything else ("49151", "65536", "abc") => 51515.
ORVIX_API std::uint32_t ChooseUdpPort(const std::string& text);

}  // namespace Morvane::Quenly
