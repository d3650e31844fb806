#include "engine/net/NetworkWorker.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <strings.h>

#include "engine/net/LocalFileUrl.h"

namespace velmar {

namespace {

// A local file is read in slices so that one large file neither blocks the
// network transfers nor delays a cancel.
constexpr size_t kFileSlice = 256 * 1024;
// A body longer than this is still accepted; only the up-front reservation,
// which trusts the server's Content-Length, is capped.
constexpr int64_t kMaxReserve = 64 * 1024 * 1024;
// curl's receive buffer: larger than its 16 KiB default, so a fast download
// costs fewer callbacks (and fewer writes into a streaming sink).
constexpr long kReceiveBuffer = 128 * 1024;
// With nothing to do the worker still wakes now and then; Wake() normally ends the wait early.
constexpr int kIdleWaitMs = 1000;

CURLM* Multi(void* p) noexcept { return static_cast<CURLM*>(p); }

std::string CouldNotRead(const std::string& what, const std::string& why) {
  // Callers rely on this prefix to tell a missing local file from other failures.
  return "Couldn't read file: " + what + " (" + why + ")";
}

// HTTP/2 stream weights (1 … 256); HTTP/1.1 connections ignore them.
long StreamWeight(ThreadPriority p) noexcept {
  switch (p) {
    case ThreadPriority::Low:
      return 8;
    case ThreadPriority::BelowNormal:
      return 16;
    case ThreadPriority::Normal:
      return 32;
    case ThreadPriority::High:
      return 128;
  }
  return 16;
}

}  // namespace

struct NetworkWorker::Active {
  NetworkWorker* worker = nullptr;
  std::shared_ptr<Transfer> transfer;
  // Network transfer.
  CURL* easy = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::string statusLine;  // of the latest response; redirects replace it
  bool sizeKnown = false;
  curl_slist* headerList = nullptr;
  // What the latest response announced; a streaming sink gets it with OnBegin.
  ResponseHead head;
  // Streaming sink: OnBegin was called for the final response; its body goes
  // nowhere (an error page); the sink's own failure, which ends the transfer.
  bool begun = false;
  bool discard = false;
  std::string sinkError;
  // Local file read.
  std::FILE* file = nullptr;
  std::string path;
  std::vector<uint8_t> slice;  // a streamed local file's read buffer

  ~Active() {
    if (file) std::fclose(file);
    if (headerList) curl_slist_free_all(headerList);
  }
};

namespace {

// The value of header `line` when it is the header `name` (given in lower
// case, with its colon), trimmed; null otherwise.
std::optional<std::string_view> HeaderValue(std::string_view line, std::string_view name) {
  if (line.size() < name.size() || strncasecmp(line.data(), name.data(), name.size()) != 0) return std::nullopt;
  line.remove_prefix(name.size());
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
  return line;
}

}  // namespace

bool NetworkWorker::Later::operator()(const std::shared_ptr<Transfer>& a,
                                      const std::shared_ptr<Transfer>& b) const noexcept {
  if (a->priority != b->priority) return a->priority < b->priority;
  return a->sequence > b->sequence;
}

NetworkWorker& NetworkWorker::Instance() {
  // Deliberately leaked: a request released by a static destructor may still
  // touch the worker. The guard, made after curl (and so OpenSSL) registered
  // its own exit handlers, joins the thread before they run.
  static NetworkWorker* worker = new NetworkWorker();
  struct JoinAtExit {
    ~JoinAtExit() { worker->Shutdown(); }
  };
  static JoinAtExit guard;
  return *worker;
}

NetworkWorker::~NetworkWorker() = default;

NetworkWorker::NetworkWorker() {
  [[maybe_unused]] CURLcode rc = curl_global_init(CURL_GLOBAL_DEFAULT);
  assert(rc == CURLE_OK && "libcurl failed to initialise");
  multi_ = curl_multi_init();
  assert(multi_ && "curl_multi_init failed");
}

void NetworkWorker::Submit(std::shared_ptr<Transfer> transfer) {
  assert(transfer && "Submit needs a transfer");
  {
    std::lock_guard lock(mutex_);
    maxConcurrent_ = std::max<size_t>(1, transfer->settings.maxConcurrent);
    pending_.push(std::move(transfer));
    if (!thread_.joinable()) {
      stop_ = false;
      thread_ = std::thread([this] { Run(); });
    }
  }
  Wake();
}

void NetworkWorker::Wake() noexcept { curl_multi_wakeup(Multi(multi_)); }

void NetworkWorker::Shutdown() {
  std::thread t;
  {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) return;
    stop_ = true;
    t = std::move(thread_);
  }
  Wake();
  t.join();
}

