// CdnFixture: a player's device against the test CDN. Every test gets its own
// copy of the CDN folder (so it may damage or remove files), an installer's
// built-in folder of version 1, an empty cache, the loader component, and the
// server of its choice over that copy: nginx over http or https (test CA), or
// the FaultServer. The host is driven through the engine loop on the virtual
// clock while the real I/O completes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"
#include "host/base/Config.h"
#include "host/res/BuildinAssetManager.h"
#include "host/res/ResLoader.h"
#include "tests/e2e/TestCdn.h"
#include "tests/host/res/LoaderFixture.h"
#include "tests/support/NginxServer.h"
#include "tests/support/TestCertificates.h"

namespace game::e2e {

using Paths = std::vector<std::optional<std::string>>;

/// How the CDN is reached.
enum class Transport { Http, Https };

inline std::string TransportName(const ::testing::TestParamInfo<Transport>& info) {
  return info.param == Transport::Http ? "Http" : "Https";
}

/// What a finished request left; `error` is unset until its callback ran.
struct Outcome {
  std::optional<std::optional<std::string>> error;
  int calls = 0;
  [[nodiscard]] bool done() const noexcept { return error.has_value(); }
};

class CdnFixture : public testing::LoaderFixture {
 protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    const TestCdn& cdn = TestCdn::Get();
    std::filesystem::copy(cdn.cdn(), dir_ / "cdn",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy(cdn.buildinV1(), buildin(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override {
    if (nginx_) nginx_->Stop();
    LoaderFixture::TearDown();
  }

  /// Test certificates, made once per program (key generation is the slow part).
  static const testkit::TestCertificates& Certificates() {
    static const testkit::TempDir dir;
    static const testkit::TestCertificates certs = testkit::TestCertificates::Create(dir.path());
    return certs;
  }

  /// nginx over the CDN copy; the base URL setting points at it. With https the
  /// host trusts the test CA unless `trustTestCa` is false.
  void ServeWithNginx(Transport transport, bool trustTestCa = true) {
    const bool https = transport == Transport::Https;
    nginx_ = std::make_unique<testkit::NginxServer>(dir_ / "cdn", dir_ / "nginx");
    nginx_->Start(https ? &Certificates() : nullptr);
    Config::SetRemoteResUrl(https ? nginx_->HttpsUrl("/") : nginx_->HttpUrl("/"));
    if (https && trustTestCa) velmar::WebRequest::SetCaFile(Certificates().caFile.string());
  }
  /// The FaultServer over the CDN copy (server_).
  void ServeWithFaults() { ServeCdn(testing::CdnKind::Http); }

  /// The CDN announces `version`.
  void Announce(int version) { std::ofstream(cdnRoot() / "version.txt", std::ios::trunc) << version; }

  /// Requests the server received for `file` under the resource root (query ignored).
  [[nodiscard]] int Served(const std::string& file) const {
    if (server_) return server_->RequestCount("/assets/android/" + file);
    int n = 0;
    for (const std::string& target : NginxTargets()) n += target == "/assets/android/" + file;
    return n;
  }
  /// Requests for anything but "version.txt".
  [[nodiscard]] int ServedBesidesVersion() const {
    int n = 0;
    std::vector<std::string> targets = server_ ? server_->RequestLog() : NginxTargets();
    for (const std::string& t : targets) n += t != "/assets/android/version.txt";
    return n;
  }
  /// The CDN file name of bundle `path` in the catalogue loaded now.
  [[nodiscard]] static std::string CdnName(const std::string& path) {
    return AssetCaching::AppendHash(path, Info(path).hashCode);
  }

  /// The installer's first start: unpack the built-in package, then load the catalogue locally.
  void Install() {
    BuildinAssetManager::Load();
    ASSERT_TRUE(Frames([] { return BuildinAssetManager::isReady(); }));
    ASSERT_EQ(LoadConfig(true), std::nullopt);
    ASSERT_EQ(ResLoader::assetbundleVersion(), 1);
  }
  /// Runs LoadConfig to its callback; returns the callback's error.
  std::optional<std::string> LoadConfig(bool onlyLocal, ResLoader::ProgressCallback progress = nullptr) {
    Outcome out;
    ResLoader::LoadConfig(
        onlyLocal,
        [&out](const std::optional<std::string>& e) {
          out.error = e;
          ++out.calls;
        },
        std::move(progress));
    EXPECT_TRUE(Frames([&] { return out.done(); }));
    Run(2);
    EXPECT_EQ(out.calls, 1);
    return out.error.value_or("never called");
  }

  /// Begins `request`, recording its outcome.
  static std::shared_ptr<Outcome> Start(const velmar::Ref<AssetRequest>& request) {
    auto out = std::make_shared<Outcome>();
    EXPECT_TRUE(ResLoader::BeginAssetRequest(request, [out](AssetRequest& r) {
      out->error = r.error();
      ++out->calls;
    }));
    return out;
  }
  static std::shared_ptr<Outcome> Start(const velmar::Ref<DownloadRequest>& request) {
    auto out = std::make_shared<Outcome>();
    EXPECT_TRUE(ResLoader::BeginDownloadRequest(request, [out](DownloadRequest& r) {
      out->error = r.error();
      ++out->calls;
    }));
    return out;
  }
  /// Loads `path` with a single-item request to its end; returns its error.
  std::optional<std::string> LoadOne(const std::string& path, AssetPriority priority = AssetPriority::Normal1) {
    auto out = Start(ResLoader::CreateAssetRequest(priority, path));
    EXPECT_TRUE(Frames([&] { return out->done(); })) << path;
    return out->error.value_or("never called");
  }
  /// Steps until every outcome is in.
  [[nodiscard]] bool AllDone(const std::vector<std::shared_ptr<Outcome>>& outs) {
    return Frames([&] {
      for (const auto& o : outs) {
        if (!o->done()) return false;
      }
      return true;
    });
  }

  /// Text of the object `key` (content path, e.g. "ui/atlas/a.json") of a loaded asset.
  static std::string ObjectText(const std::string& bundle, const std::string& key) {
    velmar::Ref<Asset> asset = ResLoader::LoadAsset(bundle);
    if (!asset) return "<no asset>";
    auto* text = dynamic_cast<velmar::TextAsset*>(asset->Load(key).Get());
    return text ? std::string(text->text()) : "<no object>";
  }

  std::unique_ptr<testkit::NginxServer> nginx_;

 private:
  // Request targets (query string cut) of nginx's access log, in order. nginx
  // writes a line once a response is over, so a count is waited for, not raced.
  [[nodiscard]] std::vector<std::string> NginxTargets() const {
    std::vector<std::string> out;
    std::ifstream log(dir_ / "nginx" / "access.log");
    for (std::string line; std::getline(log, line);) {
      const size_t get = line.find("\"GET ");
      if (get == std::string::npos) continue;
      const size_t begin = get + 5;
      const size_t end = line.find_first_of(" ?", begin);
      out.push_back(line.substr(begin, end - begin));
    }
    return out;
  }
};

}  // namespace game::e2e
