// BodySink: where a web request's body goes when it should not be gathered in
// memory — a download streamed into a file and hashed as it arrives. The
// network worker calls the sink on its own thread, in order, as the bytes come
// in; nothing of the body is kept in the request then.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace velmar {

/// What the final response (after redirects) announced, handed to the sink
/// before its first body byte.
struct ResponseHead {
  /// HTTP status; 0 for a local file.
  int64_t status = 0;
  /// Content-Length of this response (the file size of a local file); -1 unknown.
  int64_t contentLength = -1;
  /// For a 206: the first byte of the range the body starts at (Content-Range); -1 otherwise.
  int64_t rangeStart = -1;
  /// The validators a resumed download names in If-Range; empty when absent.
  std::string etag;
  std::string lastModified;
};

class BodySink {
 public:
  virtual ~BodySink() = default;

  /// The response begins: called once, on the network thread, before the first
  /// OnData (also for an empty body). For a status of 400 or more the body is
  /// the server's error page: the worker then does not pass it on. A non-empty
  /// return fails the transfer with that text.
  virtual std::string OnBegin(const ResponseHead& head) = 0;
  /// The next body bytes, in order; the span is valid only during the call. A
  /// non-empty return fails the transfer with that text.
  virtual std::string OnData(std::span<const uint8_t> bytes) = 0;
  /// The transfer has ended on the network thread, right before the request
  /// reads as done: `error` is empty on success. Not called for a cancelled
  /// transfer.
  virtual void OnEnd(const std::string& error) = 0;
};

}  // namespace velmar