void NetworkWorker::Run() {
  std::vector<std::shared_ptr<Transfer>> starting;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
      while (active_.size() + starting.size() < maxConcurrent_ && !pending_.empty()) {
        std::shared_ptr<Transfer> t = pending_.top();
        pending_.pop();
        if (!t->cancelled.load(std::memory_order_acquire)) starting.push_back(std::move(t));
      }
    }
    for (auto& t : starting) Start(std::move(t));
    starting.clear();

    size_t before = active_.size();
    DropCancelled();
    bool filesBusy = StepLocalFiles();
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    CollectNetworkResults();
    // A slot that just came free goes to the next waiting transfer at once.
    bool freed = active_.size() < before;
    curl_multi_poll(Multi(multi_), nullptr, 0, filesBusy || freed ? 0 : kIdleWaitMs, nullptr);
  }
  FailEverything("network worker stopped");
}

void NetworkWorker::Start(std::shared_ptr<Transfer> transfer) {
  auto a = std::make_unique<Active>();
  a->worker = this;
  a->transfer = std::move(transfer);
  Active& ref = *a;
  active_.push_back(std::move(a));
  const std::string& url = ref.transfer->url;
  if (ClassifyUrl(url) == UrlKind::Network) {
    StartNetwork(ref);
    return;
  }
  std::optional<std::string> path = LocalPathOf(url);
  if (!path) return Finish(ref, CouldNotRead(url, "not a local file URL"), 0);
  ref.path = std::move(*path);
  struct stat st {};
  ref.file = std::fopen(ref.path.c_str(), "rb");
  if (!ref.file) return Finish(ref, CouldNotRead(ref.path, std::strerror(errno)), 0);
  if (fstat(fileno(ref.file), &st) != 0) return Finish(ref, CouldNotRead(ref.path, std::strerror(errno)), 0);
  if (!S_ISREG(st.st_mode)) return Finish(ref, CouldNotRead(ref.path, "not a regular file"), 0);
  ref.transfer->expected.store(st.st_size, std::memory_order_relaxed);
  ref.head.contentLength = st.st_size;
  if (ref.transfer->sink) {
    ref.slice.resize(kFileSlice);
    if (!BeginSink(ref)) return Finish(ref, {}, 0);
    return;
  }
  ref.transfer->body.reserve(static_cast<size_t>(std::min<int64_t>(st.st_size, kMaxReserve)));
}

bool NetworkWorker::BeginSink(Active& a) {
  a.begun = true;
  a.discard = a.head.status >= 400;
  a.sinkError = a.transfer->sink->OnBegin(a.head);
  return a.sinkError.empty();
}

