// WebRequestSettings: the process-wide knobs of every web request (trust
// store, timeouts, parallelism). A request takes a copy when it is sent.
#pragma once

#include <cstddef>
#include <string>

namespace velmar {

struct WebRequestSettings {
  /// PEM file of the certificate authorities that https servers are verified
  /// against; empty uses the system's store. Tests point it at their own CA.
  std::string caFile;
  /// Seconds allowed to set up a connection (DNS, TCP and TLS); 0 is curl's 300 s default.
  long connectTimeoutSeconds = 15;
  /// A transfer slower than this many bytes per second for `lowSpeedTimeSeconds`
  /// seconds fails. Stalled phone connections otherwise hang a download forever.
  long lowSpeedLimitBytesPerSecond = 16;
  long lowSpeedTimeSeconds = 30;
  /// Transfers running at once; more requests wait, highest priority first.
  size_t maxConcurrent = 8;
};

}  // namespace velmar
