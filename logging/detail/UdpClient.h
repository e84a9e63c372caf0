#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Morvane::Quenly::detail {

// A UDP socket with one IPv4 destination. Sending is fire-and-forget.
class UdpClient {
 public:
  UdpClient() = default;
  UdpClient(const UdpClient&) = delete;
  UdpClient& operator=(const UdpClient&) = delete;
  ~UdpClient();

  void SetEndpoint(const std::string& host, std::uint16_t port);
  // Resolves the endpoint (a dotted IPv4 address, else a host name resolving to IPv4; the first
  // address found) and creates the socket. Throws std::runtime_error "getaddrinfo failed!" or
  // "socket() syscall failed!".
  void Open();
  // One datagram of exactly these bytes; false when the send failed.
  bool Send(const char* data, std::size_t size) const;
  void Close();
  bool IsValid() const { return socket_ >= 0; }

 private:
  int socket_ = -1;
  sockaddr_in destination_{};
  std::string host_;
  std::uint16_t port_ = 0;
};

}  // namespace Morvane::Quenly::detail
