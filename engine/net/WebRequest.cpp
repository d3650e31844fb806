#include "engine/net/WebRequest.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <thread>

#include "engine/net/NetworkWorker.h"
#include "engine/net/Transfer.h"

namespace velmar {

namespace {

// Sent requests that are not done yet, in sending order. Main thread only; a
// request removes itself when it completes, is disposed or is destroyed, so the
// pointers are always live.
std::vector<WebRequest*>& InFlight() {
  // Deliberately leaked: a request held by a static (a loader's lane at exit)
  // is released after this list would have been destroyed, and still forgets itself here.
  static auto* requests = new std::vector<WebRequest*>();
  return *requests;
}

void Forget(WebRequest* r) {
  auto& v = InFlight();
  auto it = std::find(v.begin(), v.end(), r);
  if (it != v.end()) v.erase(it);
}

WebRequestSettings& CurrentSettings() {
  static WebRequestSettings settings;
  return settings;
}

uint64_t NextSequence() noexcept {
  static uint64_t next = 0;
  return ++next;
}

}  // namespace

WebRequest::WebRequest(std::string url, ConstructionKey) : url_(std::move(url)) {}

WebRequest::~WebRequest() { Cancel(); }

Ref<WebRequest> WebRequest::Get(std::string url) { return MakeRef<WebRequest>(std::move(url), ConstructionKey{}); }

void WebRequest::Send() {
  assert(!IsDestroyed() && "Send on a disposed WebRequest");
  assert(state_ == State::Created && "a WebRequest is sent once");
  if (IsDestroyed() || state_ != State::Created) return;
  auto t = std::make_shared<Transfer>();
  t->url = url_;
  t->priority = priority_;
  t->settings = CurrentSettings();
  t->sequence = NextSequence();
  t->headers = std::move(headers_);
  t->sink = std::move(sink_);
  transfer_ = t;
  state_ = State::Sent;
  InFlight().push_back(this);
  NetworkWorker::Instance().Submit(std::move(t));
}

void WebRequest::Dispose() { MarkDestroyed(); }

void WebRequest::OnDestroyed() {
  if (state_ != State::Done) {
    Cancel();
    state_ = State::Done;
    error_ = "canceled";
  }
  onCompleted_ = nullptr;
  data_ = {};
}

void WebRequest::Cancel() {
  Forget(this);
  if (!transfer_) return;
  transfer_->cancelled.store(true, std::memory_order_release);
  NetworkWorker::Instance().Wake();
  // The worker keeps its own reference until it has closed the transfer.
  transfer_.reset();
}

float WebRequest::progress() const noexcept {
  if (state_ == State::Done) return 1.0f;
  if (expected_ <= 0) return 0.0f;
  return std::clamp(static_cast<float>(static_cast<double>(received_) / static_cast<double>(expected_)), 0.0f, 1.0f);
}

void WebRequest::Refresh() noexcept {
  received_ = transfer_->received.load(std::memory_order_relaxed);
  expected_ = transfer_->expected.load(std::memory_order_relaxed);
}

void WebRequest::TakeResults() {
  Transfer& t = *transfer_;
  data_ = std::move(t.body);
  error_ = std::move(t.error);
  responseCode_ = t.responseCode;
  received_ = data_.size();
  expected_ = t.expected.load(std::memory_order_relaxed);
  transfer_.reset();
  state_ = State::Done;
}

size_t WebRequest::PumpCompletions() {
  // Strong references keep each completed request alive through its callback,
  // which may release the caller's reference, dispose others or send new ones.
  std::vector<Ref<WebRequest>> completed;
  for (WebRequest* r : InFlight()) {
    r->Refresh();
    if (r->transfer_->IsFinished()) completed.emplace_back(r);
  }
  for (const Ref<WebRequest>& r : completed) {
    Forget(r.Get());
    r->TakeResults();
  }
  for (const Ref<WebRequest>& r : completed) {
    if (r->IsDestroyed() || !r->onCompleted_) continue;
    Completed callback = std::move(r->onCompleted_);
    callback(*r);
  }
  return completed.size();
}

void WebRequest::WaitForInFlight() {
  for (WebRequest* r : InFlight()) {
    // The worker has no per-transfer signal; a short nap between looks costs nothing next to a transfer.
    while (!r->transfer_->IsFinished()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void WebRequest::SetSettings(WebRequestSettings settings) { CurrentSettings() = std::move(settings); }

const WebRequestSettings& WebRequest::Settings() noexcept { return CurrentSettings(); }

void WebRequest::SetCaFile(std::string path) { CurrentSettings().caFile = std::move(path); }

void WebRequest::ResetForTests() {
  std::vector<Ref<WebRequest>> running(InFlight().begin(), InFlight().end());
  for (const Ref<WebRequest>& r : running) r->Dispose();
  NetworkWorker::Instance().Shutdown();
  CurrentSettings() = WebRequestSettings{};
}

}  // namespace velmar
