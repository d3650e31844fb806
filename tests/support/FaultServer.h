// FaultServer: a small HTTP/1.1 server on loopback that serves the files of a
// folder and misbehaves on purpose for chosen paths (error statuses, cut or
// reset bodies, slow bodies, wrong bytes, failures that stop after K tries),
// so the failure paths of downloads can be tested against a real socket. Files
// carry an ETag, and "Range: bytes=N-" (with If-Range) is answered with a 206
// unless a fault says otherwise, so resumed downloads can be tested too.
// One thread, non-blocking sockets, any number of connections at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testkit {

/// What goes wrong for one path. The fields combine (a slow body that is then reset).
struct Fault {
  int status = 0;                             ///< answer this status with a short text body instead of the file
  std::optional<size_t> truncateAfter;        ///< announce the full length, send this many body bytes, then close
  std::optional<size_t> resetAfter;           ///< send this many body bytes, then reset the connection (TCP RST)
  size_t trickleBytes = 0;                    ///< slow body: pieces of this many bytes ...
  std::chrono::milliseconds trickleDelay{0};  ///< ... each sent after this pause
  bool corrupt = false;                       ///< right length, wrong content (one byte flipped), as a damaged CDN copy
  int times = 0;                              ///< only the first `times` requests of the path fail; 0 means all
  bool ignoreRange = false;                   ///< answer a Range request with the whole file (200), as servers without ranges do
  std::optional<std::string> etag;            ///< send this ETag (quoted as given) instead of the file's own: a changed file
  bool corruptRange = false;                  ///< a lying server: a ranged answer (206) gets one byte flipped

  static Fault Status(int code) { return Fault{.status = code}; }
  static Fault Truncate(size_t bodyBytes) { return Fault{.truncateAfter = bodyBytes}; }
  static Fault Reset(size_t bodyBytes) { return Fault{.resetAfter = bodyBytes}; }
  static Fault Slow(size_t pieceBytes, std::chrono::milliseconds delay) {
    return Fault{.trickleBytes = pieceBytes, .trickleDelay = delay};
  }
  static Fault Corrupt() { return Fault{.corrupt = true}; }
  static Fault IgnoreRange() { return Fault{.ignoreRange = true}; }
  static Fault ETag(std::string tag) { return Fault{.etag = std::move(tag)}; }
  static Fault CorruptRange() { return Fault{.corruptRange = true}; }
  /// This fault for the first `k` requests only, then the file is served.
  Fault FirstOnly(int k) const {
    Fault f = *this;
    f.times = k;
    return f;
  }
};

class FaultServer {
 public:
  /// Serves the files under `root` (request path "/a/b" is root/a/b).
  explicit FaultServer(std::filesystem::path root);
  /// Stops the server.
  ~FaultServer();
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  /// Listens on 127.0.0.1:`port` (0: a free port the system picks) and starts
  /// serving. Throws std::runtime_error when it cannot listen.
  void Start(uint16_t port = 0);
  /// Closes every connection and joins the thread. Safe to call twice.
  void Stop();

  [[nodiscard]] uint16_t port() const noexcept { return port_; }
  /// "http://127.0.0.1:<port>" + `path` (which starts with '/').
  [[nodiscard]] std::string Url(std::string_view path) const;

  /// Sets the fault of `path` (without query string), replacing an earlier one. Any thread.
  void SetFault(std::string path, Fault fault);
  void ClearFaults();
  /// Requests received for `path` (the query string is ignored). Any thread.
  [[nodiscard]] int RequestCount(std::string_view path) const;
  /// Paths of all requests so far, in the order they arrived. Any thread.
  [[nodiscard]] std::vector<std::string> RequestLog() const;
  /// The request heads (request line and header lines) so far, in order. Any thread.
  [[nodiscard]] std::vector<std::string> RequestHeads() const;
  /// The ETag the server sends for `body` when no fault names another.
  [[nodiscard]] static std::string ETagOf(std::string_view body);

 private:
  struct Connection;
  struct Response;

  void Run();
  Response Answer(std::string_view requestLine);
  void Serve(Connection& c, std::chrono::steady_clock::time_point now);

  std::filesystem::path root_;
  uint16_t port_ = 0;
  int listenFd_ = -1;
  int wakeRead_ = -1, wakeWrite_ = -1;  // a byte on this pipe tells the thread to stop
  std::thread thread_;

  mutable std::mutex mutex_;  // guards the four members below
  std::map<std::string, Fault, std::less<>> faults_;
  std::map<std::string, int, std::less<>> counts_;
  std::vector<std::string> log_;
  std::vector<std::string> heads_;
};

}  // namespace testkit
