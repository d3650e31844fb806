#include "tests/support/FaultServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace testkit {

namespace {

using Clock = std::chrono::steady_clock;

const char* Reason(int code) {
  switch (code) {
    case 200:
      return "OK";
    case 206:
      return "Partial Content";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
  }
  return "Error";
}

// The file a request path names inside `root`, or null when the path could
// leave the folder or names nothing readable.
std::optional<std::string> ReadServedFile(const std::filesystem::path& root, std::string_view path) {
  if (!path.starts_with('/') || path.find('\0') != std::string_view::npos ||
      path.find('\\') != std::string_view::npos) {
    return std::nullopt;
  }
  std::filesystem::path relative;
  size_t start = 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    if (segment == "..") return std::nullopt;
    if (!segment.empty() && segment != ".") relative /= std::string(segment);
    start = end + 1;
  }
  std::filesystem::path file = root / relative;
  std::error_code ec;
  if (relative.empty() || !std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  if (!in) return std::nullopt;
  return s.str();
}

// The value of header `name` (lower case) in a request head, or null.
std::optional<std::string> HeaderOf(std::string_view head, std::string_view name) {
  std::string lower(head);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::string key = std::string("\r\n") + std::string(name) + ":";
  const size_t at = lower.find(key);
  if (at == std::string::npos) return std::nullopt;
  size_t start = at + key.size();
  size_t end = head.find("\r\n", start);
  std::string_view value = head.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  return std::string(value);
}

bool HasHeaderValue(std::string_view head, std::string_view name, std::string_view value) {
  std::string lower(head);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find(std::string("\r\n") + std::string(name) + ": " + std::string(value)) != std::string::npos;
}

}  // namespace

struct FaultServer::Response {
  struct Piece {
    std::string bytes;
    std::chrono::milliseconds delay{0};  // pause after the previous piece went out
  };
  enum class End { KeepAlive, Close, Reset };
  std::vector<Piece> pieces;
  End end = End::KeepAlive;
};

struct FaultServer::Connection {
  int fd = -1;
  std::string in;
  bool responding = false;
  bool closeAfter = false;  // the client asked for Connection: close
  bool dead = false;
  Response response;
  size_t piece = 0;
  size_t offset = 0;
  Clock::time_point due{};  // when the current piece may be sent

  ~Connection() {
    if (fd >= 0) close(fd);
  }
};

FaultServer::FaultServer(std::filesystem::path root) : root_(std::move(root)) {}

FaultServer::~FaultServer() { Stop(); }

void FaultServer::Start(uint16_t port) {
  if (thread_.joinable()) throw std::runtime_error("FaultServer already started");
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) throw std::runtime_error(std::string("FaultServer socket: ") + std::strerror(errno));
  int one = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 128) != 0 ||
      getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    std::string why = std::strerror(errno);
    close(std::exchange(listenFd_, -1));
    throw std::runtime_error("FaultServer cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + why);
  }
  port_ = ntohs(addr.sin_port);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(std::exchange(listenFd_, -1));
    throw std::runtime_error(std::string("FaultServer pipe: ") + std::strerror(errno));
  }
  wakeRead_ = fds[0];
  wakeWrite_ = fds[1];
  thread_ = std::thread([this] { Run(); });
}

void FaultServer::Stop() {
  if (thread_.joinable()) {
    char b = 1;
    [[maybe_unused]] ssize_t n = write(wakeWrite_, &b, 1);
    thread_.join();
  }
  for (int* fd : {&listenFd_, &wakeRead_, &wakeWrite_}) {
    if (*fd >= 0) close(std::exchange(*fd, -1));
  }
}

std::string FaultServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void FaultServer::SetFault(std::string path, Fault fault) {
  std::lock_guard lock(mutex_);
  faults_[std::move(path)] = fault;
}

void FaultServer::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

