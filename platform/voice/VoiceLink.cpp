/*
 * Carries wire messages over one TCP socket that stops blocking once connected. Connect drops any
 * earlier connection, Send encodes a message onto outgoing_ and flushes what the socket accepts,
 * and Pump flushes the rest before reading what arrived through reader_. fd_ doubles as the
 * connection state, with -1 meaning closed, so a lost link shows up as a false result from Pump.
 */
#include "platform/voice/VoiceLink.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::voice {

namespace {

// Splits at the last colon, so "[::1]:7000" gives host "::1" and port "7000"; an empty host or
// port is refused.
bool SplitAddress(const std::string& address, std::string& host, std::string& port) {
  const size_t colon = address.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == address.size()) return false;
  host = address.substr(0, colon);
  port = address.substr(colon + 1);
  if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return !host.empty();
}

}  // namespace

VoiceLink::~VoiceLink() { Close(); }

bool VoiceLink::Connect(const std::string& address, std::string& error) {
  Close();
  std::string host, port;
  if (!SplitAddress(address, host, port)) {
    error = "the voice server address '" + address + "' is not host:port";
    return false;
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &list); rc != 0) {
    error = std::string("cannot resolve the voice server: ") + gai_strerror(rc);
    return false;
  }
  error = "cannot connect to the voice server " + address;
  for (addrinfo* ai = list; ai && fd_ < 0; ai = ai->ai_next) {
    const int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) continue;
    int rc = connect(fd, ai->ai_addr, ai->ai_addrlen);
    // A non-blocking connect normally reports EINPROGRESS. The socket turns writable on success
    // and on failure alike, so SO_ERROR decides which it was. The two-second wait applies to each
    // resolved address in turn.
    if (rc != 0 && errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int soErr = 0;
      socklen_t len = sizeof soErr;
      rc = (poll(&p, 1, 2000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &soErr, &len) == 0 && soErr == 0) ? 0 : -1;
      // Puts the real cause where the strerror call below picks it up.
      if (soErr) errno = soErr;
    }
    if (rc == 0) {
      const int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // audio frames are small and late is useless
      fd_ = fd;
    } else {
      error = "cannot connect to the voice server " + address + ": " + std::strerror(errno);
      ::close(fd);
    }
  }
  freeaddrinfo(list);
  if (fd_ < 0) return false;
  error.clear();
  // A fresh reader keeps half a message from the previous connection from being joined to the
  // first bytes of this one.
  reader_ = WireReader();
  outgoing_.clear();
  return true;
}

void VoiceLink::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  outgoing_.clear();
}

// Without a connection the message is dropped silently. A failed flush is not reported here: the
// bytes stay queued and the next Pump tries them again.
void VoiceLink::Send(const nlohmann::json& header, const std::vector<uint8_t>& body) {
  if (fd_ < 0) return;
  const auto bytes = EncodeWire(header, body);
  outgoing_.insert(outgoing_.end(), bytes.begin(), bytes.end());
  Flush();
}

// True also when the socket is full; the unsent rest then waits in outgoing_. MSG_NOSIGNAL turns a
// write to a closed peer into an error instead of a SIGPIPE that would end the process.
bool VoiceLink::Flush() {
  while (fd_ >= 0 && !outgoing_.empty()) {
    const ssize_t n = ::send(fd_, outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL);
    if (n > 0) {
      outgoing_.erase(outgoing_.begin(), outgoing_.begin() + n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
    return false;
  }
  return true;
}

bool VoiceLink::Pump(std::vector<WireMessage>& out) {
  if (fd_ < 0) return false;
  if (!Flush()) {
    Close();
    return false;
  }
  uint8_t buf[65536];
  for (;;) {
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n > 0) {
      reader_.Feed(buf, static_cast<size_t>(n));
      continue;
    }
    // Nothing more to read for now; an interrupted read also stops here and the next Pump
    // continues.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
    // Orderly close or an error: deliver what came before it, then report the end.
    while (auto m = reader_.Next()) out.push_back(std::move(*m));
    Close();
    return false;
  }
  while (auto m = reader_.Next()) out.push_back(std::move(*m));
  if (reader_.failed()) {
    Close();
    return false;
  }
  return true;
}

}  // namespace platform::voice
