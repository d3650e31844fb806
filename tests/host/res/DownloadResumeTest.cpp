// Resumed downloads (DownloadStore through XferCaching): an interrupted bundle
// download keeps its partial file with an info file naming the expected size,
// MD5 and the server's validator; the next attempt asks for the rest with
// Range + If-Range; a server that answers with the whole file, a changed file
// or bytes that do not belong start it over, and nothing is stored unless the
// whole file has its MD5. Against the fault server and a real nginx.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/res/DownloadStore.h"
#include "host/res/XferCaching.h"
#include "tests/host/res/ResFolders.h"
#include "tests/support/NginxServer.h"

namespace game {
namespace {

using testing::Bytes;
using testing::CdnKind;
using testkit::Fault;
using velmar::Ref;

std::filesystem::path PartOf(const std::filesystem::path& file) {
  return file.string() + std::string(DownloadStore::kPartSuffix);
}
std::filesystem::path InfoOf(const std::filesystem::path& file) {
  return PartOf(file).string() + std::string(DownloadStore::kInfoSuffix);
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class DownloadResume : public testing::ResFolders {
 protected:
  void SetUp() override {
    ResFolders::SetUp();
    ServeCdn(CdnKind::Http);
  }

  /// One fetch to its end; its error (null on success).
  std::optional<std::string> Fetch(const std::string& bundle, const std::string& hash, size_t size,
                                   AssetDecompressType type) {
    auto x = XferCaching::Download(AssetPriority::Normal1, bundle, hash, static_cast<int32_t>(size), type);
    EXPECT_TRUE(Await(x)) << "the fetch never completed";
    std::optional<std::string> e = x->error();
    x->Dispose();
    // The store may still be winding down on the writer thread after a failure.
    EXPECT_TRUE(testkit::WaitUntil([] { return AssetWriterThread::WaitingCount() == 0; }));
    return e;
  }
  /// The Range header of the `n`-th request (0-based), or "" without one.
  std::string RangeOf(size_t n) const {
    const auto heads = server_->RequestHeads();
    if (n >= heads.size()) return "missing";
    const std::string& h = heads[n];
    const size_t at = h.find("\r\nRange: ");
    if (at == std::string::npos) return "";
    return h.substr(at + 9, h.find("\r\n", at + 9) - at - 9);
  }
};

TEST_F(DownloadResume, AnInterruptedDownloadResumesWhereItStopped) {
  const Bytes raw = testing::BundleBody(300 * 1024);
  const Bytes packed = testing::Packed(testing::BundleBody(600 * 1024, 5));
  struct Case {
    const char* name;
    AssetDecompressType type;
    const Bytes& served;
    const Bytes stored;
  };
  const Case cases[] = {
      {"stored as served", AssetDecompressType::None, raw, raw},
      {"LZMA decoded", AssetDecompressType::Lzma, packed, testing::BundleBody(600 * 1024, 5)},
  };
  size_t request = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bundle = std::string("ui/") + (c.type == AssetDecompressType::Lzma ? "lz" : "raw") + ".ab";
    const std::string hash = PutOnCdn(bundle, c.served);
    const size_t cut = c.served.size() / 3;
    server_->SetFault(ServedPath(bundle, hash), Fault::Reset(cut).FirstOnly(1));

    ASSERT_TRUE(Fetch(bundle, hash, c.served.size(), c.type).has_value()) << "the reset fails the first attempt";
    EXPECT_FALSE(AssetCaching::IsCached(bundle)) << "a partial file is never taken for the real one";
    const auto part = PartOf(cache() / bundle);
    ASSERT_TRUE(std::filesystem::exists(part));
    const auto kept = std::filesystem::file_size(part);
    EXPECT_GT(kept, 0u);
    EXPECT_LE(kept, cut);
    const std::string info = ReadText(InfoOf(cache() / bundle));
    EXPECT_NE(info.find("md5 " + hash), std::string::npos) << info;
    EXPECT_NE(info.find("size " + std::to_string(c.served.size())), std::string::npos) << info;
    EXPECT_NE(info.find("validator " + testkit::FaultServer::ETagOf(std::string_view(
                                           reinterpret_cast<const char*>(c.served.data()), c.served.size()))),
              std::string::npos)
        << info;

    EXPECT_EQ(Fetch(bundle, hash, c.served.size(), c.type), std::nullopt);
    EXPECT_EQ(RangeOf(request), "");
    EXPECT_EQ(RangeOf(request + 1), "bytes=" + std::to_string(kept) + "-");
    EXPECT_NE(server_->RequestHeads()[request + 1].find("If-Range: \""), std::string::npos);
    request += 2;
    EXPECT_EQ(Read(cache() / bundle), c.stored);
    EXPECT_FALSE(std::filesystem::exists(part));
    EXPECT_FALSE(std::filesystem::exists(InfoOf(cache() / bundle)));
  }
}

TEST_F(DownloadResume, AServerThatWillNotResumeStartsTheFileOver) {
  const Bytes served = testing::BundleBody(200 * 1024);
  struct Case {
    const char* name;
    Fault second;
  };
  const Case cases[] = {
      {"200 instead of 206", Fault::IgnoreRange()},
      {"a changed validator", Fault::ETag("\"changed\"")},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bundle = "ui/over" + std::to_string(n++) + ".ab";
    const std::string hash = PutOnCdn(bundle, served);
    const std::string path = ServedPath(bundle, hash);
    server_->SetFault(path, Fault::Reset(served.size() / 2));
    ASSERT_TRUE(Fetch(bundle, hash, served.size(), AssetDecompressType::None).has_value());
    ASSERT_TRUE(std::filesystem::exists(PartOf(cache() / bundle)));
    server_->SetFault(path, c.second);
    EXPECT_EQ(Fetch(bundle, hash, served.size(), AssetDecompressType::None), std::nullopt);
    EXPECT_NE(server_->RequestHeads().back().find("\r\nRange: bytes="), std::string::npos) << "it did ask";
    EXPECT_EQ(Read(cache() / bundle), served) << "the whole file came again and replaced the part";
    EXPECT_FALSE(std::filesystem::exists(PartOf(cache() / bundle)));
  }
}

TEST_F(DownloadResume, BytesThatDoNotBelongAreNeverStoredAndTheNextAttemptStartsOver) {
  const Bytes served = testing::BundleBody(200 * 1024);
  const std::string hash = PutOnCdn("ui/lie.ab", served);
  const std::string path = ServedPath("ui/lie.ab", hash);
  server_->SetFault(path, Fault::Reset(served.size() / 2));
  ASSERT_TRUE(Fetch("ui/lie.ab", hash, served.size(), AssetDecompressType::None).has_value());

  // A lying server: the rest it sends is not the rest of this file.
  server_->SetFault(path, Fault::CorruptRange());
  const std::optional<std::string> e = Fetch("ui/lie.ab", hash, served.size(), AssetDecompressType::None);
  ASSERT_TRUE(e.has_value());
  EXPECT_TRUE(e->starts_with("文件校验失败 hash:" + hash)) << *e;
  EXPECT_FALSE(AssetCaching::IsCached("ui/lie.ab"));
  EXPECT_FALSE(std::filesystem::exists(PartOf(cache() / "ui/lie.ab"))) << "the part is dropped with the bad bytes";

  server_->ClearFaults();
  EXPECT_EQ(Fetch("ui/lie.ab", hash, served.size(), AssetDecompressType::None), std::nullopt);
  EXPECT_EQ(RangeOf(server_->RequestHeads().size() - 1), "") << "started over from the first byte";
  EXPECT_EQ(Read(cache() / "ui/lie.ab"), served);
}

TEST_F(DownloadResume, APartialFileOfAnotherVersionOrWithoutInfoIsNotResumed) {
  const Bytes served = testing::BundleBody(64 * 1024);
  const std::string hash = PutOnCdn("ui/old.ab", served);
  // What an older version of the bundle left, and a part without any info.
  Write(PartOf(cache() / "ui/old.ab"), testing::BundleBody(1000, 99));
  std::ofstream(InfoOf(cache() / "ui/old.ab")) << "morlune partial 1\nsize 65536\nmd5 0123\nvalidator \"x\"\n";
  Write(PartOf(cache() / "ui/bare.ab"), testing::BundleBody(1000, 98));
  const std::string bareHash = PutOnCdn("ui/bare.ab", served);

  EXPECT_EQ(Fetch("ui/old.ab", hash, served.size(), AssetDecompressType::None), std::nullopt);
  EXPECT_EQ(RangeOf(0), "");
  EXPECT_EQ(Fetch("ui/bare.ab", bareHash, served.size(), AssetDecompressType::None), std::nullopt);
  EXPECT_EQ(RangeOf(1), "");
  EXPECT_EQ(Read(cache() / "ui/old.ab"), served);
  EXPECT_EQ(Read(cache() / "ui/bare.ab"), served);
}

TEST_F(DownloadResume, AFailureBeforeTheBodyOrAnErrorStatusKeepsTheFileAsItWas) {
  const Bytes served = testing::BundleBody(100 * 1024);
  const std::string hash = PutOnCdn("ui/a.ab", served);
  const std::string path = ServedPath("ui/a.ab", hash);
  server_->SetFault(path, Fault::Reset(40 * 1024));
  ASSERT_TRUE(Fetch("ui/a.ab", hash, served.size(), AssetDecompressType::None).has_value());
  const Bytes part = Read(PartOf(cache() / "ui/a.ab"));
  ASSERT_FALSE(part.empty());

  server_->SetFault(path, Fault::Status(503));
  const std::optional<std::string> e = Fetch("ui/a.ab", hash, served.size(), AssetDecompressType::None);
  ASSERT_TRUE(e.has_value());
  EXPECT_TRUE(e->starts_with("HTTP/1.1 503")) << *e;
  EXPECT_EQ(Read(PartOf(cache() / "ui/a.ab")), part) << "an error page never lands in the part";

  server_->ClearFaults();
  EXPECT_EQ(Fetch("ui/a.ab", hash, served.size(), AssetDecompressType::None), std::nullopt);
  EXPECT_EQ(RangeOf(2), "bytes=" + std::to_string(part.size()) + "-");
  EXPECT_EQ(Read(cache() / "ui/a.ab"), served);
}

TEST_F(DownloadResume, ACancelledDownloadFromNginxResumesWithItsValidator) {
  testkit::NginxServer nginx(dir_ / "cdn", dir_ / "nginx");
  nginx.Start();
  Config::SetRemoteResUrl(nginx.HttpUrl("/"));
  const Bytes served = testing::BundleBody(24 << 20);
  const std::string hash = PutOnCdn("ui/big.ab", served);

  auto x = XferCaching::Download(AssetPriority::Normal1, "ui/big.ab", hash, static_cast<int32_t>(served.size()),
                                 AssetDecompressType::None);
  ASSERT_TRUE(Frames([&] { return x->GetXferObject() && x->GetXferObject()->downloadedBytes() > 0; }));
  const bool finishedAlready = x->GetXferObject()->isDone();
  x->Dispose();
  ASSERT_TRUE(testkit::WaitUntil([] { return AssetWriterThread::WaitingCount() == 0; }));
  if (finishedAlready) GTEST_SKIP() << "the download finished before it could be cancelled";
  const auto part = PartOf(cache() / "ui/big.ab");
  ASSERT_TRUE(std::filesystem::exists(part));
  const auto kept = std::filesystem::file_size(part);
  EXPECT_NE(ReadText(InfoOf(cache() / "ui/big.ab")).find("validator \""), std::string::npos)
      << "nginx's ETag is the validator";

  EXPECT_EQ(Fetch("ui/big.ab", hash, served.size(), AssetDecompressType::None), std::nullopt);
  EXPECT_EQ(Read(cache() / "ui/big.ab"), served);
  const std::string log = ReadText(dir_ / "nginx/access.log");
  EXPECT_GT(kept, 0u);
  EXPECT_NE(log.find("\" 206 "), std::string::npos) << log;
  EXPECT_FALSE(std::filesystem::exists(part));
}

}  // namespace
}  // namespace game
