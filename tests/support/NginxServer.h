// NginxServer: a real nginx (Debian's, /usr/sbin/nginx) serving a folder on
// free loopback ports, over http and, with test certificates, https. Its
// configuration, pid file, logs and temporary folders all live in a folder the
// test owns; nginx runs in the foreground as a child process of the test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestCertificates.h"

namespace testkit {

class NginxServer {
 public:
  static constexpr const char* kBinary = "/usr/sbin/nginx";

  /// Will serve the files under `root`; writes nothing but into `workDir`.
  NginxServer(std::filesystem::path root, std::filesystem::path workDir);
  /// Stops nginx.
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  /// Starts nginx with an http listener and, when `certs` is given, an https
  /// listener with that certificate; returns once both accept connections.
  /// Throws std::runtime_error with nginx's error log when it cannot start.
  void Start(const TestCertificates* certs = nullptr);
  void Stop();

  [[nodiscard]] uint16_t httpPort() const noexcept { return httpPort_; }
  [[nodiscard]] uint16_t httpsPort() const noexcept { return httpsPort_; }
  /// "http://127.0.0.1:<port>" + `path`.
  [[nodiscard]] std::string HttpUrl(std::string_view path) const;
  /// "https://127.0.0.1:<port>" + `path` (the certificate names 127.0.0.1 and localhost).
  [[nodiscard]] std::string HttpsUrl(std::string_view path) const;

 private:
  std::string Config(const TestCertificates* certs) const;
  /// One try with freshly chosen ports; "" on success, else why it failed.
  std::string TryStart(const TestCertificates* certs);

  std::filesystem::path root_;
  std::filesystem::path workDir_;
  uint16_t httpPort_ = 0;
  uint16_t httpsPort_ = 0;
  ChildProcess process_;
};

}  // namespace testkit
