#include "engine/net/WebRequest.h"

#include <array>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/FaultServer.h"
#include "tests/support/NginxServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/WaitUntil.h"

namespace velmar {
namespace {

using testkit::Fault;
using namespace std::chrono_literals;

// Distinct bytes at every offset, so a shifted, cut or patched body never passes for the real one.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  uint32_t x = 12345;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Pumps as the frame loop would, until the request is done.
[[nodiscard]] bool PumpUntilDone(const Ref<WebRequest>& r) {
  return testkit::WaitUntil([&] {
    WebRequest::PumpCompletions();
    return r->isDone();
  });
}

[[nodiscard]] Ref<WebRequest> Fetch(const std::string& url) {
  Ref<WebRequest> r = WebRequest::Get(url);
  r->Send();
  EXPECT_TRUE(PumpUntilDone(r)) << url;
  return r;
}

class WebRequestTestBase : public ::testing::Test {
 protected:
  void TearDown() override { WebRequest::ResetForTests(); }
  testkit::TempDir dir_;
};

// ---- local files -----------------------------------------------------------

using WebRequestLocal = WebRequestTestBase;

TEST_F(WebRequestLocal, ReadsLocalFilesByUrlOrPath) {
  const std::string body = Pattern(700 * 1024);  // several read slices
  const std::string file = dir_.Write("cache dir/bundle.ab", body).string();
  const std::string folder = dir_.path().string();
  for (const std::string& url :
       {"file://" + file, file, "file://localhost" + file, "file://" + folder + "/cache%20dir/bundle.ab"}) {
    SCOPED_TRACE(url);
    Ref<WebRequest> r = Fetch(url);
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->downloadedBytes(), body.size());
    EXPECT_EQ(r->progress(), 1.0f);
    EXPECT_TRUE(Text(r->data()) == body);
  }
}

TEST_F(WebRequestLocal, UnreadableLocalFileGivesCouldntRead) {
  dir_.Write("folder/inside.txt", "x");
  for (const std::string& url : {"file://" + (dir_ / "missing.ab").string(), (dir_ / "missing.ab").string(),
                                 "file://" + (dir_ / "folder").string(), std::string("file://otherhost/x")}) {
    SCOPED_TRACE(url);
    Ref<WebRequest> r = Fetch(url);
    EXPECT_TRUE(r->error().starts_with("Couldn't read")) << r->error();
    EXPECT_TRUE(r->data().empty());
    EXPECT_EQ(r->responseCode(), 0);
  }
}

TEST_F(WebRequestLocal, ChangesStateOnlyInsidePumpAndCallsBackOnce) {
  const std::string file = dir_.Write("a.txt", "hello").string();
  Ref<WebRequest> r = WebRequest::Get("file://" + file);
  int calls = 0;
  r->SetOnCompleted([&](WebRequest& done) {
    ++calls;
    EXPECT_EQ(done.text(), "hello");
  });
  EXPECT_FALSE(r->isDone());
  r->Send();
  ASSERT_TRUE(PumpUntilDone(r));
  EXPECT_EQ(calls, 1);
  WebRequest::PumpCompletions();
  EXPECT_EQ(calls, 1);
  // Without a pump a finished transfer stays invisible: the frame sees one state throughout.
  Ref<WebRequest> unpumped = WebRequest::Get("file://" + file);
  unpumped->Send();
  EXPECT_FALSE(unpumped->isDone());
  EXPECT_EQ(unpumped->progress(), 0.0f);
}

// ---- the fault-injecting server ------------------------------------------

class WebRequestFaults : public WebRequestTestBase {
 protected:
  void SetUp() override {
    dir_.Write("www/small.txt", small_);
    dir_.Write("www/big.bin", big_);
    server_.Start();
  }
  void TearDown() override {
    WebRequestTestBase::TearDown();
    server_.Stop();
  }

  const std::string small_ = "a small resource\n";
  const std::string big_ = Pattern(256 * 1024);
  testkit::FaultServer server_{dir_ / "www"};
};

TEST_F(WebRequestFaults, DownloadsAFile) {
  Ref<WebRequest> r = Fetch(server_.Url("/big.bin?v=3"));
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->downloadedBytes(), big_.size());
  EXPECT_EQ(r->progress(), 1.0f);
  EXPECT_TRUE(Text(r->data()) == big_);
  EXPECT_EQ(server_.RequestCount("/big.bin"), 1);
}