int FaultServer::RequestCount(std::string_view path) const {
  std::lock_guard lock(mutex_);
  auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

std::vector<std::string> FaultServer::RequestLog() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<std::string> FaultServer::RequestHeads() const {
  std::lock_guard lock(mutex_);
  return heads_;
}

std::string FaultServer::ETagOf(std::string_view body) {
  char text[32];
  std::snprintf(text, sizeof text, "\"%zx-%zx\"", std::hash<std::string_view>{}(body), body.size());
  return text;
}

FaultServer::Response FaultServer::Answer(std::string_view head) {
  std::string_view line = head.substr(0, head.find("\r\n"));
  size_t s1 = line.find(' ');
  size_t s2 = s1 == std::string_view::npos ? s1 : line.find(' ', s1 + 1);
  std::string_view target = s1 == std::string_view::npos ? std::string_view{} : line.substr(s1 + 1, s2 - s1 - 1);
  std::string path(target.substr(0, target.find('?')));

  std::optional<Fault> fault;
  {
    std::lock_guard lock(mutex_);
    int n = ++counts_[path];
    log_.push_back(path);
    heads_.emplace_back(head);
    auto it = faults_.find(path);
    if (it != faults_.end() && (it->second.times == 0 || n <= it->second.times)) fault = it->second;
  }
  Fault f = fault.value_or(Fault{});

  int code = 200;
  std::string body;
  if (f.status != 0) {
    code = f.status;
  } else if (std::optional<std::string> file = ReadServedFile(root_, path)) {
    body = std::move(*file);
  } else {
    code = 404;
  }
  if (code != 200) body = std::to_string(code) + " " + Reason(code) + "\n";
  if (f.corrupt && !body.empty()) body[body.size() / 2] = static_cast<char>(body[body.size() / 2] ^ 0xFF);

  // Ranges as an HTTP/1.1 server serves them: "bytes=N-" of a file, honoured
  // when If-Range is absent or names the current ETag.
  std::string extra;
  if (code == 200) {
    const std::string etag = f.etag.value_or(ETagOf(body));
    extra += "ETag: " + etag + "\r\n";
    std::optional<std::string> range = HeaderOf(head, "range");
    std::optional<std::string> ifRange = HeaderOf(head, "if-range");
    if (range && range->starts_with("bytes=") && range->ends_with("-") && !f.ignoreRange &&
        (!ifRange || *ifRange == etag)) {
      const size_t from = std::strtoull(range->c_str() + 6, nullptr, 10);
      if (from < body.size()) {
        code = 206;
        extra += "Content-Range: bytes " + std::to_string(from) + "-" + std::to_string(body.size() - 1) + "/" +
                 std::to_string(body.size()) + "\r\n";
        body.erase(0, from);
        if (f.corruptRange) body[0] = static_cast<char>(body[0] ^ 0xFF);
      }
    }
  }

  Response r;
  size_t sent = body.size();
  if (f.truncateAfter) {
    sent = std::min(sent, *f.truncateAfter);
    r.end = Response::End::Close;
  }
  if (f.resetAfter) {
    sent = std::min(sent, *f.resetAfter);
    r.end = Response::End::Reset;
  }
  std::string headers = "HTTP/1.1 " + std::to_string(code) + " " + Reason(code) + "\r\n" +
                        "Content-Length: " + std::to_string(body.size()) + "\r\n" + extra +
                        "Content-Type: application/octet-stream\r\n\r\n";
  r.pieces.push_back({std::move(headers), {}});
  size_t step = f.trickleBytes > 0 ? f.trickleBytes : std::max<size_t>(sent, 1);
  for (size_t at = 0; at < sent; at += step) {
    r.pieces.push_back({body.substr(at, std::min(step, sent - at)),
                        f.trickleBytes > 0 ? f.trickleDelay : std::chrono::milliseconds{}});
  }
  return r;
}

void FaultServer::Serve(Connection& c, Clock::time_point now) {
  for (;;) {
    if (!c.responding) {
      size_t end = c.in.find("\r\n\r\n");
      if (end == std::string::npos) return;
      std::string head = c.in.substr(0, end + 2);
      c.in.erase(0, end + 4);
      c.closeAfter = HasHeaderValue(head, "connection", "close");
      c.response = Answer(head);
      c.responding = true;
      c.piece = 0;
      c.offset = 0;
      c.due = now + c.response.pieces[0].delay;
    }
    while (c.piece < c.response.pieces.size()) {
      if (now < c.due) return;
      const std::string& bytes = c.response.pieces[c.piece].bytes;
      ssize_t n = send(c.fd, bytes.data() + c.offset, bytes.size() - c.offset, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) c.dead = true;
        return;
      }
      c.offset += static_cast<size_t>(n);
      if (c.offset < bytes.size()) continue;
      c.offset = 0;
      if (++c.piece < c.response.pieces.size()) c.due = Clock::now() + c.response.pieces[c.piece].delay;
    }
    c.responding = false;
    if (c.response.end == Response::End::Reset) {
      // A zero linger time makes close() send RST instead of FIN: the "connection reset" a client sees.
      linger l{1, 0};
      setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    if (c.response.end != Response::End::KeepAlive || c.closeAfter) {
      c.dead = true;
      return;
    }
  }
}

void FaultServer::Run() {
  std::vector<std::unique_ptr<Connection>> conns;
  std::vector<pollfd> fds;
  for (;;) {
    Clock::time_point now = Clock::now();
    int timeout = -1;
    fds.assign({{wakeRead_, POLLIN, 0}, {listenFd_, POLLIN, 0}});
    for (auto& c : conns) {
      short events = POLLIN;
      if (c->responding) {
        if (now >= c->due) {
          events |= POLLOUT;
        } else {
          auto wait = std::chrono::ceil<std::chrono::milliseconds>(c->due - now).count();
          timeout = timeout < 0 ? static_cast<int>(wait) : std::min(timeout, static_cast<int>(wait));
        }
      }
      fds.push_back({c->fd, events, 0});
    }
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
    if (fds[0].revents) break;
    if (fds[1].revents & POLLIN) {
      for (;;) {
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        // Headers and body go out as separate writes; Nagle's algorithm would hold the body back for the client's
        // delayed ACK.
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        conns.push_back(std::move(c));
      }
    }
    now = Clock::now();
    for (size_t i = 0; i < conns.size(); ++i) {
      Connection& c = *conns[i];
      // Reading every connection each round is cheaper than tracking which one
      // poll reported, and also notices a client that went away mid-response.
      char buf[4096];
      for (;;) {
        ssize_t n = recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
          c.in.append(buf, static_cast<size_t>(n));
          continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) c.dead = true;
        break;
      }
      if (!c.dead) Serve(c, now);
    }
    std::erase_if(conns, [](const auto& c) { return c->dead; });
  }
}

}  // namespace testkit
