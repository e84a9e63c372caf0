/*
 * Holds one datagram socket and its resolved IPv4 destination: SetEndpoint only stores host and
 * port, Open resolves them and creates the socket, and Send and Close act on that socket until the
 * next Open replaces it.
 */
#include "logging/detail/UdpClient.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace Morvane::Quenly::detail {
namespace {

// The first IPv4 address of `host`. Numeric addresses need no resolver; names are resolved
// without AI_ADDRCONFIG, so "localhost" works on a machine whose only interface is loopback.
in_addr ResolveIpv4(const std::string& host, std::uint16_t port) {
  in_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) == 1) return address;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_protocol = IPPROTO_UDP;
  addrinfo* found = nullptr;
  // The port goes in as service text, 51515 as "51515"; a failed lookup or an empty result throws
  // before any socket exists.
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
    throw std::runtime_error("getaddrinfo failed!");
  }
  // Only AF_INET results were requested, so the first entry is a sockaddr_in.
  address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return address;
}

}  // namespace

UdpClient::~UdpClient() { Close(); }

void UdpClient::SetEndpoint(const std::string& host, std::uint16_t port) {
  host_ = host;
  port_ = port;
}

void UdpClient::Open() {
  Close();
  destination_ = sockaddr_in{};
  destination_.sin_family = AF_INET;
  destination_.sin_port = htons(port_);
  destination_.sin_addr = ResolveIpv4(host_, port_);
  socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (socket_ < 0) throw std::runtime_error("socket() syscall failed!");
}

bool UdpClient::Send(const char* data, std::size_t size) const {
  if (socket_ < 0) return false;
  return ::sendto(socket_, data, size, 0, reinterpret_cast<const sockaddr*>(&destination_), sizeof destination_) >= 0;
}

void UdpClient::Close() {
  if (socket_ >= 0) ::close(socket_);
  // Reset to -1 so a second Close, such as the destructor's after an explicit one, does nothing.
  socket_ = -1;
}

}  // namespace Morvane::Quenly::detail