TEST_F(WebRequestFaults, ErrorStatusIsAnErrorNamedByItsStatusLine) {
  server_.SetFault("/small.txt", Fault::Status(500));
  struct Case {
    std::string path;
    int code;
    std::string error;
  } cases[] = {{"/missing.txt", 404, "HTTP/1.1 404 Not Found"},
               {"/small.txt", 500, "HTTP/1.1 500 Internal Server Error"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Ref<WebRequest> r = Fetch(server_.Url(c.path));
    EXPECT_EQ(r->responseCode(), c.code);
    EXPECT_EQ(r->error(), c.error);
  }
}

TEST_F(WebRequestFaults, CutOrResetBodyIsAnError) {
  server_.SetFault("/big.bin", Fault::Truncate(1000));
  server_.SetFault("/small.txt", Fault::Reset(5));
  for (const char* path : {"/big.bin", "/small.txt"}) {
    SCOPED_TRACE(path);
    Ref<WebRequest> r = Fetch(server_.Url(path));
    EXPECT_NE(r->error(), "");
    EXPECT_LT(r->downloadedBytes(), std::string(path) == "/big.bin" ? big_.size() : small_.size());
  }
}

TEST_F(WebRequestFaults, WrongBytesOfTheRightLengthAreDeliveredAsSent) {
  // The transport cannot tell: catching this is the hash check's job.
  server_.SetFault("/big.bin", Fault::Corrupt());
  Ref<WebRequest> r = Fetch(server_.Url("/big.bin"));
  EXPECT_EQ(r->error(), "");
  EXPECT_EQ(r->data().size(), big_.size());
  EXPECT_FALSE(Text(r->data()) == big_);
}

TEST_F(WebRequestFaults, SlowBodyShowsProgressBetweenZeroAndOne) {
  server_.SetFault("/big.bin", Fault::Slow(16 * 1024, 15ms));
  Ref<WebRequest> r = WebRequest::Get(server_.Url("/big.bin"));
  r->Send();
  std::vector<float> seen;
  ASSERT_TRUE(testkit::WaitUntil([&] {
    WebRequest::PumpCompletions();
    seen.push_back(r->progress());
    return r->isDone();
  }));
  EXPECT_EQ(r->error(), "");
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0.0f && p < 1.0f; }));
  EXPECT_EQ(seen.back(), 1.0f);
}

TEST_F(WebRequestFaults, FailsForTheFirstRequestsThenSucceeds) {
  server_.SetFault("/small.txt", Fault::Status(503).FirstOnly(2));
  std::vector<std::string> errors;
  for (int i = 0; i < 3; ++i) errors.push_back(Fetch(server_.Url("/small.txt"))->error());
  EXPECT_EQ(errors,
            (std::vector<std::string>{"HTTP/1.1 503 Service Unavailable", "HTTP/1.1 503 Service Unavailable", ""}));
  EXPECT_EQ(server_.RequestCount("/small.txt"), 3);
}

TEST_F(WebRequestFaults, DisposeOrLastReleaseMidBodyCancelsAndTheWorkerGoesOn) {
  server_.SetFault("/big.bin", Fault::Slow(1024, 20ms));
  for (bool dispose : {true, false}) {
    SCOPED_TRACE(dispose ? "Dispose" : "last reference released");
    Ref<WebRequest> r = WebRequest::Get(server_.Url("/big.bin"));
    bool called = false;
    r->SetOnCompleted([&](WebRequest&) { called = true; });
    r->Send();
    ASSERT_TRUE(testkit::WaitUntil([&] {
      WebRequest::PumpCompletions();
      return r->downloadedBytes() > 0;
    }));
    ASSERT_FALSE(r->isDone());
    if (dispose) {
      r->Dispose();
      EXPECT_TRUE(r == nullptr);
      EXPECT_TRUE(r->isDone());
      EXPECT_EQ(r->error(), "canceled");
      EXPECT_TRUE(r->data().empty());
    }
    r = nullptr;
    Ref<WebRequest> next = Fetch(server_.Url("/small.txt"));
    EXPECT_EQ(next->text(), small_);
    EXPECT_FALSE(called);
  }
}

TEST_F(WebRequestFaults, StalledBodyHitsTheLowSpeedLimit) {
  WebRequestSettings s = WebRequest::Settings();
  s.lowSpeedLimitBytesPerSecond = 4096;
  s.lowSpeedTimeSeconds = 1;
  WebRequest::SetSettings(s);
  server_.SetFault("/big.bin", Fault::Slow(16, 100ms));
  Ref<WebRequest> r = Fetch(server_.Url("/big.bin"));
  EXPECT_NE(r->error(), "");
  EXPECT_LT(r->downloadedBytes(), big_.size());
}

TEST_F(WebRequestFaults, QueuedRequestsStartByPriority) {
  WebRequestSettings s = WebRequest::Settings();
  s.maxConcurrent = 1;
  WebRequest::SetSettings(s);
  dir_.Write("www/low.txt", "low");
  dir_.Write("www/high.txt", "high");
  // The slow request holds the only slot while the other two wait in the queue.
  server_.SetFault("/small.txt", Fault::Slow(4, 30ms));
  std::vector<Ref<WebRequest>> requests;
  for (auto [path, priority] : {std::pair{"/small.txt", ThreadPriority::Normal},
                                {"/low.txt", ThreadPriority::Low},
                                {"/high.txt", ThreadPriority::High}}) {
    requests.push_back(WebRequest::Get(server_.Url(path)));
    requests.back()->SetPriority(priority);
    requests.back()->Send();
  }
  for (const auto& r : requests) ASSERT_TRUE(PumpUntilDone(r));
  std::vector<std::string> log = server_.RequestLog();
  auto high = std::find(log.begin(), log.end(), "/high.txt");
  auto low = std::find(log.begin(), log.end(), "/low.txt");
  ASSERT_NE(high, log.end());
  ASSERT_NE(low, log.end());
  EXPECT_LT(high, low);
}

