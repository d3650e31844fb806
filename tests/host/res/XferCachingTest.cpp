// XferCaching against real sources: downloads from a CDN folder served over
// file:// and by a loopback HTTP server, stores through the writer thread, reads
// from the cache and built-in folders — all driven by routines on the frame loop.
#include "host/res/XferCaching.h"

#include <gtest/gtest.h>

#include "engine/assets/BundleWriter.h"
#include "engine/assets/TextAsset.h"
#include "host/res/AssetWriter.h"
#include "tests/host/res/ResFolders.h"

namespace game {
namespace {

using testing::Bytes;
using testing::CdnKind;
using testing::ToBytes;
using testkit::Fault;
using velmar::Ref;

constexpr const char* kWrongHash = "00000000000000000000000000000000";

Bytes BundleFile(const std::string& text) {
  velmar::BundleWriter w;
  EXPECT_TRUE(w.AddText("assets/assetsources/ui/a.txt", "TextAsset", text));
  return w.Finish();
}

class XferCachingTest : public testing::ResFolders {
 protected:
  /// Waits for the fetch to complete (its routine resumes).
  void Finish(const Ref<XferCaching>& x) {
    ASSERT_TRUE(Await(x)) << "the fetch never completed";
    EXPECT_EQ(x->status(), CachingStatus::Completed);
    EXPECT_FALSE(x->keepWaiting());
    EXPECT_EQ(x->progress(), 1.0f);
  }
  /// The CDN URL the download of `bundle` under `hash` asks for.
  static std::string Url(const std::string& bundle, const std::string& hash) {
    return AssetCaching::GetUrl(bundle, hash);
  }
};

// ---- downloads, over both kinds of CDN ----------------------------------------

class XferCachingDownload : public XferCachingTest, public ::testing::WithParamInterface<CdnKind> {
 protected:
  void SetUp() override {
    XferCachingTest::SetUp();
    ServeCdn(GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(Cdn, XferCachingDownload, ::testing::Values(CdnKind::File, CdnKind::Http),
                         testing::CdnKindName);

TEST_P(XferCachingDownload, StoresADownloadOnceItsSizeAndHashMatch) {
  const Bytes body = testing::BundleBody(40 * 1024);
  const Bytes large = testing::BundleBody(400 * 1024, 3);  // hashed on an I/O worker
  struct Case {
    const char* name;
    Bytes served;
    Bytes stored;
    AssetDecompressType type;
    bool checkSize;
  };
  const Case cases[] = {
      {"packed bundle", testing::Packed(body), body, AssetDecompressType::Lzma, true},
      {"raw file", ToBytes("raw data"), ToBytes("raw data"), AssetDecompressType::None, true},
      {"size 0 accepts any length", ToBytes("unchecked"), ToBytes("unchecked"), AssetDecompressType::None, false},
      {"large packed bundle", testing::Packed(large), large, AssetDecompressType::Lzma, true},
      {"large raw file", large, large, AssetDecompressType::None, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bundle = "ui/file" + std::to_string(n++) + ".ab";
    const std::string hash = PutOnCdn(bundle, c.served);
    auto x = XferCaching::Download(AssetPriority::Normal2, bundle, hash,
                                   c.checkSize ? static_cast<int32_t>(c.served.size()) : 0, c.type);
    EXPECT_TRUE(x->willDownload());
    EXPECT_EQ(x->status(), CachingStatus::Download);
    EXPECT_EQ(x->GetXferObject()->url(), Url(bundle, hash));
    EXPECT_EQ(x->GetXferObject()->priority(), velmar::ThreadPriority::Normal);
    Finish(x);
    EXPECT_EQ(x->error(), std::nullopt);
    EXPECT_EQ(x->GetXferObject(), nullptr) << "the request is dropped once stored";
    EXPECT_EQ(x->bundle, nullptr);
    EXPECT_TRUE(Read(cache() / bundle) == c.stored);
  }
}

TEST_P(XferCachingDownload, AWrongLengthFailsNamingTheUrlTwiceAndStoresNothing) {
  const Bytes served = ToBytes("twelve bytes");
  const std::string hash = PutOnCdn("ui/a.ab", served);
  auto x = XferCaching::Download(AssetPriority::Low1, "ui/a.ab", hash, 13, AssetDecompressType::None);
  Finish(x);
  const std::string url = Url("ui/a.ab", hash);
  EXPECT_EQ(x->error(), "文件下载不完整 local:13  server:12 url:" + url + " url:" + url);
  EXPECT_FALSE(AssetCaching::IsCached("ui/a.ab"));
}

TEST_P(XferCachingDownload, AFileThatIsNotTheOneItsHashNamesIsNeverStored) {
  for (size_t size : {size_t{100}, size_t{200 * 1024}}) {  // hashed in the poll, and on an I/O worker
    SCOPED_TRACE(size);
    const Bytes served = testing::Packed(testing::BundleBody(size));
    Write(cdnRoot() / AssetCaching::AppendHash("ui/a.ab", kWrongHash), served);
    auto x = XferCaching::Download(AssetPriority::High1, "ui/a.ab", kWrongHash, static_cast<int32_t>(served.size()),
                                   AssetDecompressType::Lzma);
    Finish(x);
    EXPECT_EQ(x->error(), std::string("文件校验失败 hash:") + kWrongHash + " got:" + Md5::Hex(served) +
                              " url:" + Url("ui/a.ab", kWrongHash));
    EXPECT_FALSE(AssetCaching::IsCached("ui/a.ab"));
    EXPECT_EQ(FileCount(cache()), 0u);
  }
}

TEST_P(XferCachingDownload, AMissingFileFailsWithTheRequestErrorAndTheUrl) {
  auto x =
      XferCaching::LoadFromDownload(AssetPriority::Low1, "ui/missing.ab", "abc", 0, true, AssetDecompressType::Lzma);
  Finish(x);
  ASSERT_TRUE(x->error().has_value());
  const std::string suffix = " url:" + Url("ui/missing.ab", "abc");
  EXPECT_TRUE(x->error()->ends_with(suffix)) << *x->error();
  EXPECT_GT(x->error()->size(), suffix.size());
  EXPECT_TRUE(x->error()->starts_with(GetParam() == CdnKind::File ? "Couldn't read" : "HTTP/1.1 404")) << *x->error();
  EXPECT_EQ(FileCount(cache()), 0u);
}

TEST_P(XferCachingDownload, AStoreThatFailsCompletesWithTheWriterError) {
  Bytes served = testing::Packed(testing::BundleBody(8 * 1024));
  served.resize(served.size() - 100);  // the CDN's copy itself is cut short
  const std::string hash = PutOnCdn("ui/a.ab", served);
  auto x = XferCaching::Download(AssetPriority::Low1, "ui/a.ab", hash, static_cast<int32_t>(served.size()),
                                 AssetDecompressType::Lzma);
  Finish(x);
  ASSERT_TRUE(x->error().has_value());
  EXPECT_TRUE(x->error()->starts_with("AssetWriter LZMA")) << *x->error();
  EXPECT_FALSE(AssetCaching::IsCached("ui/a.ab"));
}

TEST_P(XferCachingDownload, LoadFromDownloadStoresThenReadsTheFileBack) {
  const Bytes body = testing::BundleBody(20 * 1024);
  const Bytes bundleFile = BundleFile("hello");
  const std::string rawHash = PutOnCdn("raw/a.ab", body);
  const std::string bundleHash = PutOnCdn("ui/b.ab", testing::Packed(bundleFile));

  // Whole-file read: the states in the order the polls saw them.
  auto bytes = XferCaching::LoadFromDownload(AssetPriority::Normal1, "raw/a.ab", rawHash,
                                             static_cast<int32_t>(body.size()), true, AssetDecompressType::None);
  std::vector<CachingStatus> seen{bytes->status()};
  ASSERT_TRUE(Frames([&] {
    if (seen.back() != bytes->status()) seen.push_back(bytes->status());
    return !bytes->keepWaiting();
  }));
  seen.push_back(bytes->status());
  EXPECT_EQ(seen, (std::vector<CachingStatus>{CachingStatus::Download, CachingStatus::Caching, CachingStatus::Read,
                                              CachingStatus::Completed}));
  EXPECT_EQ(bytes->error(), std::nullopt);
  ASSERT_NE(bytes->GetXferObject(), nullptr);
  EXPECT_TRUE(bytes->GetXferObject()->data() == body);

  // Bundle read: the reader takes the opened bundle.
  auto opened =
      XferCaching::LoadFromDownload(AssetPriority::Normal1, "ui/b.ab", bundleHash, 0, false, AssetDecompressType::Lzma);
  Finish(opened);
  EXPECT_EQ(opened->error(), std::nullopt);
  ASSERT_NE(opened->bundle, nullptr);
  Ref<velmar::AssetBundle> taken = std::move(opened->bundle);
  opened->bundle = nullptr;
  opened->Dispose();
  EXPECT_FALSE(taken->isUnloaded());
  auto text = taken->LoadAsset<velmar::TextAsset>("assets/assetsources/ui/a.txt");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "hello");
}

// ---- failures only a network gives ------------------------------------------

class XferCachingHttp : public XferCachingTest {
 protected:
  void SetUp() override {
    XferCachingTest::SetUp();
    ServeCdn(CdnKind::Http);
  }
};

TEST_F(XferCachingHttp, BrokenTransfersFailTheFetchAndStoreNothing) {
  const Bytes served = testing::Packed(testing::BundleBody(32 * 1024));
  struct Case {
    const char* name;
    Fault fault;
    std::string errorStart;
  };
  const Case cases[] = {
      {"server error", Fault::Status(500), "HTTP/1.1 500"},
      {"truncated body", Fault::Truncate(1000), ""},
      {"connection reset", Fault::Reset(1000), ""},
      {"wrong bytes", Fault::Corrupt(), "文件校验失败 hash:"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bundle = "ui/f" + std::to_string(n++) + ".ab";
    const std::string hash = PutOnCdn(bundle, served);
    server_->SetFault(ServedPath(bundle, hash), c.fault);
    auto x = XferCaching::Download(AssetPriority::Low1, bundle, hash, static_cast<int32_t>(served.size()),
                                   AssetDecompressType::Lzma);
    Finish(x);
    ASSERT_TRUE(x->error().has_value());
    EXPECT_TRUE(x->error()->starts_with(c.errorStart)) << *x->error();
    EXPECT_TRUE(x->error()->ends_with(" url:" + Url(bundle, hash))) << *x->error();
    EXPECT_FALSE(AssetCaching::IsCached(bundle));
  }
}

TEST_F(XferCachingHttp, AFetchThatFailedCanBeRepeatedOnceTheServerRecovers) {
  const Bytes served = ToBytes("bundle");
  const std::string hash = PutOnCdn("ui/a.ab", served);
  server_->SetFault(ServedPath("ui/a.ab", hash), Fault::Reset(0).FirstOnly(2));
  int tries = 0;
  std::optional<std::string> lastError = "not tried";
  while (lastError && tries < 5) {
    auto x = XferCaching::Download(AssetPriority::Low1, "ui/a.ab", hash, 6, AssetDecompressType::None);
    Finish(x);
    lastError = x->error();
    ++tries;
  }
  EXPECT_EQ(lastError, std::nullopt);
  EXPECT_EQ(tries, 3);
  EXPECT_EQ(server_->RequestCount(ServedPath("ui/a.ab", hash)), 3);
  EXPECT_EQ(Read(cache() / "ui/a.ab"), served);
}

TEST_F(XferCachingHttp, DisposeCancelsARunningDownload) {
  const Bytes served = testing::BundleBody(4096);
  const std::string hash = PutOnCdn("ui/a.ab", served);
  server_->SetFault(ServedPath("ui/a.ab", hash), Fault::Slow(16, std::chrono::milliseconds(20)));
  auto x = XferCaching::Download(AssetPriority::Low1, "ui/a.ab", hash, 4096, AssetDecompressType::None);
  ASSERT_TRUE(testkit::WaitUntil([&] { return server_->RequestCount(ServedPath("ui/a.ab", hash)) == 1; }));
  velmar::Player::Step(0.02);
  EXPECT_TRUE(x->keepWaiting());
  x->Dispose();
  EXPECT_TRUE(x->disposed());
  EXPECT_EQ(x->error(), "canceled");
  EXPECT_FALSE(x->keepWaiting());
  EXPECT_EQ(x->GetXferObject(), nullptr);
  EXPECT_FALSE(AssetCaching::IsCached("ui/a.ab"));
}

// ---- reads, cancels, refusals ------------------------------------------------

TEST_F(XferCachingTest, ReadsTheCacheAndTheBuiltinFolderWholeOrAsABundle) {
  Write(cache() / "ui/a.ab", BundleFile("cached"));
  Write(buildin() / "ui/a.ab", BundleFile("built in"));
  for (bool fromBuildin : {false, true}) {
    SCOPED_TRACE(fromBuildin ? "built-in" : "cache");
    const Bytes file = Read((fromBuildin ? buildin() : cache()) / "ui/a.ab");
    auto read = [&](std::string name, bool useXferLoad) {
      return fromBuildin ? XferCaching::LoadFromBuildin(AssetPriority::Low2, std::move(name), useXferLoad)
                         : XferCaching::LoadFromCache(AssetPriority::Low2, std::move(name), useXferLoad);
    };

    auto whole = read("ui/a.ab", true);
    EXPECT_FALSE(whole->willDownload());
    EXPECT_EQ(whole->status(), CachingStatus::Read);
    Finish(whole);
    EXPECT_EQ(whole->error(), std::nullopt);
    EXPECT_TRUE(whole->GetXferObject()->data() == file);

    auto opened = read("ui/a.ab", false);
    Finish(opened);
    EXPECT_EQ(opened->error(), std::nullopt);
    ASSERT_NE(opened->bundle, nullptr);
    Ref<velmar::AssetBundle> kept = opened->bundle;
    opened->Dispose();  // the reader did not take it: unloaded with the fetch
    EXPECT_TRUE(kept->isUnloaded());

    auto missingWhole = read("ui/missing.ab", true);
    Finish(missingWhole);
    ASSERT_TRUE(missingWhole->error().has_value());
    EXPECT_TRUE(missingWhole->error()->starts_with("Couldn't read")) << *missingWhole->error();

    auto missingBundle = read("ui/missing.ab", false);
    Finish(missingBundle);
    EXPECT_EQ(missingBundle->error(), std::nullopt) << "a bundle that does not open is no error";
    EXPECT_EQ(missingBundle->bundle, nullptr);
  }
}

TEST_F(XferCachingTest, DisposeRightAfterCreationCancelsEveryKind) {
  Config::SetRemoteResUrl("file://" + (dir_ / "cdn").string());
  Write(cache() / "ui/a.ab", BundleFile("x"));
  const Ref<XferCaching> fetches[] = {
      XferCaching::Download(AssetPriority::Low1, "ui/a.ab", "h", 0, AssetDecompressType::Lzma),
      XferCaching::LoadFromDownload(AssetPriority::Low1, "ui/a.ab", "h", 0, false, AssetDecompressType::Lzma),
      XferCaching::LoadFromCache(AssetPriority::Low1, "ui/a.ab", true),
      XferCaching::LoadFromCache(AssetPriority::Low1, "ui/a.ab", false),
      XferCaching::LoadFromBuildin(AssetPriority::Low1, "ui/a.ab", true),
  };
  for (const auto& x : fetches) {
    x->Dispose();
    EXPECT_EQ(x->error(), "canceled");
    EXPECT_FALSE(x->keepWaiting());
    EXPECT_EQ(x->status(), CachingStatus::Completed);
    EXPECT_EQ(x->bundle, nullptr) << "a bundle opened meanwhile is unloaded";
  }
  auto idle = velmar::MakeRef<XferCaching>(AssetPriority::Low1, "ui/a.ab", std::nullopt, false, false, false);
  EXPECT_FALSE(idle->keepWaiting()) << "nothing to do: complete at once";
  idle->Dispose();
  EXPECT_EQ(idle->error(), std::nullopt);
}

TEST_F(XferCachingTest, DisposeWhileStoringTakesTheJobOffTheWriterQueue) {
  ServeCdn(CdnKind::File);
  const Bytes served = ToBytes("bundle bytes");
  const std::string hash = PutOnCdn("ui/a.ab", served);
  AssetWriterThread::Destroy();  // the job waits in the queue
  auto x = XferCaching::Download(AssetPriority::Low1, "ui/a.ab", hash, 12, AssetDecompressType::None);
  ASSERT_TRUE(Frames([&] {
    (void)x->keepWaiting();
    return x->status() == CachingStatus::Caching;
  }));
  EXPECT_EQ(x->progress(), 1.0f) << "a download that reached the store step";
  EXPECT_EQ(AssetWriterThread::WaitingCount(), 1u);
  x->Dispose();
  EXPECT_EQ(x->error(), "canceled");
  EXPECT_EQ(AssetWriterThread::WaitingCount(), 0u);

  AssetWriterThread::Init();
  auto after = AssetWriter::Create(AssetDecompressType::None, ToBytes("x"), "later.ab", true, AssetPriority::Low1);
  ASSERT_TRUE(testkit::WaitUntil([&] { return after->isDone(); }));
  EXPECT_FALSE(AssetCaching::IsCached("ui/a.ab"));
}

TEST_F(XferCachingTest, RefusesNamesThatWouldLeaveItsFolderBeforeStartingAnything) {
  ServeCdn(CdnKind::Http);
  for (const std::string& name : {std::string("../outside.ab"), std::string("/etc/passwd"), std::string("ui\\..\\a.ab"),
                                  std::string("ui/a\0.ab", 8), std::string()}) {
    SCOPED_TRACE(name);
    const Ref<XferCaching> fetches[] = {
        XferCaching::Download(AssetPriority::Low1, name, "h", 0, AssetDecompressType::None),
        XferCaching::LoadFromDownload(AssetPriority::Low1, name, "h", 0, true, AssetDecompressType::None),
        XferCaching::LoadFromCache(AssetPriority::Low1, name, true),
        XferCaching::LoadFromCache(AssetPriority::Low1, name, false),
        XferCaching::LoadFromBuildin(AssetPriority::Low1, name, true),
        XferCaching::LoadFromBuildin(AssetPriority::Low1, name, false),
    };
    for (const auto& x : fetches) {
      EXPECT_FALSE(x->keepWaiting());
      ASSERT_TRUE(x->error().has_value());
      EXPECT_TRUE(x->error()->starts_with("不安全的资源路径，已拒绝: ")) << *x->error();
      EXPECT_EQ(x->GetXferObject(), nullptr);
    }
  }
  velmar::Player::Step(0.02);
  EXPECT_TRUE(server_->RequestLog().empty());
  EXPECT_EQ(FileCount(dir_.path()), 0u);
}

TEST_F(XferCachingTest, EscapesInACacheNameNameAFileNotAnotherPath) {
  // "%2e%2e" is a plain file name; decoded it would be "..", one folder up.
  Write(dir_ / "secret.ab", ToBytes("outside the cache"));
  auto outside = XferCaching::LoadFromCache(AssetPriority::Low1, "%2e%2e/secret.ab", true);
  Finish(outside);
  ASSERT_TRUE(outside->error().has_value());
  EXPECT_TRUE(outside->error()->starts_with("Couldn't read")) << *outside->error();

  Write(cache() / "%2e%2e/secret.ab", ToBytes("inside"));
  auto inside = XferCaching::LoadFromCache(AssetPriority::Low1, "%2e%2e/secret.ab", true);
  Finish(inside);
  EXPECT_EQ(inside->error(), std::nullopt);
  EXPECT_EQ(inside->GetXferObject()->data(), ToBytes("inside"));
}

}  // namespace
}  // namespace game
