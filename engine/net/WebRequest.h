// WebRequest: a non-blocking GET of an http://, https:// or file:// URL (or a
// plain absolute path). The network worker does the transfer; the main thread
// sees its state change only inside WebRequest::PumpCompletions(), which the
// frame loop calls once per frame, so every reader sees the same state for a
// whole frame. A main-thread object: create, poll and release it there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Type.h"
#include "engine/net/BodySink.h"
#include "engine/core/VelmarObject.h"
#include "engine/net/ThreadPriority.h"
#include "engine/net/WebRequestSettings.h"

namespace velmar {

struct Transfer;

class WebRequest final : public VelmarObject {
  VELMAR_OBJECT(WebRequest, VelmarObject)

 public:
  /// Called once on the main thread, from PumpCompletions, when the request is done.
  using Completed = std::function<void(WebRequest& request)>;

  // Only Get() can make the key: a request must live behind a Ref, because
  // PumpCompletions holds it by reference while its callback runs.
  class ConstructionKey {
    friend class WebRequest;
    explicit ConstructionKey() = default;
  };
  /// Use Get(); the request does nothing until Send().
  WebRequest(std::string url, ConstructionKey key);
  /// Cancels the transfer if it is still running.
  ~WebRequest() override;

  /// A new, not yet sent GET request for `url`.
  [[nodiscard]] static Ref<WebRequest> Get(std::string url);

  /// Starts the transfer. Call once; the settings in force now apply to it.
  void Send();
  /// Cancels a running transfer, frees the downloaded bytes and destroys the
  /// object (it then compares equal to null). A request that had not finished
  /// reads as done with the error "canceled". Releasing the last reference of a
  /// running request cancels it the same way.
  void Dispose();

  /// The worker picks waiting requests by this hint (higher first); on HTTP/2
  /// connections it also weights the streams. Set it before Send(); later changes are ignored.
  void SetPriority(ThreadPriority priority) noexcept { priority_ = priority; }
  [[nodiscard]] ThreadPriority priority() const noexcept { return priority_; }

  /// Adds a request header line ("Range: bytes=100-") for network URLs. Before Send().
  void AddHeader(std::string line) { headers_.push_back(std::move(line)); }
  /// Streams the body into `sink` on the network thread instead of gathering it:
  /// data() stays empty, downloadedBytes() still counts. Before Send().
  void SetBodySink(std::shared_ptr<BodySink> sink) { sink_ = std::move(sink); }

  /// Runs `callback` when the request is done (set it before it is done). Not
  /// called for a disposed request.
  void SetOnCompleted(Completed callback) { onCompleted_ = std::move(callback); }

  [[nodiscard]] const std::string& url() const noexcept { return url_; }
  /// True once the transfer has ended, with or without an error.
  [[nodiscard]] bool isDone() const noexcept { return state_ == State::Done; }
  /// 0 … 1: bytes received over the announced length (Content-Length, or the
  /// file's size). Without an announced length it stays 0 until done. 1 when done.
  [[nodiscard]] float progress() const noexcept;
  /// Body bytes received so far.
  [[nodiscard]] uint64_t downloadedBytes() const noexcept { return received_; }
  /// HTTP status of the final response (after redirects); 0 before any response
  /// and for local files.
  [[nodiscard]] int64_t responseCode() const noexcept { return responseCode_; }
  /// Empty until done and on success. Otherwise the failure: for an HTTP status
  /// of 400 or more the status line ("HTTP/1.1 404 Not Found"), for a local file
  /// that cannot be read a text beginning "Couldn't read", for a network failure
  /// curl's description of it, "canceled" for a disposed request.
  [[nodiscard]] const std::string& error() const noexcept { return error_; }
  /// The body; complete once done (also for an HTTP error status).
  [[nodiscard]] const std::vector<uint8_t>& data() const noexcept { return data_; }
  /// The body as text (UTF-8 is assumed, nothing is converted).
  [[nodiscard]] std::string text() const { return std::string(data_.begin(), data_.end()); }
  /// Moves the body out, leaving data() empty; for handing large downloads on without a copy.
  [[nodiscard]] std::vector<uint8_t> TakeData() noexcept { return std::move(data_); }

  /// The frame loop's hook (main thread, once per frame): takes the progress of
  /// every running request and the results of the finished ones, then runs
  /// their completion callbacks. Returns how many requests completed.
  static size_t PumpCompletions();
  /// Blocks until every sent request's transfer has ended (main thread), so that
  /// the next PumpCompletions completes them all: deterministic I/O (Player).
  static void WaitForInFlight();

  /// Settings for requests sent from now on (main thread).
  static void SetSettings(WebRequestSettings settings);
  [[nodiscard]] static const WebRequestSettings& Settings() noexcept;
  /// Shortcut for the trust store of https servers (see WebRequestSettings::caFile).
  static void SetCaFile(std::string path);

  /// Cancels every running request, stops the network thread and restores the default settings.
  static void ResetForTests();

 protected:
  void OnDestroyed() override;

 private:
  enum class State { Created, Sent, Done };

  void Refresh() noexcept;
  void TakeResults();
  void Cancel();

  std::string url_;
  ThreadPriority priority_ = ThreadPriority::Normal;
  State state_ = State::Created;
  // Shared with the worker while sent and not done; null otherwise.
  std::shared_ptr<Transfer> transfer_;
  Completed onCompleted_;
  std::vector<std::string> headers_;
  std::shared_ptr<BodySink> sink_;
  // Main-thread snapshot, updated only by PumpCompletions.
  uint64_t received_ = 0;
  int64_t expected_ = -1;
  int64_t responseCode_ = 0;
  std::string error_;
  std::vector<uint8_t> data_;
};

}  // namespace velmar