TEST_F(WebRequestFaults, ManyConcurrentRequestsAllComplete) {
  server_.SetFault("/missing-fast.txt", Fault::Status(404));
  server_.SetFault("/big.bin", Fault::Slow(64 * 1024, 5ms));
  std::vector<Ref<WebRequest>> requests;
  int completed = 0;
  for (int i = 0; i < 60; ++i) {
    const char* path = i % 3 == 0 ? "/big.bin" : (i % 3 == 1 ? "/small.txt" : "/missing-fast.txt");
    requests.push_back(WebRequest::Get(server_.Url(path)));
    requests.back()->SetPriority(std::array{ThreadPriority::Low, ThreadPriority::BelowNormal, ThreadPriority::Normal,
                                                ThreadPriority::High}[i % 4]);
    requests.back()->SetOnCompleted([&](WebRequest&) { ++completed; });
    requests.back()->Send();
  }
  for (const auto& r : requests) ASSERT_TRUE(PumpUntilDone(r));
  EXPECT_EQ(completed, 60);
  for (size_t i = 0; i < requests.size(); ++i) {
    const WebRequest& r = *requests[i];
    SCOPED_TRACE(r.url());
    if (i % 3 == 0) {
      EXPECT_TRUE(Text(r.data()) == big_);
    } else if (i % 3 == 1) {
      EXPECT_EQ(r.text(), small_);
    } else {
      EXPECT_EQ(r.responseCode(), 404);
    }
  }
}

TEST_F(WebRequestFaults, UnreachableOrForbiddenSchemesFail) {
  testkit::FaultServer closed(dir_.path());
  closed.Start();
  const std::string refused = closed.Url("/x");
  closed.Stop();  // nothing listens on that port any more
  for (const std::string& url : {refused, std::string("ftp://127.0.0.1/x"), std::string("gopher://127.0.0.1/x")}) {
    SCOPED_TRACE(url);
    Ref<WebRequest> r = Fetch(url);
    EXPECT_NE(r->error(), "");
    EXPECT_EQ(r->responseCode(), 0);
  }
}

// ---- nginx -----------------------------------------------------------------

class WebRequestNginx : public WebRequestTestBase {
 protected:
  void SetUp() override {
    dir_.Write("www/assets/android/ui/login_0a1b.ab", bundle_);
    certs_ = testkit::TestCertificates::Create(dir_ / "certs");
    nginx_.Start(&certs_);
  }
  void TearDown() override {
    WebRequestTestBase::TearDown();
    nginx_.Stop();
  }

  const std::string bundle_ = Pattern(300 * 1024);
  testkit::TestCertificates certs_;
  testkit::NginxServer nginx_{dir_ / "www", dir_ / "nginx"};
};

TEST_F(WebRequestNginx, ServesOverHttpAndHttpsVerifiedByTheTestCa) {
  WebRequest::SetCaFile(certs_.caFile.string());
  const std::string path = "/assets/android/ui/login_0a1b.ab";
  for (const std::string& url : {nginx_.HttpUrl(path), nginx_.HttpsUrl(path)}) {
    SCOPED_TRACE(url);
    Ref<WebRequest> r = Fetch(url);
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_TRUE(Text(r->data()) == bundle_);
  }
  Ref<WebRequest> missing = Fetch(nginx_.HttpsUrl("/assets/android/none.ab"));
  EXPECT_EQ(missing->responseCode(), 404);
  EXPECT_TRUE(missing->error().starts_with("HTTP/")) << missing->error();
  EXPECT_NE(missing->error().find("404"), std::string::npos) << missing->error();
}

TEST_F(WebRequestNginx, HttpsFailsUnlessTheServerIsSignedByATrustedCa) {
  const testkit::TestCertificates stranger = testkit::TestCertificates::Create(dir_ / "other-ca");
  for (const std::string& ca : {std::string(), stranger.caFile.string()}) {
    SCOPED_TRACE("CA file: " + ca);
    WebRequest::SetCaFile(ca);
    Ref<WebRequest> r = Fetch(nginx_.HttpsUrl("/assets/android/ui/login_0a1b.ab"));
    EXPECT_NE(r->error(), "");
    EXPECT_TRUE(r->data().empty());
  }
}

TEST_F(WebRequestNginx, ManyConcurrentHttpsRequestsAllComplete) {
  WebRequest::SetCaFile(certs_.caFile.string());
  std::vector<Ref<WebRequest>> requests;
  for (int i = 0; i < 40; ++i) {
    requests.push_back(WebRequest::Get(nginx_.HttpsUrl("/assets/android/ui/login_0a1b.ab?i=" + std::to_string(i))));
    requests.back()->Send();
  }
  for (const auto& r : requests) {
    ASSERT_TRUE(PumpUntilDone(r));
    EXPECT_EQ(r->error(), "");
    EXPECT_TRUE(Text(r->data()) == bundle_);
  }
}

}  // namespace
}  // namespace velmar
