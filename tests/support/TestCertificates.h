// TestCertificates: a throw-away certificate authority and a server
// certificate for 127.0.0.1 / localhost signed by it, made with the openssl
// command line, so https tests verify peers exactly as production does.
#pragma once

#include <filesystem>

namespace testkit {

struct TestCertificates {
  std::filesystem::path caFile;    ///< PEM of the CA: what a client trusts
  std::filesystem::path certFile;  ///< PEM of the server certificate
  std::filesystem::path keyFile;   ///< PEM of the server's private key

  /// Creates the files in `dir` (made if missing); nothing outside it is
  /// written. Throws std::runtime_error with openssl's output on failure.
  static TestCertificates Create(const std::filesystem::path& dir);
};

}  // namespace testkit