bool NetworkWorker::StepLocalFiles() {
  bool busy = false;
  // Finish() removes entries, so walk a snapshot of the files being read.
  std::vector<Active*> files;
  for (auto& a : active_) {
    if (a->file) files.push_back(a.get());
  }
  for (Active* a : files) {
    if (a->transfer->sink) {
      size_t n = std::fread(a->slice.data(), 1, a->slice.size(), a->file);
      if (n > 0) {
        a->sinkError = a->transfer->sink->OnData(std::span<const uint8_t>(a->slice.data(), n));
        if (!a->sinkError.empty()) {
          Finish(*a, {}, 0);
          continue;
        }
        a->transfer->received.fetch_add(n, std::memory_order_relaxed);
      }
      if (n == a->slice.size()) {
        busy = true;
      } else {
        Finish(*a, std::ferror(a->file) ? CouldNotRead(a->path, "read error") : std::string(), 0);
      }
      continue;
    }
    std::vector<uint8_t>& body = a->transfer->body;
    size_t old = body.size();
    body.resize(old + kFileSlice);
    size_t n = std::fread(body.data() + old, 1, kFileSlice, a->file);
    body.resize(old + n);
    a->transfer->received.store(body.size(), std::memory_order_relaxed);
    if (n == kFileSlice) {
      busy = true;
    } else if (std::ferror(a->file)) {
      Finish(*a, CouldNotRead(a->path, "read error"), 0);
    } else {
      Finish(*a, {}, 0);
    }
  }
  return busy;
}

size_t NetworkWorker::OnBody(char* data, size_t size, size_t count, void* user) {
  Active& a = *static_cast<Active*>(user);
  Transfer& t = *a.transfer;
  // Returning short makes curl abort with a write error; the cancel is then noticed in DropCancelled.
  if (t.cancelled.load(std::memory_order_relaxed)) return 0;
  size_t n = size * count;
  if (!a.sizeKnown) {
    a.sizeKnown = true;
    curl_off_t length = -1;
    if (curl_easy_getinfo(a.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0) {
      t.expected.store(length, std::memory_order_relaxed);
      if (!t.sink) t.body.reserve(static_cast<size_t>(std::min<int64_t>(length, kMaxReserve)));
    }
    if (t.sink) {
      long code = 0;
      curl_easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &code);
      a.head.status = code;
      a.head.contentLength = length;
      if (!a.worker->BeginSink(a)) return 0;
    }
  }
  if (t.sink) {
    if (!a.discard) {
      a.sinkError = t.sink->OnData(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data), n));
      // Returning short makes curl fail the transfer; Finish reports the sink's text.
      if (!a.sinkError.empty()) return 0;
    }
    t.received.fetch_add(n, std::memory_order_relaxed);
    return n;
  }
  t.body.insert(t.body.end(), data, data + n);
  t.received.store(t.body.size(), std::memory_order_relaxed);
  return n;
}

size_t NetworkWorker::OnHeader(char* data, size_t size, size_t count, void* user) {
  Active& a = *static_cast<Active*>(user);
  size_t n = size * count;
  std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
    a.statusLine.assign(line);
    // A new response (after a redirect) announces its own length and validators.
    a.sizeKnown = false;
    a.head = ResponseHead{};
  } else if (auto etag = HeaderValue(line, "etag:")) {
    a.head.etag.assign(*etag);
  } else if (auto modified = HeaderValue(line, "last-modified:")) {
    a.head.lastModified.assign(*modified);
  } else if (auto range = HeaderValue(line, "content-range:")) {
    // "bytes 100-199/200": only the first byte matters to the sink.
    if (range->starts_with("bytes ")) {
      range->remove_prefix(6);
      int64_t start = 0;
      size_t digits = 0;
      while (digits < range->size() && digits < 18 && (*range)[digits] >= '0' && (*range)[digits] <= '9') {
        start = start * 10 + ((*range)[digits] - '0');
        ++digits;
      }
      if (digits > 0 && digits < range->size() && (*range)[digits] == '-') a.head.rangeStart = start;
    }
  }
  return n;
}

int NetworkWorker::OnProgress(void* user, int64_t, int64_t, int64_t, int64_t) {
  Active& a = *static_cast<Active*>(user);
  // Also called while waiting for a slow server, so a cancel does not wait for the next byte.
  return a.transfer->cancelled.load(std::memory_order_relaxed) ? 1 : 0;
}

