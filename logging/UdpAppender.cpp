#include "logging/UdpAppender.h"

#include <iostream>

#include "logging/detail/CText.h"
#include "logging/detail/UdpClient.h"

namespace Morvane::Quenly {

std::uint32_t ChooseUdpPort(const std::string& text) {
  const std::int64_t port = detail::ReadLeadingInteger(text);
  return port >= 49152 && port <= 65535 ? static_cast<std::uint32_t>(port) : UdpAppender::kDefaultPort;
}

UdpAppender::UdpAppender() = default;
UdpAppender::~UdpAppender() = default;

void UdpAppender::Configure(const Properties& properties) {
  AbstractAppender::Configure(properties);
  client_ = std::make_shared<detail::UdpClient>();
  port_ = ChooseUdpPort(PropertyOr(properties, "Port", "51515"));
  const std::string host = PropertyOr(properties, "Address", "127.0.0.1");
  try {
    client_->SetEndpoint(host, static_cast<std::uint16_t>(port_));
  } catch (const std::exception&) {
    client_->SetEndpoint("127.0.0.1", static_cast<std::uint16_t>(port_));
  }
  try {
    client_->Open();
    opened_ = true;
  } catch (const std::exception& e) {
    opened_ = false;
    std::cerr << "Exception occurred opening UDP Client\n" << e.what() << std::endl;
  }
}

// Guarded by the appender's lock as well as the logger's, since one appender may serve
// two loggers.
void UdpAppender::Append(const std::shared_ptr<AbstractLoggingEvent>& event) {
  if (!opened_) return;
  std::lock_guard lock(mutex_);
  std::string payload = FormatEvent(event);
  if (payload.size() > kMaxDatagram) {
    payload.resize(kMaxDatagram - 3);
    payload += "...";
  }
  client_->Send(payload.data(), payload.size());  // a failed send is dropped, never retried
}

// The appender stays opened: later appends still format their event, and the send fails silently.
void UdpAppender::OnClose() {
  if (client_) client_->Close();
}

}  // namespace Morvane::Quenly