void NetworkWorker::StartNetwork(Active& a) {
  const Transfer& t = *a.transfer;
  a.easy = curl_easy_init();
  if (!a.easy) return Finish(a, "could not create a network transfer", 0);
  CURL* e = a.easy;
  curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, &a);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, a.errorBuffer);
  // Signals cannot be used for timeouts from a worker thread.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // Only the web: a redirect must not turn a download into a read of a local file or anything else.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 8L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!t.settings.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, t.settings.caFile.c_str());
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, t.settings.connectTimeoutSeconds);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, t.settings.lowSpeedLimitBytesPerSecond);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, t.settings.lowSpeedTimeSeconds);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "morlune/" MORLUNE_VERSION);
  curl_easy_setopt(e, CURLOPT_STREAM_WEIGHT, StreamWeight(t.priority));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &NetworkWorker::OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &a);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &NetworkWorker::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &a);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &NetworkWorker::OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &a);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, kReceiveBuffer);
  for (const std::string& h : t.headers) {
    if (curl_slist* more = curl_slist_append(a.headerList, h.c_str())) a.headerList = more;
  }
  if (a.headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, a.headerList);
  if (curl_multi_add_handle(Multi(multi_), e) != CURLM_OK) Finish(a, "could not start a network transfer", 0);
}

void NetworkWorker::CollectNetworkResults() {
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Active* a = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&a));
    assert(a && "finished transfer without its state");
    CURLcode result = msg->data.result;
    long code = 0;
    curl_easy_getinfo(a->easy, CURLINFO_RESPONSE_CODE, &code);
    if (a->transfer->cancelled.load(std::memory_order_relaxed)) {
      Remove(*a);
    } else if (result != CURLE_OK) {
      Finish(*a, a->errorBuffer[0] ? a->errorBuffer : curl_easy_strerror(result), code);
    } else if (code >= 400) {
      // The status line as the server sent it, e.g. "HTTP/1.1 404 Not Found".
      Finish(*a, a->statusLine.empty() ? "HTTP " + std::to_string(code) : a->statusLine, code);
    } else {
      Finish(*a, {}, code);
    }
  }
}

void NetworkWorker::DropCancelled() {
  std::vector<Active*> gone;
  for (auto& a : active_) {
    if (a->transfer->cancelled.load(std::memory_order_acquire)) gone.push_back(a.get());
  }
  for (Active* a : gone) Remove(*a);
}

void NetworkWorker::Finish(Active& a, std::string error, int64_t responseCode) {
  Transfer& t = *a.transfer;
  if (!a.sinkError.empty()) error = std::move(a.sinkError);
  if (t.sink) {
    // An empty body never reached OnBody: the sink still learns its response began.
    if (!a.begun && error.empty()) {
      a.head.status = responseCode;
      if (!BeginSink(a)) error = std::move(a.sinkError);
    }
    t.sink->OnEnd(error);
  }
  t.error = std::move(error);
  t.responseCode = responseCode;
  t.received.store(t.body.size(), std::memory_order_relaxed);
  t.finished.store(true, std::memory_order_release);
  Remove(a);
}

void NetworkWorker::Remove(Active& a) {
  if (a.easy) {
    curl_multi_remove_handle(Multi(multi_), a.easy);
    curl_easy_cleanup(a.easy);
    a.easy = nullptr;
  }
  auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& p) { return p.get() == &a; });
  assert(it != active_.end() && "transfer is not active");
  active_.erase(it);
}

void NetworkWorker::FailEverything(const std::string& error) {
  while (!active_.empty()) {
    Active& a = *active_.back();
    if (a.transfer->cancelled.load(std::memory_order_relaxed)) {
      Remove(a);
    } else {
      Finish(a, error, 0);
    }
  }
  std::lock_guard lock(mutex_);
  while (!pending_.empty()) {
    Transfer& t = *pending_.top();
    if (!t.cancelled.load(std::memory_order_relaxed)) {
      if (t.sink) t.sink->OnEnd(error);
      t.error = error;
      t.finished.store(true, std::memory_order_release);
    }
    pending_.pop();
  }
}

}  // namespace velmar
